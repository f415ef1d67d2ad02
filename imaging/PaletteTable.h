#pragma once

#include <cstdint>
#include <vector>

#include "imaging/Palette.h"

// Palette numbers of the built-in palettes; any other number is the grey ramp.
namespace palette_number {
inline constexpr int32_t kSystemMac = -1;
inline constexpr int32_t kWeb = -102;
inline constexpr int32_t kSystemWin = -8;
inline constexpr int32_t kBlackWhite = -1000;
inline constexpr int32_t kGrey = 0;
}  // namespace palette_number

// Every palette the player has seen, so that images with the same colours
// share one Palette object (the fast 8-bit blit relies on that). Owns its
// palettes; the built-ins come first, in a fixed order.
class PaletteTable {
  public:
    // Interns the five built-in palettes.
    PaletteTable();
    PaletteTable(const PaletteTable&) = delete;
    PaletteTable& operator=(const PaletteTable&) = delete;
    ~PaletteTable();

    // The palette with exactly these words, made and appended when new
    // (null only when making it failed).
    Palette* internPalette(const uint32_t* entries, uint32_t count);
    // The first palette with the same count and identical words, or null.
    Palette* findPalette(const uint32_t* entries, uint32_t count) const;
    // A built-in palette by number.
    Palette* getBuiltinPalette(int32_t number) const;

  private:
    std::vector<Palette*> palettes_;
};

// The program's one table, made on first use and destroyed at exit.
PaletteTable& paletteTable();

// The words of the built-in palettes, in stored order (256 entries each,
// 2 for black and white).
std::vector<uint32_t> builtinPaletteWords(int32_t number);
