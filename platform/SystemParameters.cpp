/*
 * Holds one process-wide OEM text in a function-local static, which oemInfo reads and setOemInfo
 * replaces.
 */
#include "platform/SystemParameters.h"

#include <utility>

namespace platform {

namespace {

std::string& oemInfoText() {
    static std::string text;
    return text;
}

}  // namespace

const std::string& oemInfo() {
    return oemInfoText();
}

void setOemInfo(std::string text) {
    oemInfoText() = std::move(text);
}

}  // namespace platform
