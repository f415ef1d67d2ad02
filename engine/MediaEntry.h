#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "values/Value.h"

class IntImage;

// The unpacked bytes of one media entry (Movie::readMediaEntry): either a
// view into the media data (a stored entry, used in place) or a buffer of
// its own that the entry frees when it goes (an inflated one). An entry that
// could not be read has no data.
class MediaEntry {
  public:
    MediaEntry() = default;
    static MediaEntry inPlace(const uint8_t* data, std::size_t size) {
        return MediaEntry(data, size, nullptr);
    }
    static MediaEntry inflated(std::unique_ptr<uint8_t[]> buffer, std::size_t size) {
        const uint8_t* data = buffer.get();
        return MediaEntry(data, size, std::move(buffer));
    }

    const uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    // The bytes are a buffer of the entry's own rather than the media data.
    bool needsFree() const { return buffer_ != nullptr; }
    explicit operator bool() const { return data_ != nullptr; }

  private:
    MediaEntry(const uint8_t* data, std::size_t size, std::unique_ptr<uint8_t[]> buffer)
        : data_(data), size_(size), buffer_(std::move(buffer)) {}

    const uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::unique_ptr<uint8_t[]> buffer_;
};

// The most bytes one packed entry may inflate to: far beyond any picture or
// sound of a movie, small enough that a damaged size cannot take the
// machine's memory.
inline constexpr int32_t kMaxUnpackedEntryBytes = 64 << 20;

// The image of a media entry of the current movie (a BMP, or with
// decoderFlag a GIF, PNG or JPEG file), whose owner is the given Value;
// null when the entry or the image cannot be read.
IntImage* loadImageFromMedia(int32_t offset, int32_t packedSize, int32_t unpackedSize,
                             bool decoderFlag, Value owner);
