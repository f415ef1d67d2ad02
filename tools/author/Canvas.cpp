/*
 * Draws the movie's pictures with cairo on an ARGB32 image surface, which each Canvas owns
 * together with its context and frees on destruction. Most shape methods build a path, set a
 * colour or gradient as the source, then fill or stroke it, painting a shadow before the body.
 * rounded, polyline and shape only build paths, which the caller then fills or strokes. Text is
 * set in Tahoma faces that tahoma loads once per weight and keeps. picture copies the finished
 * premultiplied pixels out for the BMP encoders.
 */
#include "tools/author/Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Returns a cached cairo face for plain or bold Tahoma. The FreeType face under it is opened on
// first use and left open, since the cairo face reads from it. If opening fails, the call throws
// and the slot stays empty for a later call.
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

}  // namespace

// The surface starts fully transparent; the ground is painted only by clear, so callers call it
// before drawing if they want the ground.
Canvas::Canvas(int32_t w, int32_t h, Rgb ground) : w_(w), h_(h), ground_(ground) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
}

// The context is destroyed before the surface it draws on.
Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Only the path is built, and nothing shows until the caller strokes it; an empty list adds
// nothing.
void Canvas::polyline(std::initializer_list<std::array<double, 2>> points) {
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

void Canvas::rounded(double x, double y, double w, double h, double r) {
    // Starting a new sub-path keeps the outline from joining the current point. The quarter arcs
    // run clockwise from the top right, and close_path adds the last side; if r is over half of w
    // or h, the arcs overlap.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr_);
}

void Canvas::vertical(Rgb top, Rgb bottom, double y0, double y1) {
    // The gradient runs from y0 down to y1. cairo keeps its own reference to the source, so this
    // pattern is released at once.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr_, p);
    cairo_pattern_destroy(p);
}

void Canvas::button(double x, double y, double w, double h, double r, Rgb c, bool outline) {
    // The shadow is offset 2 down and right, and the body is 2 smaller, so shadow and body
    // together fill exactly w x h.
    rounded(x + 2, y + 2, w - 2, h - 2, r);
    color({0, 0, 0}, 0.3);
    cairo_fill(cr_);
    rounded(x, y, w - 2, h - 2, r);
    vertical(lighter(c, 0.35), c, y, y + h);
    fillOutlined(c, outline);
    // A white gloss over the top 40% of the body, inset 3 from the left and 2 from the top.
    rounded(x + 3, y + 2, w - 8, (h - 2) * 0.4, r * 0.7);
    color(kWhite, 0.28);
    cairo_fill(cr_);
}

void Canvas::fillOutlined(Rgb c, bool outline) {
    // fill_preserve keeps the path for the stroke; with no outline the path is cleared, so that it
    // does not join the next shape.
    cairo_fill_preserve(cr_);
    if (outline) {
        color(darker(c));
        cairo_set_line_width(cr_, 1);
        cairo_stroke(cr_);
    } else {
        cairo_new_path(cr_);
    }
}

void Canvas::rimmed(double x, double y, double w, double h, double r, Rgb c, Rgb face,
                    bool pressed) {
    // When pressed, the body moves 1 toward its shadow, and the shadow is fainter.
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
    // A 3-pixel-high white strip just under the top edge of the rim.
    rounded(x + d + 2, y + d + 1.5, w - 6, 3, 1.5);
    color(kWhite, 0.4);
    cairo_fill(cr_);
    // The face is inset 3 within the rim, and its radius shrinks by 3 but never below 2.
    rounded(x + d + 3, y + d + 3, w - 8, h - 8, std::max(2.0, r - 3));
    color(face);
    cairo_fill_preserve(cr_);
    color(darker(c, 0.85));
    cairo_set_line_width(cr_, 1);
    cairo_stroke(cr_);
}

void Canvas::circle(double cx, double cy, double r, Rgb c, bool outline) {
    // The shadow sits 1.5 down and right; the fill empties the path, so the next arc does not
    // start with a line from it.
    cairo_arc(cr_, cx + 1.5, cy + 1.5, r, 0, 2 * M_PI);
    color({0, 0, 0}, 0.25);
    cairo_fill(cr_);
    cairo_arc(cr_, cx, cy, r, 0, 2 * M_PI);
    // A radial gradient from a small light spot, a third of r up and left of centre, out to c at
    // the edge.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r / 3, cy - r / 3, r / 6, cx, cy, r);
    const Rgb l = lighter(c, 0.4);
    cairo_pattern_add_color_stop_rgb(p, 0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(p, 1, c.r, c.g, c.b);
    cairo_set_source(cr_, p);
    cairo_pattern_destroy(p);
    fillOutlined(c, outline);
}

void Canvas::text(const std::string& s, double cx, double cy, double size, Rgb c, bool bold,
                  double maxWidth, double stroke) {
    cairo_set_font_face(cr_, tahoma(bold));
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr_, s.c_str(), &e);
    // A maxWidth of 0 turns fitting off; otherwise the size drops by half a point while the ink is
    // too wide, stopping at 8.
    while (maxWidth > 0 && e.width > maxWidth && size > 8) {
        size -= 0.5;
        cairo_set_font_size(cr_, size);
        cairo_text_extents(cr_, s.c_str(), &e);
    }
    // Centres the ink box rather than the advance: the bearings are the box's offset from the pen,
    // so the letters themselves sit centred on (cx, cy).
    cairo_move_to(cr_, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    color(c);
    if (stroke > 0) {
        // The glyph outlines are filled and then stroked with round joins, which widens each
        // letter by half the stroke width on every side.
        cairo_text_path(cr_, s.c_str());
        cairo_fill_preserve(cr_);
        cairo_set_line_width(cr_, stroke);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr_);
    } else {
        cairo_show_text(cr_, s.c_str());
    }
}

void Canvas::coverage(const std::vector<uint8_t>& cover, int32_t w, int32_t h, double x, double y,
                      Rgb c) {
    // Coverage stores 0 for full ink: its inverse is the words' alpha.
    const int32_t stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
    // A8 rows may need a stride wider than w, so the mask is copied into rows of stride bytes.
    std::vector<uint8_t> alpha(static_cast<size_t>(stride) * h, 0);
    for (int32_t row = 0; row < h; ++row)
        for (int32_t col = 0; col < w; ++col)
            alpha[static_cast<size_t>(row) * stride + col] =
                static_cast<uint8_t>(255 - cover[static_cast<size_t>(row) * w + col]);
    // The mask surface borrows alpha's memory and is destroyed before alpha goes out of scope.
    cairo_surface_t* mask =
        cairo_image_surface_create_for_data(alpha.data(), CAIRO_FORMAT_A8, w, h, stride);
    color(c);
    cairo_mask_surface(cr_, mask, x, y);
    cairo_surface_destroy(mask);
}

void Canvas::star(double cx, double cy, double r, Rgb c, int points) {
    // Makes 2 * points corners, starting at the top and alternating between r and 0.45 r; with
    // five points, each step turns 36 degrees.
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

void Canvas::line(double x0, double y0, double x1, double y1, double width, Rgb c) {
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    cairo_set_line_width(cr_, width);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    color(c);
    cairo_stroke(cr_);
}

// Builds the path only. Any kind other than 0, 1 or 2 falls to the five-pointed star, whose points
// reach 1.1 r out and 0.5 r in.
void Canvas::shape(int32_t kind, double cx, double cy, double r) {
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

Picture Canvas::picture() {
    // Flushing writes pending drawing into the surface's memory before it is read.
    cairo_surface_flush(surface_);
    Picture p;
    p.width = w_;
    p.height = h_;
    p.pixels.resize(static_cast<size_t>(w_) * h_);
    const uint8_t* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int32_t y = 0; y < h_; ++y) {
        // Rows are copied one at a time because the stride may exceed w * 4 bytes. Each pixel
        // stays cairo's premultiplied 32-bit ARGB, which overWhite and bmp32 read.
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        std::copy(row, row + w_, p.pixels.begin() + static_cast<ptrdiff_t>(y) * w_);
    }
    return p;
}
void Canvas::pill(Rgb c) {
    // A radius of half the height gives semicircular ends.
    rounded(0, 0, w(), h(), h() / 2);
    color(c);
    cairo_fill(cr_);
}
