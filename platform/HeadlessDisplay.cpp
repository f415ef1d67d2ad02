#include "platform/HeadlessDisplay.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/Files.h"

namespace platform {

bool HeadlessDisplay::writePng(const std::string& path, int* error) const {
    const DisplayProperties& layout = properties();
    if (layout.width == 0 || layout.height == 0) {
        if (error) *error = EINVAL;
        return false;
    }
    const std::vector<uint32_t> rgb = rgbPixels();
    std::vector<uint8_t> bytes;
    bytes.reserve(rgb.size() * 3);
    for (const uint32_t c : rgb) {
        bytes.push_back(static_cast<uint8_t>(c >> 16));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
        bytes.push_back(static_cast<uint8_t>(c));
    }
    // Encoded in memory and written by the file layer, which checks every
    // write and refuses what is not a regular file; stb's own file writer
    // checks neither.
    std::string png;
    const auto append = [](void* into, void* data, int size) {
        static_cast<std::string*>(into)->append(static_cast<const char*>(data),
                                                static_cast<std::size_t>(size));
    };
    const auto width = static_cast<int>(layout.width);
    if (stbi_write_png_to_func(append, &png, width, static_cast<int>(layout.height), 3,
                               bytes.data(), width * 3) == 0) {
        if (error) *error = ENOMEM;
        return false;
    }
    return writeWholeFile(path, png, error);
}

}  // namespace platform
