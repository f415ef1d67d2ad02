/*
 * Builds the pixel masks the screen tests compare, and checks them against each other.
 * `shownPixels` flags which of a member's own pixels show under a given ink. `turned` maps those
 * flags onto the stage around the member's registration point, scaled and rotated. `fieldText`
 * draws a string as a text field would place it. `unite`, `outside` and `near` then compare masks.
 * Each comparison returns a `Breach`: how many pixels break the rule, and where the first one is.
 */
#include "tests/tools/StagePixels.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/Fonts.h"

// Allocates width × height bytes, all 1 when `full`, else all 0. A zero width or height gives a
// mask with no pixels.
Mask Mask::box(int32_t left, int32_t top, int32_t width, int32_t height, bool full) {
    return {
        left, top, width, height,
        std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(width) * height, full ? 1 : 0)};
}

int32_t Mask::count() const {
    return static_cast<int32_t>(std::ranges::count(*bits, 1));
}

// Returns the inclusive {min x, min y, max x, max y} of the set pixels. An empty mask keeps
// {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}.
std::array<int32_t, 4> Mask::extent() const {
    std::array<int32_t, 4> e{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    forEach([&](int32_t x, int32_t y) {
        e = {std::min(e[0], x), std::min(e[1], y), std::max(e[2], x), std::max(e[3], y)};
    });
    return e;
}

// The result's box spans every input's box, set pixels or not. For example, boxes at left 0 width
// 10 and left 20 width 5 give l 0, r 25, width 25. With no masks it returns an empty 0 × 0 box at
// the origin.
Mask unite(const std::vector<Mask>& masks) {
    if (masks.empty()) return Mask::box(0, 0, 0, 0);
    int32_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
    for (const Mask& m : masks) {
        l = std::min(l, m.left);
        t = std::min(t, m.top);
        r = std::max(r, m.left + m.width);
        b = std::max(b, m.top + m.height);
    }
    Mask out = Mask::box(l, t, r - l, b - t);
    for (const Mask& m : masks)
        m.forEach([&](int32_t x, int32_t y) { out.set(x, y); });
    return out;
}

void Breach::add(int32_t px, int32_t py) {
    // Only the first call records a place, so `where` reports the first breaching pixel met, while
    // `count` grows on every call.
    if (count++ == 0) {
        x = px;
        y = py;
    }
}

std::string Breach::where() const {
    return std::to_string(count) + " pixels from (" + std::to_string(x) + ", " + std::to_string(y) +
           ")";
}

// Counts each inner pixel whose square of half-width `margin` holds any pixel not in `outer`. A
// margin of 3 checks a 7 × 7 square. The `return` leaves only the lambda, so a pixel counts once
// however many neighbours fail.
Breach outside(const Mask& inner, const Mask& outer, int32_t margin) {
    Breach b;
    inner.forEach([&](int32_t x, int32_t y) {
        for (int32_t dy = -margin; dy <= margin; ++dy)
            for (int32_t dx = -margin; dx <= margin; ++dx)
                if (!outer.has(x + dx, y + dy)) {
                    b.add(x, y);
                    return;
                }
    });
    return b;
}

Breach near(const Mask& a, const Mask& b, int32_t gap) {
    Breach out;
    // Returns no breach at once when the two boxes lie more than `gap` apart on either axis.
    // Otherwise it counts each pixel of `b` with a pixel of `a` in its square of half-width `gap`;
    // with gap 0 that is plain overlap.
    if (b.left > a.left + a.width + gap || a.left > b.left + b.width + gap ||
        b.top > a.top + a.height + gap || a.top > b.top + b.height + gap)
        return out;
    b.forEach([&](int32_t x, int32_t y) {
        for (int32_t dy = -gap; dy <= gap; ++dy)
            for (int32_t dx = -gap; dx <= gap; ++dx)
                if (a.has(x + dx, y + dy)) {
                    out.add(x, y);
                    return;
                }
    });
    return out;
}

// Reads a 32-bit pixel as alpha in the top byte, then red, green and blue. There is no bounds
// check, so x and y must lie inside the picture.
Rgba pixel(const Picture& p, int32_t x, int32_t y) {
    const uint32_t v = p.pixels[static_cast<size_t>(y) * p.width + x];
    return {static_cast<int32_t>((v >> 16) & 255), static_cast<int32_t>((v >> 8) & 255),
            static_cast<int32_t>(v & 255), static_cast<int32_t>(v >> 24)};
}

namespace {

// The 16-bit pixels of a picture as the player loads them.
std::vector<uint16_t> pixels565(const Picture& p) {
    const std::vector<uint8_t> file = bmp565(p);
    // Bytes 10–11 hold the pixel data's offset (only its low 16 bits are read). Rows are padded to
    // 4 bytes: width 5 gives 10 bytes, padded to 12.
    const size_t offset = file[10] | (file[11] << 8);
    const size_t row = ((static_cast<size_t>(p.width) * 2 + 3) / 4) * 4;
    std::vector<uint16_t> out(static_cast<size_t>(p.width) * p.height);
    for (int32_t y = 0; y < p.height; ++y) {
        // BMP rows run bottom-up, so row y is read from stored row height − 1 − y.
        const uint8_t* from = file.data() + offset + row * static_cast<size_t>(p.height - 1 - y);
        for (int32_t x = 0; x < p.width; ++x)
            out[static_cast<size_t>(y) * p.width + x] =
                static_cast<uint16_t>(from[2 * x] | (from[2 * x + 1] << 8));
    }
    return out;
}

constexpr uint16_t kPureWhite = 0xFFFF;

// Drops the pure white that reaches the picture's edge, as matte ink does.
void dropEdgeWhite(const std::vector<uint16_t>& v, int32_t w, int32_t h,
                   std::vector<uint8_t>& shown) {
    std::vector<size_t> todo;
    auto white = [&](int32_t x, int32_t y) {
        const size_t i = static_cast<size_t>(y) * w + x;
        if (v[i] == kPureWhite && shown[i] != 0) {
            shown[i] = 0;
            todo.push_back(i);
        }
    };
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) white(x, y);
    while (!todo.empty()) {
        const auto x = static_cast<int32_t>(todo.back() % w);
        const auto y = static_cast<int32_t>(todo.back() / w);
        todo.pop_back();
        if (x > 0) white(x - 1, y);
        if (x + 1 < w) white(x + 1, y);
        if (y > 0) white(x, y - 1);
        if (y + 1 < h) white(x, y + 1);
    }
}

}  // namespace

// Text members show where coverage ≤ 255 − kSeen. Members that are neither text nor bitmap show
// every pixel. 32-bit bitmaps show where alpha ≥ kSeen. Other bitmaps are tested in their 16-bit
// form: ink 36 hides every pure white pixel, ink 8 hides only white joined to the edge, and any
// other ink hides nothing.
std::vector<uint8_t> shownPixels(const MemberPlan& m, int32_t ink) {
    const size_t n = static_cast<size_t>(m.width) * m.height;
    std::vector<uint8_t> shown(n, 1);
    if (m.kind == MemberKind::text) {
        const std::vector<uint8_t> cover = renderText(m);
        for (size_t i = 0; i < n; ++i)
            shown[i] = cover[i] <= 255 - kSeen;
        return shown;
    }
    if (m.kind != MemberKind::bitmap) return shown;
    const Picture p = drawBitmap(m);
    if (m.depth == 32) {
        for (size_t i = 0; i < n; ++i)
            shown[i] = (p.pixels[i] >> 24) >= kSeen;
        return shown;
    }
    const std::vector<uint16_t> v = pixels565(p);
    if (ink == 36) {
        for (size_t i = 0; i < n; ++i)
            shown[i] = v[i] != kPureWhite;
    } else if (ink == 8) {
        dropEdgeWhite(v, m.width, m.height, shown);
    }
    return shown;
}

Mask turned(const MemberPlan& m, const std::vector<uint8_t>& shown, int32_t turn, int32_t width,
            int32_t height) {
    // `turn` counts 1/65536 of a degree, so 90 × 65536 gives π/2. For scale, a member 40 wide
    // drawn 20 wide gives sx 2, and its stage box starts at −regX / 2.
    const double a = turn / 65536.0 * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const double sx = static_cast<double>(m.width) / width;
    const double sy = static_cast<double>(m.height) / height;
    const double left = -m.regX / sx, top = -m.regY / sy;
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (auto [cx, cy] : {std::array<double, 2>{left, top},
                          {left + width, top},
                          {left, top + height},
                          {left + width, top + height}}) {
        x0 = std::min(x0, c * cx - s * cy);
        x1 = std::max(x1, c * cx - s * cy);
        y0 = std::min(y0, s * cx + c * cy);
        y1 = std::max(y1, s * cx + c * cy);
    }
    const auto l = static_cast<int32_t>(std::floor(x0)), t = static_cast<int32_t>(std::floor(y0));
    Mask out = Mask::box(l, t, static_cast<int32_t>(std::ceil(x1)) - l,
                         static_cast<int32_t>(std::ceil(y1)) - t);
    // Samples from the stage side: each stage pixel's centre is rotated back and scaled into the
    // member. Every covered stage pixel is therefore tested, and the turned picture has no holes.
    for (int32_t y = t; y < out.top + out.height; ++y)
        for (int32_t x = l; x < out.left + out.width; ++x) {
            // Back from the stage to the member's pixel.
            const double px = x + 0.5, py = y + 0.5;
            const double ux = c * px + s * py, uy = -s * px + c * py;
            const auto mx = static_cast<int32_t>(std::floor((ux - left) * sx));
            const auto my = static_cast<int32_t>(std::floor((uy - top) * sy));
            if (mx >= 0 && my >= 0 && mx < m.width && my < m.height &&
                shown[static_cast<size_t>(my) * m.width + mx] != 0)
                out.set(x, y);
        }
    return out;
}

Mask fieldText(const MemberPlan& m, const std::string& text, int32_t left, int32_t top) {
    // The player asks for the cell height of the field's points.
    const int32_t cell = m.fontSize * 29 / 24;
    const std::shared_ptr<platform::Font> font =
        platform::openFont({"Tahoma", cell, m.fontStyle == "bold", false});
    Mask out = Mask::box(left, top, m.width, m.height);
    if (font == nullptr) return out;
    int32_t width = 0;
    for (char c : text)
        width += font->advance(static_cast<unsigned char>(c));
    // Alignment 1 centres the text and 2 right-aligns it. When the text is wider than the field,
    // `room` goes negative and the pen starts left of the box. Pixels outside the box are then
    // dropped, and a font that fails to open leaves the box empty.
    const int32_t room = m.width - width;
    int32_t pen = left + (m.alignment == 1 ? room / 2 : m.alignment == 2 ? room : 0);
    const int32_t baseline = top + font->metrics().ascent;
    for (char c : text) {
        const platform::GlyphImage& g = font->glyph(static_cast<unsigned char>(c));
        for (int32_t gy = 0; gy < g.height; ++gy)
            for (int32_t gx = 0; gx < g.width; ++gx) {
                const int32_t x = pen + g.left + gx, y = baseline - g.top + gy;
                const bool inBox =
                    x >= left && y >= top && x < left + m.width && y < top + m.height;
                if (inBox && g.coverage[static_cast<size_t>(gy) * g.width + gx] >= kSeen)
                    out.set(x, y);
            }
        pen += g.advance;
    }
    return out;
}
