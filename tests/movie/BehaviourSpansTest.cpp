/*
 * Checks that the generated scoreTable places each behaviour span where its behaviour expects it.
 * The first test builds lists of expected places, each a span id with its first and last frame and
 * channel, from the layout's frame functions and placed-sprite channels. It then looks each id up
 * in the table and compares; the behaviour name only groups and labels failures. The alphabet
 * game's turning letters are checked by range, and the forked road's marks frame by frame, in the
 * two tests after it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "movie/MovieTables.h"
#include "moviedata/MovieLayout.h"

// The sprite behaviours are bound to span ids, which the layout gives by
// role; these are the frames and channels the generated score must hold
// each of those ids in.

namespace {

namespace span = layout::span;

// start and end are compared with the record's startFrame and endFrame exactly, both inclusive.
struct Place {
    int32_t id, start, end, channel;  // channel -1: any
};

// A linear scan returns the first record with this span id, or null; if an id repeats, only its
// first record is checked.
const ScoreRecord* find(int32_t id) {
    for (const ScoreRecord& r : scoreTable) {
        if (r.spanId == id) return &r;
    }
    return nullptr;
}

void expectPlace(const Place& p, const std::string& what) {
    // ASSERT inside a void helper returns from the helper only, so a missing id is reported and
    // the test goes on with the remaining places.
    const ScoreRecord* r = find(p.id);
    ASSERT_NE(r, nullptr) << what << " " << p.id;
    EXPECT_EQ(r->startFrame, p.start) << what << " span " << p.id;
    EXPECT_EQ(r->endFrame, p.end) << what << " span " << p.id;
    if (p.channel >= 0) {
        EXPECT_EQ(r->channel, p.channel) << what << " span " << p.id;
    }
}

// The spans of a run on one frame, in channels from the first on.
void addRun(std::vector<Place>& places, span::Run run, int32_t frame, int32_t firstChannel) {
    // Span run.first + i goes on channel firstChannel + i, all on the one frame; for example, a
    // run starting at channel 11 puts its third span on channel 13.
    for (int32_t i = 0; i < run.count; ++i)
        places.push_back({run.first + i, frame, frame, firstChannel + i});
}

TEST(BehaviourSpans, StandWhereTheirBehavioursExpectThem) {
    using namespace layout;
    // Keyed by behaviour name; std::map visits its keys in sorted order, so failures come out
    // grouped by name rather than in insertion order.
    std::map<std::string, std::vector<Place>> rows;
    // For each game, the question script covers all question frames in channel 0, the answer and
    // quit buttons last from the first question to the game's end, and the intro pieces stand on
    // the intro frame.
    for (int32_t g = 1; g <= kGameCount; ++g) {
        const span::Game& ids = span::game(g);
        rows["game running"].push_back(
            {ids.questionScript, firstQuestionFrame(g), lastQuestionFrame(g), 0});
        rows["game start"].push_back({ids.startScript, startFrame(g), startFrame(g), 0});
        for (int32_t b = 1; b <= kAnswerButtons; ++b) {
            rows["answer button"].push_back({ids.firstAnswer + b - 1, firstQuestionFrame(g),
                                             gameEndFrame(g), answerButton(b).channel});
        }
        rows["loop frame"].push_back({ids.introScript, introFrame(g), introFrame(g), 0});
        rows["button"].push_back(
            {ids.introStart, introFrame(g), introFrame(g), introStart.channel});
        rows["button"].push_back({ids.introBack, introFrame(g), introFrame(g), introBack.channel});
        rows["quit button"].push_back(
            {ids.questionBack, firstQuestionFrame(g), gameEndFrame(g), questionBack.channel});
        // The intro's placeholder stands where the intro has room.
        rows["fake button"].push_back({ids.introPlaceholder, gameFrame(g), introFrame(g) - 1, -1});
    }
    // Frame scripts sit in channel 0, each on a single frame; the step-over script sits on the
    // held frame.
    for (const auto& [id, frame] : {std::pair{span::menuScript, menuFrame},
                                    {span::testIntroScript, testIntroFrame},
                                    {span::signScript, signFrame},
                                    {span::selectScript, selectFrame},
                                    {span::stepOverScript, stepOverHeldFrame}})
        rows["loop frame"].push_back({id, frame, frame, 0});
    // Plain assignment works here only because this key has no earlier entries; keys filled in the
    // game loop, such as button, loop frame and quit button, are appended to instead.
    rows["title screen"] = {{span::titleScreen, titleScreenFrame, titleScreenFrame, 0}};
    for (int32_t g = 1; g <= kGameCount; ++g) {
        rows["game select"].push_back(
            {span::selectButtons.first + g - 1, selectFrame, selectFrame, selectButton(g).channel});
    }
    rows["show game type"] = {
        {span::stepOverGameName, stepOverFrame, stepOverHeldFrame, stepOverGameNameChannel}};
    rows["sound switch"] = {{span::soundSwitch, titleScreenFrame, lastFrame, soundSwitch.channel}};
    rows["quit button"].push_back({span::quitButton, titleFrame, lastFrame, quitButton.channel});
    // Game 4's two intro turning letters run from the game's first frame to its intro frame, on
    // channels 9 and 10.
    const int32_t alphabet = gameFrame(4);
    rows["rotate text"] = {{span::introTurningLetters[0], alphabet, introFrame(4), 9},
                           {span::introTurningLetters[1], alphabet, introFrame(4), 10}};
    // Game 7's clock appears twice: on channel 18 through the intro, and on channel 32 through the
    // questions.
    rows["flashing clock"] = {{span::introClock, gameFrame(7), introFrame(7), 18},
                              {span::questionClock, firstQuestionFrame(7), gameEndFrame(7), 32}};
    // Menu buttons take their channels from the menuButtons placements, in the same order as their
    // span ids.
    for (int32_t i = 0; i < span::menuButtons.count; ++i) {
        rows["button"].push_back({span::menuButtons.first + i, menuFrame, menuFrame,
                                  menuButtons[static_cast<std::size_t>(i)].channel});
    }
    // Each single-frame button is paired with the Placed entry whose channel it must use.
    const struct {
        int32_t id, frame;
        Placed placed;
    } buttons[] = {{span::testIntroStart, testIntroFrame, testIntroStart},
                   {span::testIntroBack, testIntroFrame, testIntroBack},
                   {span::resultContinue, resultFrame, resultContinue},
                   {span::boardBack, boardFrame, boardBack},
                   {span::boardReset, boardFrame, boardReset},
                   {span::selectBack, selectFrame, selectBack},
                   {span::stepOverContinue, stepOverHeldFrame, stepOverContinue},
                   {span::stepOverBack, stepOverHeldFrame, stepOverBack}};
    for (const auto& b : buttons)
        rows["button"].push_back({b.id, b.frame, b.frame, b.placed.channel});
    rows["test finish"] = {{span::resultScript, resultFrame, resultFrame, 0}};
    // This assignment must come before the addRun calls below, which append; in the other order it
    // would drop their entries.
    rows["slow fade-in"] = {{span::titleLogo, titleFrame, menuFrame, 2},
                            {span::titleGuide, titleScreenFrame, 9, 3}};
    addRun(rows["slow fade-in"], span::testIntroTexts, testIntroFrame, 11);
    // The 22 result sprites are split: the first 20 go on channels 2 to 21 and the last two on 26
    // and 27, leaving channels 22 to 25 out.
    addRun(rows["slow fade-in"], {span::resultSprites.first, 20}, resultFrame, 2);
    addRun(rows["slow fade-in"], {span::resultSprites.first + 20, 2}, resultFrame, 26);
    addRun(rows["slow fade-in"], span::boardSprites, boardFrame, 2);
    // Unlike addRun, these spans last from stepOverFrame to stepOverHeldFrame, on channels
    // counting up from 2.
    for (int32_t i = 0; i < span::stepOverSprites.count; ++i) {
        rows["slow fade-in"].push_back(
            {span::stepOverSprites.first + i, stepOverFrame, stepOverHeldFrame, 2 + i});
    }
    // The step-over placeholder stands on the continue button's channel.
    rows["fake button"].push_back(
        {span::stepOverPlaceholder, stepOverFrame, stepOverFrame, stepOverContinue.channel});
    rows["prepare board"] = {{span::boardScript, boardFrame, boardFrame, 0}};
    // The letter keys come first, then delete at keys.first + kLetterKeys and OK one after it.
    for (int32_t i = 0; i < kLetterKeys; ++i)
        rows["sign button"].push_back(
            {span::keys.first + i, signFrame, signFrame, letterKeyChannel(i)});
    rows["sign button"].push_back(
        {span::keys.first + kLetterKeys, signFrame, signFrame, deleteKey.channel});
    rows["sign button"].push_back(
        {span::keys.first + kLetterKeys + 1, signFrame, signFrame, okKey.channel});
    rows["loading bar"] = {{span::loadingBar, loadingFrame, loadingFrame, 0}};

    // The expected total is built from layout constants such as kGameCount and run lengths, so the
    // sum of 197 fails when those grow or shrink, even if every listed place still matches.
    size_t placed = 0;
    for (const auto& [what, places] : rows) {
        for (const Place& p : places)
            expectPlace(p, what);
        placed += places.size();
    }
    // Every behaviour span but the alphabet's turning letters and the road's
    // marks, which the next tests look at.
    EXPECT_EQ(placed, 8u + 8 + 32 + 13 + 1 + 8 + 1 + 1 + 9 + 2 + 2 + 28 + 1 + 44 + 9 + 1 + 28 + 1);
}

TEST(BehaviourSpans, TurnLettersOnlyInsideTheAlphabetQuestions) {
    // There must be exactly 132 letter spans, each on one frame inside game 4's question frames
    // and in a channel from 31 to 44.
    EXPECT_EQ(span::turningLetters.size(), 132u);
    for (int32_t id : span::turningLetters) {
        const ScoreRecord* r = find(id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->startFrame, r->endFrame) << id;
        EXPECT_GE(r->startFrame, layout::firstQuestionFrame(4)) << id;
        EXPECT_LE(r->startFrame, layout::lastQuestionFrame(4)) << id;
        EXPECT_GE(r->channel, 31) << id;
        EXPECT_LE(r->channel, 44) << id;
    }
}

TEST(BehaviourSpans, BobTheForkedRoadsMarkInEachQuestionFrame) {
    // There is one mark per question of game 6, and mark i stands only on question frame i, in
    // channel 35.
    ASSERT_EQ(static_cast<int32_t>(span::roadMarks.size()), layout::questionCount(6));
    for (int32_t i = 0; i < layout::questionCount(6); ++i) {
        const int32_t frame = layout::firstQuestionFrame(6) + i;
        expectPlace({span::roadMarks[static_cast<std::size_t>(i)], frame, frame, 35}, "road way");
    }
}

}  // namespace
