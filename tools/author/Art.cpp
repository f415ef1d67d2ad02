#include <stdexcept>
#include <string>

#include "tools/author/Media.h"
#include "tools/author/Painters.h"

// Which painter draws each bitmap member, and on what ground: pure white
// where a sprite may drop it, the drawn white for pictures that stand only
// on the card, the answer buttons' faces or the keyboard's tray, so that
// they look the same whether their sprite drops white or not.

namespace {

using Painter = void (*)(Canvas& c, const MemberPlan& m);

struct PainterRow {
    int32_t first, last;  // the members, both included
    Rgb ground;
    Painter paint;
};

constexpr PainterRow kPainters[] = {
    // Any screen.
    {21, 21, kKey, paint::background},
    {24, 24, kKey, paint::quitButton},
    {25, 26, kKey, paint::soundSwitch},
    {76, 76, kKey, paint::backButton},
    {120, 120, kKey, paint::star},
    {126, 126, kKey, paint::star},
    {225, 225, kKey, paint::star},
    {131, 149, kKey, paint::decoration},
    {223, 223, kKey, paint::medal},
    {255, 255, kKey, paint::medal},
    {226, 226, kKey, paint::ribbon},
    {227, 227, kKey, paint::balloon},
    {230, 230, kKey, paint::owl},
    // Loading and title.
    {293, 293, kKey, paint::logo},
    {294, 295, kKey, paint::loadingBar},
    {60, 60, kKey, paint::logo},
    {221, 221, kKey, paint::allGames},
    // Menu and the test's introduction.
    {71, 71, kKey, paint::banner},
    {111, 114, kKey, paint::menuButton},
    {222, 222, kKey, paint::banner},
    {224, 224, kKey, paint::testBadge},
    {72, 72, kKey, paint::allGames},
    {118, 118, kKey, paint::menuButton},
    // The result and the board.
    {73, 73, kKey, paint::panel},
    {115, 115, kKey, paint::menuButton},
    {119, 119, kKey, paint::boardPanel},
    {231, 231, kKey, paint::boardRule},
    {116, 117, kKey, paint::menuButton},
    // The name entry.
    {121, 121, kKey, paint::panel},
    {122, 122, kKey, paint::keyboardTray},
    {124, 124, kKey, paint::nameBox},
    {233, 233, kKey, paint::banner},
    {261, 288, kWhite, paint::key},
    // The game select, a game's introduction and its end.
    {123, 123, kKey, paint::banner},
    {61, 68, kKey, paint::gameButton},
    {235, 235, kKey, paint::selectFoot},
    {211, 218, kKey, paint::gameIntro},
    {58, 58, kKey, paint::banner},
    {229, 229, kKey, paint::endPanel},
    // Every question frame.
    {30, 30, kKey, paint::questionBar},
    {22, 23, kKey, paint::answerButton},
    {29, 29, kWhite, paint::numeral},
    {31, 50, kWhite, paint::numeral},
    {51, 54, kWhite, paint::sign},
    {27, 28, kKey, paint::feedbackSign},
    {234, 234, kKey, paint::feedbackSign},
    // Blocks and balance.
    {161, 164, kWhite, paint::cube},
    {125, 125, kWhite, paint::floorBar},
    {165, 165, kWhite, paint::balance},
    {166, 168, kWhite, paint::weight},
    // Jigsaw.
    {171, 178, kWhite, paint::jigsawPicture},
    {179, 182, kWhite, paint::jigsawPiece},
    // Count.
    {101, 104, kKey, paint::club},
    {105, 108, kKey, paint::fruit},
    {150, 150, kKey, paint::countDisc},
    // Forked road.
    {183, 183, kWhite, paint::road},
    {184, 184, kKey, paint::goalFlag},
    {185, 185, kKey, paint::walker},
    {189, 189, kKey, paint::floorBar},
    {190, 190, kKey, paint::tree},
    {191, 191, kKey, paint::rock},
    {192, 193, kKey, paint::arrow},
    // Clock.
    {186, 186, kWhite, paint::clockFace},
    {194, 194, kKey, paint::clockFace},
    {187, 188, kKey, paint::clockHand},
};

const PainterRow& painterOf(int32_t member) {
    const PainterRow* found = nullptr;
    for (const PainterRow& row : kPainters) {
        if (member < row.first || member > row.last) continue;
        if (found != nullptr) {
            throw std::logic_error("two painters for member " + std::to_string(member));
        }
        found = &row;
    }
    if (found == nullptr) throw std::logic_error("no picture for member " + std::to_string(member));
    return *found;
}

}  // namespace

Picture drawBitmap(const MemberPlan& m) {
    const PainterRow& row = painterOf(m.num);
    Canvas c(m.width, m.height, row.ground);
    row.paint(c, m);
    return c.picture();
}
