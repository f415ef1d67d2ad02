#include <climits>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/IntSprite.h"
#include "engine/ScoreSpan.h"
#include "engine/SpanProgram.h"

namespace {

// A sprite of its own span, outside any movie, whose program words sit in a
// block of exactly their size, so that reading one word too many is a heap
// overflow the address sanitizer reports.
class ProgramSprite {
  public:
    ProgramSprite(std::vector<int32_t> program, int32_t startFrame, int32_t endFrame)
        : words_(std::make_unique<int32_t[]>(program.size())) {
        std::copy(program.begin(), program.end(), words_.get());
        sprite_ = Value::adoptObject(new IntSprite(
            nullptr, ScoreSpanRef::make(new ScoreSpan(1, startFrame, endFrame, 4, words_.get(),
                                                      static_cast<int32_t>(program.size())))));
    }

    IntSprite& operator*() const { return *sprite_.as<IntSprite>(); }
    IntSprite* operator->() const { return sprite_.as<IntSprite>(); }

  private:
    std::unique_ptr<int32_t[]> words_;
    Value sprite_;
};

// ---- Frames in order, waits, restarts: one table ------------------------------------------------

struct Visit {
    int32_t frame;
    int32_t locH;  // after the run
};

struct ProgramCase {
    const char* name;
    std::vector<int32_t> program;
    int32_t startFrame;
    int32_t endFrame;
    std::vector<Visit> visits;
};

// Tests are named by the case, and so printed.
void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.name;
}

class SpanProgramTable : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(SpanProgramTable, SetsLocHFrameByFrame) {
    const ProgramCase& c = GetParam();
    ProgramSprite sprite(c.program, c.startFrame, c.endFrame);
    for (const Visit& visit : c.visits) {
        sprite->updateFromScore(visit.frame);
        EXPECT_EQ(sprite->locH, visit.locH) << "at frame " << visit.frame;
    }
}

const std::vector<int32_t> kThreeSteps = {9, 1, 10, 5, 0, 10, 11, 2, 0, 20, 11, 1, 0, 30};

INSTANTIATE_TEST_SUITE_P(
    Programs, SpanProgramTable,
    ::testing::Values(
        // The words before the first wait apply at the first frame, each wait
        // moves the rest on, and a program that runs out leaves the sprite be.
        ProgramCase{"OneWait",
                    {9, 1, 10, 5, 0, 100, 11, 1, 0, 110},
                    1,
                    5,
                    {{1, 100}, {2, 110}, {3, 110}, {5, 110}}},
        ProgramCase{"WaitsCountFromTheSpansStart",
                    kThreeSteps,
                    3,
                    10,
                    {{3, 10}, {4, 10}, {5, 20}, {6, 30}, {9, 30}}},
        ProgramCase{"AJumpAheadRunsEverythingBetween", kThreeSteps, 3, 10, {{3, 10}, {8, 30}}},
        ProgramCase{"AnEarlierFrameReplaysFromTheStart",
                    kThreeSteps,
                    3,
                    10,
                    {{3, 10}, {6, 30}, {4, 10}, {5, 20}, {6, 30}}},
        ProgramCase{
            "ARestartBeforeTheSpanSetsNothing", kThreeSteps, 3, 10, {{6, 30}, {2, 30}, {3, 10}}},
        ProgramCase{"AZeroWaitWaitsNoFrame", {0, 10, 11, 0, 0, 20}, 1, 3, {{1, 20}}},
        // An unknown word is passed over alone: the next is read as an opcode.
        ProgramCase{"UnknownWordsArePassedOverAlone", {99, 0, 40, -1, 17, 0, 41}, 1, 2, {{1, 41}}},
        // An opcode in the last word has no operand: it ends the program
        // and is not applied; so does an unknown last word.
        ProgramCase{"AnOddCountEndsAtTheLoneOpcode", {0, 7, 0}, 1, 3, {{1, 7}, {3, 7}}},
        ProgramCase{"AnUnknownLastWordEndsTheProgram", {0, 7, 99}, 1, 3, {{1, 7}, {2, 7}}},
        ProgramCase{"AnUnknownWordBeforeALoneOpcode", {0, 7, 99, 0}, 1, 3, {{1, 7}}},
        ProgramCase{"ALoneWaitEndsTheProgram", {0, 7, 11}, 1, 3, {{1, 7}, {3, 7}}},
        ProgramCase{"AnEmptyProgram", {}, 1, 3, {{1, 0}, {2, 0}}},
        // Waits are held to the int32 range instead of wrapping: the longest
        // wait lasts to the end of any span, whatever frame it starts at.
        ProgramCase{"TheLongestWaitNeverEnds",
                    {0, 1, 11, INT_MAX, 0, 3},
                    10,
                    INT_MAX,
                    {{10, 1}, {100, 1}, {INT_MAX, 1}}},
        ProgramCase{
            "NegativeWaitsDoNotWrap", {0, 1, 11, INT_MIN, 11, INT_MIN, 0, 3}, 1, 3, {{1, 3}}},
        ProgramCase{"ASpanFromTheLowestFrameDoesNotWrap",
                    {0, 5, 11, 1, 0, 6},
                    INT_MIN,
                    0,
                    {{INT_MIN + 1, 5}, {-3, 6}}}),
    [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

// ---- What a program sets
// --------------------------------------------------------------------------

TEST(SpanProgram, EachOpcodeSetsItsProperty) {
    ProgramSprite sprite(
        {9, 2,  10, 7,        0, 11,       1,  12,      2,  1,      3,  36, 4,  50, 5,  60,
         6, 99, 7,  0x123456, 8, 0x654321, 12, 5898240, 13, -32768, 14, 3,  15, 1,  16, 2},
        1, 1);
    sprite->updateFromScore(1);
    EXPECT_EQ(sprite->castLibNum, 2);
    EXPECT_EQ(sprite->memberNum, 7);
    EXPECT_EQ(sprite->locH, 11);
    EXPECT_EQ(sprite->locV, 12);
    EXPECT_EQ(sprite->stretch, 1);
    EXPECT_EQ(sprite->ink, 36);
    EXPECT_EQ(sprite->width, 50);
    EXPECT_EQ(sprite->height, 60);
    EXPECT_EQ(sprite->blendLevel, 99);
    EXPECT_EQ(sprite->color, 0x123456);
    EXPECT_EQ(sprite->bgColor, 0x654321);
    EXPECT_EQ(sprite->rotation, 90.0f);
    EXPECT_EQ(sprite->skew, -0.5f);
    EXPECT_EQ(sprite->flipH, 1);
    EXPECT_EQ(sprite->flipV, 1);
    EXPECT_EQ(sprite->lineSize, 2);

    // stretch is on only for the operand 1; the flips for any but 0.
    ProgramSprite other({2, 2, 14, -1, 15, 0}, 1, 1);
    other->updateFromScore(1);
    EXPECT_EQ(other->stretch, 0);
    EXPECT_EQ(other->flipH, 1);
    EXPECT_EQ(other->flipV, 0);
}

TEST(SpanProgram, ChangesAreRecordedOnlyWhenAValueDiffers) {
    ProgramSprite sprite({9, 1, 10, 5, 0, 10, 11, 1, 0, 10, 11, 1, 10, 6, 11, 1, 3, 8}, 1, 9);
    EXPECT_EQ(sprite->updateFromScore(1), sprite_change::kNewSprite);
    sprite->refreshMember(false);  // the frame engine's; clears the flags

    // The same value again: nothing recorded.
    EXPECT_EQ(sprite->updateFromScore(2), 0);
    // Another member: bit 2 only.
    EXPECT_EQ(sprite->updateFromScore(3), sprite_change::kMember);
    sprite->refreshMember(false);
    EXPECT_EQ(sprite->updateFromScore(4), sprite_change::kRedraw);
    EXPECT_EQ(sprite->ink, 8);

    // The same frame again changes nothing and answers what was left.
    sprite->ink = 1;
    EXPECT_EQ(sprite->updateFromScore(4), sprite_change::kRedraw);
    EXPECT_EQ(sprite->ink, 1);
}

TEST(SpanProgram, ARestartPutsUnsetPropertiesBackAndRecordsOnlyRealChanges) {
    // Frame 1 sets the position only; frame 2 sets ink, blend, colours,
    // rotation and the rest.
    ProgramSprite sprite({9, 1, 10, 5,       0,  10,    11, 1, 3,  8, 6,  100, 7, 0xFF,
                          8, 0, 12, 5898240, 13, 65536, 14, 1, 15, 1, 16, 3,   2, 1},
                         1, 5);
    sprite->updateFromScore(2);
    sprite->refreshMember(false);
    sprite->puppetFlags[span_op::kInk] = 1;  // a script's ink stays

    // Back to frame 1: what frame 1 does not set returns to its birth value.
    EXPECT_EQ(sprite->updateFromScore(1), sprite_change::kRedraw);
    EXPECT_EQ(sprite->ink, 8);
    EXPECT_EQ(sprite->blendLevel, 255);
    EXPECT_EQ(sprite->color, 0);
    EXPECT_EQ(sprite->bgColor, 0xFFFFFF);
    EXPECT_EQ(sprite->rotation, 0.0f);
    EXPECT_EQ(sprite->skew, 0.0f);
    EXPECT_EQ(sprite->flipH, 0);
    EXPECT_EQ(sprite->flipV, 0);
    EXPECT_EQ(sprite->lineSize, 0);
    EXPECT_EQ(sprite->stretch, 0);
    EXPECT_EQ(sprite->locH, 10);

    // A rotation already at the program's value records nothing.
    ProgramSprite turned({12, 5898240, 11, 1, 12, 5898240}, 1, 5);
    turned->updateFromScore(1);
    turned->refreshMember(false);
    EXPECT_EQ(turned->updateFromScore(2), 0);
    EXPECT_EQ(turned->rotation, 90.0f);
}

// ---- Puppets
// --------------------------------------------------------------------------------------

TEST(SpanProgram, APuppetFlagKeepsOnePropertyFromTheProgram) {
    ProgramSprite sprite({9, 1, 10, 5, 0, 10, 1, 20, 11, 1, 0, 30, 1, 40}, 1, 5);
    sprite->updateFromScore(1);
    EXPECT_TRUE(sprite->setIntProp(sym("locH"), 50));
    sprite->updateFromScore(2);
    EXPECT_EQ(sprite->locH, 50);
    EXPECT_EQ(sprite->locV, 40);  // the others still follow the score

    // setPuppet(false) hands it back at the next run for the same frame.
    sprite->setPuppet(false);
    sprite->updateFromScore(2);
    EXPECT_EQ(sprite->locH, 30);
    EXPECT_EQ(sprite->restartPending, 0);
    EXPECT_EQ(sprite->puppetFlags[span_op::kLocH], 0);
}

TEST(SpanProgram, APuppetSpriteOutlivesItsSpanAndOnlyItsWaitsAdvance) {
    ProgramSprite sprite({9, 1, 10, 5, 0, 10, 11, 2, 0, 20, 11, 1, 0, 30}, 1, 4);
    sprite->updateFromScore(1);
    sprite->setPuppet(true);
    sprite->updateFromScore(3);
    EXPECT_EQ(sprite->locH, 10);
    EXPECT_EQ(sprite->pc, 12);  // both waits read, the last words still to come
    EXPECT_TRUE(sprite->spansFrame(9));
    sprite->updateFromScore(9);
    EXPECT_EQ(sprite->locH, 10);
    EXPECT_EQ(sprite->pc, 14);

    // Off again: the next run for the same frame replays the score.
    sprite->setPuppet(false);
    EXPECT_FALSE(sprite->spansFrame(9));
    EXPECT_EQ(sprite->updateFromScore(9) & sprite_change::kRedraw, sprite_change::kRedraw);
    EXPECT_EQ(sprite->locH, 30);
}

TEST(SpanProgram, SetPuppetFalseClearsEveryScriptClaim) {
    ProgramSprite sprite({0, 1}, 1, 2);
    sprite->updateFromScore(1);
    sprite->setPuppet(true);
    sprite->puppetFlags.fill(1);
    sprite->quadMode = 1;
    sprite->setPuppet(false);
    EXPECT_EQ(sprite->puppet, 0);
    for (uint8_t flag : sprite->puppetFlags)
        EXPECT_EQ(flag, 0);
    EXPECT_EQ(sprite->quadMode, 0);
    EXPECT_EQ(sprite->restartPending, 1);

    // The replay waits for a run for the frame the sprite last ran.
    sprite->updateFromScore(2);
    EXPECT_EQ(sprite->restartPending, 1);
    sprite->updateFromScore(2);
    EXPECT_EQ(sprite->restartPending, 0);
}

}  // namespace
