#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Writes media files in the player's format: the magic "ORV!", the entries
// back to back in the order added, then the check word. An entry is addressed
// from outside the file by (absolute offset, packed size, unpacked size);
// equal sizes mean the bytes are stored as they are, otherwise they are one
// zlib stream. The authoring tool and the tests' fixtures both write through
// this one class.
class MediaWriter {
  public:
    struct Entry {
        uint32_t offset = 0;
        uint32_t packedSize = 0;
        uint32_t unpackedSize = 0;

        bool stored() const { return packedSize == unpackedSize; }
    };

    static constexpr char kMagic[4] = {'O', 'R', 'V', '!'};

    MediaWriter();

    // Appends the bytes as they are.
    Entry addStored(std::span<const uint8_t> bytes);
    // Appends the bytes as one zlib stream at the given level. A stream that
    // happens to be exactly as long as the bytes would read back as stored,
    // so such an entry is stored instead; the answer tells which it became.
    Entry addPacked(std::span<const uint8_t> bytes, int level = 9);
    // Appends raw bytes that belong to no entry's rule (a test's deliberate
    // damage, say); the answer is their offset.
    uint32_t addRaw(std::span<const uint8_t> bytes);

    // The size of the finished file.
    std::size_t finishedSize() const { return bytes_.size() + 4; }

    // The finished file: everything written, then its check word. The writer
    // stays usable; finishing again gives the same bytes plus what was added.
    std::vector<uint8_t> finish() const;

  private:
    std::vector<uint8_t> bytes_;
};
