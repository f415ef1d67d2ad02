#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/author/Media.h"

// The pixels a sprite shows on the stage, worked out from the authored
// member and the score as the player draws them: the picture less the white
// its ink drops, turned and stretched as the sprite is, a field's words in
// the player's type. Tests of the screens' geometry compare them.

// A pixel shows from this much cover on (of 255): fainter edges are not seen.
inline constexpr int32_t kSeen = 32;

// Stage pixels in a box: what a sprite shows, or a region of the stage.
// Moving a mask keeps its pixels and shifts the box.
struct Mask {
    int32_t left = 0, top = 0, width = 0, height = 0;
    std::shared_ptr<std::vector<uint8_t>> bits;

    // A box with no pixels, or with all of them.
    static Mask box(int32_t left, int32_t top, int32_t width, int32_t height, bool full = false);
    bool has(int32_t x, int32_t y) const {
        x -= left;
        y -= top;
        return x >= 0 && y >= 0 && x < width && y < height &&
               (*bits)[static_cast<size_t>(y) * width + x] != 0;
    }
    // (x, y) lies in the box.
    void set(int32_t x, int32_t y) {
        (*bits)[static_cast<size_t>(y - top) * width + (x - left)] = 1;
    }
    Mask moved(int32_t dx, int32_t dy) const { return {left + dx, top + dy, width, height, bits}; }
    template <typename F>
    void forEach(F f) const {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if ((*bits)[static_cast<size_t>(y) * width + x] != 0) f(left + x, top + y);
    }
    int32_t count() const;
    // The columns and rows that hold pixels: {left, top, right, bottom}, inclusive.
    std::array<int32_t, 4> extent() const;
};

Mask unite(const std::vector<Mask>& masks);

// Where a mask fails a fact: how many of its pixels, and the first of them.
struct Breach {
    int32_t count = 0;
    int32_t x = 0, y = 0;
    void add(int32_t px, int32_t py);
    std::string where() const;
};

// The pixels of `inner` that have a pixel outside `outer` within `margin`.
Breach outside(const Mask& inner, const Mask& outer, int32_t margin);
// The pixels of `b` within `gap` of a pixel of `a` (a gap of 0: on one).
Breach near(const Mask& a, const Mask& b, int32_t gap);

struct Rgba {
    int32_t r, g, b, a;
};
Rgba pixel(const Picture& p, int32_t x, int32_t y);

// What a member shows under an ink, pixel by pixel (1 shows): ink 36 drops
// every pure white pixel of a 16-bit picture, matte ink (8) the pure white
// that reaches the picture's edge; pictures with alpha show where they are
// not clear enough to see through, texts where their words cover; a field
// shows its whole box.
std::vector<uint8_t> shownPixels(const MemberPlan& m, int32_t ink);

// The shown pixels of a sprite turned by `turn` (16.16 degrees, clockwise)
// about the member's registration point and stretched to width x height,
// with the registration point at (0, 0).
Mask turned(const MemberPlan& m, const std::vector<uint8_t>& shown, int32_t turn, int32_t width,
            int32_t height);

// A field's words as the player sets them in its box at (left, top):
// Tahoma at the field's size, from the box's top, aligned as the field says.
Mask fieldText(const MemberPlan& m, const std::string& text, int32_t left, int32_t top);
