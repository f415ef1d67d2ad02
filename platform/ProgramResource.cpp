#include "platform/ProgramResource.h"

// The linked-in media file lies between these two labels of
// ProgramResource.S; they meet when the build links none in.
extern "C" const uint8_t orvelMediaResourceStart[];
extern "C" const uint8_t orvelMediaResourceEnd[];

namespace platform {

namespace {

std::span<const uint8_t> overrideBytes;
bool overrideSet = false;

}  // namespace

std::span<const uint8_t> findProgramResource(std::string_view type, int32_t id) {
    if (type != kMediaResourceType || id != kMediaResourceId) return {};
    if (overrideSet) return overrideBytes;
    return {orvelMediaResourceStart, orvelMediaResourceEnd};
}

ScopedMediaResource::ScopedMediaResource(std::span<const uint8_t> bytes)
    : previous_(overrideBytes), previousSet_(overrideSet) {
    overrideBytes = bytes;
    overrideSet = true;
}

ScopedMediaResource::~ScopedMediaResource() {
    overrideBytes = previous_;
    overrideSet = previousSet_;
}

}  // namespace platform
