#pragma once

#include <cstdint>

// The member key: (castLibNum - 1) x 65536 + memberNum, in wrapping
// arithmetic. It orders the cast and is how span programs name members.
constexpr int32_t memberKey(int32_t memberNum, int32_t castLibNum) {
    return static_cast<int32_t>((static_cast<uint32_t>(castLibNum) - 1u) * 65536u +
                                static_cast<uint32_t>(memberNum));
}
