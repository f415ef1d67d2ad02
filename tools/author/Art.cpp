#include <stdexcept>
#include <string>

#include "movie/MemberNames.h"
#include "tools/author/Media.h"
#include "tools/author/Painters.h"

// Which painter draws each bitmap member, and on what ground: pure white
// where a sprite may drop it, the drawn white for pictures that stand only
// on the card, the answer buttons' faces or the keyboard's tray, so that
// they look the same whether their sprite drops white or not.

namespace {

using Painter = void (*)(Canvas& c, const MemberPlan& m);

struct PainterRow {
    constexpr PainterRow(int32_t one, Rgb ground, Painter paint)
        : PainterRow(one, one, ground, paint) {}
    constexpr PainterRow(int32_t first, int32_t last, Rgb ground, Painter paint)
        : first(first), last(last), ground(ground), paint(paint) {}

    int32_t first, last;  // the members, both included
    Rgb ground;
    Painter paint;
};

constexpr PainterRow kPainters[] = {
    // Any screen.
    {member::background, kKey, paint::background},
    {member::q, kKey, paint::quitButton},
    {member::soundOn, member::soundOff, kKey, paint::soundSwitch},
    {member::backToTitle, kKey, paint::backButton},
    {member::turningStar, kKey, paint::star},
    {member::star, kKey, paint::star},
    {member::sparkle, kKey, paint::star},
    {member::decoration(1), member::decoration(19), kKey, paint::decoration},
    {member::medal, kKey, paint::medal},
    {member::trophy, kKey, paint::medal},
    {member::ribbon, kKey, paint::ribbon},
    {member::balloon, kKey, paint::balloon},
    {member::owl, kKey, paint::owl},
    // Loading and title.
    {member::maximage, kKey, paint::logo},
    {member::loadingTrack, member::loadingFill, kKey, paint::loadingBar},
    {member::titleLogo, kKey, paint::logo},
    {member::titlePicture, kKey, paint::allGames},
    // Menu and the test's introduction.
    {member::menuBanner, kKey, paint::banner},
    {member::menuTest, member::menuQuit, kKey, paint::menuButton},
    {member::testBanner, kKey, paint::banner},
    {member::runInBadge, kKey, paint::testBadge},
    {member::testIntroPicture, kKey, paint::allGames},
    {member::startButton, kKey, paint::menuButton},
    // The result and the board.
    {member::scorePanel, kKey, paint::panel},
    {member::continueButton, kKey, paint::menuButton},
    {member::hiScorePanel, kKey, paint::boardPanel},
    {member::boardRule, kKey, paint::boardRule},
    {member::backButton, member::resetButton, kKey, paint::menuButton},
    // The name entry.
    {member::namePanel, kKey, paint::panel},
    {member::keyboardTray, kKey, paint::keyboardTray},
    {member::nameBox, kKey, paint::nameBox},
    {member::keyboardHeader, kKey, paint::banner},
    {member::key(0), member::ok, kWhite, paint::key},
    // The game select, a game's introduction and its end.
    {member::chooseGame, kKey, paint::banner},
    {member::game(1), member::game(8), kKey, paint::gameButton},
    {member::selectFoot, kKey, paint::selectFoot},
    {member::gameIntro(1), member::gameIntro(8), kKey, paint::gameIntro},
    {member::endBanner, kKey, paint::banner},
    {member::endPanel, kKey, paint::endPanel},
    // Every question frame.
    {member::questionBar, kKey, paint::questionBar},
    {member::buttom1, member::buttom2, kKey, paint::answerButton},
    {member::num0, kWhite, paint::numeral},
    {member::num(1), member::num(20), kWhite, paint::numeral},
    {member::plus, member::questionMark, kWhite, paint::sign},
    {member::sign1, member::sign2, kKey, paint::feedbackSign},
    {member::tOver, kKey, paint::feedbackSign},
    // Blocks and balance.
    {member::cube(1), member::cube(4), kWhite, paint::cube},
    {member::cubeFloor, kWhite, paint::floorBar},
    {member::balance, kWhite, paint::balance},
    {member::leftWeight, member::pan, kWhite, paint::weight},
    // Jigsaw.
    {member::jigsawPicture(1), member::jigsawPicture(8), kWhite, paint::jigsawPicture},
    {member::jigsawPiece(1), member::jigsawPiece(4), kWhite, paint::jigsawPiece},
    // Count.
    {member::club(1), member::club(4), kKey, paint::club},
    {member::fruit(1), member::fruit(4), kKey, paint::fruit},
    {member::decoration(20), kKey, paint::countDisc},  // the disc that shows what to count
    // Forked road.
    {member::forkedRoad, kWhite, paint::road},
    {member::goalFlag, kKey, paint::goalFlag},
    {member::walker, kKey, paint::walker},
    {member::finishLine, kKey, paint::floorBar},
    {member::tree, kKey, paint::tree},
    {member::rock, kKey, paint::rock},
    {member::arr1, member::arr2, kKey, paint::arrow},
    // Clock.
    {member::clockFace, kWhite, paint::clockFace},
    {member::smallClock, kKey, paint::clockFace},
    {member::hourHand, member::minuteHand, kKey, paint::clockHand},
};

const PainterRow& painterOf(int32_t num) {
    const PainterRow* found = nullptr;
    for (const PainterRow& row : kPainters) {
        if (num < row.first || num > row.last) continue;
        if (found != nullptr) {
            throw std::logic_error("two painters for member " + std::to_string(num));
        }
        found = &row;
    }
    if (found == nullptr) throw std::logic_error("no picture for member " + std::to_string(num));
    return *found;
}

}  // namespace

Picture drawBitmap(const MemberPlan& m) {
    const PainterRow& row = painterOf(m.num);
    Canvas c(m.width, m.height, row.ground);
    row.paint(c, m);
    return c.picture();
}
