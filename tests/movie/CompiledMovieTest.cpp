/*
 * Builds the compiled movie from the media file beside ORVEL_MEDIA_FILE for each test and checks
 * what building yields: the cast, the score, the markers, the symbol ids, the handlers, the
 * constants, the member colours and loops, a field's drawn image and the loading of each member.
 * Setup installs a manual clock and requires buildMovie to return 1. Teardown frees the movie and
 * registers the builtin symbols again.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Member.h"
#include "imaging/IntImage.h"
#include "movie/CompiledMovie.h"
#include "movie/MovieTables.h"
#include "moviedata/MemberNames.h"
#include "moviedata/MovieConstants.h"
#include "moviedata/MovieLayout.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "values/BuiltinSymbols.h"
#include "values/Color.h"
#include "values/Image.h"
#include "values/String.h"
#include "values/SymbolTable.h"

namespace {

// Keeps everything up to and including the last '/', so "/m/game.orv" gives "/m/". A path with no
// '/' gives an empty string, because npos + 1 wraps to 0.
std::string mediaFolder() {
    const std::string path = ORVEL_MEDIA_FILE;
    return path.substr(0, path.rfind('/') + 1);
}

class CompiledMovieTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::setProgramFolder(mediaFolder());
        movie = createMovie();
        ASSERT_NE(movie, nullptr);
        ASSERT_EQ(movie->buildMovie(), 1);
    }
    void TearDown() override {
        if (movie) movie->destroy(kDestroyFree);
        symbolTable.registerBuiltins();
        platform::setProgramFolder("");
    }

    // Declared before installed, so the clock exists before ScopedClock takes it and is destroyed
    // after it. Time starts at 1000.
    platform::ManualClock clock{1000};
    platform::ScopedClock installed{clock};
    CompiledMovie* movie = nullptr;
};

TEST_F(CompiledMovieTest, BuildsTheCastTheScoreAndTheLabelsAndAcceptsItsMedia) {
    EXPECT_EQ(movie->cast.members.size(), 276u);
    // Slots 20 and 57 of cast 1 must hold no member.
    EXPECT_EQ(movie->memberByNumber(20, 1), nullptr);
    EXPECT_EQ(movie->memberByNumber(57, 1), nullptr);
    ASSERT_NE(movie->memberByNumber(member::gameName(8), 1), nullptr);
    EXPECT_EQ(movie->memberByNumber(member::background, 1)->type, sym("bitmap"));
    ASSERT_EQ(movie->score.size(), static_cast<size_t>(kScoreRecordCount));
    // Score records keep the order and span ids of scoreTable.
    for (size_t i = 0; i < movie->score.size(); ++i) {
        EXPECT_EQ(movie->score[i]->id, scoreTable[i].spanId);
    }
    EXPECT_EQ(movie->markerFrame(Value::fromCString("game8")), layout::gameFrame(8));
    EXPECT_EQ(movie->markerFrame(Value::fromCString("step_over")), layout::stepOverFrame);
    EXPECT_EQ(movie->stageWidth, 240);
    EXPECT_EQ(movie->tempo, 30);
    EXPECT_EQ(movie->lastFrame, 449);
    EXPECT_EQ(movie->expectedMediaSize, 537508);
    EXPECT_EQ(movie->mediaSize, 537508);
    EXPECT_FALSE(movie->closeRequested());
}

TEST_F(CompiledMovieTest, RegistersItsSymbolsAheadOfTheNamesMadeAtRunTime) {
    const char* names[8] = {"timeleft",    "oldtimeleft", "psound", "genquestion",
                            "clearmemory", "rotationdir", "ro",     "orilocv"};
    // The movie's names take the consecutive ids 365 to 372.
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(symbolTable.symbolId(String(names[i])), 365 + i);
    // A name first seen here gets the next id, 373. "TIMELEFT" finding 365 shows that the lookup
    // ignores case.
    EXPECT_EQ(movie->symbolFor(String("aNameOfTheScripts")), 373);
    EXPECT_EQ(movie->symbolFor(String("TIMELEFT")), 365);
}

TEST_F(CompiledMovieTest, HasItsMovieHandlersBeforeTheFirstTick) {
    EXPECT_EQ(movie->currentFrame, 0);
    // Each of these symbol ids must already map to member 3 of cast 1 while currentFrame is still
    // 0.
    for (int32_t symbol : {184, 185, 367, 368, 369}) {
        Value handler;
        movie->handlerTable.getProp(handler, symbol);
        EXPECT_TRUE(handler.sameObject(movie->memberAt(3, 1))) << symbol;
    }
}

TEST_F(CompiledMovieTest, AssignsEveryConstantOnce) {
    EXPECT_EQ(movieConstants[32]->toInteger(), 1);
    EXPECT_EQ(movieConstants[68]->toInteger(), 10000);
    EXPECT_EQ(movieConstants[15]->toInteger(), 409);
    EXPECT_EQ(movieConstants[22].as<String>()->view(), "velmar1");
    EXPECT_EQ(movieConstants[43].as<String>()->view(), "\r");
    EXPECT_EQ(movieConstants[17].as<String>()->view(), "");
    EXPECT_EQ(movieConstants[20].ilk(), sym("symbol"));
    EXPECT_EQ(movieConstants[30].ilk(), sym("symbol"));
    EXPECT_TRUE(movieConstants[18].isVoid());
    // Counts the non-void entries. 88 constants are set, and the rest, such as index 18, stay
    // void.
    int32_t assigned = 0;
    for (const Value& v : movieConstants)
        assigned += !v.isVoid();
    EXPECT_EQ(assigned, 88);
}

TEST_F(CompiledMovieTest, AnswersVoidFromItsTwoHooks) {
    // Starts from 5 so the check proves that the hook wrote void rather than leaving the value
    // alone.
    Value result = Value::fromInteger(5);
    movie->clearGlobals(result);
    EXPECT_TRUE(result.isVoid());
    result = Value::fromInteger(5);
    movie->emptyHook(result);
    EXPECT_TRUE(result.isVoid());
}

// Reads a colour property as packed RGB, or returns -1 when the property is not a color.
int32_t colourProp(Member* member, int32_t id) {
    Value colour;
    member->getProp(colour, id);
    return colour.ilk() == sym("color") ? colour.as<Color>()->toRgbInt() : -1;
}

TEST_F(CompiledMovieTest, GivesEachMemberTheColoursAndLoopOfItsRow) {
    for (const CastRecord& r : castTable) {
        SCOPED_TRACE(r.memberNum);
        Member* m = movie->memberByNumber(r.memberNum, 1);
        ASSERT_NE(m, nullptr);
        // Only field and text rows carry colours, and only sound rows carry a loop. Other kinds
        // are only required to exist.
        if (r.kind == MemberKind::field || r.kind == MemberKind::text) {
            EXPECT_EQ(colourProp(m, sym("color")), r.color);
            EXPECT_EQ(colourProp(m, sym("bgColor")), r.bgColor);
        } else if (r.kind == MemberKind::sound) {
            Value loop;
            m->getProp(loop, sym("loop"));
            EXPECT_EQ(loop->toInteger(), r.loop);
        }
    }
}

TEST_F(CompiledMovieTest, DrawsAFieldInItsTextColourOnItsBackground) {
    // "Time_Left": black on white.
    Member* field = movie->memberByNumber(55, 1);
    // The text is set first so the image has something to draw in the text colour.
    ASSERT_TRUE(field->setProp(sym("text"), Value::fromCString("88")));
    Value image;
    field->getProp(image, sym("image"));
    const Value pixels = intImageOf(image);
    ASSERT_EQ(pixels.ilk(), sym("intImage"));
    const IntImage* picture = pixels.as<IntImage>();
    int32_t background = 0, text = 0;
    for (int32_t y = 0; y < picture->height; ++y) {
        for (int32_t x = 0; x < picture->width; ++x) {
            // Masks off the top byte so that only RGB is compared with pure white and pure black.
            const uint32_t rgb = getRawPixel(picture, x, y) & 0xFFFFFFu;
            background += rgb == 0xFFFFFFu;
            text += rgb == 0x000000u;
        }
    }
    EXPECT_EQ(getRawPixel(picture, 0, 0) & 0xFFFFFFu, 0xFFFFFFu);
    // A white corner, white over half the area and at least one black pixel show black text on a
    // white background.
    EXPECT_GT(background, picture->width * picture->height / 2);
    EXPECT_GT(text, 0);
}

TEST_F(CompiledMovieTest, LoadsEveryMemberFromTheMediaFile) {
    for (const CastRecord& r : castTable) {
        // Sounds load with the engine's sound member.
        if (r.kind == MemberKind::script || r.kind == MemberKind::sound) continue;
        Member* m = movie->memberByNumber(r.memberNum, 1);
        ASSERT_NE(m, nullptr) << r.memberNum;
        // load must succeed for every bitmap, text and field member.
        EXPECT_TRUE(m->load()) << r.memberNum;
    }
}

}  // namespace
