#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/author/Media.h"

// The movie's pictures are drawn with cairo in one style: flat shapes with
// soft gradients, rounded corners, a darker outline on what can be tapped,
// light from the top left. Pictures shown in the question band stand on white.

struct Rgb {
    double r, g, b;
};
constexpr Rgb hex(uint32_t c) {
    return {((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0};
}
// Pure white is the ground around a picture, which sprites with ink 36 drop;
// the white drawn in a picture is a hair off it (5-6-5 0xFFFE), so that it
// shows whatever the ink.
constexpr Rgb kSkyTop = hex(0x7EC8F0), kSkyBottom = hex(0xDDF3FF), kSun = hex(0xFFB72B),
              kGrass = hex(0x5CC25A), kBerry = hex(0xE8506A), kOcean = hex(0x2F7FD8),
              kPlum = hex(0x8E5CC8), kInk = hex(0x223044), kKey = hex(0xFFFFFF),
              kWhite = hex(0xFFFFF7), kPanel = hex(0xFFF8E8), kGrey = hex(0xB8C2CC);
constexpr Rgb kGameColors[8] = {hex(0xFFB72B), hex(0x2F7FD8), hex(0x8E5CC8), hex(0xE8506A),
                                hex(0x5CC25A), hex(0x3BB3A8), hex(0xF08A3C), hex(0x6A7BD8)};

inline Rgb darker(Rgb c, double f = 0.7) {
    return {c.r * f, c.g * f, c.b * f};
}
inline Rgb lighter(Rgb c, double f = 0.45) {
    return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f};
}

// One picture being drawn, with the shapes of the style.
class Canvas {
  public:
    // ground: what the picture stands on where nothing is drawn.
    Canvas(int32_t w, int32_t h, Rgb ground);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() { return cr_; }
    double w() const { return w_; }
    double h() const { return h_; }

    void color(Rgb c, double a = 1) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, a); }
    void fillAll(Rgb c) {
        color(c);
        cairo_paint(cr_);
    }
    void clear() { fillAll(ground_); }
    // An open path through the points, in the current user space.
    void polyline(std::initializer_list<std::array<double, 2>> points);
    void rounded(double x, double y, double w, double h, double r);
    void vertical(Rgb top, Rgb bottom, double y0, double y1);
    // A button or panel: shadow, gradient body, outline, highlight.
    void button(double x, double y, double w, double h, double r, Rgb c, bool outline = true);
    // A button with a coloured rim round a light face, on which dark words
    // and pictures read in either state; pressed, it sinks onto its shadow.
    void rimmed(double x, double y, double w, double h, double r, Rgb c, Rgb face,
                bool pressed = false);
    void circle(double cx, double cy, double r, Rgb c, bool outline = true);
    // Words centred on (cx, cy), made smaller until they fit maxWidth.
    // A stroke thickens the letters, for pictures that the player turns.
    void text(const std::string& s, double cx, double cy, double size, Rgb c, bool bold = true,
              double maxWidth = 0, double stroke = 0);
    // A text member's rendering (Media.h's renderText) laid on the picture
    // in c, its box's top left at (x, y): words in the captions' own type.
    void coverage(const std::vector<uint8_t>& cover, int32_t w, int32_t h, double x, double y,
                  Rgb c);
    void star(double cx, double cy, double r, Rgb c, int points = 5);
    void line(double x0, double y0, double x1, double y1, double width, Rgb c);
    // A bar with round ends over the whole picture.
    void pill(Rgb c);
    // A shape of the jigsaw: 0 circle, 1 square, 2 triangle, 3 star.
    void shape(int32_t kind, double cx, double cy, double r);
    Picture picture();

  private:
    // Fills the path in the current source, then outlines it in a darker c
    // or drops it.
    void fillOutlined(Rgb c, bool outline);

    int32_t w_, h_;
    Rgb ground_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};
