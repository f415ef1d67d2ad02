#pragma once

// Ink rows and write-back (compositing) rows, on the 32-bit working layout of PixelRows.h.
//
// Ink rows take the working destination row d, the working source row s and n, and replace d with
// the ink's result. Byte 3 (alpha) of every result is byte 3 of s unless stated otherwise. d and s
// may be the same row.
//
// Write-back rows store a working row (or a coverage row) into a destination image row of one
// layout: 32-bit, 5-5-5, 5-6-5 or 8-bit. Mixing a working pixel into a destination pixel with
// weight w takes the destination's channels as bytes (5- and 6-bit fields expanded, 8-bit pixels
// through the destination colour table), mixes each with mixChannel and stores by truncation
// (8-bit rows through the inverse table).
//
// The row contract of PixelRows.h holds: no state, no clipping, no allocation, n <= 0 writes
// nothing. Tables the caller must supply in full: colour table (dstColors) 256 working words for
// an 8-bit destination; inverse table 32768 bytes indexed by the 5-5-5 form. Mask and coverage rows
// hold one byte per pixel (8-bit) or one bit per pixel (1-bit, from the first-bit mask on).
// Blend levels are clamped to 0..255 here; colours are 0xRRGGBB (higher bits ignored).

#include <cstdint>

// ---- Ink rows -----------------------------------------------------------------------------------

// 1: d AND s, the whole word (alpha included).
void inkRowTransparent(uint32_t* d, const uint32_t* s, int32_t n);
// 2: d XOR (NOT s) on the colour channels.
void inkRowReverse(uint32_t* d, const uint32_t* s, int32_t n);
// 3: d OR (NOT s) on the colour channels.
void inkRowGhost(uint32_t* d, const uint32_t* s, int32_t n);
// 4: s with its colour channels inverted.
void inkRowNotCopy(uint32_t* d, const uint32_t* s, int32_t n);
// 5: d AND (NOT s) on the colour channels.
void inkRowNotTrans(uint32_t* d, const uint32_t* s, int32_t n);
// 6: d XOR s on the colour channels.
void inkRowNotReverse(uint32_t* d, const uint32_t* s, int32_t n);
// 7: d OR s on the colour channels.
void inkRowNotGhost(uint32_t* d, const uint32_t* s, int32_t n);
// 32: each channel mixChannel(d, s, level).
void inkRowBlend(uint32_t* d, const uint32_t* s, int32_t n, int32_t level);
// 33: each channel min(255, d + s).
void inkRowAddPin(uint32_t* d, const uint32_t* s, int32_t n);
// 34: each channel (d + s) mod 256.
void inkRowAdd(uint32_t* d, const uint32_t* s, int32_t n);
// 35: each channel max(0, d - s).
void inkRowSubPin(uint32_t* d, const uint32_t* s, int32_t n);
// 36 at level 255: the whole source word where its colour differs from key's (low 24 bits).
void inkRowBackgroundTransparent(uint32_t* d, const uint32_t* s, int32_t n, uint32_t key);
// 36 below level 255: where the colours differ, each channel mixChannel(d, s, level).
void inkRowBackgroundTransparentBlend(uint32_t* d, const uint32_t* s, int32_t n, uint32_t key,
                                      int32_t level);
// 37: each channel max(d, s).
void inkRowLightest(uint32_t* d, const uint32_t* s, int32_t n);
// 38: each channel (d - s) mod 256.
void inkRowSub(uint32_t* d, const uint32_t* s, int32_t n);
// 39: each channel min(d, s).
void inkRowDarkest(uint32_t* d, const uint32_t* s, int32_t n);
// 40: each channel min(255, 256 + f - b + (s x b >> 8)).
void inkRowLighten(uint32_t* d, const uint32_t* s, int32_t n, uint32_t fore, uint32_t back);
// 41: each channel min(255, f + (s x b >> 8)).
void inkRowDarken(uint32_t* d, const uint32_t* s, int32_t n, uint32_t fore, uint32_t back);
// 51: (fore AND NOT s) OR (back AND s), bit by bit, alpha 0.
void inkRowTwoColor(uint32_t* d, const uint32_t* s, int32_t n, uint32_t fore, uint32_t back);
// 52: s with alpha 255 - m, m the 8-bit mask byte.
void inkRowAlphaFromMask(uint32_t* d, const uint32_t* s, int32_t n, const uint8_t* mask);
// 53: the whole source word where the mask byte is at most threshold; else d stays.
void inkRowThreshold(uint32_t* d, const uint32_t* s, int32_t n, const uint8_t* mask,
                     uint8_t threshold);
// 53 on 16-bit rows of one layout (the 16-bit driver).
void inkRowThreshold16(uint16_t* dst, const uint16_t* src, const uint8_t* mask, uint8_t threshold,
                       int32_t n);

// ---- Write-back rows ----------------------------------------------------------------------------

// Alpha: a = alpha of the working pixel; 255 stores it whole, 0 keeps the destination, else mixes
// with weight a (a 32-bit destination takes a as its alpha).
void alphaRow32(uint32_t* dst, const uint32_t* src, int32_t n);
void alphaRow555(uint16_t* dst, const uint32_t* src, int32_t n);
void alphaRow565(uint16_t* dst, const uint32_t* src, int32_t n);
void alphaRow8(uint8_t* dst, const uint32_t* src, int32_t n, const uint32_t* dstColors,
               const uint8_t* inverse);

// Colourise: c = coverage byte; 0 stores the foreground colour whole (alpha 255 in a 32-bit row),
// 255 keeps the destination, else mixes the foreground in with weight 255 - c. A partly covered
// 32-bit pixel's alpha is mixed the same way towards 255.
void colorizeRow32(uint32_t* dst, const uint8_t* coverage, int32_t n, uint32_t foreColor);
void colorizeRow555(uint16_t* dst, const uint8_t* coverage, int32_t n, uint32_t foreColor);
void colorizeRow565(uint16_t* dst, const uint8_t* coverage, int32_t n, uint32_t foreColor);
void colorizeRow8(uint8_t* dst, const uint8_t* coverage, int32_t n, uint32_t foreColor,
                  const uint32_t* dstColors, const uint8_t* inverse);

// 8-bit mask: m = mask byte; 0 stores the working pixel whole, 255 keeps the destination, else
// mixes with weight 255 - m (a 32-bit destination takes the working pixel's alpha).
void maskBlendRow32(uint32_t* dst, const uint32_t* src, int32_t n, const uint8_t* mask);
void maskBlendRow555(uint16_t* dst, const uint32_t* src, int32_t n, const uint8_t* mask);
void maskBlendRow565(uint16_t* dst, const uint32_t* src, int32_t n, const uint8_t* mask);
void maskBlendRow8(uint8_t* dst, const uint32_t* src, int32_t n, const uint8_t* mask,
                   const uint32_t* dstColors, const uint8_t* inverse);

// 1-bit mask: a clear bit stores the working pixel whole, a set bit keeps the destination.
void maskRow32(uint32_t* dst, const uint32_t* src, int32_t n, const uint8_t* mask,
               uint32_t firstBit);
void maskRow555(uint16_t* dst, const uint32_t* src, int32_t n, const uint8_t* mask,
                uint32_t firstBit);
void maskRow565(uint16_t* dst, const uint32_t* src, int32_t n, const uint8_t* mask,
                uint32_t firstBit);
void maskRow8(uint8_t* dst, const uint32_t* src, int32_t n, const uint8_t* mask, uint32_t firstBit,
              const uint8_t* inverse);
