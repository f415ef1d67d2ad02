#pragma once

#include <string>

#include "platform/Display.h"

namespace platform {

// The display of headless runs and tests: the frame buffer in memory and
// nothing on a screen. Any layout can be had, so tests can play displays
// with unusual pitches.
class HeadlessDisplay final : public Display {
  public:
    explicit HeadlessDisplay(const DisplayProperties& layout = kVirtualScreen) : Display(layout) {}

    // Writes the display's pixels as an RGB PNG file, as writeWholeFile
    // writes (a regular file only); answers whether the whole file was
    // written, and error, when given, gets the errno of a failure.
    bool writePng(const std::string& path, int* error = nullptr) const;
};

}  // namespace platform
