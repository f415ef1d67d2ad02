#include <array>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "moviedata/MemberNames.h"
#include "moviedata/MovieLayout.h"
#include "tools/author/Media.h"
#include "tools/author/Painters.h"

// Which painter draws each bitmap member, and on what ground: pure white,
// which a sprite may drop, unless the row says the drawn white; that is for
// pictures that stand only on the card or the answer buttons' faces, so that
// they look the same whether their sprite drops white or not. The keys drop
// their ground: the rows' ends reach past the tray's drawn white.

namespace {

using Painter = void (*)(Canvas& c, const MemberPlan& m);

// One member, or a series of them, both ends included.
struct Members {
    constexpr Members(int32_t one) : first(one), last(one) {}
    constexpr Members(int32_t first, int32_t last) : first(first), last(last) {}
    int32_t first, last;
};

// A painter, the members it draws and the ground they stand on.
struct PainterRow {
    constexpr PainterRow(Painter paint, std::initializer_list<Members> members, Rgb ground = kKey)
        : paint(paint), ground(ground) {
        for (const Members& m : members)
            this->members[count++] = m;
    }
    bool paints(int32_t num) const {
        for (size_t i = 0; i < count; ++i)
            if (num >= members[i].first && num <= members[i].last) return true;
        return false;
    }

    Painter paint;
    Rgb ground;
    std::array<Members, 3> members{0, 0, 0};
    size_t count = 0;
};

constexpr PainterRow kPainters[] = {
    // Any screen.
    {paint::background, {member::background}},
    {paint::quitButton, {member::q}},
    {paint::soundSwitch, {{member::soundOn, member::soundOff}}},
    {paint::backButton, {member::backToTitle}},
    {paint::star, {member::turningStar, member::star, member::sparkle}},
    {paint::decoration, {{member::decoration(1), member::decoration(19)}}},
    {paint::medal, {member::medal, member::trophy}},
    {paint::ribbon, {member::ribbon}},
    {paint::balloon, {member::balloon}},
    {paint::owl, {member::owl}},
    // Loading and title.
    {paint::logo, {member::maximage, member::titleLogo}},
    {paint::loadingBar, {{member::loadingTrack, member::loadingFill}}},
    {paint::allGames, {member::titlePicture}},
    // Menu and the test's introduction.
    {paint::banner, {member::menuBanner, member::testBanner}},
    {paint::menuButton, {{member::menuTest, member::menuQuit}, member::startButton}},
    {paint::testBadge, {member::runInBadge}},
    {paint::allGames, {member::testIntroPicture}},
    // The result and the board.
    {paint::panel, {member::scorePanel}},
    {paint::menuButton, {member::continueButton, {member::backButton, member::resetButton}}},
    {paint::boardPanel, {member::hiScorePanel}},
    {paint::boardRule, {member::boardRule}},
    // The name entry.
    {paint::panel, {member::namePanel}},
    {paint::keyboardTray, {member::keyboardTray}},
    {paint::nameBox, {member::nameBox}},
    {paint::banner, {member::keyboardHeader}},
    {paint::key, {{member::key(0), member::ok}}},
    // The game select, a game's introduction and its end.
    {paint::banner, {member::chooseGame, member::endBanner}},
    {paint::gameButton, {{member::game(1), member::game(layout::kGameCount)}}},
    {paint::selectFoot, {member::selectFoot}},
    {paint::gameIntro, {{member::gameIntro(1), member::gameIntro(layout::kGameCount)}}},
    {paint::endPanel, {member::endPanel}},
    // Every question frame.
    {paint::questionBar, {member::questionBar}},
    {paint::answerButton, {{member::buttom1, member::buttom2}}},
    {paint::numeral, {member::num0, {member::num(1), member::num(20)}}, kWhite},
    {paint::sign, {{member::plus, member::questionMark}}, kWhite},
    {paint::feedbackSign, {{member::sign1, member::sign2}, member::tOver}},
    // Blocks and balance.
    {paint::cube, {{member::cube(1), member::cube(4)}}, kWhite},
    {paint::floorBar, {member::cubeFloor}, kWhite},
    {paint::balance, {member::balance}, kWhite},
    {paint::weight, {{member::leftWeight, member::pan}}, kWhite},
    // Jigsaw.
    {paint::jigsawPicture, {{member::jigsawPicture(1), member::jigsawPicture(8)}}, kWhite},
    {paint::jigsawPiece, {{member::jigsawPiece(1), member::jigsawPiece(4)}}, kWhite},
    // Count.
    {paint::club, {{member::club(1), member::club(4)}}},
    {paint::fruit, {{member::fruit(1), member::fruit(4)}}},
    {paint::countDisc, {member::decoration(20)}},
    // Forked road.
    {paint::road, {member::forkedRoad}, kWhite},
    {paint::goalFlag, {member::goalFlag}},
    {paint::walker, {member::walker}},
    {paint::floorBar, {member::finishLine}},
    {paint::tree, {member::tree}},
    {paint::rock, {member::rock}},
    {paint::arrow, {{member::arr1, member::arr2}}},
    // Clock.
    {paint::clockFace, {member::clockFace}, kWhite},
    {paint::clockFace, {member::smallClock}},
    {paint::clockHand, {{member::hourHand, member::minuteHand}}},
};

const PainterRow& painterOf(int32_t num) {
    const PainterRow* found = nullptr;
    for (const PainterRow& row : kPainters) {
        if (!row.paints(num)) continue;
        if (found != nullptr) {
            throw std::logic_error("two painters for member " + std::to_string(num));
        }
        found = &row;
    }
    if (found == nullptr) throw std::logic_error("no picture for member " + std::to_string(num));
    return *found;
}

}  // namespace

bool standsOnKeyWhite(const MemberPlan& m) {
    const Rgb ground = painterOf(m.num).ground;
    return m.kind == MemberKind::bitmap && m.depth == 16 && ground.r == kKey.r &&
           ground.g == kKey.g && ground.b == kKey.b;
}

Picture drawBitmap(const MemberPlan& m) {
    const PainterRow& row = painterOf(m.num);
    Canvas c(m.width, m.height, row.ground);
    row.paint(c, m);
    return c.picture();
}
