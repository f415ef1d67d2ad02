#include <stdexcept>
#include <string>

#include "movie/MemberNames.h"
#include "tools/author/Media.h"
#include "tools/author/Painters.h"

// Which painter draws each bitmap member, and on what ground: pure white,
// which a sprite may drop, unless the row says the drawn white; that is for
// pictures that stand only on the card, the answer buttons' faces or the
// keyboard's tray, so that they look the same whether their sprite drops
// white or not.

namespace {

using Painter = void (*)(Canvas& c, const MemberPlan& m);

struct PainterRow {
    constexpr PainterRow(int32_t one, Painter paint, Rgb ground = kKey)
        : PainterRow(one, one, paint, ground) {}
    constexpr PainterRow(int32_t first, int32_t last, Painter paint, Rgb ground = kKey)
        : first(first), last(last), ground(ground), paint(paint) {}

    int32_t first, last;  // the members, both included
    Rgb ground;
    Painter paint;
};

constexpr PainterRow kPainters[] = {
    // Any screen.
    {member::background, paint::background},
    {member::q, paint::quitButton},
    {member::soundOn, member::soundOff, paint::soundSwitch},
    {member::backToTitle, paint::backButton},
    {member::turningStar, paint::star},
    {member::star, paint::star},
    {member::sparkle, paint::star},
    {member::decoration(1), member::decoration(19), paint::decoration},
    {member::medal, paint::medal},
    {member::trophy, paint::medal},
    {member::ribbon, paint::ribbon},
    {member::balloon, paint::balloon},
    {member::owl, paint::owl},
    // Loading and title.
    {member::maximage, paint::logo},
    {member::loadingTrack, member::loadingFill, paint::loadingBar},
    {member::titleLogo, paint::logo},
    {member::titlePicture, paint::allGames},
    // Menu and the test's introduction.
    {member::menuBanner, paint::banner},
    {member::menuTest, member::menuQuit, paint::menuButton},
    {member::testBanner, paint::banner},
    {member::runInBadge, paint::testBadge},
    {member::testIntroPicture, paint::allGames},
    {member::startButton, paint::menuButton},
    // The result and the board.
    {member::scorePanel, paint::panel},
    {member::continueButton, paint::menuButton},
    {member::hiScorePanel, paint::boardPanel},
    {member::boardRule, paint::boardRule},
    {member::backButton, member::resetButton, paint::menuButton},
    // The name entry.
    {member::namePanel, paint::panel},
    {member::keyboardTray, paint::keyboardTray},
    {member::nameBox, paint::nameBox},
    {member::keyboardHeader, paint::banner},
    {member::key(0), member::ok, paint::key, kWhite},
    // The game select, a game's introduction and its end.
    {member::chooseGame, paint::banner},
    {member::game(1), member::game(8), paint::gameButton},
    {member::selectFoot, paint::selectFoot},
    {member::gameIntro(1), member::gameIntro(8), paint::gameIntro},
    {member::endBanner, paint::banner},
    {member::endPanel, paint::endPanel},
    // Every question frame.
    {member::questionBar, paint::questionBar},
    {member::buttom1, member::buttom2, paint::answerButton},
    {member::num0, paint::numeral, kWhite},
    {member::num(1), member::num(20), paint::numeral, kWhite},
    {member::plus, member::questionMark, paint::sign, kWhite},
    {member::sign1, member::sign2, paint::feedbackSign},
    {member::tOver, paint::feedbackSign},
    // Blocks and balance.
    {member::cube(1), member::cube(4), paint::cube, kWhite},
    {member::cubeFloor, paint::floorBar, kWhite},
    {member::balance, paint::balance, kWhite},
    {member::leftWeight, member::pan, paint::weight, kWhite},
    // Jigsaw.
    {member::jigsawPicture(1), member::jigsawPicture(8), paint::jigsawPicture, kWhite},
    {member::jigsawPiece(1), member::jigsawPiece(4), paint::jigsawPiece, kWhite},
    // Count.
    {member::club(1), member::club(4), paint::club},
    {member::fruit(1), member::fruit(4), paint::fruit},
    {member::decoration(20), paint::countDisc},  // the disc that shows what to count
    // Forked road.
    {member::forkedRoad, paint::road, kWhite},
    {member::goalFlag, paint::goalFlag},
    {member::walker, paint::walker},
    {member::finishLine, paint::floorBar},
    {member::tree, paint::tree},
    {member::rock, paint::rock},
    {member::arr1, member::arr2, paint::arrow},
    // Clock.
    {member::clockFace, paint::clockFace, kWhite},
    {member::smallClock, paint::clockFace},
    {member::hourHand, member::minuteHand, paint::clockHand},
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
