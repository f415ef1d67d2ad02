/*
 * Checks StagePresenter::presentStage. It copies a rectangle of a stage image onto a display's
 * frame buffer turned by 0, 90 or -90 degrees, and converts pixels when the stage and display
 * formats differ. Stage fills an image so that each pixel's value tells its position. expectShown
 * walks every display pixel, maps it back through shownStagePoint and compares it with the
 * expected value. CountingDisplay counts beginDraw calls, to show when drawing is skipped or done
 * without it. setOemInfo selects the fixed-frame-buffer device, and TearDown clears it.
 */
#include "shell/StagePresenter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "imaging/IntImage.h"
#include "imaging/PixelRows.h"
#include "platform/DebuggerOutput.h"
#include "platform/HeadlessDisplay.h"
#include "platform/SystemParameters.h"
#include "tests/support/CountingDisplay.h"
#include "values/Rect.h"

namespace {

using platform::CountingDisplay;
using platform::DisplayProperties;
using platform::HeadlessDisplay;

// Direct-colour flags: with the 565 bit a 16-bit display is 5-6-5; without it, 5-5-5, as the
// conversion cases show.
constexpr uint32_t k565 = platform::kDisplayDirect | platform::kDisplayDirect565;
constexpr uint32_t kDirect = platform::kDisplayDirect;

// A stage whose every pixel differs from the others and from 0, so a pixel
// of the display tells which stage pixel it shows.
struct Stage {
    // Tests pass 32 for a 32-bit stage or -16 for a 16-bit one.
    Stage(int32_t width, int32_t height, int32_t depth)
        : image(newImage(width, height, depth, 0, 0, Value())) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x)
                setRawPixel(image, x, y, valueAt(x, y));
        }
    }
    ~Stage() { Value::adoptObject(image); }

    uint32_t valueAt(int32_t x, int32_t y) const {
        // The row-major index plus one, so no pixel is 0, the value of untouched display pixels.
        // At 32 bits the index times 0x010203 spreads over the colour bytes under an opaque alpha:
        // pixel (1, 0) of a 6-wide stage is 2, giving 0xFF020406. Large 16-bit stages pass 0xFFFF,
        // so their tests compare only the low 16 bits.
        const auto v = static_cast<uint32_t>(y * image->width + x + 1);
        return image->bitsPerPixel == 32 ? 0xFF000000u | v * 0x010203u : v;
    }

    IntImage* image;
};

// The stage point a display pixel shows, by rotation on a display of w x h.
std::pair<int32_t, int32_t> shownStagePoint(int32_t x, int32_t y, int32_t rotation, int32_t w,
                                            int32_t h) {
    // At 90, display pixel (x, y) shows stage pixel (h - 1 - y, x): on a 240 x 320 display, (0,
    // 319) shows stage (0, 0). At -90 it shows (y, w - 1 - x), so (239, 0) shows (0, 0).
    if (rotation == 90) return {h - 1 - y, x};
    if (rotation == -90) return {y, w - 1 - x};
    return {x, y};
}

class StagePresenterTest : public ::testing::Test {
  protected:
    void TearDown() override { platform::setOemInfo(""); }

    // Every display pixel inside rect shows its stage pixel, converted by
    // expected(); every pixel outside is untouched.
    template <typename Expected>
    void expectShown(const platform::Display& display, const Stage& stage, int32_t rotation,
                     const Rect& rect, Expected expected) {
        // Pixels outside rect must still be 0. ASSERT stops at the first wrong pixel instead of
        // reporting thousands.
        const DisplayProperties& p = display.properties();
        const auto w = static_cast<int32_t>(p.width);
        const auto h = static_cast<int32_t>(p.height);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const bool inside =
                    x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                const auto [sx, sy] = shownStagePoint(x, y, rotation, w, h);
                const uint32_t want = inside ? expected(stage.valueAt(sx, sy)) : 0;
                ASSERT_EQ(display.pixel(x, y), want) << "display pixel " << x << "," << y;
            }
        }
    }
};

// Small displays whose frame buffers lie in memory every way a device may
// lay them out, each presented in the three rotations and compared pixel by
// pixel with the mapping.
TEST_F(StagePresenterTest, CopiesUnchangedPixelsThroughAnyPitchesInEveryRotation) {
    struct Layout {
        const char* name;
        DisplayProperties properties;
    };
    // Fields are width, height, pitchX, pitchY, bits per pixel and format. Pitches are signed byte
    // steps: 'landscape panel' steps back 16 bytes (a column of 8 pixels) per x and forward 2 per
    // y. 'padded rows' leaves 8 bytes after each 12-byte row.
    const Layout layouts[] = {
        {"plain rows", {6, 8, 2, 12, 16, k565}},
        {"x pitch -2", {6, 8, -2, 12, 16, k565}},
        {"rows upwards", {6, 8, 2, -12, 16, k565}},
        {"y pitch -1 pixel", {6, 8, 16, -2, 16, k565}},
        {"landscape panel", {6, 8, -16, 2, 16, k565}},
        {"padded rows", {6, 8, 2, 20, 16, k565}},
        {"32 bits", {6, 8, 4, 24, 32, kDirect}},
        {"32 bits, y pitch -1 pixel", {6, 8, 32, -4, 32, kDirect}},
        {"32 bits, x pitch -4", {6, 8, -4, 24, 32, kDirect}},
    };
    for (const Layout& layout : layouts) {
        for (const int32_t rotation : {0, 90, -90}) {
            // That case drops the alpha byte, so it is checked among the conversions instead.
            if (rotation == 0 && layout.properties.bitsPerPixel == 32) continue;  // converted
            SCOPED_TRACE(std::string(layout.name) + ", rotation " + std::to_string(rotation));
            const bool turned = rotation != 0;
            const DisplayProperties& p = layout.properties;
            // The 16-bit stage matches the 5-6-5 layouts byte for byte.
            const int32_t depth = p.bitsPerPixel == 32 ? 32 : -16;
            // Turned, the stage is 8 x 6, so its rotation fills the 6 x 8 display.
            const Stage stage(turned ? 8 : 6, turned ? 6 : 8, depth);
            for (const Rect& rect : {Rect(0, 0, 6, 8), Rect(1, 2, 4, 7)}) {
                CountingDisplay display(p);
                StagePresenter presenter(display);
                presenter.presentStage(*stage.image, rect, rotation);
                expectShown(display, stage, rotation, rect,
                            [&](uint32_t v) { return p.bitsPerPixel == 32 ? v : v & 0xFFFF; });
                // Each present opens the frame buffer once, whatever the layout.
                EXPECT_EQ(display.beginDrawCount(), 1);
            }
        }
    }
}

// A frame buffer whose rows run upwards as the stage's do, at the same pitch,
// takes a whole area of whole rows as one block; anything less, and the
// bytes between its rows, must come out as row by row.
TEST_F(StagePresenterTest, AFrameBufferLaidOutAsTheStageTakesTheRowsItShows) {
    struct Case {
        const char* name;
        int32_t width;  // of the stage and the display
        DisplayProperties properties;
        Rect rect;
    };
    const Case cases[] = {
        {"whole rows", 6, {6, 8, 2, -12, 16, k565}, Rect(0, 0, 6, 8)},
        {"a band of whole rows", 6, {6, 8, 2, -12, 16, k565}, Rect(0, 3, 6, 6)},
        {"part of each row", 6, {6, 8, 2, -12, 16, k565}, Rect(1, 3, 6, 6)},
        {"padded rows", 5, {5, 8, 2, -12, 16, k565}, Rect(0, 0, 5, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Stage stage(c.width, 8, -16);
        // The stage's own row pitch must match the display's, so the two are laid out byte for
        // byte alike.
        ASSERT_EQ(stage.image->pitch, c.properties.pitchY);
        HeadlessDisplay display(c.properties);
        // The bytes that no pixel holds, between the rows, are marked.
        uint8_t* origin = display.beginDraw();
        for (int32_t y = 1; y < 8; ++y) {
            for (int32_t b = 2 * c.width; b < 12; ++b)
                origin[y * c.properties.pitchY + b] = 0xAB;
        }
        display.endDraw();
        StagePresenter(display).presentStage(*stage.image, c.rect, 0);
        expectShown(display, stage, 0, c.rect, [](uint32_t v) { return v; });
        origin = display.beginDraw();
        // The marks must survive, so the padded case was copied row by row and not as one block.
        for (int32_t y = 1; y < 8; ++y) {
            for (int32_t b = 2 * c.width; b < 12; ++b)
                ASSERT_EQ(origin[y * c.properties.pitchY + b], 0xAB) << "row " << y;
        }
        display.endDraw();
    }
}

// Each case names a stage corner and the display pixel it must land on, on a 240 x 320 display
// with 320 x 240 stages when turned.
TEST_F(StagePresenterTest, TheStagesCornersLandWhereTheRotationPutsThem) {
    struct Case {
        int32_t rotation;
        int32_t stageX, stageY;
        int32_t displayX, displayY;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},     {0, 239, 319, 239, 319}, {90, 0, 0, 0, 319},
        {90, 319, 0, 0, 0},  {90, 319, 239, 239, 0},  {-90, 0, 0, 239, 0},
        {-90, 0, 239, 0, 0}, {-90, 319, 239, 0, 319},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        const bool turned = c.rotation != 0;
        const Stage stage(turned ? 320 : 240, turned ? 240 : 320, -16);
        HeadlessDisplay display;
        StagePresenter(display).presentStage(*stage.image, Rect(0, 0, 240, 320), c.rotation);
        EXPECT_EQ(display.pixel(c.displayX, c.displayY),
                  stage.valueAt(c.stageX, c.stageY) & 0xFFFF);
    }
}

TEST_F(StagePresenterTest, RectsAreClippedToTheDisplayAndTheStage) {
    // A stage smaller than the display: only what it covers is copied, and
    // nothing is read outside it.
    const Stage small(4, 5, -16);
    for (const int32_t rotation : {0, 90, -90}) {
        SCOPED_TRACE(rotation);
        HeadlessDisplay display(DisplayProperties{6, 8, 2, 12, 16, k565});
        StagePresenter(display).presentStage(*small.image, Rect(-100, -100, 100, 100), rotation);
        // At 0 the 4 x 5 stage covers the top-left 4 x 5 pixels. At 90 it covers columns 0 to 4 of
        // rows 4 to 7, since its (0, 0) lands at (0, 7). At -90 it covers columns 1 to 5 of rows 0
        // to 3.
        const Rect covered = rotation == 0    ? Rect(0, 0, 4, 5)
                             : rotation == 90 ? Rect(0, 4, 5, 8)
                                              : Rect(1, 0, 6, 4);
        expectShown(display, small, rotation, covered, [](uint32_t v) { return v; });
    }

    // Nothing to copy: no drawing begins.
    const Stage stage(6, 8, -16);
    // Zero-width, zero-height and inverted rects, and rects wholly off the 6 x 8 display, end
    // before any beginDraw.
    for (const Rect& rect : {Rect(2, 2, 2, 5), Rect(2, 5, 4, 5), Rect(4, 4, 2, 2),
                             Rect(6, 0, 10, 8), Rect(-5, -5, 0, 0)}) {
        CountingDisplay display(DisplayProperties{6, 8, 2, 12, 16, k565});
        StagePresenter(display).presentStage(*stage.image, rect, 0);
        EXPECT_EQ(display.beginDrawCount(), 0) << rect.left << "," << rect.top;
    }
}

TEST_F(StagePresenterTest, TheFixedFrameBufferDeviceIsWrittenWithoutBeginDraw) {
    // With the OEM text naming kFixedFrameBufferDevice, the kFixedFrameBufferScreen layout is
    // written without beginDraw in all three rotations.
    platform::setOemInfo(std::string(StagePresenter::kFixedFrameBufferDevice));
    for (const int32_t rotation : {0, 90, -90}) {
        SCOPED_TRACE(rotation);
        const bool turned = rotation != 0;
        const Stage stage(turned ? 320 : 240, turned ? 240 : 320, -16);
        CountingDisplay display(platform::kFixedFrameBufferScreen);
        StagePresenter presenter(display);
        presenter.presentStage(*stage.image, Rect(0, 0, 240, 320), rotation);
        EXPECT_EQ(display.beginDrawCount(), 0);
        expectShown(display, stage, rotation, Rect(0, 0, 240, 320),
                    [](uint32_t v) { return v & 0xFFFF; });
    }

    // The OEM text is read on the first present only.
    CountingDisplay display;
    StagePresenter presenter(display);
    platform::setOemInfo("");
    const Stage stage(240, 320, -16);
    presenter.presentStage(*stage.image, Rect(0, 0, 1, 1), 0);
    platform::setOemInfo(std::string(StagePresenter::kFixedFrameBufferDevice));
    presenter.presentStage(*stage.image, Rect(0, 0, 1, 1), 0);
    // The text was empty at the first present and is not read again, so both presents go through
    // beginDraw.
    EXPECT_EQ(display.beginDrawCount(), 2);
}

// packPixel565 and packPixel555 narrow 32-bit stage pixels for 16-bit displays. unpackPixel565
// widens 5-6-5 stage pixels. 32-bit and 24-bit displays are compared without their top byte.
TEST_F(StagePresenterTest, PixelsOfAnotherFormatAreConvertedOnTheWay) {
    struct Case {
        const char* name;
        int32_t stageDepth;
        DisplayProperties display;
        int32_t rotation;
        uint32_t (*expected)(uint32_t);
    };
    const Case cases[] = {
        {"32-bit stage, 5-6-5 display",
         32,
         {6, 8, 2, 12, 16, k565},
         0,
         [](uint32_t v) -> uint32_t { return packPixel565(v); }},
        {"32-bit stage, 5-6-5 display, turned",
         32,
         {6, 8, 2, 12, 16, k565},
         90,
         [](uint32_t v) -> uint32_t { return packPixel565(v); }},
        {"32-bit stage, 5-5-5 display",
         32,
         {6, 8, -2, 12, 16, kDirect},
         -90,
         [](uint32_t v) -> uint32_t { return packPixel555(v); }},
        {"32-bit stage and display",
         32,
         {6, 8, 4, 24, 32, kDirect},
         0,
         [](uint32_t v) { return v & 0xFFFFFF; }},
        {"5-6-5 stage, 32-bit display",
         -16,
         {6, 8, 4, 24, 32, kDirect},
         0,
         [](uint32_t v) { return unpackPixel565(v) & 0xFFFFFF; }},
        {"5-6-5 stage, 32-bit display, turned",
         -16,
         {6, 8, 4, -24, 32, kDirect},
         -90,
         [](uint32_t v) { return unpackPixel565(v) & 0xFFFFFF; }},
        {"5-6-5 stage, 24-bit display",
         -16,
         {6, 8, 3, 18, 24, kDirect},
         0,
         [](uint32_t v) { return unpackPixel565(v) & 0xFFFFFF; }},
        // Turned, a 24-bit display shows nothing.
        {"5-6-5 stage, 24-bit display, turned",
         -16,
         {6, 8, 3, 18, 24, kDirect},
         90,
         [](uint32_t) { return 0u; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool turned = c.rotation != 0;
        const Stage stage(turned ? 8 : 6, turned ? 6 : 8, c.stageDepth);
        HeadlessDisplay display(c.display);
        StagePresenter(display).presentStage(*stage.image, Rect(0, 0, 6, 8), c.rotation);
        expectShown(display, stage, c.rotation, Rect(0, 0, 6, 8), c.expected);
    }
}

TEST_F(StagePresenterTest, AnUnknownRotationPresentsNothingAndSaysSoOnce) {
    const Stage stage(240, 320, -16);
    CountingDisplay display;
    StagePresenter presenter(display);
    platform::DebugOutputCapture output;
    // Only the first unknown rotation, 180, is reported; the second, 45, is skipped silently, and
    // neither begins drawing.
    presenter.presentStage(*stage.image, Rect(0, 0, 240, 320), 180);
    presenter.presentStage(*stage.image, Rect(0, 0, 240, 320), 45);
    EXPECT_EQ(display.beginDrawCount(), 0);
    EXPECT_EQ(output.text(), "-- stage not presented: rotation 180 is not 0, 90 or -90\r\n");
}

TEST_F(StagePresenterTest, ASuspendedDisplayIsNotDrawn) {
    const Stage stage(6, 8, -16);
    HeadlessDisplay display(DisplayProperties{6, 8, 2, 12, 16, k565});
    display.suspend();
    StagePresenter presenter(display);
    // While suspended nothing is written; after resume the same presenter draws, so the suspension
    // is no lasting state of the presenter.
    presenter.presentStage(*stage.image, Rect(0, 0, 6, 8), 0);
    EXPECT_EQ(display.pixel(0, 0), 0u);
    display.resume();
    presenter.presentStage(*stage.image, Rect(0, 0, 6, 8), 0);
    EXPECT_EQ(display.pixel(0, 0), stage.valueAt(0, 0));
}

}  // namespace
