#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "tools/author/Media.h"
#include "tools/author/Questions.h"

// The movie's pictures, drawn with cairo in one style: flat shapes with soft
// gradients, rounded corners, a darker outline on what can be tapped, light
// from the top left. Pictures shown in the question band stand on white.

namespace {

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

Rgb darker(Rgb c, double f = 0.7) {
    return {c.r * f, c.g * f, c.b * f};
}
Rgb lighter(Rgb c, double f = 0.45) {
    return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f};
}

cairo_font_face_t* tahoma(bool bold) {
    static FT_Library library = [] {
        FT_Library l;
        if (FT_Init_FreeType(&l) != 0) throw std::runtime_error("FreeType does not start");
        return l;
    }();
    static cairo_font_face_t* faces[2] = {nullptr, nullptr};
    cairo_font_face_t*& face = faces[bold ? 1 : 0];
    if (face == nullptr) {
        FT_Face ft;
        const std::string path = fontFolder() + (bold ? "/tahomabd.ttf" : "/tahoma.ttf");
        if (FT_New_Face(library, path.c_str(), 0, &ft) != 0) {
            throw std::runtime_error("cannot open " + path);
        }
        face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    }
    return face;
}

class Canvas {
  public:
    // ground: what the picture stands on where nothing is drawn.
    Canvas(int32_t w, int32_t h, Rgb ground) : w_(w), h_(h), ground_(ground) {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cr_ = cairo_create(surface_);
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_set_font_options(cr_, options);
        cairo_font_options_destroy(options);
    }
    ~Canvas() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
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
    void polyline(std::initializer_list<std::array<double, 2>> points) {
        bool first = true;
        for (const auto& [x, y] : points) {
            if (first) {
                cairo_move_to(cr_, x, y);
            } else {
                cairo_line_to(cr_, x, y);
            }
            first = false;
        }
    }
    void rounded(double x, double y, double w, double h, double r) {
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
        cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
        cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr_, x + r, y + r, r, M_PI, 1.5 * M_PI);
        cairo_close_path(cr_);
    }
    void vertical(Rgb top, Rgb bottom, double y0, double y1) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
        cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
        cairo_set_source(cr_, p);
        cairo_pattern_destroy(p);
    }
    // A button or panel: shadow, gradient body, outline, highlight.
    void button(double x, double y, double w, double h, double r, Rgb c, bool outline = true) {
        rounded(x + 2, y + 2, w - 2, h - 2, r);
        color({0, 0, 0}, 0.3);
        cairo_fill(cr_);
        rounded(x, y, w - 2, h - 2, r);
        vertical(lighter(c, 0.35), c, y, y + h);
        cairo_fill_preserve(cr_);
        if (outline) {
            color(darker(c));
            cairo_set_line_width(cr_, 1);
            cairo_stroke(cr_);
        } else {
            cairo_new_path(cr_);
        }
        rounded(x + 3, y + 2, w - 8, (h - 2) * 0.4, r * 0.7);
        color(kWhite, 0.28);
        cairo_fill(cr_);
    }
    // A button with a coloured rim round a light face, on which dark words
    // and pictures read in either state; pressed, it sinks onto its shadow.
    void rimmed(double x, double y, double w, double h, double r, Rgb c, Rgb face,
                bool pressed = false) {
        const double d = pressed ? 1 : 0;
        rounded(x + 2, y + 2, w - 2, h - 2, r);
        color({0, 0, 0}, pressed ? 0.18 : 0.3);
        cairo_fill(cr_);
        rounded(x + d, y + d, w - 2, h - 2, r);
        vertical(lighter(c, 0.3), c, y, y + h);
        cairo_fill_preserve(cr_);
        color(darker(c));
        cairo_set_line_width(cr_, 1);
        cairo_stroke(cr_);
        rounded(x + d + 2, y + d + 1.5, w - 6, 3, 1.5);
        color(kWhite, 0.4);
        cairo_fill(cr_);
        rounded(x + d + 3, y + d + 3, w - 8, h - 8, std::max(2.0, r - 3));
        color(face);
        cairo_fill_preserve(cr_);
        color(darker(c, 0.85));
        cairo_set_line_width(cr_, 1);
        cairo_stroke(cr_);
    }
    void circle(double cx, double cy, double r, Rgb c, bool outline = true) {
        cairo_arc(cr_, cx + 1.5, cy + 1.5, r, 0, 2 * M_PI);
        color({0, 0, 0}, 0.25);
        cairo_fill(cr_);
        cairo_arc(cr_, cx, cy, r, 0, 2 * M_PI);
        cairo_pattern_t* p = cairo_pattern_create_radial(cx - r / 3, cy - r / 3, r / 6, cx, cy, r);
        const Rgb l = lighter(c, 0.4);
        cairo_pattern_add_color_stop_rgb(p, 0, l.r, l.g, l.b);
        cairo_pattern_add_color_stop_rgb(p, 1, c.r, c.g, c.b);
        cairo_set_source(cr_, p);
        cairo_pattern_destroy(p);
        cairo_fill_preserve(cr_);
        if (outline) {
            color(darker(c));
            cairo_set_line_width(cr_, 1);
            cairo_stroke(cr_);
        } else {
            cairo_new_path(cr_);
        }
    }
    // Words centred on (cx, cy), made smaller until they fit maxWidth.
    // A stroke thickens the letters, for pictures that the player turns.
    void text(const std::string& s, double cx, double cy, double size, Rgb c, bool bold = true,
              double maxWidth = 0, double stroke = 0) {
        cairo_set_font_face(cr_, tahoma(bold));
        cairo_set_font_size(cr_, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr_, s.c_str(), &e);
        while (maxWidth > 0 && e.width > maxWidth && size > 8) {
            size -= 0.5;
            cairo_set_font_size(cr_, size);
            cairo_text_extents(cr_, s.c_str(), &e);
        }
        cairo_move_to(cr_, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
        color(c);
        if (stroke > 0) {
            cairo_text_path(cr_, s.c_str());
            cairo_fill_preserve(cr_);
            cairo_set_line_width(cr_, stroke);
            cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr_);
        } else {
            cairo_show_text(cr_, s.c_str());
        }
    }
    void star(double cx, double cy, double r, Rgb c, int points = 5) {
        for (int i = 0; i < 2 * points; ++i) {
            const double a = -M_PI / 2 + i * M_PI / points;
            const double rr = i % 2 ? r * 0.45 : r;
            if (i == 0) {
                cairo_move_to(cr_, cx + rr * cos(a), cy + rr * sin(a));
            } else {
                cairo_line_to(cr_, cx + rr * cos(a), cy + rr * sin(a));
            }
        }
        cairo_close_path(cr_);
        color(c);
        cairo_fill_preserve(cr_);
        color(darker(c));
        cairo_set_line_width(cr_, 1);
        cairo_stroke(cr_);
    }
    void line(double x0, double y0, double x1, double y1, double width, Rgb c) {
        cairo_move_to(cr_, x0, y0);
        cairo_line_to(cr_, x1, y1);
        cairo_set_line_width(cr_, width);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        color(c);
        cairo_stroke(cr_);
    }
    // A shape of the jigsaw: 0 circle, 1 square, 2 triangle, 3 star.
    void shape(int32_t kind, double cx, double cy, double r) {
        switch (kind) {
            case 0:
                cairo_arc(cr_, cx, cy, r, 0, 2 * M_PI);
                break;
            case 1:
                cairo_rectangle(cr_, cx - r * 0.9, cy - r * 0.9, r * 1.8, r * 1.8);
                break;
            case 2:
                cairo_move_to(cr_, cx, cy - r);
                cairo_line_to(cr_, cx + r, cy + r * 0.8);
                cairo_line_to(cr_, cx - r, cy + r * 0.8);
                cairo_close_path(cr_);
                break;
            default:
                for (int i = 0; i < 10; ++i) {
                    const double a = -M_PI / 2 + i * M_PI / 5;
                    const double rr = i % 2 ? r * 0.5 : r * 1.1;
                    if (i == 0) {
                        cairo_move_to(cr_, cx + rr * cos(a), cy + rr * sin(a));
                    } else {
                        cairo_line_to(cr_, cx + rr * cos(a), cy + rr * sin(a));
                    }
                }
                cairo_close_path(cr_);
        }
    }
    Picture picture() {
        cairo_surface_flush(surface_);
        Picture p;
        p.width = w_;
        p.height = h_;
        p.pixels.resize(static_cast<size_t>(w_) * h_);
        const uint8_t* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        for (int32_t y = 0; y < h_; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
            std::copy(row, row + w_, p.pixels.begin() + static_cast<ptrdiff_t>(y) * w_);
        }
        return p;
    }

  private:
    int32_t w_, h_;
    Rgb ground_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void gameGlyph(Canvas& c, int32_t g, double cx, double cy, double s) {
    cairo_t* cr = c.cr();
    const Rgb w = kWhite;
    switch (g) {
        case 1:
            c.text("+", cx - s * 0.25, cy, s * 0.7, w);
            c.text("=", cx + s * 0.3, cy, s * 0.5, w);
            break;
        case 2:
            for (int i = 0; i < 3; ++i) {
                const double x = cx - s * 0.35 + (i % 2) * s * 0.35,
                             y = cy + s * 0.1 - (i / 2) * s * 0.35;
                cairo_rectangle(cr, x - s * 0.16, y - s * 0.16, s * 0.32, s * 0.32);
                c.color(w);
                cairo_fill(cr);
            }
            break;
        case 3:
            c.color(w);
            cairo_rectangle(cr, cx - s * 0.3, cy - s * 0.3, s * 0.6, s * 0.6);
            cairo_fill(cr);
            cairo_arc(cr, cx + s * 0.3, cy, s * 0.12, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        case 4:
            c.text("ABC", cx, cy, s * 0.42, w);
            break;
        case 5:
            for (int i = 0; i < 5; ++i) {
                cairo_arc(cr, cx + cos(i * 1.2566) * s * 0.28, cy + sin(i * 1.2566) * s * 0.28,
                          s * 0.09, 0, 2 * M_PI);
                c.color(w);
                cairo_fill(cr);
            }
            break;
        case 6:
            c.line(cx, cy + s * 0.4, cx, cy, s * 0.12, w);
            c.line(cx, cy, cx - s * 0.3, cy - s * 0.35, s * 0.12, w);
            c.line(cx, cy, cx + s * 0.3, cy - s * 0.35, s * 0.12, w);
            break;
        case 7:
            cairo_arc(cr, cx, cy, s * 0.38, 0, 2 * M_PI);
            c.color(w);
            cairo_set_line_width(cr, s * 0.08);
            cairo_stroke(cr);
            c.line(cx, cy, cx, cy - s * 0.26, s * 0.07, w);
            c.line(cx, cy, cx + s * 0.18, cy, s * 0.07, w);
            break;
        default:
            c.line(cx - s * 0.4, cy - s * 0.15, cx + s * 0.4, cy - s * 0.15, s * 0.08, w);
            c.line(cx, cy - s * 0.15, cx, cy + s * 0.35, s * 0.08, w);
            cairo_arc(cr, cx - s * 0.32, cy + s * 0.08, s * 0.13, 0, M_PI);
            cairo_arc(cr, cx + s * 0.32, cy + s * 0.08, s * 0.13, 0, M_PI);
            c.color(w);
            cairo_fill(cr);
            break;
    }
}

void decoration(Canvas& c, int32_t index) {
    const double cx = c.w() / 2, cy = c.h() / 2, r = std::min(c.w(), c.h()) / 2 - 2;
    const Rgb colors[5] = {kSun, kBerry, kOcean, kPlum, kGrass};
    const Rgb col = colors[index % 5];
    switch (index % 4) {
        case 0:
            c.star(cx, cy, r, col);
            break;
        case 1:
            c.circle(cx, cy - 2, r * 0.75, col);
            c.line(cx, cy + r * 0.72, cx, c.h() - 1, 1, kInk);
            break;
        case 2:
            for (int i = 0; i < 5; ++i) {
                c.circle(cx + cos(i * 1.2566) * r * 0.5, cy + sin(i * 1.2566) * r * 0.5, r * 0.38,
                         lighter(col, 0.3), false);
            }
            c.circle(cx, cy, r * 0.3, kSun, false);
            break;
        default:
            c.circle(cx, cy, r * 0.8, lighter(col, 0.2));
            c.text("!", cx, cy, r, kWhite);
            break;
    }
}

void number(Canvas& c, const std::string& s, Rgb color) {
    c.clear();
    // The picture hugs the figures, so that one standing on something
    // (a pan of the balance) hides little of it.
    c.text(s, c.w() / 2, c.h() / 2, s.size() > 1 ? 22 : 26, color, true, c.w() - 2);
}

// A key of the keyboard, and a letter tile in the alphabet game: white
// with a grey-blue edge, a little deeper at the bottom.
void key(Canvas& c, const std::string& s) {
    c.clear();
    cairo_t* cr = c.cr();
    const double w = c.w(), h = c.h();
    c.rounded(1.5, 2.5, w - 2.5, h - 3, 5);
    c.color({0, 0, 0}, 0.3);
    cairo_fill(cr);
    c.rounded(0.5, 0.5, w - 2.5, h - 3, 5);
    c.color(hex(0xC9D3DE));
    cairo_fill_preserve(cr);
    c.color(hex(0x7F8C9C));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    c.rounded(1.5, 1.5, w - 4.5, h - 7, 4);
    c.color(kWhite);
    cairo_fill(cr);
    // Bold and large: the alphabet game turns these tiles.
    c.text(s, w / 2 - 1, h / 2 - 3, s.size() > 1 ? 11 : 16, kInk, true, 0, s.size() > 1 ? 0 : 0.9);
}

void cube(Canvas& c, Rgb col) {
    c.clear();
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 1, 1, c.w() - 2, c.h() - 2);
    c.vertical(lighter(col, 0.3), col, 0, c.h());
    cairo_fill_preserve(cr);
    c.color(darker(col, 0.6));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_rectangle(cr, 4, 4, c.w() - 8, 5);
    c.color(kWhite, 0.35);
    cairo_fill(cr);
}

void roadPicture(Canvas& c) {
    c.clear();
    cairo_t* cr = c.cr();
    c.rounded(1, 1, c.w() - 2, c.h() - 2, 12);
    c.vertical(lighter(kGrass, 0.5), lighter(kGrass, 0.2), 0, c.h());
    cairo_fill(cr);
    // Each road in a colour of its own, edged in white, so that it can be
    // followed over the others where they cross.
    const double startX[4] = {20, 77, 134, 191};
    const Rgb colors[4] = {kOcean, kBerry, kSun, kPlum};
    for (int i = 0; i < 4; ++i) {
        const double x0 = startX[i], x1 = startX[questions::kRoadEnds[i + 1] - 1];
        for (int layer = 0; layer < 3; ++layer) {
            cairo_move_to(cr, x0, c.h() - 2);
            cairo_curve_to(cr, x0, c.h() * 0.45, x1, c.h() * 0.55, x1, 8);
            const double widths[3] = {17, 12, 2};
            cairo_set_line_width(cr, widths[layer]);
            c.color(layer == 1 ? colors[i] : kWhite);
            const double dash[2] = {5, 5};
            cairo_set_dash(cr, dash, layer == 2 ? 2 : 0, 0);
            cairo_stroke(cr);
        }
    }
    cairo_set_dash(cr, nullptr, 0, 0);
}

void clockFace(Canvas& c, double size) {
    c.clear();
    const double cx = c.w() / 2, cy = c.h() / 2, r = size / 2 - 3;
    c.circle(cx, cy, r, kPanel);
    cairo_arc(c.cr(), cx, cy, r, 0, 2 * M_PI);
    c.color(kOcean);
    cairo_set_line_width(c.cr(), size > 40 ? 4 : 2);
    cairo_stroke(c.cr());
    if (size > 40) {
        for (int h = 1; h <= 12; ++h) {
            const double a = h * M_PI / 6 - M_PI / 2;
            c.text(std::to_string(h), cx + cos(a) * r * 0.78, cy + sin(a) * r * 0.78, 12, kInk);
        }
    } else {
        c.line(cx, cy, cx, cy - r * 0.6, 2, kInk);
        c.line(cx, cy, cx + r * 0.45, cy, 2, kInk);
    }
}

// Pictures that stand only on the card, the answer buttons' faces or the
// keyboard's tray, all of the drawn white: their ground is that white too,
// so that they look the same whether their sprite drops white or not.
bool onCard(int32_t n) {
    return (n >= 29 && n <= 54 && n != 30) || n == 125 || (n >= 161 && n <= 168) ||
           (n >= 171 && n <= 183) || n == 186 || (n >= 261 && n <= 288);
}

}  // namespace

Picture drawBitmap(const MemberPlan& m) {
    Canvas c(m.width, m.height, onCard(m.num) ? kWhite : kKey);
    cairo_t* cr = c.cr();
    const int32_t n = m.num;
    const double w = c.w(), h = c.h();
    if (n == 21) {
        c.vertical(kSkyTop, kSkyBottom, 0, h);
        cairo_paint(cr);
        for (auto [x, y, r] :
             {std::array<double, 3>{40, 300, 30}, {120, 318, 40}, {205, 302, 34}}) {
            cairo_arc(cr, x, y + 20, r + 10, 0, 2 * M_PI);
            c.color(lighter(kGrass, 0.25));
            cairo_fill(cr);
        }
        c.rounded(6, 76, 228, 156, 12);
        c.color({0, 0, 0}, 0.12);
        cairo_fill(cr);
        c.rounded(5, 74, 228, 156, 12);
        c.color(kWhite);
        cairo_fill(cr);
    } else if (n == 22 || n == 23) {
        // The face is the drawn white in both states, as the card is, and as
        // the ground of the options laid on it.
        c.clear();
        const bool down = n == 23;
        c.rimmed(0, 0, w, h, 9, down ? darker(kSun, 0.8) : kSun, kWhite, down);
    } else if (n == 24 || n == 25 || n == 26) {
        // The quit button keeps clear of the back button beside it.
        if (n == 24) {
            c.circle(w / 2, h / 2, w / 2 - 3, kBerry);
        } else {
            c.circle(w / 2 - 1, h / 2 - 1, w / 2 - 2, n == 25 ? kOcean : kGrey);
        }
        if (n == 24) {
            c.text("Q", w / 2, h / 2, 13, kWhite);
        } else {
            cairo_save(cr);
            cairo_scale(cr, w / 30.0, h / 30.0);
            c.polyline({{8, 12}, {12, 12}, {17, 7}, {17, 22}, {12, 17}, {8, 17}});
            cairo_close_path(cr);
            c.color(kWhite);
            cairo_fill(cr);
            if (n == 25) {
                cairo_arc(cr, 17, 14.5, 5, -0.9, 0.9);
                cairo_set_line_width(cr, 1.6);
                cairo_stroke(cr);
            } else {
                c.line(19, 10, 25, 19, 2, kBerry);
                c.line(25, 10, 19, 19, 2, kBerry);
            }
            cairo_restore(cr);
        }
    } else if (n == 27 || n == 28 || n == 234) {
        const Rgb col = n == 27 ? kGrass : n == 28 ? kBerry : kSun;
        c.circle(w / 2, h / 2, w / 2 - 6, col);
        if (n == 27) {
            cairo_move_to(cr, 40, 76);
            cairo_line_to(cr, 64, 100);
            cairo_line_to(cr, 108, 48);
            cairo_set_line_width(cr, 16);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            c.color(kWhite);
            cairo_stroke(cr);
        } else if (n == 28) {
            c.line(48, 48, 98, 98, 16, kWhite);
            c.line(98, 48, 48, 98, 16, kWhite);
        } else {
            c.text("TIME", w / 2, h / 2 - 10, 30, kWhite);
            c.text("OVER", w / 2, h / 2 + 22, 26, kWhite);
        }
    } else if (n == 29 || (n >= 31 && n <= 50)) {
        number(c, m.text, kOcean);
    } else if (n >= 51 && n <= 54) {
        number(c, m.text, n == 54 ? kPlum : kBerry);
    } else if (n == 30) {
        // Dark under the game's white name, light under the time and points.
        c.clear();
        c.button(0, 0, w, h, 10, kOcean);
        c.rounded(106, 6, w - 110, h - 14, 7);
        c.color(kPanel);
        cairo_fill(cr);
    } else if (n >= 61 && n <= 68) {
        c.clear();
        c.button(0, 0, w, h, 10, kGameColors[n - 61]);
        gameGlyph(c, n - 60, w / 2 - 1, h / 2 - 1, w * 0.8);
    } else if (n >= 211 && n <= 218) {
        c.clear();
        const int32_t g = n - 210;
        // The game's sign and its name: the start screen shows them alone.
        c.button(0, 0, w, h, 12, kGameColors[g - 1]);
        gameGlyph(c, g, 42, h / 2 - 1, 56);
        const Rgb shade = darker(kGameColors[g - 1], 0.6);
        c.text(m.text, 129, h / 2 - 2, 17, shade, true, 90);
        c.text(m.text, 128, h / 2 - 3, 17, kWhite, true, 90);
        c.text("Game " + std::to_string(g), 128, h / 2 + 20, 12, kWhite, false);
    } else if (n >= 101 && n <= 104) {
        const Rgb col[4] = {kGrass, kOcean, kBerry, kPlum};
        const double cx = w / 2, cy = h / 2;
        c.color(col[n - 101]);
        if (n == 101) {
            for (auto [dx, dy] : {std::array<double, 2>{0, -6}, {-6, 2}, {6, 2}}) {
                cairo_arc(cr, cx + dx, cy + dy, 5.5, 0, 2 * M_PI);
                cairo_fill(cr);
            }
            cairo_rectangle(cr, cx - 1.5, cy, 3, 11);
            cairo_fill(cr);
        } else if (n == 102) {
            cairo_move_to(cr, cx, 2);
            cairo_line_to(cr, w - 5, cy);
            cairo_line_to(cr, cx, h - 2);
            cairo_line_to(cr, 5, cy);
            cairo_close_path(cr);
            cairo_fill(cr);
        } else if (n == 103) {
            cairo_move_to(cr, cx, h - 4);
            cairo_curve_to(cr, -6, cy - 2, cx - 6, -4, cx, 8);
            cairo_curve_to(cr, cx + 6, -4, w + 6, cy - 2, cx, h - 4);
            cairo_fill(cr);
        } else {
            cairo_move_to(cr, cx, 3);
            cairo_curve_to(cr, w + 4, cy + 6, cx + 6, h + 2, cx, cy + 6);
            cairo_curve_to(cr, cx - 6, h + 2, -4, cy + 6, cx, 3);
            cairo_fill(cr);
            cairo_rectangle(cr, cx - 1.5, cy + 4, 3, 9);
            cairo_fill(cr);
        }
    } else if (n >= 105 && n <= 108) {
        const Rgb col[4] = {hex(0xE03A3A), hex(0xB8D84A), hex(0xC0143C), hex(0xFFD23A)};
        const double cx = w / 2, cy = h / 2 + 2;
        if (n == 107) {
            c.circle(cx - 5, cy + 4, 6, col[2]);
            c.circle(cx + 5, cy + 5, 6, col[2]);
            c.line(cx - 5, cy - 2, cx + 2, 3, 1.5, darker(kGrass));
            c.line(cx + 5, cy - 1, cx + 2, 3, 1.5, darker(kGrass));
        } else if (n == 108) {
            cairo_arc(cr, cx - 2, cy - 8, 14, 0.3, 2.2);
            cairo_set_line_width(cr, 7);
            c.color(col[3]);
            cairo_stroke(cr);
        } else {
            c.circle(cx, cy, n == 106 ? 9 : 10, col[n - 105]);
            cairo_save(cr);
            cairo_translate(cr, cx + 4, cy - 10);
            cairo_scale(cr, 1.6, 0.8);
            cairo_arc(cr, 0, 0, 3, 0, 2 * M_PI);
            cairo_restore(cr);
            c.color(kGrass);
            cairo_fill(cr);
        }
    } else if (n >= 111 && n <= 118) {
        // The menu's words are drawn here; the other buttons' captions are
        // black texts laid on them, so every face is light.
        c.clear();
        const Rgb col = n <= 114   ? kGameColors[(n - 111) * 2]
                        : n == 116 ? kOcean
                        : n == 117 ? kBerry
                                   : kGrass;
        c.rimmed(0, 0, w, h, 10, col, lighter(col, 0.82));
        if (!m.text.empty()) c.text(m.text, w / 2 - 1, h / 2 - 1, 17, kInk);
        if (n == 115) c.text("Continue", w / 2 - 1, h / 2 - 1, 15, kInk);
    } else if (n == 119 || n == 121 || n == 122 || n == 229 || n == 73) {
        c.clear();
        if (n == 122) {
            // Of the drawn white, as the keys' ground is; the slot under the
            // typed name is dark, so that its light blue reads.
            c.rimmed(0, 0, w, h, 12, lighter(kOcean, 0.45), kWhite);
            c.rounded(16, 4, 162, 34, 7);
            c.vertical(hex(0x1A2536), kInk, 4, 38);
            cairo_fill_preserve(cr);
            c.color(darker(kInk, 0.6));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        } else {
            c.button(0, 0, w, h, 12, kPanel);
        }
        if (n == 119) {
            // Every other line of the board on a light band, to read along.
            for (int i = 1; i < 10; i += 2) {
                cairo_rectangle(cr, 6, 20 + 20 * i, w - 14, 20);
                c.color(lighter(kSun, 0.82));
                cairo_fill(cr);
            }
        }
        if (n == 229) {
            // A band for the game's white name; the rest keeps the purple,
            // blue and black words of the end of a game legible.
            c.rounded(10, 39, w - 22, 23, 7);
            c.vertical(lighter(kOcean, 0.2), kOcean, 39, 62);
            cairo_fill(cr);
            for (int i = -1; i <= 1; ++i)
                c.star(w / 2 - 1 + 44 * i, 120 - (i == 0 ? 4 : 0), i == 0 ? 15 : 11, kSun);
        }
    } else if (n == 231) {
        c.clear();
        c.rounded(0, 1, w, h - 2, 2);
        c.color(kSun);
        cairo_fill(cr);
    } else if (n == 123 || n == 71 || n == 222 || n == 233 || n == 58) {
        c.clear();
        const std::string words = n == 123   ? "Choose a game"
                                  : n == 71  ? "Menu"
                                  : n == 222 ? "The test"
                                  : n == 231 ? "Best players"
                                  : n == 233 ? "Your name"
                                             : "Get ready";
        c.button(0, 0, w, h, 10, n == 71 || n == 123 ? kPlum : kOcean);
        c.text(words, w / 2, h / 2 - 1, h > 30 ? 18 : 13, kWhite);
    } else if (n == 60 || n == 293) {
        // The loading screen's logo stands on the black stage.
        c.fillAll(n == 293 ? Rgb{0, 0, 0} : kKey);
        c.button(0, 0, w, h, 12, kSun);
        const Rgb shade = darker(kSun, 0.62);
        c.text("ORVEL", w / 2 + 1, h * 0.40 + 1, h * 0.46, shade);
        c.text("ORVEL", w / 2, h * 0.40, h * 0.46, kWhite);
        c.text("quiz", w / 2, h * 0.80, h * 0.22, darker(kSun, 0.5));
    } else if (n == 72 || n == 221) {
        c.clear();
        // The eight games' signs in two rows.
        c.button(0, 0, w, h, 12, n == 72 ? kPanel : lighter(kSkyTop, 0.3));
        const double r = std::min(h * 0.19, w / 8 - 6);
        for (int g = 1; g <= 8; ++g) {
            const double x = w * (2 * ((g - 1) % 4) + 1) / 8 - 1, y = h * ((g - 1) / 4 ? 0.7 : 0.3);
            c.circle(x, y, r, kGameColors[g - 1]);
            gameGlyph(c, g, x, y, r * 1.6);
        }
    } else if (n == 76) {
        c.clear();
        c.circle(w / 2 - 1, h / 2 - 1, w / 2 - 2, kSun);
        c.line(6, 9, 12, 5, 2.5, kWhite);
        c.line(6, 9, 12, 13, 2.5, kWhite);
    } else if (n == 120 || n == 126 || n == 225) {
        c.clear();
        c.star(w / 2, h / 2, w / 2 - 1, n == 225 ? kBerry : kSun, n == 225 ? 4 : 5);
    } else if (n == 124) {
        c.clear();
        c.rounded(1, 1, w - 2, h - 2, 8);
        c.color(kOcean);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    } else if (n == 125 || n == 189 || n == 235) {
        c.clear();
        c.rounded(0, 0, w, h, h / 2);
        c.color(n == 189 ? kInk : kGrass);
        cairo_fill(cr);
    } else if (n == 150) {
        // A pale disc with a ring: the count game sets the kind to count on it.
        c.clear();
        cairo_arc(cr, w / 2, h / 2, w / 2 - 1.5, 0, 2 * M_PI);
        c.color(lighter(kSun, 0.7));
        cairo_fill_preserve(cr);
        c.color(kSun);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    } else if (n >= 131 && n <= 149) {
        c.clear();
        decoration(c, n - 131);
    } else if (n >= 161 && n <= 164) {
        const Rgb col[4] = {kBerry, kOcean, kSun, kGrass};
        cube(c, col[n - 161]);
    } else if (n == 165) {
        // Pans standing on posts at the beam's ends, so that the weights on
        // them have nothing of the balance behind them.
        c.clear();
        c.line(w / 2, h - 8, w / 2, 52, 6, darker(kOcean));
        c.rounded(w / 2 - 34, h - 10, 68, 8, 3);
        c.color(darker(kOcean));
        cairo_fill(cr);
        c.line(22, 52, w - 22, 52, 5, kOcean);
        for (double x : {30.0, w - 30}) {
            c.line(x, 52, x, 38, 3, darker(kOcean));
            c.button(x - 27, 32, 54, 9, 4, kSun);
        }
        c.circle(w / 2, 52, 4, kSun);
    } else if (n == 166 || n == 167 || n == 168) {
        c.clear();
        c.button(2, n == 168 ? 0 : 6, w - 4, n == 168 ? h : h - 6, 4, n == 166 ? kGrey : kSun);
    } else if (n >= 171 && n <= 178) {
        c.clear();
        const int32_t theme = (n - 171) / 4, gap = (n - 171) % 4;
        c.rounded(1, 1, w - 2, h - 2, 8);
        if (theme == 0) {
            c.vertical(kSkyTop, lighter(kGrass, 0.1), 0, h);
        } else {
            c.vertical(lighter(kPlum, 0.3), lighter(kBerry, 0.2), 0, h);
        }
        cairo_fill(cr);
        if (theme == 0) {
            c.circle(78, 22, 12, kSun, false);
        } else {
            for (int i = 0; i < 5; ++i)
                c.line(8 + i * 20, 6, 8 + i * 20 - 10, 94, 5, kWhite);
        }
        c.shape(gap, w / 2, h / 2 + 6, 18);
        c.color(hex(0x6B7680));
        cairo_fill_preserve(cr);
        c.color(kWhite);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    } else if (n >= 179 && n <= 182) {
        c.clear();
        c.shape(n - 179, w / 2, h / 2, 15);
        c.vertical(lighter(kSun, 0.2), kSun, 0, h);
        cairo_fill_preserve(cr);
        c.color(darker(kSun));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    } else if (n == 183) {
        roadPicture(c);
    } else if (n == 184) {
        c.clear();
        c.line(3, 2, 3, h - 1, 2, kInk);
        cairo_move_to(cr, 4, 3);
        cairo_line_to(cr, w - 1, 9);
        cairo_line_to(cr, 4, 16);
        cairo_close_path(cr);
        c.color(kBerry);
        cairo_fill(cr);
    } else if (n == 185) {
        c.clear();
        c.circle(w / 2, 6, 5, kSun);
        c.button(w / 2 - 6, 11, 12, 12, 4, kOcean);
    } else if (n == 186 || n == 194) {
        clockFace(c, w);
    } else if (n == 187 || n == 188) {
        c.clear();
        c.line(w / 2, h - 4, w / 2, 3, n == 187 ? 6 : 4, n == 187 ? kInk : kBerry);
        c.circle(w / 2, m.regY, w / 2 - 1, kInk, false);
    } else if (n == 190) {
        c.clear();
        cairo_rectangle(cr, w / 2 - 2, h - 12, 4, 11);
        c.color(hex(0x8A5A3C));
        cairo_fill(cr);
        c.circle(w / 2, h / 2 - 4, w / 2 - 2, kGrass);
    } else if (n == 191) {
        c.clear();
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2 + 1);
        cairo_scale(cr, 1.4, 0.9);
        cairo_arc(cr, 0, 0, h / 2 - 1, 0, 2 * M_PI);
        cairo_restore(cr);
        c.vertical(kGrey, darker(kGrey, 0.8), 0, h);
        cairo_fill(cr);
    } else if (n == 192 || n == 193) {
        const bool right = n == 192;
        const double s = right ? 1 : -1, x0 = right ? 3 : w - 3;
        cairo_move_to(cr, x0, h / 2 - 4);
        cairo_line_to(cr, x0 + s * (w - 14), h / 2 - 4);
        cairo_line_to(cr, x0 + s * (w - 14), 2);
        cairo_line_to(cr, x0 + s * (w - 6), h / 2);
        cairo_line_to(cr, x0 + s * (w - 14), h - 2);
        cairo_line_to(cr, x0 + s * (w - 14), h / 2 + 4);
        cairo_line_to(cr, x0, h / 2 + 4);
        cairo_close_path(cr);
        c.color(kBerry);
        cairo_fill(cr);
    } else if (n == 223 || n == 255) {
        c.clear();
        c.circle(w / 2, h / 2 + 3, w / 2 - 6, kSun);
        c.star(w / 2, h / 2 + 3, w / 4, kWhite);
    } else if (n == 224) {
        c.clear();
        c.button(0, 0, w, h, 12, kBerry);
        c.text("Test!", w / 2, h / 2 - 1, 20, kWhite);
    } else if (n == 226) {
        c.clear();
        c.button(0, 4, w, h - 8, 6, kBerry);
    } else if (n == 227) {
        c.clear();
        c.circle(w / 2, h / 2 - 4, w / 2 - 6, kBerry);
        c.line(w / 2, h - 10, w / 2, h - 1, 1, kInk);
    } else if (n == 230) {
        // Drawn on a 64-pixel grid, scaled to the member.
        cairo_scale(cr, w / 64, h / 64);
        c.polyline({{14, 16}, {20, 4}, {28, 12}});
        c.polyline({{50, 16}, {44, 4}, {36, 12}});
        c.color(darker(kPlum, 0.8));
        cairo_fill(cr);
        c.circle(32, 36, 26, kPlum);
        c.circle(32, 44, 14, lighter(kPlum, 0.55), false);
        c.circle(21, 30, 9, kWhite);
        c.circle(43, 30, 9, kWhite);
        c.circle(22, 31, 4, kInk, false);
        c.circle(42, 31, 4, kInk, false);
        cairo_move_to(cr, 28, 38);
        cairo_line_to(cr, 36, 38);
        cairo_line_to(cr, 32, 44);
        cairo_close_path(cr);
        c.color(kSun);
        cairo_fill(cr);
    } else if (n >= 261 && n <= 288) {
        key(c, m.text);
    } else if (n == 294 || n == 295) {
        c.fillAll(n == 294 ? kGrey : kGrass);
    } else {
        throw std::logic_error("no picture for member " + std::to_string(n));
    }
    return c.picture();
}
