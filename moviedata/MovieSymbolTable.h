#pragma once

#include <array>
#include <cstdint>

#include "moviedata/MovieSymbolIds.h"

// The movie's own symbols, registered by the build right after the built-in
// vocabulary; names made at run time follow from kFirstRuntimeSymbol.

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
