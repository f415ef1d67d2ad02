#pragma once

#include <cstdint>

#include "values/Numbers.h"

// The words of a span program: pairs (opcode, operand) of signed 32-bit
// words, read one pair at a time by IntSprite::updateFromScore. Each opcode
// but the wait sets one sprite property, and its number is also the index
// of that property's puppet flag.
namespace span_op {
inline constexpr int32_t kLocH = 0;
inline constexpr int32_t kLocV = 1;
inline constexpr int32_t kStretch = 2;  // on only for the operand 1
inline constexpr int32_t kInk = 3;
inline constexpr int32_t kWidth = 4;
inline constexpr int32_t kHeight = 5;
inline constexpr int32_t kBlendLevel = 6;
inline constexpr int32_t kColor = 7;    // 0xRRGGBB
inline constexpr int32_t kBgColor = 8;  // 0xRRGGBB
inline constexpr int32_t kCastLibNum = 9;
inline constexpr int32_t kMemberNum = 10;
inline constexpr int32_t kWait = 11;      // the rest runs that many frames later
inline constexpr int32_t kRotation = 12;  // 16.16 fixed-point degrees
inline constexpr int32_t kSkew = 13;      // 16.16 fixed-point degrees
inline constexpr int32_t kFlipH = 14;
inline constexpr int32_t kFlipV = 15;
inline constexpr int32_t kLineSize = 16;

// Opcodes 0 to 16; so many puppet flags a sprite keeps (the wait's is unused).
inline constexpr int32_t kCount = 17;

constexpr bool isOpcode(int32_t word) {
    return word >= 0 && word < kCount;
}

// The degrees of a 16.16 fixed-point angle operand, as float32.
constexpr float fixedDegrees(int32_t operand) {
    return static_cast<float>(operand) / 65536.0f;
}
// a + b frames, held to the int32 range: a wait of any length stays a wait
// (a long one means "until the span ends"), it never wraps into the past.
inline int32_t addFrames(int32_t a, int32_t b) {
    return clampToInt32(int64_t{a} + b);
}
}  // namespace span_op
