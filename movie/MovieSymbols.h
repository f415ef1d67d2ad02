#pragma once

#include <array>
#include <cstdint>

// The movie's own symbols, registered by the build right after the built-in
// vocabulary; names made at run time follow from kFirstRuntimeSymbol.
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

inline constexpr int32_t kFirstRuntimeSymbol = 373;

struct MovieSymbolRecord {
    int32_t id;
    const char* name;
};

inline constexpr std::array<MovieSymbolRecord, 8> movieSymbolTable = {{
    {movieSymbol::timeleft, "timeleft"},
    {movieSymbol::oldtimeleft, "oldtimeleft"},
    {movieSymbol::psound, "psound"},
    {movieSymbol::genquestion, "genquestion"},
    {movieSymbol::clearmemory, "clearmemory"},
    {movieSymbol::rotationdir, "rotationdir"},
    {movieSymbol::ro, "ro"},
    {movieSymbol::orilocv, "orilocv"},
}};
