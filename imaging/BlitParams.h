#pragma once

#include <cstdint>

#include "imaging/QuadScan.h"

// Ink codes that copyPixels resolves to. Scripts name 0-9 and 32-41; the
// four from 50 on are chosen by the engine itself.
namespace ink {
inline constexpr int32_t kCopy = 0;
inline constexpr int32_t kTransparent = 1;
inline constexpr int32_t kReverse = 2;
inline constexpr int32_t kGhost = 3;
inline constexpr int32_t kNotCopy = 4;
inline constexpr int32_t kNotTrans = 5;
inline constexpr int32_t kNotReverse = 6;
inline constexpr int32_t kNotGhost = 7;
inline constexpr int32_t kMatte = 8;
inline constexpr int32_t kMask = 9;
inline constexpr int32_t kBlend = 32;
inline constexpr int32_t kAddPin = 33;
inline constexpr int32_t kAdd = 34;
inline constexpr int32_t kSubPin = 35;
inline constexpr int32_t kBackgroundTransparent = 36;
inline constexpr int32_t kLightest = 37;
inline constexpr int32_t kSub = 38;
inline constexpr int32_t kDarkest = 39;
inline constexpr int32_t kLighten = 40;
inline constexpr int32_t kDarken = 41;
inline constexpr int32_t kTextCoverage = 50;
inline constexpr int32_t kTwoColor = 51;
inline constexpr int32_t kAlphaFromMask = 52;
inline constexpr int32_t kMaskThreshold = 53;
}  // namespace ink

// Everything a blit driver needs, filled by copyPixels once per call (all
// fields zero before filling). Positions and steps are 16.16 fixed point.
struct BlitParams {
    int32_t ink = 0;
    int32_t blendLevel = 0;   // 0-255
    int32_t foreColor = 0;    // 0xRRGGBB
    int32_t bgColor = 0;      // 0xRRGGBB; its low byte is the ink 53 threshold
    int32_t alphaMode = 0;    // 8 for a 32-bit source with useAlpha
    int32_t coverage = 0;     // 1 for ink 50 from an 8-bit source
    int32_t srcFirstBit = 0;  // 1-bit source: bit of the first pixel; 4-bit: 0xF0 or 0x0F
    int32_t dstFirstBit = 0;  // 1-bit destination: bit of the first pixel
    const uint32_t* srcColors = nullptr;  // source palette words (indexed sources)
    const uint32_t* dstColors = nullptr;  // destination palette words (1- and 8-bit)
    int32_t maskKind = 0;                 // 0 none, 1 one-bit mask, 8 eight-bit mask
    int32_t maskFirstBit = 0;             // 1-bit masks: bit of the first mask pixel
    uint8_t stretchX = 0;
    uint8_t stretchY = 0;
    int32_t stepX = 0;
    int32_t startX = 0;  // inside the first pixel (inside its byte for 1- and 4-bit sources)
    int32_t stepY = 0;
    int32_t startY = 0;
    int32_t maskStepX = 0;
    int32_t maskStartX = 0;  // inside its byte for 1-bit masks
    int32_t maskStartY = 0;
    int32_t rowPixels = 0;  // pixels per destination row; for quads the span buffer size
    int32_t rows = 0;
    const uint8_t* srcRow = nullptr;   // first source pixel; for quads the top row
    uint8_t* dstRow = nullptr;         // first destination pixel; for quads the top row
    const uint8_t* maskRow = nullptr;  // first mask pixel or null; for quads the top row
    uint8_t quadMode = 0;
    // An unscaled copy onto its own image: rows walk up from the last when
    // the destination lies below the source, and each source row is set
    // aside before it is overwritten when the destination starts right of
    // the source on the same rows.
    uint8_t rowsUpward = 0;
    uint8_t stageSource = 0;
    // The current span of a quad scan.
    int32_t spanU = 0;
    int32_t spanV = 0;
    int32_t spanX = 0;
    int32_t scanY = 0;
    int32_t spanStepU = 0;
    int32_t spanStepV = 0;
    int32_t clipLeft = 0;  // spans touch clipLeft up to, not including, clipRight
    int32_t clipRight = 0;
    // The edge walk of a quad copy, started by copyPixels and stepped by the
    // driver on its own copy of the parameters.
    QuadEdgeState quadEdges;
};
