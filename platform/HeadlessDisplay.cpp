#include "platform/HeadlessDisplay.h"

#include <stb_image_write.h>

#include <cstdint>
#include <vector>

namespace platform {

bool HeadlessDisplay::writePng(const std::string& path) const {
    const DisplayProperties& layout = properties();
    if (layout.width == 0 || layout.height == 0) return false;
    const std::vector<uint32_t> rgb = rgbPixels();
    std::vector<uint8_t> bytes;
    bytes.reserve(rgb.size() * 3);
    for (const uint32_t c : rgb) {
        bytes.push_back(static_cast<uint8_t>(c >> 16));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
        bytes.push_back(static_cast<uint8_t>(c));
    }
    const auto width = static_cast<int>(layout.width);
    return stbi_write_png(path.c_str(), width, static_cast<int>(layout.height), 3, bytes.data(),
                          width * 3) != 0;
}

}  // namespace platform
