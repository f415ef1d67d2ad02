/*
 * Drives a Movie's stylus, key and rollover input, and its mapping between display and stage under
 * rotation, and checks who hears each event and in what order. The MovieInputTest fixture points
 * the global hostSystem at its own HostSystem. Tests write mouseX, mouseY and keyCode there before
 * calling handleInput or checkRollover. Every recording handler appends "who.event" to one shared
 * trace and returns the flag stored under its name in handles, so a test decides which receivers
 * claim an event and then reads the delivery order back.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/IntSprite.h"
#include "engine/Movie.h"
#include "host/HostSystem.h"
#include "platform/DebuggerOutput.h"
#include "tests/engine/TestMovie.h"
#include "values/List.h"
#include "values/String.h"
#include "values/SymbolTable.h"

namespace {

using Lines = std::vector<std::string>;

// The event-mask bits that make a sprite a target for presses; spriteAt is asked with this mask.
constexpr int32_t kMouseEvents =
    event_bit::kMouseDown | event_bit::kMouseUp | event_bit::kMouseUpOutside;
// Rollover bits alone: a sprite whose mask holds only these lets presses pass through it, as
// sprite 4 does in the first test.
constexpr int32_t kRolloverEvents =
    event_bit::kMouseEnter | event_bit::kMouseLeave | event_bit::kMouseWithin;

// Every name a recording handler is installed under, both for the movie script in SetUp and for
// each instance in recordingInstance.
const char* const kInputEvents[] = {"mouseDown",  "mouseUp",     "mouseUpOutside", "mouseEnter",
                                    "mouseLeave", "mouseWithin", "keyDown",        "keyUp"};

// Sprites, a frame script and a movie script that write "who.event" into a
// trace for every input event they are sent; the stylus and the keys are
// the host services' fields, as the window procedure leaves them.
class MovieInputTest : public MovieTest {
  protected:
    // The base SetUp runs first because the movie must exist before handlers go on it; the movie
    // script then records every input event plus stopMovie.
    void SetUp() override {
        MovieTest::SetUp();
        // handleInput and checkRollover read the stylus and key from this global, so it must point
        // at the member the helpers write to.
        hostSystem = &host;
        for (const char* event : kInputEvents)
            movie->onMovieHandler(id(event), record("movie", event));
        movie->onMovieHandler(sym("stopMovie"), record("movie", "stopMovie"));
    }

    // host is a member that dies with the fixture, so the global is cleared before the base
    // teardown ends the movie.
    void TearDown() override {
        hostSystem = nullptr;
        MovieTest::TearDown();
    }

    // The lookup answers 0 for a name that is not registered.
    static int32_t id(const char* name) { return symbolTable.symbolId(String(name)); }

    // handles is read when the handler runs, not when it is made, so a test may change a
    // receiver's answer between events. operator[] inserts false for a name never set.
    TestScript::Handler record(const std::string& who, const std::string& event) {
        return [this, who, event](Args) {
            trace.push_back(who + "." + event);
            return handles[who];
        };
    }

    // The mask passed in is the one spriteAt checks; handlers for every input event are installed
    // whatever the mask says, so the mask alone decides delivery.
    Value recordingInstance(const std::string& who, int32_t mask) {
        Value instance = Value::adoptObject(new TestScript(mask));
        for (const char* event : kInputEvents)
            scriptOf(instance).handlers[id(event)] = record(who, event);
        return instance;
    }

    // A box sprite over the stage rect whose one behaviour wants the mask's events.
    BoxSprite* addSprite(int32_t channel, const Rect& r,
                         int32_t mask = kMouseEvents | kRolloverEvents) {
        // Behaviour keys start at 100 so they stay clear of the frame script's 99; channel 3 gives
        // span 103 and the name "s3".
        const int32_t spanId = 100 + channel;
        const std::string who = "s" + std::to_string(channel);
        // The factory builds a fresh recording instance each time the movie asks for this span's
        // behaviours.
        movie->behaviors[spanId] = [this, who, mask](int32_t) {
            return std::vector<Value>{recordingInstance(who, mask)};
        };
        movie->addScoreSpan(spanId, 1, 3, channel, nullptr, 0);
        // The box takes the rect's size and sits at its top-left, so Rect(10, 10, 50, 50) becomes
        // a 40 by 40 box at (10, 10).
        auto* box = new BoxSprite(movie, movie->score.back(), r.width(), r.height());
        box->locH = r.left;
        box->locV = r.top;
        // New sprites claim their events, so by default a press stops at the sprite and goes no
        // further.
        handles[who] = true;
        movie->place(Value::adoptObject(box));
        return box;
    }

    // The frame script, in channel 0 (its event mask is never asked).
    void addFrameScript(bool handlesEvents) {
        // Mask 0: the frame script is reached through its channel, not through spriteAt.
        movie->behaviors[99] = [this](int32_t) {
            return std::vector<Value>{recordingInstance("fs", 0)};
        };
        movie->addScoreSpan(99, 1, 3, 0, nullptr, 0);
        // Channel 0 holds a plain IntSprite built on the frame script's span, which score.back()
        // returns right after addScoreSpan.
        movie->channels[0] = Value::adoptObject(new IntSprite(movie, movie->score.back()));
        handles["fs"] = handlesEvents;
    }

    // Returns whether some receiver claimed the event; false when none did or when the code sends
    // nothing.
    bool stylus(int32_t code, int32_t x, int32_t y) {
        host.mouseX = x;
        host.mouseY = y;
        return movie->handleInput(code);
    }

    // The trace is cleared first, so the result holds only this press and its release.
    Lines tap(int32_t downX, int32_t downY, int32_t upX, int32_t upY) {
        trace.clear();
        stylus(input_code::kStylusDown, downX, downY);
        stylus(input_code::kStylusUp, upX, upY);
        return trace;
    }

    bool key(int32_t code, uint8_t keyCode) {
        host.keyCode = keyCode;
        return movie->handleInput(code);
    }

    // No input code is involved: the position is set and checkRollover is called directly, as the
    // tick would call it.
    Lines rollover(int32_t x, int32_t y) {
        trace.clear();
        host.mouseX = x;
        host.mouseY = y;
        movie->checkRollover();
        return trace;
    }

    // The fields are written directly by the helpers; the constructor arguments are not used by
    // these tests.
    HostSystem host{nullptr, nullptr};
    Lines trace;
    // The movie script claims events unless a case says otherwise; sprites and the frame script
    // get their entries when they are added.
    std::map<std::string, bool> handles{{"movie", true}};
};

// Sprite 3 is added after sprite 2 and overlaps it from (30, 30) to (50, 50), so (40, 40) goes to
// 3 as the later, upper sprite.
TEST_F(MovieInputTest, PressesGoToTheTopmostSpriteThatWantsMouseEvents) {
    addSprite(2, Rect(10, 10, 50, 50));
    addSprite(3, Rect(30, 30, 70, 70));
    // On top of both, but it wants no mouse event: presses pass through it.
    addSprite(4, Rect(0, 0, 100, 100), kRolloverEvents);
    addSprite(5, Rect(200, 200, 220, 220));
    movie->setChannelVisible(5, false);

    EXPECT_EQ(tap(20, 20, 20, 20), (Lines{"s2.mouseDown", "s2.mouseUp"}));
    EXPECT_EQ(tap(40, 40, 40, 40), (Lines{"s3.mouseDown", "s3.mouseUp"}));
    // Edges are inside; one pixel beyond is not.
    EXPECT_EQ(tap(70, 70, 70, 70), (Lines{"s3.mouseDown", "s3.mouseUp"}));
    // (71, 71) lies outside sprite 3's right and bottom edge at 70 and inside sprite 4 only, which
    // wants no press, so the movie script hears it.
    EXPECT_EQ(tap(71, 71, 71, 71), (Lines{"movie.mouseDown", "movie.mouseUp"}));
    // An invisible channel is not hit.
    EXPECT_EQ(tap(210, 210, 210, 210), (Lines{"movie.mouseDown", "movie.mouseUp"}));
    // With false as the last argument spriteAt still finds the hidden channel 5 that a real press
    // skipped.
    EXPECT_EQ(movie->spriteAt(210, 210, kMouseEvents, false), 5);
    // With mask 0 the topmost sprite, 4, is found even though it wants no mouse event.
    EXPECT_EQ(movie->spriteAt(40, 40, 0, true), 4);
}

// Each case shows that the chain stops at the first receiver returning true; when all three
// decline, everyone hears the press and handleInput reports false.
TEST_F(MovieInputTest, UnhandledPressesFallBackToTheFrameScriptThenTheMovieScript) {
    struct Case {
        bool spriteHandles;
        bool frameScriptHandles;
        bool movieHandles;
        Lines down;
        bool handled;
    };
    const Case cases[] = {
        {true, true, true, {"s2.mouseDown"}, true},
        {false, true, true, {"s2.mouseDown", "fs.mouseDown"}, true},
        {false, false, true, {"s2.mouseDown", "fs.mouseDown", "movie.mouseDown"}, true},
        {false, false, false, {"s2.mouseDown", "fs.mouseDown", "movie.mouseDown"}, false},
    };
    addSprite(2, Rect(10, 10, 50, 50));
    addFrameScript(true);
    // The receivers stay the same across cases; only their answers in handles change.
    for (const Case& c : cases) {
        handles["s2"] = c.spriteHandles;
        handles["fs"] = c.frameScriptHandles;
        handles["movie"] = c.movieHandles;
        trace.clear();
        EXPECT_EQ(stylus(input_code::kStylusDown, 20, 20), c.handled);
        EXPECT_EQ(trace, c.down);
    }
}

// The frame script declines, so releases off any sprite also reach the movie script.
TEST_F(MovieInputTest, AReleaseReachesASpriteOnlyAfterAPressThatHitOne) {
    addSprite(2, Rect(10, 10, 50, 50));
    addSprite(3, Rect(100, 100, 150, 150));
    addFrameScript(false);

    // Dragged off A onto B: A hears it left, B gets the release.
    EXPECT_EQ(tap(20, 20, 120, 120), (Lines{"s2.mouseDown", "s2.mouseUpOutside", "s3.mouseUp"}));
    // The press on sprite 2 set mouseDownSprite to 2, and it still reads 2 after the release.
    EXPECT_EQ(movie->mouseDownSprite, 2);  // the release does not clear it
    // Dragged off A onto empty stage.
    EXPECT_EQ(tap(20, 20, 200, 10),
              (Lines{"s2.mouseDown", "s2.mouseUpOutside", "fs.mouseUp", "movie.mouseUp"}));
    // Pressed on empty stage, released over a sprite: the sprite gets nothing.
    EXPECT_EQ(tap(200, 10, 20, 20),
              (Lines{"fs.mouseDown", "movie.mouseDown", "fs.mouseUp", "movie.mouseUp"}));
    // A press that hits no sprite sets it to 0, which is why the later release over sprite 2 went
    // to the scripts.
    EXPECT_EQ(movie->mouseDownSprite, 0);
    // Pressed and released on A: mouseUp only.
    EXPECT_EQ(tap(20, 20, 30, 30), (Lines{"s2.mouseDown", "s2.mouseUp"}));
}

// The press handler empties channel 2 and drops its sprite from the draw order, so the release
// finds no pressed sprite; no frame script exists, so only the movie script hears it.
TEST_F(MovieInputTest, ASpriteEndedByItsPressHandlerGetsNoRelease) {
    addSprite(2, Rect(10, 10, 50, 50));
    // Replaces the recording mouseDown of the instance at elementAt(1), which is why no
    // "s2.mouseDown" appears in the trace.
    scriptOf(movie->channelSprite(2)->scriptInstanceList.as<List>()->elementAt(1))
        .handlers[sym("mouseDown")] = [this](Args) {
        movie->drawOrder.remove(movie->channelSprite(2));
        movie->channels[2].makeVoid();
        return true;
    };
    EXPECT_EQ(tap(20, 20, 20, 20), (Lines{"movie.mouseUp"}));
}

// The frame script declines at first, so each key goes on to the movie script; once it claims keys
// the chain stops at it.
TEST_F(MovieInputTest, KeysGoToTheFrameScriptThenTheMovieScript) {
    addSprite(2, Rect(0, 0, 240, 320));  // sprites never hear keys
    addFrameScript(false);
    trace.clear();
    EXPECT_TRUE(key(input_code::kKeyDown, 49));
    EXPECT_TRUE(key(input_code::kKeyUp, 49));
    EXPECT_EQ(trace, (Lines{"fs.keyDown", "movie.keyDown", "fs.keyUp", "movie.keyUp"}));

    handles["fs"] = true;
    trace.clear();
    EXPECT_TRUE(key(input_code::kKeyDown, 49));
    EXPECT_EQ(trace, (Lines{"fs.keyDown"}));
}

// Each case starts from a fresh movie so exitLock, startMovieSent and the close count do not carry
// over from the case before.
TEST_F(MovieInputTest, TheExitKeysEndTheMovieUnlessExitLockIsSet) {
    struct Case {
        uint8_t keyCode;
        uint8_t exitLock;
        uint8_t started;
        int32_t code;
        Lines trace;
        int32_t closeRequests;
    };
    // Only a lock of 1 lets the listed exit codes reach the scripts as ordinary keys, and code 194
    // is never treated as one.
    const Case cases[] = {
        {195, 0, 1, input_code::kKeyDown, {"movie.stopMovie"}, 1},
        {193, 0, 1, input_code::kKeyDown, {"movie.stopMovie"}, 1},
        {193, 0, 1, input_code::kKeyUp, {"movie.stopMovie"}, 1},
        // Before startMovie there is nothing to stop: the window only closes.
        {193, 0, 0, input_code::kKeyDown, {}, 1},
        {195, 0, 0, input_code::kKeyUp, {}, 1},
        {195, 1, 1, input_code::kKeyDown, {"fs.keyDown", "movie.keyDown"}, 0},
        {193, 1, 1, input_code::kKeyUp, {"fs.keyUp", "movie.keyUp"}, 0},
        {194, 0, 1, input_code::kKeyDown, {"fs.keyDown", "movie.keyDown"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << int{c.keyCode} << " lock " << int{c.exitLock}
                                        << " started " << int{c.started});
        endMovie();
        // The fixture's own SetUp is not run again here, so its handler registrations are repeated
        // by hand.
        MovieTest::SetUp();
        for (const char* event : kInputEvents)
            movie->onMovieHandler(id(event), record("movie", event));
        movie->onMovieHandler(sym("stopMovie"), record("movie", "stopMovie"));
        addFrameScript(false);
        movie->exitLock = c.exitLock;
        movie->startMovieSent = c.started;
        trace.clear();
        // Every case reports the key handled, whether it ended the movie or went to the scripts.
        EXPECT_TRUE(key(c.code, c.keyCode));
        EXPECT_EQ(trace, c.trace);
        EXPECT_EQ(movie->recorder.closeRequests, c.closeRequests);
        EXPECT_EQ(movie->closeRequested(), c.closeRequests != 0);
    }
    // The key's down and up both end the movie; stopMovie runs once.
    trace.clear();
    movie->exitLock = 0;
    EXPECT_TRUE(key(input_code::kKeyDown, 193));
    EXPECT_TRUE(key(input_code::kKeyUp, 193));
    EXPECT_EQ(trace, (Lines{"movie.stopMovie"}));
}

// The frame script would claim anything, yet a move and the codes 128 and 0 return false and call
// no handler.
TEST_F(MovieInputTest, MovesAndUnknownCodesSendNothing) {
    addSprite(2, Rect(10, 10, 50, 50));
    addFrameScript(true);
    trace.clear();
    EXPECT_FALSE(stylus(input_code::kStylusMove, 20, 20));
    EXPECT_FALSE(movie->handleInput(128));
    EXPECT_FALSE(movie->handleInput(0));
    EXPECT_TRUE(trace.empty());
}

// Sprite 4 wants presses but no rollover, so entering it counts as leaving sprite 3 with nothing
// entered.
TEST_F(MovieInputTest, RolloverEntersStaysWithinAndLeaves) {
    addSprite(2, Rect(10, 10, 50, 50));
    addSprite(3, Rect(100, 100, 150, 150));
    addSprite(4, Rect(0, 200, 100, 300), kMouseEvents);  // not a rollover sprite
    addFrameScript(true);

    EXPECT_EQ(rollover(20, 20), (Lines{"s2.mouseEnter"}));
    EXPECT_EQ(rollover(25, 25), (Lines{"s2.mouseWithin"}));
    // Moving straight from one sprite to another sends the old sprite's leave before the new one's
    // enter.
    EXPECT_EQ(rollover(120, 120), (Lines{"s2.mouseLeave", "s3.mouseEnter"}));
    EXPECT_EQ(rollover(50, 250), (Lines{"s3.mouseLeave"}));
    EXPECT_EQ(movie->rolloverSprite, 0);
    // Staying over no rollover sprite sends nothing, not a second leave.
    EXPECT_EQ(rollover(50, 250), Lines{});
}

// The first 16 ms tick runs before the trace is cleared. After that, 16 ms reaches the period and
// sends one within; 10 ms does not; 6 more makes 16 and sends the second.
TEST_F(MovieInputTest, TheTickChecksRolloverAtItsPeriodWithTheLastPosition) {
    addSprite(2, Rect(10, 10, 50, 50));
    host.mouseX = 20;
    host.mouseY = 20;
    stylus(input_code::kStylusUp, 20, 20);  // the stylus is lifted; its position stays
    movie->rolloverPeriod = 1;              // a tick: 16 ms
    tickAfter(16);
    trace.clear();
    tickAfter(16);
    tickAfter(10);
    tickAfter(6);
    EXPECT_EQ(trace, (Lines{"s2.mouseWithin", "s2.mouseWithin"}));
}

// The display is 240 by 320, so x -50 is held at 0 and y 100000 at 319; the tap at (-5, 99999)
// lands on the sprite covering the bottom-left corner.
TEST_F(MovieInputTest, StylusPositionsOutsideTheDisplayAreHeldAtItsEdge) {
    addSprite(2, Rect(0, 300, 20, 319));
    host.mouseX = -50;
    host.mouseY = 100000;
    EXPECT_EQ(movie->mouseH(), 0);
    EXPECT_EQ(movie->mouseV(), 319);
    EXPECT_EQ(tap(-5, 99999, -5, 99999), (Lines{"s2.mouseDown", "s2.mouseUp"}));
    // At 90 degrees the clamped display point (0, 319) maps to stage (320 - 319, 0), which is (1,
    // 0).
    movie->rotation = 90;
    EXPECT_EQ(movie->mouseH(), 1);  // display (0, 319)
    EXPECT_EQ(movie->mouseV(), 0);
}

// The rect passes to the window unchanged; the recorder keeps every rect it was handed.
TEST_F(MovieInputTest, PaintHandsTheDisplayRectToTheWindow) {
    movie->paint(Rect(1, 2, 3, 4));
    EXPECT_EQ(movie->recorder.painted, std::vector<Rect>{Rect(1, 2, 3, 4)});
}

// ---- The rotation mapping -----------------------------------------------------------------------

class RotationMappingTest : public MovieTest {};

// At 90, stage x is 320 minus display y and stage y is display x; at -90, stage x is display y and
// stage y is 240 minus display x. Any other rotation, 45 included, leaves points and rects
// unchanged.
TEST_F(RotationMappingTest, MapsPointsAndRectsOfA240By320Display) {
    struct Case {
        int32_t rotation;
        Point display;
        Point stage;
        Rect stageRect;
        Rect displayRect;
    };
    const Case cases[] = {
        {90, Point(0, 0), Point(320, 0), Rect(0, 0, 10, 20), Rect(0, 310, 20, 320)},
        {90, Point(239, 319), Point(1, 239), Rect(310, 220, 320, 240), Rect(220, 0, 240, 10)},
        {-90, Point(0, 0), Point(0, 240), Rect(0, 0, 10, 20), Rect(220, 0, 240, 10)},
        {-90, Point(239, 319), Point(319, 1), Rect(310, 220, 320, 240), Rect(0, 310, 20, 320)},
        {0, Point(5, 7), Point(5, 7), Rect(1, 2, 3, 4), Rect(1, 2, 3, 4)},
        {45, Point(5, 7), Point(5, 7), Rect(1, 2, 3, 4), Rect(1, 2, 3, 4)},
    };
    // The cases' numbers assume this display size.
    ASSERT_EQ(movie->screenWidth(), 240);
    ASSERT_EQ(movie->screenHeight(), 320);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        movie->rotation = c.rotation;
        const Point stage = movie->displayToStagePoint(c.display);
        EXPECT_EQ(stage.x, c.stage.x);
        EXPECT_EQ(stage.y, c.stage.y);
        EXPECT_EQ(movie->stageToDisplayRect(c.stageRect), c.displayRect);
    }
}

// Every pixel of a small stage: the display rects of the stage's pixels
// tile the display once, and the point mapping takes each display rect's
// corners back onto its stage rect's corners.
TEST_F(RotationMappingTest, DisplayAndStageMapBackOntoEachOtherForEveryPixel) {
    // A 6 by 8 display keeps the every-pixel sweep small.
    movie->services().screenWidth = 6;
    movie->services().screenHeight = 8;
    const int32_t screenWidth = movie->screenWidth();
    const int32_t screenHeight = movie->screenHeight();
    for (const int32_t rotation : {0, 90, -90}) {
        SCOPED_TRACE(rotation);
        movie->rotation = rotation;
        const bool turned = rotation != 0;
        // A turned display shows a stage with width and height swapped, 8 by 6 here.
        const int32_t stageWidth = turned ? screenHeight : screenWidth;
        const int32_t stageHeight = turned ? screenWidth : screenHeight;
        std::vector<int> covered(static_cast<std::size_t>(screenWidth * screenHeight), 0);
        for (int32_t y = 0; y < stageHeight; ++y) {
            for (int32_t x = 0; x < stageWidth; ++x) {
                const Rect pixel(x, y, x + 1, y + 1);
                const Rect shown = movie->stageToDisplayRect(pixel);
                ASSERT_EQ(shown.width(), 1);
                ASSERT_EQ(shown.height(), 1);
                ASSERT_TRUE(shown.left >= 0 && shown.left < screenWidth && shown.top >= 0 &&
                            shown.top < screenHeight);
                // Counts how often each display pixel is produced; the final check wants every
                // count to be exactly 1.
                ++covered[static_cast<std::size_t>(shown.top * screenWidth + shown.left)];
                std::vector<std::pair<int32_t, int32_t>> back;
                for (const auto& [cx, cy] : {std::pair{shown.left, shown.top},
                                             {shown.right, shown.top},
                                             {shown.left, shown.bottom},
                                             {shown.right, shown.bottom}}) {
                    const Point p = movie->displayToStagePoint(Point(cx, cy));
                    back.emplace_back(p.x, p.y);
                }
                // Rotation reorders the corners, so both sides are compared sorted.
                std::sort(back.begin(), back.end());
                const std::vector<std::pair<int32_t, int32_t>> corners{
                    {x, y}, {x, y + 1}, {x + 1, y}, {x + 1, y + 1}};
                EXPECT_EQ(back, corners) << x << "," << y;
            }
        }
        EXPECT_EQ(covered, std::vector<int>(covered.size(), 1));
    }
}

}  // namespace
