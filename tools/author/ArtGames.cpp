#include <array>
#include <cmath>
#include <string>

#include "moviedata/MemberNames.h"
#include "tools/author/Painters.h"
#include "tools/author/Questions.h"

// Each game's own pictures in its questions: the cubes and their floor, the
// jigsaw, the clubs and fruits to count, the forked road, the clock and the
// balance.

namespace paint {

// The floor under the cube stacks, and the road's finish line.
void floorBar(Canvas& c, const MemberPlan& m) {
    c.clear();
    c.pill(m.num == member::finishLine ? kInk : kGrass);
}

void cube(Canvas& c, const MemberPlan& m) {
    const Rgb colors[4] = {kBerry, kOcean, kSun, kGrass};
    const Rgb col = colors[m.num - member::cube(1)];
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

// A picture with a gap the shape of a piece, on one of two themes.
void jigsawPicture(Canvas& c, const MemberPlan& m) {
    c.clear();
    cairo_t* cr = c.cr();
    const double w = c.w(), h = c.h();
    const int32_t index = m.num - member::jigsawPicture(1), theme = index / 4, gap = index % 4;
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
}

void jigsawPiece(Canvas& c, const MemberPlan& m) {
    c.clear();
    cairo_t* cr = c.cr();
    c.shape(m.num - member::jigsawPiece(1), c.w() / 2, c.h() / 2, 15);
    c.vertical(lighter(kSun, 0.2), kSun, 0, c.h());
    cairo_fill_preserve(cr);
    c.color(darker(kSun));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// The four clubs: clover, diamond, heart and spade.
void club(Canvas& c, const MemberPlan& m) {
    cairo_t* cr = c.cr();
    const int32_t n = m.num;
    const double w = c.w(), h = c.h();
    const Rgb col[4] = {kGrass, kOcean, kBerry, kPlum};
    const double cx = w / 2, cy = h / 2;
    c.color(col[n - member::club(1)]);
    if (n == member::club(1)) {
        for (auto [dx, dy] : {std::array<double, 2>{0, -6}, {-6, 2}, {6, 2}}) {
            cairo_arc(cr, cx + dx, cy + dy, 5.5, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        cairo_rectangle(cr, cx - 1.5, cy, 3, 11);
        cairo_fill(cr);
    } else if (n == member::club(2)) {
        cairo_move_to(cr, cx, 2);
        cairo_line_to(cr, w - 5, cy);
        cairo_line_to(cr, cx, h - 2);
        cairo_line_to(cr, 5, cy);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (n == member::club(3)) {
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
}

// The four fruits: apple, lime, cherries and banana.
void fruit(Canvas& c, const MemberPlan& m) {
    cairo_t* cr = c.cr();
    const int32_t n = m.num;
    const double w = c.w(), h = c.h();
    const Rgb col[4] = {hex(0xE03A3A), hex(0xB8D84A), hex(0xC0143C), hex(0xFFD23A)};
    const double cx = w / 2, cy = h / 2 + 2;
    if (n == member::fruit(3)) {
        c.circle(cx - 5, cy + 4, 6, col[2]);
        c.circle(cx + 5, cy + 5, 6, col[2]);
        c.line(cx - 5, cy - 2, cx + 2, 3, 1.5, darker(kGrass));
        c.line(cx + 5, cy - 1, cx + 2, 3, 1.5, darker(kGrass));
    } else if (n == member::fruit(4)) {
        cairo_arc(cr, cx - 2, cy - 8, 14, 0.3, 2.2);
        cairo_set_line_width(cr, 7);
        c.color(col[3]);
        cairo_stroke(cr);
    } else {
        c.circle(cx, cy, n == member::fruit(2) ? 9 : 10, col[n - member::fruit(1)]);
        cairo_save(cr);
        cairo_translate(cr, cx + 4, cy - 10);
        cairo_scale(cr, 1.6, 0.8);
        cairo_arc(cr, 0, 0, 3, 0, 2 * M_PI);
        cairo_restore(cr);
        c.color(kGrass);
        cairo_fill(cr);
    }
}

// A pale disc with a ring: the count game sets the kind to count on it.
void countDisc(Canvas& c, const MemberPlan&) {
    c.clear();
    cairo_t* cr = c.cr();
    const double w = c.w(), h = c.h();
    cairo_arc(cr, w / 2, h / 2, w / 2 - 1.5, 0, 2 * M_PI);
    c.color(lighter(kSun, 0.7));
    cairo_fill_preserve(cr);
    c.color(kSun);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void road(Canvas& c, const MemberPlan&) {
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
    // Each start carries the number of the button below it, which answers
    // for its road.
    for (int i = 0; i < 4; ++i) {
        const double x = startX[i], y = c.h() - 14;
        cairo_new_path(cr);
        cairo_arc(cr, x, y, 9, 0, 2 * M_PI);
        c.color(kWhite);
        cairo_fill_preserve(cr);
        c.color(darker(colors[i]));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        c.text(std::to_string(i + 1), x, y, 13, kInk);
    }
}

void goalFlag(Canvas& c, const MemberPlan&) {
    c.clear();
    cairo_t* cr = c.cr();
    const double w = c.w(), h = c.h();
    c.line(3, 2, 3, h - 1, 2, kInk);
    cairo_move_to(cr, 4, 3);
    cairo_line_to(cr, w - 1, 9);
    cairo_line_to(cr, 4, 16);
    cairo_close_path(cr);
    c.color(kBerry);
    cairo_fill(cr);
}

void walker(Canvas& c, const MemberPlan&) {
    c.clear();
    const double w = c.w();
    c.circle(w / 2, 6, 5, kSun);
    c.button(w / 2 - 6, 11, 12, 12, 4, kOcean);
}

void tree(Canvas& c, const MemberPlan&) {
    c.clear();
    cairo_t* cr = c.cr();
    const double w = c.w(), h = c.h();
    cairo_rectangle(cr, w / 2 - 2, h - 12, 4, 11);
    c.color(hex(0x8A5A3C));
    cairo_fill(cr);
    c.circle(w / 2, h / 2 - 4, w / 2 - 2, kGrass);
}

void rock(Canvas& c, const MemberPlan&) {
    c.clear();
    cairo_t* cr = c.cr();
    const double w = c.w(), h = c.h();
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2 + 1);
    cairo_scale(cr, 1.4, 0.9);
    cairo_arc(cr, 0, 0, h / 2 - 1, 0, 2 * M_PI);
    cairo_restore(cr);
    c.vertical(kGrey, darker(kGrey, 0.8), 0, h);
    cairo_fill(cr);
}

// The arrows to the right and to the left.
void arrow(Canvas& c, const MemberPlan& m) {
    cairo_t* cr = c.cr();
    const double w = c.w(), h = c.h();
    const bool right = m.num == member::arr1;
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
}

// The clock game's face with its numbers, and the small flashing clock.
void clockFace(Canvas& c, const MemberPlan&) {
    const double size = c.w();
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

// The hour hand, thick and dark, and the minute hand, turning about the
// member's registration point. Both stop short of the numerals, the minute
// hand of the 12 it points at and the hour hand of the two-figure hours, so
// that every numeral reads whatever the time.
void clockHand(Canvas& c, const MemberPlan& m) {
    c.clear();
    const bool hour = m.num == member::hourHand;
    const double w = c.w(), width = hour ? 6 : 4;
    // From the middle to the tip, the round end included.
    const double reach = hour ? 24 : 33;
    c.line(w / 2, m.regY, w / 2, m.regY - reach + width / 2, width, hour ? kInk : kBerry);
    c.circle(w / 2, m.regY, w / 2 - 1, kInk, false);
}

// Pans standing on posts at the beam's ends, so that the weights on them
// have nothing of the balance behind them. The beam leans toward the left
// pan, the heavier in every question; the pans stay level, so that the
// weights stand upright on them.
void balance(Canvas& c, const MemberPlan&) {
    c.clear();
    cairo_t* cr = c.cr();
    const double w = c.w(), h = c.h(), pivot = 52, post = 30;
    const double slope = questions::kBalanceLean / (w / 2 - post);
    auto beamAt = [&](double x) { return pivot + (w / 2 - x) * slope; };
    c.line(w / 2, h - 8, w / 2, pivot, 6, darker(kOcean));
    c.rounded(w / 2 - 34, h - 10, 68, 8, 3);
    c.color(darker(kOcean));
    cairo_fill(cr);
    c.line(22, beamAt(22), w - 22, beamAt(w - 22), 5, kOcean);
    for (double x : {post, w - post}) {
        const double y = beamAt(x);
        c.line(x, y, x, y - 14, 3, darker(kOcean));
        c.button(x - 27, y - 20, 54, 9, 4, kSun);
    }
    c.circle(w / 2, pivot, 4, kSun);
}

// The weight on the left pan in grey, the ones to choose and a pan in sun.
void weight(Canvas& c, const MemberPlan& m) {
    c.clear();
    const int32_t n = m.num;
    const double w = c.w(), h = c.h();
    const bool pan = n == member::pan;
    c.button(2, pan ? 0 : 6, w - 4, pan ? h : h - 6, 4, n == member::leftWeight ? kGrey : kSun);
}

}  // namespace paint
