/*
 * Paint functions draw each kind of member's picture through cairo onto a Canvas, reading from the
 * member's plan only its number, where one function serves several members. Most clear the canvas
 * first and build every shape from the canvas's own width and height, so one function fits a
 * member of any size. The sound switch and the owl draw on a fixed design grid that they scale to
 * the canvas.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "moviedata/MemberNames.h"
#include "tools/author/Painters.h"

// The pictures any screen may show: the background with its card, the
// sound, quit and back buttons, and the decorations, stars and rewards.

namespace paint {

void background(Canvas& c, const MemberPlan&) {
    cairo_t* cr = c.cr();
    // The sky gradient is set as the source and painted over the whole canvas before anything else
    // is laid on it.
    c.vertical(kSkyTop, kSkyBottom, 0, c.h());
    cairo_paint(cr);
    // Three overlapping hills whose tops rise 10 pixels above y: each circle sits 20 lower and is
    // 10 wider than its triple says.
    for (auto [x, y, r] : {std::array<double, 3>{40, 300, 30}, {120, 318, 40}, {205, 302, 34}}) {
        cairo_arc(cr, x, y + 20, r + 10, 0, 2 * M_PI);
        c.color(lighter(kGrass, 0.25));
        cairo_fill(cr);
    }
    // The shadow is drawn first, 1 pixel right and 2 lower than the white card, so the card covers
    // all but its lower edge.
    c.rounded(6, 76, 228, 156, 12);
    c.color({0, 0, 0}, 0.12);
    cairo_fill(cr);
    c.rounded(5, 74, 228, 156, 12);
    c.color(kWhite);
    cairo_fill(cr);
}

// The quit button keeps clear of the back button beside it.
void quitButton(Canvas& c, const MemberPlan&) {
    const double w = c.w(), h = c.h();
    c.circle(w / 2, h / 2, w / 2 - 3, kBerry);
    c.text("Q", w / 2, h / 2, 13, kWhite);
}

// A loudspeaker, with a sound wave when on and a red cross when off.
void soundSwitch(Canvas& c, const MemberPlan& m) {
    cairo_t* cr = c.cr();
    const double w = c.w(), h = c.h();
    // Only the soundOn member shows as on; any other member gets the grey, crossed-out speaker.
    const bool on = m.num == member::soundOn;
    c.circle(w / 2 - 1, h / 2 - 1, w / 2 - 2, on ? kOcean : kGrey);
    cairo_save(cr);
    // Coordinates below are on a 30-unit grid; the save and restore keep this scale from reaching
    // later drawing.
    cairo_scale(cr, w / 30.0, h / 30.0);
    c.polyline({{8, 12}, {12, 12}, {17, 7}, {17, 22}, {12, 17}, {8, 17}});
    cairo_close_path(cr);
    c.color(kWhite);
    cairo_fill(cr);
    if (on) {
        cairo_arc(cr, 17, 14.5, 5, -0.9, 0.9);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    } else {
        c.line(19, 10, 25, 19, 2, kBerry);
        c.line(25, 10, 19, 19, 2, kBerry);
    }
    cairo_restore(cr);
}

void backButton(Canvas& c, const MemberPlan&) {
    c.clear();
    c.circle(c.w() / 2 - 1, c.h() / 2 - 1, c.w() / 2 - 2, kSun);
    c.line(6, 9, 12, 5, 2.5, kWhite);
    c.line(6, 9, 12, 13, 2.5, kWhite);
}

// Stars; the sparkle has four points.
void star(Canvas& c, const MemberPlan& m) {
    c.clear();
    const bool sparkle = m.num == member::sparkle;
    // The sparkle is a berry star with 4 points; every other member is a sun star with 5.
    c.star(c.w() / 2, c.h() / 2, c.w() / 2 - 1, sparkle ? kBerry : kSun, sparkle ? 4 : 5);
}

void decoration(Canvas& c, const MemberPlan& m) {
    c.clear();
    // Index 0 is decoration(1). Colour cycles over 5 and shape over 4, so index 5 gets the sun
    // colour with the circle on a string.
    const int32_t index = m.num - member::decoration(1);
    const double cx = c.w() / 2, cy = c.h() / 2, r = std::min(c.w(), c.h()) / 2 - 2;
    const Rgb colors[5] = {kSun, kBerry, kOcean, kPlum, kGrass};
    const Rgb col = colors[index % 5];
    switch (index % 4) {
        case 0:
            c.star(cx, cy, r, col);
            break;
        case 1:
            c.circle(cx, cy - 2, r * 0.75, col);
            // The string runs from just under the circle to the bottom edge.
            c.line(cx, cy + r * 0.72, cx, c.h() - 1, 1, kInk);
            break;
        case 2:
            for (int i = 0; i < 5; ++i) {
                // Five petals 1.2566 radians apart, close to a fifth of a turn, ring a
                // sun-coloured centre.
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

// The result's medal and the board's trophy.
void medal(Canvas& c, const MemberPlan&) {
    c.clear();
    const double w = c.w(), h = c.h();
    c.circle(w / 2, h / 2 + 3, w / 2 - 6, kSun);
    c.star(w / 2, h / 2 + 3, w / 4, kWhite);
}

void ribbon(Canvas& c, const MemberPlan&) {
    c.clear();
    c.button(0, 4, c.w(), c.h() - 8, 6, kBerry);
}

void balloon(Canvas& c, const MemberPlan&) {
    c.clear();
    const double w = c.w(), h = c.h();
    c.circle(w / 2, h / 2 - 4, w / 2 - 6, kBerry);
    c.line(w / 2, h - 10, w / 2, h - 1, 1, kInk);
}

// The guide, drawn on a 64-pixel grid, scaled to the member.
void owl(Canvas& c, const MemberPlan&) {
    cairo_t* cr = c.cr();
    // From here every coordinate is on a 64-unit grid.
    cairo_scale(cr, c.w() / 64, c.h() / 64);
    // Both ear triangles join one path and take a single darker fill.
    c.polyline({{14, 16}, {20, 4}, {28, 12}});
    c.polyline({{50, 16}, {44, 4}, {36, 12}});
    c.color(darker(kPlum, 0.8));
    cairo_fill(cr);
    c.circle(32, 36, 26, kPlum);
    c.circle(32, 44, 14, lighter(kPlum, 0.55), false);
    c.circle(21, 30, 9, kWhite);
    c.circle(43, 30, 9, kWhite);
    // The pupils sit 1 pixel toward the face's middle, so the owl looks inward.
    c.circle(22, 31, 4, kInk, false);
    c.circle(42, 31, 4, kInk, false);
    cairo_move_to(cr, 28, 38);
    cairo_line_to(cr, 36, 38);
    cairo_line_to(cr, 32, 44);
    cairo_close_path(cr);
    c.color(kSun);
    cairo_fill(cr);
}

}  // namespace paint
