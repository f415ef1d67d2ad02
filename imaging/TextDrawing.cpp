/*
 * Draws text into an image's pixels without the device's text drawing. A font is described from
 * name, size and style, the text is split into paragraphs at CR, LF or CR LF and, when asked,
 * word-broken against the rect's width, and each line is then placed for alignment. Each glyph's
 * coverage is laid into an 8-bit canvas the size of the visible area (255 uncovered, 0 covered),
 * and that canvas is composited onto the image in foreColor. The background fill respects the clip
 * rect; the text is bounded only by the rect and the image.
 */
#include "imaging/TextDrawing.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "imaging/BlitParams.h"
#include "imaging/CopyPixels.h"
#include "imaging/IntImage.h"
#include "imaging/Shapes.h"
#include "platform/Fonts.h"
#include "platform/Windows1252.h"
#include "values/Numbers.h"
#include "values/String.h"
#include "values/WideString.h"

namespace {

constexpr char16_t kSpace = u' ';
constexpr char16_t kReturn = u'\r';
constexpr char16_t kLineFeed = u'\n';

// A word counts as present only when String::offset answers a value greater than 0.
bool styleHas(const String& style, const char* word) {
    return String::offset(style, String(word)) > 0;
}

// Holds a made image for the length of a call.
struct ImageHold {
    // A null image gives an empty Value and a null image pointer, which callers test before
    // drawing.
    explicit ImageHold(IntImage* image)
        : value(image != nullptr ? Value::adoptObject(image) : Value()), image(image) {}
    Value value;
    IntImage* image;
};

// Lays out one paragraph (no line breaks inside) into lines.
void breakParagraph(std::u16string_view text, int32_t start, int32_t end,
                    const std::function<int32_t(char16_t)>& advance, int32_t maxWidth,
                    bool wordBreak, std::vector<TextLine>& lines) {
    // Advances are summed in 64 bits and then clamped, so a very long run cannot overflow the
    // int32 width.
    auto widthOf = [&](int32_t from, int32_t to) {
        int64_t w = 0;
        for (int32_t i = from; i < to; ++i)
            w += advance(text[static_cast<std::size_t>(i)]);
        return clampToInt32(w);
    };
    auto isSpace = [&](int32_t i) { return text[static_cast<std::size_t>(i)] == kSpace; };
    // Without word breaking the whole paragraph becomes one line, even when it is wider than
    // maxWidth.
    if (!wordBreak) {
        lines.push_back(TextLine{start, end, widthOf(start, end), 0});
        return;
    }
    int32_t lineStart = start;
    while (true) {
        int64_t width = 0;
        int32_t breakAt = -1;  // a space after some of the line's words
        bool seenWord = false;
        int32_t i = lineStart;
        // lineEnd is where this line's text stops and next is where the following line starts;
        // both stay at end unless a break is found.
        int32_t lineEnd = end;
        int32_t next = end;
        for (; i < end; ++i) {
            // Spaces add to the width but never cause a break. A space becomes a break point only
            // once a word has been seen, so leading spaces stay on the line.
            if (isSpace(i)) {
                if (seenWord) breakAt = i;
                width += advance(kSpace);
                continue;
            }
            const int32_t a = advance(text[static_cast<std::size_t>(i)]);
            // The first word character of a line is always taken, even when it alone is wider than
            // maxWidth. Example: maxWidth 30, every advance 10, text "ab cd": after "ab " the
            // width is 30 and breakAt is 2; 'c' would make 40, so lineEnd and next become 2, and
            // the loops below give the line [0, 2) and start the next line at 3.
            if (seenWord && width + a > maxWidth) {
                if (breakAt >= 0) {
                    lineEnd = breakAt;
                } else {
                    // A word longer than the line keeps the line to itself.
                    lineEnd = i;
                    while (lineEnd < end && !isSpace(lineEnd))
                        ++lineEnd;
                }
                next = lineEnd;
                break;
            }
            seenWord = true;
            width += a;
        }
        // The scan reached the paragraph's end without overflowing, so the rest, trailing spaces
        // included, is the last line.
        if (i >= end) {
            lines.push_back(TextLine{lineStart, end, widthOf(lineStart, end), 0});
            return;
        }
        // The spaces at the break belong to neither line.
        while (lineEnd > lineStart && isSpace(lineEnd - 1))
            --lineEnd;
        while (next < end && isSpace(next))
            ++next;
        lines.push_back(TextLine{lineStart, lineEnd, widthOf(lineStart, lineEnd), 0});
        // When only spaces follow the break, no empty line is added for them.
        if (next >= end) return;
        lineStart = next;
    }
}

// The coverage of the text's glyphs over the drawing area, in the form
// copyPixels' text ink takes: one byte a pixel, 0 where the glyphs cover
// it, 255 where they leave it.
class CoverageCanvas {
  public:
    // The canvas covers exactly area; its row 0 and column 0 are the image's area.top and
    // area.left.
    CoverageCanvas(IntImage* canvas, const PixelRect& area) : canvas_(canvas), area_(area) {}

    // Lays a glyph down with its bitmap's top-left at image position (x, y).
    void addGlyph(const platform::GlyphImage& glyph, int64_t x, int64_t y) {
        // Glyph coverage is read as glyph.width bytes a row. 255 minus it turns it into the canvas
        // form, and min keeps the deepest cover where glyphs overlap: a cell at 255 hit by 200
        // becomes 55, and a later 100 (giving 155) leaves it at 55.
        for (int32_t gy = 0; gy < glyph.height; ++gy) {
            const int64_t row = y + gy - area_.top;
            if (row < 0 || row >= canvas_->height) continue;
            uint8_t* to = canvas_->rowAddress(static_cast<int32_t>(row));
            const uint8_t* from = glyph.coverage + static_cast<std::size_t>(gy) * glyph.width;
            // Glyph columns are cut to those falling inside area; rows outside the canvas were
            // skipped above.
            const int64_t first = std::max<int64_t>(0, area_.left - x);
            const int64_t last = std::min<int64_t>(glyph.width, area_.right - x);
            for (int64_t gx = first; gx < last; ++gx) {
                uint8_t& cell = to[x + gx - area_.left];
                cell = std::min<uint8_t>(cell, static_cast<uint8_t>(255 - from[gx]));
            }
        }
    }

    // Covers a band fully: the underline.
    void addBar(int64_t x0, int64_t x1, int64_t y0, int64_t y1) {
        // Coordinates are image positions. The band is cut to area and set to full cover.
        for (int64_t y = std::max<int64_t>(y0, area_.top); y < std::min<int64_t>(y1, area_.bottom);
             ++y) {
            uint8_t* to = canvas_->rowAddress(static_cast<int32_t>(y - area_.top));
            for (int64_t x = std::max<int64_t>(x0, area_.left);
                 x < std::min<int64_t>(x1, area_.right); ++x)
                to[x - area_.left] = 0;
        }
    }

  private:
    IntImage* canvas_;
    PixelRect area_;
};

// Puts the coverage on the image in foreColor. copyPixels' text ink writes
// 8-bit, 16-bit and 32-bit images; 24-bit ones take it through a 32-bit
// copy of the area; 1-, 2- and 4-bit images, which copyPixels does not
// write, get the pixels set whole where the cover is at least half.
void composite(IntImage* image, IntImage* coverage, const PixelRect& area, int32_t foreColor,
               int32_t bgColor) {
    // The whole canvas is the source: it is exactly the size of area.
    const PixelRect whole{0, 0, coverage->width, coverage->height};
    switch (image->depthCode) {
        case depth_code::k8:
        case depth_code::k555:
        case depth_code::k565:
        case depth_code::k32:
            copyPixels(image, coverage, area, whole, ink::kTextCoverage, 255, foreColor, bgColor,
                       nullptr, nullptr, nullptr);
            return;
        // The area is copied into a 32-bit work image, the coverage is inked onto that, and the
        // result is copied back. If the work image cannot be made, no text is drawn.
        case depth_code::k24: {
            ImageHold work(newImage(coverage->width, coverage->height, 32, 0, 0, Value()));
            if (work.image == nullptr) return;
            copyPixels(work.image, image, whole, area, ink::kCopy, 255, 0, 0xFFFFFF, nullptr,
                       nullptr, nullptr);
            copyPixels(work.image, coverage, whole, whole, ink::kTextCoverage, 255, foreColor,
                       bgColor, nullptr, nullptr, nullptr);
            copyPixels(image, work.image, area, whole, ink::kCopy, 255, 0, 0xFFFFFF, nullptr,
                       nullptr, nullptr);
            return;
        }
        default: {
            const SolidPainter painter(image, foreColor);
            for (int32_t y = 0; y < coverage->height; ++y) {
                const uint8_t* row = coverage->rowAddress(y);
                for (int32_t x = 0; x < coverage->width; ++x) {
                    // A byte below 128 means the glyphs cover at least half of the pixel.
                    if (row[x] < 128)
                        painter.fillRun(area.top + y, area.left + x, area.left + x + 1);
                }
            }
            return;
        }
    }
}

}  // namespace

FontDescription describeFont(const String& fontName, int32_t fontSize, const String& fontStyle) {
    FontDescription d;
    // Example: fontSize 12 gives 348 / 24 = 14, truncated. A size of 0 or less gives 1, and the
    // computation is done in 64 bits so a large size cannot overflow before the clamp.
    const int64_t height = int64_t{fontSize} * 29 / 24;
    d.height = static_cast<int32_t>(std::clamp<int64_t>(height, 1, platform::kMaxCellHeight));
    d.weight = styleHas(fontStyle, "bold") ? 700 : 400;
    d.italic = styleHas(fontStyle, "italic");
    d.underline = styleHas(fontStyle, "underLine");
    // The face name is cut to kMaxFaceNameLength characters.
    d.faceName.assign(fontName.view().substr(0, kMaxFaceNameLength));
    return d;
}

// Any alignment other than centre or right leaves the lines at x 0.
int32_t textFormatFlags(int32_t alignment, bool wordWrap) {
    int32_t flags = text_format::kNoPrefix;
    if (alignment == text_alignment::kCenter) flags |= text_format::kCenter;
    if (alignment == text_alignment::kRight) flags |= text_format::kRight;
    if (wordWrap) flags |= text_format::kWordBreak;
    return flags;
}

std::vector<TextLine> layoutText(std::u16string_view text,
                                 const std::function<int32_t(char16_t)>& advance, int32_t rectWidth,
                                 int32_t format) {
    std::vector<TextLine> lines;
    const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    const bool wordBreak = (format & text_format::kWordBreak) != 0;
    int32_t start = 0;
    // The test is start <= length, so a trailing line end adds an empty last line. Example: "a\n"
    // gives the lines [0, 1) and [2, 2).
    while (start <= length) {
        int32_t end = start;
        while (end < length && text[static_cast<std::size_t>(end)] != kReturn &&
               text[static_cast<std::size_t>(end)] != kLineFeed)
            ++end;
        breakParagraph(text, start, end, advance, rectWidth, wordBreak, lines);
        if (end >= length) break;
        // CR LF is one line end.
        start = end + 1;
        if (text[static_cast<std::size_t>(end)] == kReturn && start < length &&
            text[static_cast<std::size_t>(start)] == kLineFeed)
            ++start;
    }
    for (TextLine& line : lines) {
        // room is negative when a line is wider than the rect, so centred and right-aligned lines
        // then begin left of rect.left. Centring halves room with truncation toward zero.
        const int64_t room = int64_t{rectWidth} - line.width;
        if ((format & text_format::kCenter) != 0) {
            line.x = static_cast<int32_t>(room / 2);
        } else if ((format & text_format::kRight) != 0) {
            line.x = clampToInt32(room);
        }
    }
    return lines;
}

void drawTextInImage(IntImage* image, const String& text, const PixelRect& rect, int32_t ink,
                     int32_t foreColor, int32_t bgColor, const String& fontName, int32_t fontSize,
                     const String& fontStyle, int32_t alignment, uint8_t wordWrap) {
    if (image == nullptr) return;
    const FontDescription description = describeFont(fontName, fontSize, fontStyle);
    // This is the only step bounded by the clip rect, because fillShape's plain rect keeps to it.
    // It runs before the early exits, so an image with empty text still gets its background.
    if (ink != ink::kBackgroundTransparent)
        fillShape(image, rect, shape_code::kRect, 0, bgColor, 0);
    if (!image->hasPixels() || text.isEmpty()) return;

    // The text keeps to the rect and the image. The clip rect bounds only
    // the background fill above, as on the device, whose text drawing knows
    // no clip rect.
    const PixelRect area = intersection(rect, imageRect(image));
    if (area.isEmpty()) return;

    // The face name is converted from Windows-1252 to UTF-8, and any weight of at least 700 asks
    // for bold. Without a font nothing beyond the background is drawn.
    const std::shared_ptr<platform::Font> font = platform::openFont(
        platform::FontRequest{platform::windows1252ToUtf8(description.faceName), description.height,
                              description.weight >= 700, description.italic});
    if (font == nullptr) return;
    const platform::FontMetrics& metrics = font->metrics();

    const WideString wide(text);
    const int32_t format = textFormatFlags(alignment, wordWrap != 0);
    // The rect's width in 64 bits: a rect spanning the plane does not wrap.
    const auto width =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{rect.right} - rect.left, 0, INT32_MAX));
    const std::vector<TextLine> lines = layoutText(
        wide.view(), [&font](char16_t c) { return font->advance(c); }, width, format);

    // The canvas is made only as large as the visible area and starts fully uncovered (255).
    ImageHold coverage(newImage(area.width(), area.height(), 8, 0, 0, Value()));
    if (coverage.image == nullptr) return;
    for (int32_t y = 0; y < coverage.image->height; ++y)
        std::fill_n(coverage.image->rowAddress(y), coverage.image->width, uint8_t{255});
    CoverageCanvas canvas(coverage.image, area);

    // Lines stack down from rect.top, one cellHeight each. Lines wholly above the area still move
    // lineTop, and the loop stops at the first line that starts below it.
    int64_t lineTop = rect.top;
    for (const TextLine& line : lines) {
        if (lineTop >= area.bottom) break;
        if (lineTop + metrics.cellHeight > area.top) {
            const int64_t baseline = lineTop + metrics.ascent;
            const int64_t lineLeft = int64_t{rect.left} + line.x;
            int64_t pen = lineLeft;
            // Each glyph's bitmap is placed at the pen plus its left bearing, with its top at the
            // baseline minus glyph.top. Glyphs outside the area are skipped, but the pen still
            // advances past them.
            for (int32_t i = line.start; i < line.end; ++i) {
                const char16_t c = wide.view()[static_cast<std::size_t>(i)];
                const platform::GlyphImage& glyph = font->glyph(c);
                const int64_t left = pen + glyph.left;
                if (left < area.right && left + glyph.width > area.left)
                    canvas.addGlyph(glyph, left, baseline - glyph.top);
                pen += glyph.advance;
            }
            // The underline runs the line's laid-out width from where the line starts, at the
            // font's offset below the baseline and with its thickness.
            if (description.underline) {
                const int64_t top = baseline + metrics.underlineOffset;
                canvas.addBar(lineLeft, lineLeft + line.width, top,
                              top + metrics.underlineThickness);
            }
        }
        lineTop += metrics.cellHeight;
    }
    // copyPixels keeps to the clip rect, so it is opened for the glyphs and
    // then put back as it was.
    const PixelRect clip = image->clipRect;
    image->clipRect = imageRect(image);
    composite(image, coverage.image, area, foreColor, bgColor);
    image->clipRect = clip;
}
