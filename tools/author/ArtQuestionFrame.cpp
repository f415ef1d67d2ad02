#include <string>

#include "moviedata/MemberNames.h"
#include "tools/author/Painters.h"

// The pictures every question frame shows, whatever the game: the top bar,
// the answer buttons, the numbers and signs laid on them or in the band,
// and the feedback signs.

namespace paint {

// Dark under the game's white name, light under the time and points. The
// time's big digits stand low in their field, which the player draws where
// the score puts it: the light box reaches down to hold them with room to
// spare, leaving a thin blue rim below.
void questionBar(Canvas& c, const MemberPlan&) {
    c.clear();
    const double w = c.w(), h = c.h();
    c.button(0, 0, w, h, 10, kOcean);
    c.rounded(106, 5, w - 110, h - 9, 7);
    c.color(kPanel);
    cairo_fill(c.cr());
}

// The face is the drawn white in both states, as the card is, and as the
// ground of the options laid on it.
void answerButton(Canvas& c, const MemberPlan& m) {
    c.clear();
    const bool down = m.num == member::buttom2;
    c.rimmed(0, 0, c.w(), c.h(), 9, down ? darker(kSun, 0.8) : kSun, kWhite, down);
}

// Right, wrong and time over.
void feedbackSign(Canvas& c, const MemberPlan& m) {
    cairo_t* cr = c.cr();
    const int32_t n = m.num;
    const double w = c.w(), h = c.h();
    const Rgb col = n == member::sign1 ? kGrass : n == member::sign2 ? kBerry : kSun;
    c.circle(w / 2, h / 2, w / 2 - 6, col);
    if (n == member::sign1) {
        cairo_move_to(cr, 40, 76);
        cairo_line_to(cr, 64, 100);
        cairo_line_to(cr, 108, 48);
        cairo_set_line_width(cr, 16);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        c.color(kWhite);
        cairo_stroke(cr);
    } else if (n == member::sign2) {
        c.line(48, 48, 98, 98, 16, kWhite);
        c.line(98, 48, 48, 98, 16, kWhite);
    } else {
        c.text("TIME", w / 2, h / 2 - 10, 30, kWhite);
        c.text("OVER", w / 2, h / 2 + 22, 26, kWhite);
    }
}

namespace {

// The picture hugs the figures, so that one standing on something (a pan of
// the balance) hides little of it.
void figures(Canvas& c, const std::string& s, Rgb color) {
    c.clear();
    c.text(s, c.w() / 2, c.h() / 2, s.size() > 1 ? 22 : 26, color, true, c.w() - 2);
}

}  // namespace

void numeral(Canvas& c, const MemberPlan& m) {
    figures(c, m.text, kOcean);
}

// Plus, minus and equals; the question mark stands out.
void sign(Canvas& c, const MemberPlan& m) {
    figures(c, m.text, m.num == member::questionMark ? kPlum : kBerry);
}

}  // namespace paint
