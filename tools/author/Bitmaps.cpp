/*
 * Turns drawn pictures and rendered text into Windows BMP byte streams, and renders text members
 * to grey coverage with FreeType. Each encoder starts from header(), appends the masks or palette
 * whose size it passed as extra, then writes the rows bottom to top, each padded to four bytes.
 * The 16- and 8-bit encoders first lay each premultiplied pixel over white with overWhite, then
 * reduce each channel with dither at that pixel's ordered threshold. The 32-bit encoder instead
 * restores straight colour and keeps alpha. renderText's output, 255 where there is no ink, is
 * what bmpCoverage stores and Canvas::coverage lays on a picture.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "tools/author/Media.h"

// BMP files of the depths the player loads, and the texts rendered to
// coverage pictures.

namespace {

// The ordered 4 x 4 threshold of each pixel, in (0, 1).
double threshold(int32_t x, int32_t y) {
    // The values 0 to 15 form a 4 x 4 Bayer matrix; masking x and y with 3 repeats the pattern
    // every four pixels.
    static const int32_t bayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Adding a half keeps the result off 0 and 1: entry 0 gives 0.03125 and entry 15 gives
    // 0.96875, so a fraction of exactly 0 is never rounded up.
    return (bayer[y & 3][x & 3] + 0.5) / 16.0;
}

// A byte to `bits` bits, dithered: the lower of the two nearest levels unless
// the byte lies past the threshold between them. Levels that are exact stay.
uint32_t dither(uint32_t byte, int32_t bits, double t) {
    const uint32_t top = (1u << bits) - 1;
    // expand gives the byte a level stands for. From 4 bits up it repeats the top bits in the low
    // ones, so 5-bit level 12 becomes 96 | 3 = 99. Below 4 bits the shift 2 * bits - 8 would be
    // negative, so levels are scaled instead, and 3-bit level 3 becomes 109.
    auto expand = [&](uint32_t v) {
        return bits >= 4 ? (v << (8 - bits)) | (v >> (2 * bits - 8)) : v * 255 / top;
    };
    // A first guess, which the two loops correct until expand(low) <= byte < expand(low + 1).
    uint32_t low = byte * top / 255;
    while (low > 0 && expand(low) > byte)
        --low;
    while (low < top && expand(low + 1) <= byte)
        ++low;
    // Only a byte equal to the top level's value, 255, gets here, so only a pure white channel
    // maps to all ones.
    if (low == top) return top;
    const double span = expand(low + 1) - expand(low);
    // The byte's fraction of the way to the next level is compared with the threshold. For 5 bits
    // and byte 100, low is 12 (99) and the next level is 13 (107), so the fraction is 1/8 and the
    // byte rounds up only where t is below 0.125.
    return (byte - expand(low)) / span > t ? low + 1 : low;
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Writes the 14-byte file header and the 40-byte info header; extra is the size of whatever the
// caller appends before the pixels, either the three colour masks or the palette.
std::vector<uint8_t> header(int32_t w, int32_t h, int32_t bits, int32_t compression, int32_t colors,
                            size_t extra) {
    // Rows are padded to a multiple of four bytes: 50 pixels at 16 bits take 100 bytes, and 30
    // pixels at 8 bits take 32.
    const size_t rowBytes = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
    const size_t offset = 14 + 40 + extra;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<uint32_t>(offset + rowBytes * h));
    put32(out, 0);
    put32(out, static_cast<uint32_t>(offset));
    put32(out, 40);
    put32(out, static_cast<uint32_t>(w));
    // A positive height marks the rows as stored bottom to top, which is why every encoder walks y
    // downward.
    put32(out, static_cast<uint32_t>(h));
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bits));
    put32(out, static_cast<uint32_t>(compression));
    put32(out, static_cast<uint32_t>(rowBytes * h));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, static_cast<uint32_t>(colors));
    put32(out, 0);
    return out;
}

// Straight colour channels of a premultiplied pixel laid over white.
void overWhite(uint32_t p, uint32_t& r, uint32_t& g, uint32_t& b) {
    // Premultiplied channels never exceed alpha, so adding the white left uncovered, 255 - a,
    // keeps each sum within 0 to 255.
    const uint32_t a = p >> 24;
    r = ((p >> 16) & 255) + (255 - a);
    g = ((p >> 8) & 255) + (255 - a);
    b = (p & 255) + (255 - a);
}

}  // namespace

std::vector<uint8_t> bmp565(const Picture& pic) {
    // The twelve extra bytes hold the red, green and blue masks written next, in 5-6-5 layout,
    // which goes with compression 3.
    std::vector<uint8_t> out = header(pic.width, pic.height, 16, 3, 0, 12);
    put32(out, 0xF800);
    put32(out, 0x07E0);
    put32(out, 0x001F);
    const size_t pad = (4 - (static_cast<size_t>(pic.width) * 2) % 4) % 4;
    for (int32_t y = pic.height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < pic.width; ++x) {
            uint32_t r, g, b;
            overWhite(pic.pixels[static_cast<size_t>(y) * pic.width + x], r, g, b);
            const double t = threshold(x, y);
            put16(out, (dither(r, 5, t) << 11) | (dither(g, 6, t) << 5) | dither(b, 5, t));
        }
        out.insert(out.end(), pad, 0);
    }
    return out;
}

std::vector<uint8_t> bmp32(const Picture& pic) {
    std::vector<uint8_t> out = header(pic.width, pic.height, 32, 0, 0, 0);
    for (int32_t y = pic.height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < pic.width; ++x) {
            const uint32_t p = pic.pixels[static_cast<size_t>(y) * pic.width + x];
            const uint32_t a = p >> 24;
            auto straight = [&](uint32_t c) {
                // Undoes premultiplication with rounding and clamps the result to 255; a fully
                // transparent pixel comes out black. For a = 128 and c = 64: (16320 + 64) / 128 =
                // 128.
                return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a);
            };
            put32(out, (a << 24) | (straight((p >> 16) & 255) << 16) |
                           (straight((p >> 8) & 255) << 8) | straight(p & 255));
        }
    }
    return out;
}

std::vector<uint8_t> bmp8(const Picture& pic) {
    std::vector<uint8_t> out = header(pic.width, pic.height, 8, 0, 256, 1024);
    for (uint32_t i = 0; i < 256; ++i) {
        // Entry i holds 3 bits of red, 3 of green and 2 of blue, scaled to full bytes. The index
        // written for each pixel below uses the same bit layout, so the palette gives back the
        // dithered levels.
        const uint32_t r = (i >> 5) * 255 / 7, g = ((i >> 2) & 7) * 255 / 7, b = (i & 3) * 255 / 3;
        put32(out, (r << 16) | (g << 8) | b);
    }
    const size_t pad = (4 - static_cast<size_t>(pic.width) % 4) % 4;
    for (int32_t y = pic.height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < pic.width; ++x) {
            uint32_t r, g, b;
            overWhite(pic.pixels[static_cast<size_t>(y) * pic.width + x], r, g, b);
            const double t = threshold(x, y);
            out.push_back(static_cast<uint8_t>((dither(r, 3, t) << 5) | (dither(g, 3, t) << 2) |
                                               dither(b, 2, t)));
        }
        out.insert(out.end(), pad, 0);
    }
    return out;
}

// A grey palette in which index i is grey i, so each coverage byte is written unchanged: 255 is
// white and 0 is full ink. coverage must hold w * h bytes, row by row from the top.
std::vector<uint8_t> bmpCoverage(const std::vector<uint8_t>& coverage, int32_t w, int32_t h) {
    std::vector<uint8_t> out = header(w, h, 8, 0, 256, 1024);
    for (uint32_t i = 0; i < 256; ++i)
        put32(out, (i << 16) | (i << 8) | i);
    const size_t pad = (4 - static_cast<size_t>(w) % 4) % 4;
    for (int32_t y = h - 1; y >= 0; --y) {
        for (int32_t x = 0; x < w; ++x)
            out.push_back(coverage[static_cast<size_t>(y) * w + x]);
        out.insert(out.end(), pad, 0);
    }
    return out;
}

const std::string& fontFolder() {
    static const std::string folder = "/usr/share/wine/fonts";
    return folder;
}

std::vector<uint8_t> renderText(const MemberPlan& m) {
    // The library is made on the first call; if starting it throws, it stays unmade and the next
    // call tries again.
    static FT_Library library = [] {
        FT_Library l;
        if (FT_Init_FreeType(&l) != 0) throw std::runtime_error("FreeType does not start");
        return l;
    }();
    FT_Face face;
    const std::string path = fontFolder() + (m.bold ? "/tahomabd.ttf" : "/tahoma.ttf");
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        throw std::runtime_error("cannot open " + path);
    }
    // Points at 96 dots an inch, as the device draws them, in 64ths.
    auto penWidthAt = [&](FT_F26Dot6 size) {
        FT_Set_Char_Size(face, 0, size, 96, 96);
        int32_t width = 0;
        for (unsigned char ch : m.text) {
            if (FT_Load_Char(face, ch, FT_LOAD_NO_BITMAP) == 0)
                width += face->glyph->advance.x >> 6;
        }
        return width;
    };
    // The words are centred and keep clear of the box's sides, where they
    // would be cut; longer ones are set smaller, half a point at a time.
    constexpr int32_t kClear = 3;
    // The size is in 26.6 fixed point, so each step of 32 is half a point. The loop stops at 8
    // points even if the words still do not fit; pixels past the box are then dropped.
    FT_F26Dot6 size = m.textPoints * 64;
    int32_t penWidth = penWidthAt(size);
    // The last call to penWidthAt leaves the face at the chosen size, which the drawing loop below
    // relies on for its glyphs and advances.
    while (penWidth > m.width - 2 * kClear && size > 8 * 64) {
        size -= 32;
        penWidth = penWidthAt(size);
    }
    std::vector<uint8_t> cover(static_cast<size_t>(m.width) * m.height, 255);
    const int32_t ascender = static_cast<int32_t>(face->size->metrics.ascender >> 6);
    const int32_t descender = static_cast<int32_t>(-face->size->metrics.descender >> 6);
    int32_t pen = std::max(0, (m.width - penWidth) / 2);
    // A non-zero textBaseline is used as it stands; otherwise ascent plus descent is centred in
    // the box. For height 18, ascender 12 and descender 3: (18 - 15) / 2 + 12 = 13.
    const int32_t baseline =
        m.textBaseline != 0 ? m.textBaseline : (m.height - (ascender + descender)) / 2 + ascender;
    for (unsigned char ch : m.text) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        if (g->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
        for (uint32_t row = 0; row < g->bitmap.rows; ++row) {
            for (uint32_t col = 0; col < g->bitmap.width; ++col) {
                const int32_t x = pen + g->bitmap_left + static_cast<int32_t>(col);
                const int32_t y = baseline - g->bitmap_top + static_cast<int32_t>(row);
                if (x < 0 || y < 0 || x >= m.width || y >= m.height) continue;
                const uint8_t v =
                    g->bitmap.buffer[static_cast<ptrdiff_t>(row) * g->bitmap.pitch + col];
                uint8_t& c = cover[static_cast<size_t>(y) * m.width + x];
                // Where glyphs overlap, the darker value is kept, so later ink never lightens
                // earlier ink.
                c = static_cast<uint8_t>(std::min<int32_t>(c, 255 - v));
            }
        }
        pen += static_cast<int32_t>(g->advance.x >> 6);
    }
    FT_Done_Face(face);
    return cover;
}
