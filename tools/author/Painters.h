#pragma once

#include "tools/author/Canvas.h"
#include "tools/author/Plan.h"

// The painters of the bitmap members, one function a kind of picture; a
// member's number tells one picture of a kind from another. Art.cpp holds
// the table of which member each paints.
namespace paint {

// Any screen (ArtStage.cpp): the background, the corner buttons, the
// decorations, stars and rewards.
void background(Canvas& c, const MemberPlan& m);
void quitButton(Canvas& c, const MemberPlan& m);
void soundSwitch(Canvas& c, const MemberPlan& m);
void backButton(Canvas& c, const MemberPlan& m);
void star(Canvas& c, const MemberPlan& m);
void decoration(Canvas& c, const MemberPlan& m);
void medal(Canvas& c, const MemberPlan& m);
void ribbon(Canvas& c, const MemberPlan& m);
void balloon(Canvas& c, const MemberPlan& m);
void owl(Canvas& c, const MemberPlan& m);

// The screens between the games (ArtScreens.cpp): loading, title, menu, the
// test, its result, the board, the name entry, the game select, each game's
// introduction and end.
void logo(Canvas& c, const MemberPlan& m);
void loadingBar(Canvas& c, const MemberPlan& m);
void allGames(Canvas& c, const MemberPlan& m);
void banner(Canvas& c, const MemberPlan& m);
void menuButton(Canvas& c, const MemberPlan& m);
void testBadge(Canvas& c, const MemberPlan& m);
void panel(Canvas& c, const MemberPlan& m);
void boardPanel(Canvas& c, const MemberPlan& m);
void boardRule(Canvas& c, const MemberPlan& m);
void endPanel(Canvas& c, const MemberPlan& m);
void keyboardTray(Canvas& c, const MemberPlan& m);
void nameBox(Canvas& c, const MemberPlan& m);
void key(Canvas& c, const MemberPlan& m);
void gameButton(Canvas& c, const MemberPlan& m);
void gameIntro(Canvas& c, const MemberPlan& m);
void selectFoot(Canvas& c, const MemberPlan& m);

// Every question frame (ArtQuestionFrame.cpp): the top bar, the answer
// buttons, the numbers and signs, the feedback signs.
void questionBar(Canvas& c, const MemberPlan& m);
void answerButton(Canvas& c, const MemberPlan& m);
void feedbackSign(Canvas& c, const MemberPlan& m);
void numeral(Canvas& c, const MemberPlan& m);
void sign(Canvas& c, const MemberPlan& m);

// Each game's own pictures (ArtGames.cpp).
void floorBar(Canvas& c, const MemberPlan& m);
void cube(Canvas& c, const MemberPlan& m);
void jigsawPicture(Canvas& c, const MemberPlan& m);
void jigsawPiece(Canvas& c, const MemberPlan& m);
void club(Canvas& c, const MemberPlan& m);
void fruit(Canvas& c, const MemberPlan& m);
void countDisc(Canvas& c, const MemberPlan& m);
void road(Canvas& c, const MemberPlan& m);
void goalFlag(Canvas& c, const MemberPlan& m);
void walker(Canvas& c, const MemberPlan& m);
void tree(Canvas& c, const MemberPlan& m);
void rock(Canvas& c, const MemberPlan& m);
void arrow(Canvas& c, const MemberPlan& m);
void clockFace(Canvas& c, const MemberPlan& m);
void clockHand(Canvas& c, const MemberPlan& m);
void balance(Canvas& c, const MemberPlan& m);
void weight(Canvas& c, const MemberPlan& m);

}  // namespace paint
