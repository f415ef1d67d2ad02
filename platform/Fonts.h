#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Our stand-in for the device's GDI fonts: faces found through fontconfig,
// glyphs drawn by FreeType into coverage bitmaps. Nothing outside platform/
// sees either library. The face the movie names, "Tahoma", comes from the
// wine fonts folder, which fontconfig does not search by itself; the
// folder is added to its configuration on first use. DejaVu Sans stands in
// for any face that cannot be found.
//
// Fonts are used on the user-interface thread; openFont itself may be
// called from any thread.

// What a text drawer asks for. The size is the cell height in pixels, as
// a GDI font description with a positive height gives it: the face's
// ascent plus descent, which is also the distance from one line to the next.
struct FontRequest {
    std::string faceName;  // UTF-8; empty asks for the fallback face
    int32_t cellHeight = 0;
    bool bold = false;
    bool italic = false;
};

// The largest cell height a font is made for; taller requests get this.
inline constexpr int32_t kMaxCellHeight = 1024;

struct FontMetrics {
    int32_t cellHeight = 0;          // ascent + descent
    int32_t ascent = 0;              // from the top of the cell down to the baseline
    int32_t descent = 0;             // from the baseline down to the bottom of the cell
    int32_t underlineOffset = 0;     // from the baseline down to the underline's first row
    int32_t underlineThickness = 1;  // rows
};

// One rendered glyph. Coverage bytes run from 0 (untouched) to 255 (fully
// covered), width x height of them, the top row first. The bitmap's
// top-left lies `left` pixels right of the pen position and `top` pixels
// above the baseline.
struct GlyphImage {
    int32_t advance = 0;  // whole pixels from this pen position to the next
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* coverage = nullptr;
};

class Font {
  public:
    virtual ~Font() = default;

    virtual const FontMetrics& metrics() const = 0;
    // The face that answered the request, and its file.
    virtual const std::string& familyName() const = 0;
    virtual const std::string& filePath() const = 0;
    // The face is a bold one, or is made bold by emboldening the glyphs.
    virtual bool bold() const = 0;

    // Whole-pixel advance of a code point (the face's missing glyph for one
    // it does not have).
    virtual int32_t advance(char32_t codePoint) = 0;
    // The glyph's coverage; valid until the next call of glyph on this font.
    virtual const GlyphImage& glyph(char32_t codePoint) = 0;
};

// The font for a request, shared with everyone who asks the same; cell
// heights are clamped to 1..kMaxCellHeight. Null only when no face at all
// can be loaded.
std::shared_ptr<Font> openFont(const FontRequest& request);

// The pixel size of the em square (the size FreeType is given) that makes
// a face of these design metrics fill the cell height: GDI's mapping of a
// positive font height, cell = (winAscent + winDescent) scaled.
double emPixelsForCellHeight(int32_t cellHeight, int32_t unitsPerEm, int32_t ascentUnits,
                             int32_t descentUnits);

}  // namespace platform
