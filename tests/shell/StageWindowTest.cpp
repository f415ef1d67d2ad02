/*
 * Checks that StageWindow carries the movie's stage image to a display. It clips a present to both
 * the stage and the display, places a rotated stage's rect where the rotation puts it, and passes
 * on the frame engine's own present and a close request. The fixture builds a window over a
 * headless display and event source and makes it the movie's window.
 */
#include "shell/StageWindow.h"

#include <gtest/gtest.h>

#include <memory>

#include "imaging/IntImage.h"
#include "platform/EventSource.h"
#include "platform/HeadlessDisplay.h"
#include "tests/engine/TestMovie.h"
#include "tests/support/CountingDisplay.h"
#include "values/Rect.h"

namespace {

// The movie's presents reach the headless display through the window.
class StageWindowTest : public MovieTest {
  protected:
    void SetUp() override {
        MovieTest::SetUp();
        attachWindow();
    }

    void attachWindow() {
        window = std::make_unique<StageWindow>(*movie, display, events);
        movie->setWindow(window.get());
    }

    void TearDown() override {
        // The window dies with the fixture, so the movie is pointed back at its recorder before
        // the base teardown runs.
        movie->setWindow(&movie->recorder);
        MovieTest::TearDown();
    }

    // Fills the stage image with one 5-6-5 value, as a script's drawing
    // would, without a frame's render.
    void fillStage(uint16_t value) {
        IntImage* stage = movie->stage();
        for (int32_t y = 0; y < stage->height; ++y) {
            for (int32_t x = 0; x < stage->width; ++x)
                setRawPixel(stage, x, y, value);
        }
    }

    int32_t pixelsOf(uint16_t value) const {
        int32_t n = 0;
        // The scan covers 240 columns by 320 rows, the display's area in these tests.
        for (int32_t y = 0; y < 320; ++y) {
            for (int32_t x = 0; x < 240; ++x)
                n += display.pixel(x, y) == value;
        }
        return n;
    }

    platform::HeadlessDisplay display;
    platform::HeadlessEventSource events;
    std::unique_ptr<StageWindow> window;
};

TEST_F(StageWindowTest, APresentBeyondTheStageIsClippedToTheStageAndTheDisplay) {
    fillStage(0x1234);
    // The rect reaches past every side, so a count of exactly 240*320 shows the whole stage was
    // drawn and nothing outside it.
    window->presentStage(Rect(-50, -50, 1000, 2000));
    EXPECT_EQ(pixelsOf(0x1234), 240 * 320);

    // Wholly outside: nothing is drawn.
    platform::CountingDisplay other;
    StageWindow outside(*movie, other, events);
    outside.presentStage(Rect(300, 400, 500, 600));
    outside.presentStage(Rect(-20, 0, -1, 10));
    // A zero beginDraw count means the window returned before drawing for both rects.
    EXPECT_EQ(other.beginDrawCount(), 0);
}

TEST_F(StageWindowTest, APresentedStageRectShowsWhereTheRotationPutsIt) {
    endMovie();
    movie = new TestMovie(3);
    movie->rotation = 90;
    movie->load();
    attachWindow();
    // A 90-degree rotation swaps the stage's sides, so it is 320 wide.
    ASSERT_EQ(movie->stage()->width, 320);
    fillStage(0x0F0F);
    // Stage rect (0, 0, 10, 20) shows as display rect (0, 310, 20, 320).
    window->presentStage(Rect(0, 0, 10, 20));
    // A 10-by-20 stage rect turns into a 20-by-10 display rect: 200 pixels.
    EXPECT_EQ(pixelsOf(0x0F0F), 200);
    EXPECT_EQ(display.pixel(0, 310), 0x0F0Fu);
    EXPECT_EQ(display.pixel(19, 319), 0x0F0Fu);
    // Column 20 is just past the rotated rect's right edge.
    EXPECT_EQ(display.pixel(20, 319), 0u);
}

TEST_F(StageWindowTest, TheFrameEnginesPresentReachesTheDisplayAndACloseRequestTheQueue) {
    movie->bgColor = 0xFF0000;
    nextFrame();  // the first frame renders and presents the whole stage
    // The 24-bit 0xFF0000 comes out as 0xF800 in 5-6-5.
    EXPECT_EQ(pixelsOf(0xF800), 240 * 320);

    movie->requestClose();
    platform::WindowMessage message;
    ASSERT_TRUE(events.nextMessage(message));
    EXPECT_EQ(message.kind, platform::MessageKind::kClose);
    // The close request queues exactly one message.
    EXPECT_FALSE(events.nextMessage(message));
}

}  // namespace
