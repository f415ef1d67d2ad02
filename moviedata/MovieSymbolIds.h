#pragma once

#include <cstdint>

// The movie's own symbols, which the compiled movie registers after the
// built-in vocabulary.
namespace movieSymbol {
inline constexpr int32_t timeleft = 365;
inline constexpr int32_t oldtimeleft = 366;
inline constexpr int32_t psound = 367;
inline constexpr int32_t genquestion = 368;
inline constexpr int32_t clearmemory = 369;
inline constexpr int32_t rotationdir = 370;
inline constexpr int32_t ro = 371;
inline constexpr int32_t orilocv = 372;
}  // namespace movieSymbol
