#pragma once

#include <cstddef>
#include <cstdint>

#include "values/Value.h"

class IntImage;
class String;

// Image data turned into IntImages: Windows BMP data read here, GIF, PNG and
// JPEG data through the platform's decoder. Every answer is a new image
// (count 1, owned by the caller, whose owner is the given Value) or null.
//
// BMP data comes from the media file or from files beside the program, so
// every header field is checked against the bytes present before it is used:
// data that is shorter than its headers, colour table or pixel rows promise,
// of another depth than 1, 4, 8, 16, 24 or 32 bits, compressed (other than
// bit fields), or larger than kMaxBmpDimension either way reads as null.
// Rows stored top-down (a negative height) are read as such.

inline constexpr int32_t kMaxBmpDimension = 16384;
// What the decoder path purges before its one retry.
inline constexpr int32_t kDecoderPurgeBytes = 1000000;

// The BMP reader, or with decoderFlag set the platform decoder (24 bits).
IntImage* imageFromFileData(const uint8_t* bytes, std::size_t count, bool decoderFlag, Value owner);

// The image file at path (the program's own text; a relative path lies in
// the program's folder, backslashes stand for '/'): a path holding ".bmp"
// anywhere (in any letter case) is read as a BMP, else one holding ".jpg",
// ".png" or ".gif" goes to the decoder; any other answers null, as does a
// path longer than 260 characters.
IntImage* loadImageFile(const String& path, Value owner);
