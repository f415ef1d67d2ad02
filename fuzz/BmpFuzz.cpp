// The BMP reader over any bytes, as a media entry or an image file gives them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/ImageLoading.h"
#include "imaging/IntImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // A buffer of exactly the input's size, so that any read past it is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    IntImage* image = imageFromFileData(bytes.data(), bytes.size(), false, Value());
    if (image == nullptr) return 0;
    // Reads every pixel, so that rows the reader promised but did not fill show.
    volatile uint32_t sink = 0;
    for (int32_t y = 0; y < image->height; ++y) {
        for (int32_t x = 0; x < image->width; ++x)
            sink = sink + getRawPixel(image, x, y);
    }
    image->destroy(kDestroyFree);
    return 0;
}
