// The media reader over whole media buffers: the checks of validateMedia,
// then entries read at places the input names, as a cast table would.
// Input: two entries of three little-endian int32 (offset, packed size,
// unpacked size), one byte choosing the expected size, then the media data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/MediaEntry.h"
#include "engine/Movie.h"
#include "platform/MessageBox.h"

namespace {

class FuzzMovie final : public Movie {
  public:
    Value spanBehaviors(int32_t, int32_t) override { return Value(); }
    Value& newScriptInstance(Value& result, int32_t, int32_t) override { return result; }
    Value& clearGlobals(Value& result) override { return result; }
    Value& emptyHook(Value& result) override { return result; }
};

// Answers every box at once, without writing it anywhere.
class SilentMessageBoxes final : public platform::MessageBoxBackend {
  public:
    platform::MessageBoxAnswer show(const platform::MessageBoxRequest& request) override {
        return request.headlessAnswer;
    }
};

int32_t readInt(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return static_cast<int32_t>(v);
}

// Touches every byte, so that a read past the entry shows.
uint32_t sum(const MediaEntry& entry) {
    uint32_t total = 0;
    for (std::size_t i = 0; i < entry.size(); ++i)
        total += entry.data()[i];
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static SilentMessageBoxes boxes;
    static platform::ScopedMessageBoxes installed(boxes);
    static FuzzMovie* movie = new FuzzMovie;
    constexpr std::size_t kHeader = 25;
    if (size < kHeader) return 0;
    // The media in a buffer of its own size, so that any read past it is caught.
    const std::vector<uint8_t> media(data + kHeader, data + size);
    movie->mediaData = media.empty() ? nullptr : media.data();
    movie->mediaSize = static_cast<int32_t>(media.size());
    switch (data[24] % 3) {
        case 0:
            movie->expectedMediaSize = 0;
            break;
        case 1:
            movie->expectedMediaSize = movie->mediaSize;
            break;
        default:
            movie->expectedMediaSize = movie->mediaSize + 1;
            break;
    }
    volatile uint32_t sink = movie->validateMedia();
    for (int i = 0; i < 2; ++i) {
        const uint8_t* triple = data + 12 * i;
        const MediaEntry entry =
            movie->readMediaEntry(readInt(triple), readInt(triple + 4), readInt(triple + 8));
        if (entry) sink = sink + sum(entry);
    }
    // The whole span between magic and check word as one entry.
    const MediaEntry whole = movie->readMediaEntry(4, movie->mediaSize - 8, readInt(data + 8));
    if (whole) sink = sink + sum(whole);
    movie->mediaData = nullptr;
    movie->mediaSize = 0;
    return 0;
}
