#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "values/Rect.h"

class IntImage;
class String;

// Text drawn into an image's pixels for text and field members, in place of
// the device's font and text drawing calls.
//
// Sizes: a font of fontSize points is asked for with the cell height
// fontSize x 29 / 24 pixels (the device's font height, ascent plus
// descent, which is also the distance between lines). The platform's fonts
// turn a cell height into the face's em size in one place
// (platform::emPixelsForCellHeight).

namespace text_alignment {
inline constexpr int32_t kLeft = 0;
inline constexpr int32_t kCenter = 1;
inline constexpr int32_t kRight = 2;
}  // namespace text_alignment

// The text format flags: no prefix processing, the alignment, word break.
namespace text_format {
inline constexpr int32_t kCenter = 0x1;
inline constexpr int32_t kRight = 0x2;
inline constexpr int32_t kWordBreak = 0x10;
inline constexpr int32_t kNoPrefix = 0x800;
}  // namespace text_format

// The font a text asks for, as the device's font description holds it.
struct FontDescription {
    int32_t height = 0;  // the cell height in pixels, 1 to platform::kMaxCellHeight
    int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    int32_t pitchAndFamily = 0x32;
    std::string faceName;  // at most kMaxFaceNameLength characters, Windows-1252
};

// The face-name field holds 31 characters and a terminator; longer names
// are cut to fit.
inline constexpr std::size_t kMaxFaceNameLength = 31;

// fontSize x 29 / 24 (in 64 bits, truncating toward zero) bounded to
// 1..platform::kMaxCellHeight; weight 700 for a style holding "bold", else
// 400; italic and underline for "italic" and "underLine" (any letter case).
FontDescription describeFont(const String& fontName, int32_t fontSize, const String& fontStyle);

int32_t textFormatFlags(int32_t alignment, bool wordWrap);

// One line of laid-out text: the characters [start, end) of the text, its
// width in pixels and where its first pen position lies, relative to the
// layout rect's left edge.
struct TextLine {
    int32_t start = 0;
    int32_t end = 0;
    int32_t width = 0;
    int32_t x = 0;
};

// Breaks text into lines as the format asks: at each carriage return (CR,
// LF and CR LF each end a line), and with word break before a word that
// would pass the right edge; the spaces at such a break belong to no line,
// and a word longer than the line keeps a line of its own (it is clipped).
// Lines are aligned left, centred or right in rectWidth.
std::vector<TextLine> layoutText(std::u16string_view text,
                                 const std::function<int32_t(char16_t)>& advance, int32_t rectWidth,
                                 int32_t format);

// Draws text into rect of the image: lines from the top, one cell height
// apart, aligned and wrapped by the format, clipped to the rect and the
// image, in foreColor (antialiased). With any ink but 36
// (backgroundTransparent) the rect is first filled with bgColor (within
// the image's clipRect, as every plain rect fill is); with 36 the pixels
// around the glyphs keep theirs. The glyphs themselves ignore clipRect.
void drawTextInImage(IntImage* image, const String& text, const PixelRect& rect, int32_t ink,
                     int32_t foreColor, int32_t bgColor, const String& fontName, int32_t fontSize,
                     const String& fontStyle, int32_t alignment, uint8_t wordWrap);
