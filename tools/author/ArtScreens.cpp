#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "moviedata/MemberNames.h"
#include "moviedata/MovieLayout.h"
#include "tools/author/Media.h"
#include "tools/author/Painters.h"

// The pictures of the screens between the games: loading, title, menu, the
// test's introduction and result, the board, the name entry with its
// keyboard, the game select, each game's introduction and its end.

namespace paint {

namespace {

// A game's sign in white, for its button, its introduction and the signs of
// all eight together.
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

// Words set as a text member's are (bold or not, a long one half a point
// smaller at a time, 3 pixels inside the box): what Canvas::coverage lays.
std::vector<uint8_t> setAsText(const std::string& words, int32_t w, int32_t h, int32_t points,
                               bool bold) {
    MemberPlan text;
    text.kind = MemberKind::text;
    text.text = words;
    text.width = w;
    text.height = h;
    text.textPoints = points;
    text.bold = bold;
    return renderText(text);
}

}  // namespace

// The loading screen's logo stands on the black stage, the title's on the
// sky.
void logo(Canvas& c, const MemberPlan& m) {
    const double w = c.w(), h = c.h();
    c.fillAll(m.num == member::maximage ? Rgb{0, 0, 0} : kKey);
    c.button(0, 0, w, h, 12, kSun);
    const Rgb shade = darker(kSun, 0.62);
    c.text("ORVEL", w / 2 + 1, h * 0.40 + 1, h * 0.46, shade);
    c.text("ORVEL", w / 2, h * 0.40, h * 0.46, kWhite);
    c.text("quiz", w / 2, h * 0.80, h * 0.22, darker(kSun, 0.5));
}

// The loading bar's track, and what fills it.
void loadingBar(Canvas& c, const MemberPlan& m) {
    c.fillAll(m.num == member::loadingTrack ? kGrey : kGrass);
}

// The eight games' signs in two rows.
void allGames(Canvas& c, const MemberPlan& m) {
    c.clear();
    const double w = c.w(), h = c.h();
    c.button(0, 0, w, h, 12, m.num == member::testIntroPicture ? kPanel : lighter(kSkyTop, 0.3));
    const double r = std::min(h * 0.19, w / 8 - 6);
    for (int g = 1; g <= 8; ++g) {
        const double x = w * (2 * ((g - 1) % 4) + 1) / 8 - 1, y = h * ((g - 1) / 4 ? 0.7 : 0.3);
        c.circle(x, y, r, kGameColors[g - 1]);
        gameGlyph(c, g, x, y, r * 1.6);
    }
}

// A banner with white words.
void banner(Canvas& c, const MemberPlan& m) {
    c.clear();
    const int32_t n = m.num;
    const double w = c.w(), h = c.h();
    const std::string words = n == member::chooseGame       ? "Choose a game"
                              : n == member::menuBanner     ? "Menu"
                              : n == member::testBanner     ? "The test"
                              : n == member::keyboardHeader ? "Your name"
                                                            : "Get ready";
    c.button(0, 0, w, h, 10, n == member::menuBanner || n == member::chooseGame ? kPlum : kOcean);
    c.text(words, w / 2, h / 2 - 1, h > 30 ? 18 : 13, kWhite);
}

// The menu's words are drawn here; the other buttons' captions are black
// texts laid on them, so every face is light. The captioned buttons are 30
// pixels high in their taller pictures: the start button's places put it
// just under the card, the back button's just under the select screen's
// tiles.
void menuButton(Canvas& c, const MemberPlan& m) {
    c.clear();
    const int32_t n = m.num;
    const double w = c.w(), h = c.h();
    const Rgb col = n <= member::menuQuit      ? kGameColors[(n - member::menuTest) * 2]
                    : n == member::backButton  ? kOcean
                    : n == member::resetButton ? kBerry
                                               : kGrass;
    if (n <= member::menuQuit) {
        c.rimmed(0, 0, w, h, 10, col, lighter(col, 0.82));
    } else {
        const double top = n == member::startButton ? 5 : 3;
        c.rimmed(0, top, w, 32, 10, col, lighter(col, 0.82));
    }
    if (!m.text.empty()) c.text(m.text, w / 2 - 1, h / 2 - 1, 17, kInk);
    if (n == member::continueButton) {
        // The result's button carries its word itself, set as a caption is.
        c.coverage(setAsText("Continue", kCaptionWidth, kCaptionHeight, kCaptionPoints, false),
                   kCaptionWidth, kCaptionHeight, (w - kCaptionWidth) / 2, (h - kCaptionHeight) / 2,
                   {0, 0, 0});
    }
}

void testBadge(Canvas& c, const MemberPlan&) {
    c.clear();
    c.button(0, 0, c.w(), c.h(), 12, kBerry);
    c.text("Test!", c.w() / 2, c.h() / 2 - 1, 20, kWhite);
}

// The result's score panel and the name entry's.
void panel(Canvas& c, const MemberPlan&) {
    c.clear();
    c.button(0, 0, c.w(), c.h(), 12, kPanel);
}

// Every other line of the board on a light band, to read along. The panel
// ends under the tenth line, above the back and reset buttons.
void boardPanel(Canvas& c, const MemberPlan&) {
    c.clear();
    c.button(0, 0, c.w(), 224, 12, kPanel);
    cairo_t* cr = c.cr();
    for (int i = 1; i < 10; i += 2) {
        cairo_rectangle(cr, 6, 20 + 20 * i, c.w() - 14, 20);
        c.color(lighter(kSun, 0.82));
        cairo_fill(cr);
    }
}

void boardRule(Canvas& c, const MemberPlan&) {
    c.clear();
    c.rounded(0, 1, c.w(), c.h() - 2, 2);
    c.color(kSun);
    cairo_fill(c.cr());
}

// A band for the game's white name; the rest keeps the purple, blue and
// black words of the end of a game legible.
void endPanel(Canvas& c, const MemberPlan& m) {
    panel(c, m);
    cairo_t* cr = c.cr();
    const double w = c.w();
    c.rounded(10, 39, w - 22, 23, 7);
    c.vertical(lighter(kOcean, 0.2), kOcean, 39, 62);
    cairo_fill(cr);
    for (int i = -1; i <= 1; ++i)
        c.star(w / 2 - 1 + 44 * i, 120 - (i == 0 ? 4 : 0), i == 0 ? 15 : 11, kSun);
}

// The keys stand on its drawn white; the slot under the typed name is dark,
// so that its light blue reads. The rows run nearly from one side of the
// stage to the other: the frame is thin and runs along the picture's sides
// (the tray stands 2 pixels inside the stage's), its shadow only below.
void keyboardTray(Canvas& c, const MemberPlan&) {
    c.clear();
    cairo_t* cr = c.cr();
    const double w = c.w(), h = c.h();
    const Rgb frame = lighter(kOcean, 0.45);
    c.rounded(0, 2, w, h - 2, 12);
    c.color({0, 0, 0}, 0.3);
    cairo_fill(cr);
    c.rounded(0.5, 0.5, w - 1, h - 3, 12);
    c.vertical(lighter(frame, 0.3), frame, 0, h);
    cairo_fill_preserve(cr);
    c.color(darker(frame));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    c.rounded(2, 2, w - 4, h - 6, 10);
    c.color(kWhite);
    cairo_fill(cr);
    c.rounded(16, 4, 162, 34, 7);
    c.vertical(hex(0x1A2536), kInk, 4, 38);
    cairo_fill_preserve(cr);
    c.color(darker(kInk, 0.6));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void nameBox(Canvas& c, const MemberPlan&) {
    c.clear();
    c.rounded(1, 1, c.w() - 2, c.h() - 2, 8);
    c.color(kOcean);
    cairo_set_line_width(c.cr(), 2);
    cairo_stroke(c.cr());
}

namespace {

// Where the keyboard puts a key's picture: its left edge on the stage.
double keyLeft(const MemberPlan& m) {
    const layout::StagePoint at = m.num == member::ok ? layout::okKey.at
                                  : m.num == member::key(layout::deleteKeyMemberIndex())
                                      ? layout::deleteKey.at
                                      : layout::letterKeyAt(layout::letterKeyIndex(m.text[0]));
    return at.x - m.regX;
}

}  // namespace

// A key of the keyboard, and a letter tile in the alphabet game: white with
// a grey-blue edge, a little deeper at the bottom, on the ground that ink 36
// drops. Keys are narrower than their pictures, and those at the rows' ends
// keep 3 pixels inside the tray's frame.
void key(Canvas& c, const MemberPlan& m) {
    c.clear();
    cairo_t* cr = c.cr();
    const std::string& s = m.text;
    const double w = c.w(), h = c.h(), kw = w - 4;
    constexpr double kInside = 2 + 3, kStage = 2 * layout::stageCentre.x;
    const double left = keyLeft(m);
    const double x = std::clamp(2.0, kInside - left, kStage - kInside - left - kw);
    c.rounded(x + 1, 2.5, kw - 1, h - 3, 5);
    c.color({0, 0, 0}, 0.3);
    cairo_fill(cr);
    c.rounded(x + 0.5, 0.5, kw - 1.5, h - 3, 5);
    c.color(hex(0xC9D3DE));
    cairo_fill_preserve(cr);
    c.color(hex(0x7F8C9C));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    c.rounded(x + 1.5, 1.5, kw - 3.5, h - 7, 4);
    c.color(kWhite);
    cairo_fill(cr);
    // Bold and large: the alphabet game turns these tiles.
    const bool letter = s.size() == 1;
    c.text(s, x + kw / 2 - 0.5, h / 2 - 3, letter ? 15 : 11, kInk, true, kw - 5, letter ? 0.8 : 0);
}

// A game's button on the select screen, smaller than its picture and low in
// it: the select screen's rows stand 56 pixels apart from just under the
// banner to just above the back button, and the card holds the upper three
// with 3 pixels to spare.
void gameButton(Canvas& c, const MemberPlan& m) {
    c.clear();
    constexpr double kSide = 37, kTop = 12;
    const double x = (c.w() - kSide) / 2;
    const int32_t g = m.num - member::game(0);
    c.button(x, kTop, kSide, kSide, 8, kGameColors[g - 1]);
    gameGlyph(c, g, x + kSide / 2 - 1, kTop + kSide / 2 - 1, kSide * 0.8);
}

// The game's sign and its name: the start screen shows them alone. The
// name is set as the texts are (in the question bar too): one type for all
// eight, a long name half a point smaller at a time, in a box that keeps
// the same margin from the sign and from the tile's right edge.
void gameIntro(Canvas& c, const MemberPlan& m) {
    c.clear();
    const double w = c.w(), h = c.h();
    const int32_t g = m.num - member::gameIntro(0);
    c.button(0, 0, w, h, 12, kGameColors[g - 1]);
    gameGlyph(c, g, 42, h / 2 - 1, 56);
    // The words keep 3 pixels inside their box, the shade one more.
    constexpr int32_t kLeft = 72, kRight = 172, kHeight = 24;
    const std::vector<uint8_t> name = setAsText(m.text, kRight - kLeft, kHeight, 13, true);
    const double top = h / 2 - 3 - kHeight / 2.0;
    c.coverage(name, kRight - kLeft, kHeight, kLeft + 1, top + 1, darker(kGameColors[g - 1], 0.6));
    c.coverage(name, kRight - kLeft, kHeight, kLeft, top, kWhite);
    c.text("Game " + std::to_string(g), (kLeft + kRight) / 2.0, h / 2 + 20, 12, kWhite, false);
}

void selectFoot(Canvas& c, const MemberPlan&) {
    c.clear();
    c.pill(kGrass);
}

}  // namespace paint
