/*
 * Builds a media file in one growing buffer that starts with the magic, so every offset an add
 * returns is already absolute within the finished file. Entries are appended in call order, and
 * finish appends the check word to a copy of the buffer.
 */
#include "tools/MediaWriter.h"

#include <zlib.h>

#include <stdexcept>

#include "platform/MediaCheckWord.h"

MediaWriter::MediaWriter() : bytes_(std::begin(kMagic), std::end(kMagic)) {}

MediaWriter::Entry MediaWriter::addStored(std::span<const uint8_t> bytes) {
    Entry entry;
    entry.offset = addRaw(bytes);
    entry.packedSize = static_cast<uint32_t>(bytes.size());
    entry.unpackedSize = entry.packedSize;
    return entry;
}

MediaWriter::Entry MediaWriter::addPacked(std::span<const uint8_t> bytes, int level) {
    // compressBound gives the worst-case size; compress2 shrinks packedLength to the stream's real
    // length.
    uLongf packedLength = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> packed(packedLength);
    if (compress2(packed.data(), &packedLength, bytes.data(), static_cast<uLong>(bytes.size()),
                  level) != Z_OK) {
        throw std::runtime_error("zlib could not pack a media entry");
    }
    // The reader tells stored from packed by equal sizes alone, so an equal-length stream must go
    // in stored.
    if (packedLength == bytes.size()) {
        return addStored(bytes);
    }
    packed.resize(packedLength);
    Entry entry;
    entry.offset = addRaw(packed);
    entry.packedSize = static_cast<uint32_t>(packedLength);
    entry.unpackedSize = static_cast<uint32_t>(bytes.size());
    return entry;
}

uint32_t MediaWriter::addRaw(std::span<const uint8_t> bytes) {
    const auto offset = static_cast<uint32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return offset;
}

std::vector<uint8_t> MediaWriter::finish() const {
    std::vector<uint8_t> file = bytes_;
    // The check word is computed over the whole file, its own four bytes still zero.
    file.resize(file.size() + kMediaCheckWordSize);
    const uint32_t word = mediaCheckWord(file.data(), file.size());
    // The check word is stored least significant byte first.
    for (std::size_t i = 0; i < kMediaCheckWordSize; ++i) {
        file[file.size() - kMediaCheckWordSize + i] = static_cast<uint8_t>(word >> (8 * i));
    }
    return file;
}
