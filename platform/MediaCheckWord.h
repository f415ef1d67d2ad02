#pragma once

#include <cstddef>
#include <cstdint>

// The own-file check word that ends every media file made for this player:
// zlib's CRC-32 of every byte before it, stored little-endian in the last
// four bytes. The media reader tests it and the media writer stamps it, both
// through this one rule.
inline constexpr std::size_t kMediaCheckWordSize = 4;

// The check word of a media file of size bytes, computed over all but its
// last four bytes; 0 for data too short to hold one.
uint32_t mediaCheckWord(const uint8_t* data, std::size_t size);

// The word stored in the last four bytes; 0 for data too short to hold one.
uint32_t storedMediaCheckWord(const uint8_t* data, std::size_t size);

// Whether the stored word is the one the bytes before it give.
bool mediaCheckWordMatches(const uint8_t* data, std::size_t size);
