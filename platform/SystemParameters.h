#pragma once

#include <string>

namespace platform {

// The system's OEM information text, which names the device model. Empty on
// this platform unless a test sets it to play a particular device.
const std::string& oemInfo();
void setOemInfo(std::string text);

}  // namespace platform
