/*
 * Tests the display layer. HeadlessDisplay is drawn through put16 into layouts with positive and
 * negative pitches, then read back by pixel, as RGB and as PNG. The pure SdlDisplay helpers are
 * checked on tables of cases. One test opens a real SdlDisplay under SDL's dummy driver, draws,
 * changes the scale and drains its SdlEventSource.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/EventSource.h"
#include "platform/HeadlessDisplay.h"
#include "platform/SdlDisplay.h"
#include "platform/SdlEventSource.h"
#include "tests/support/TemporaryFolder.h"

namespace platform {
namespace {

// Direct colour packed as 5 bits of red, 6 of green and 5 of blue.
constexpr uint32_t k565 = kDisplayDirect | kDisplayDirect565;

// Writes pixel (x, y) the way a presenter does: from the origin by the pitches.
void put16(uint8_t* origin, const DisplayProperties& p, int32_t x, int32_t y, uint16_t value) {
    // Widening to ptrdiff_t before multiplying keeps a negative pitch's offset signed and wide:
    // with pitchY -10, row 6 lies 60 bytes before the origin.
    std::memcpy(origin + std::ptrdiff_t{y} * p.pitchY + std::ptrdiff_t{x} * p.pitchX, &value, 2);
}

TEST(HeadlessDisplay, HoldsEveryPixelOfAnyLayoutApart) {
    // Besides the two device layouts, there are 5 x 7 frames whose columns run backward or whose
    // rows run upward. In one more, each x step of -14 bytes crosses 7 pixels of 2 bytes.
    const DisplayProperties layouts[] = {
        kVirtualScreen,           kFixedFrameBufferScreen,   {5, 7, -2, 10, 16, k565},
        {5, 7, 2, -10, 16, k565}, {5, 7, -14, -2, 16, k565},
    };
    for (const DisplayProperties& p : layouts) {
        HeadlessDisplay display(p);
        uint8_t* origin = display.beginDraw();
        ASSERT_NE(origin, nullptr);
        // Each pixel gets its own nonzero value, y * width + x + 1, so pixels that overlap or that
        // nothing wrote show up as mismatches.
        for (uint32_t y = 0; y < p.height; ++y) {
            for (uint32_t x = 0; x < p.width; ++x)
                put16(origin, p, x, y, static_cast<uint16_t>(y * p.width + x + 1));
        }
        display.endDraw();
        bool allApart = true;
        for (uint32_t y = 0; y < p.height; ++y) {
            for (uint32_t x = 0; x < p.width; ++x)
                allApart &= display.pixel(x, y) == ((y * p.width + x + 1) & 0xFFFF);
        }
        EXPECT_TRUE(allApart) << p.pitchX << " " << p.pitchY;
        EXPECT_EQ(display.pixel(-1, 0), 0u);
        EXPECT_EQ(display.pixel(0, static_cast<int32_t>(p.height)), 0u);
        // Only the fixed device's layout has a fixed frame buffer.
        EXPECT_EQ(display.fixedFrameBuffer() != nullptr,
                  p.pitchX == kFixedFrameBufferScreen.pitchX);
    }
}

TEST(HeadlessDisplay, ASuspendedDisplayGivesNoFrameBuffer) {
    HeadlessDisplay display;
    display.suspend();
    EXPECT_EQ(display.beginDraw(), nullptr);
    display.resume();
    EXPECT_NE(display.beginDraw(), nullptr);
}

TEST(HeadlessDisplay, WritesItsPixelsAsAPng) {
    HeadlessDisplay display({3, 2, 2, 6, 16, k565});
    uint8_t* origin = display.beginDraw();
    put16(origin, display.properties(), 0, 0, 0xF800);  // red
    put16(origin, display.properties(), 2, 1, 0x001F);  // blue
    display.endDraw();
    // In 5-6-5, 0xF800 is full red and 0x001F full blue. Rows are listed top down, so (2, 1) is
    // index 1 * 3 + 2 = 5.
    EXPECT_EQ(display.rgbPixels(), (std::vector<uint32_t>{0xFF0000, 0, 0, 0, 0, 0x0000FF}));

    TemporaryFolder folder;
    const std::string path = folder.path() + "screen.png";
    ASSERT_TRUE(display.writePng(path));
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    // Past the 8-byte signature come the header chunk's length and type, so the width fills bytes
    // 16 to 19 and the height 20 to 23, with small values in the last byte.
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    // The header's width and height, big-endian.
    EXPECT_EQ(bytes[19], 3);
    EXPECT_EQ(bytes[23], 2);
    EXPECT_FALSE(display.writePng(folder.path() + "missing/screen.png"));
}

TEST(DisplayPixels, WidenToRgbByTheDisplaysFormat) {
    struct Case {
        uint32_t bits;
        uint32_t format;
        uint32_t value;
        uint32_t rgb;
    };
    // 0x0821 holds 1 per channel: that widens to 0x08 in the 5-bit red and blue but 0x04 in the
    // 6-bit green. Without the 565 flag, 16 bits read as 5-5-5, so 0x7C00 is full red. 32 bits
    // drop the top byte, and 8 bits give 0.
    const Case cases[] = {
        {16, k565, 0xFFFF, 0xFFFFFF},
        {16, k565, 0x07E0, 0x00FF00},
        {16, k565, 0x0821, 0x080408},
        {16, kDisplayDirect, 0x7C00, 0xFF0000},
        {24, kDisplayDirect, 0x123456, 0x123456},
        {32, kDisplayDirect, 0xFF123456, 0x123456},
        {8, 0, 0x12, 0},
    };
    for (const Case& c : cases) {
        const DisplayProperties p{1, 1, 4, 4, c.bits, c.format};
        EXPECT_EQ(displayPixelToRgb(p, c.value), c.rgb) << std::hex << c.value;
    }
}

TEST(SdlDisplay, ScalesByTheLargestWholeFactorThatFits) {
    // 1080 / 320 = 3.375 and 1376 / 320 = 4.3, so the height limits both. A screen too small, a
    // negative size or a zero frame width still gives 1.
    EXPECT_EQ(wholeScaleToFit(1920, 1080, 240, 320), 3);
    EXPECT_EQ(wholeScaleToFit(2560, 1376, 240, 320), 4);
    EXPECT_EQ(wholeScaleToFit(200, 200, 240, 320), 1);  // never below 1
    EXPECT_EQ(wholeScaleToFit(-5, 1000, 240, 320), 1);
    EXPECT_EQ(wholeScaleToFit(1000, 1000, 0, 320), 1);
}

// Drivers that show nothing are taken only when asked for by name.
TEST(SdlDisplay, RefusesADriverThatShowsNothingUnlessSdlVideoDriverNamesIt) {
    struct Case {
        std::string_view driver;
        const char* requested;
        bool refused;
    };
    // Only offscreen, dummy and evdev are refused. The request is a comma list, and an entry equal
    // to the driver's name, ignoring case, lifts the refusal; dumm or offscreen2 do not.
    const Case cases[] = {
        {"offscreen", nullptr, true},
        {"dummy", nullptr, true},
        {"evdev", nullptr, true},
        {"offscreen", "", true},
        {"offscreen", "x11", true},
        {"offscreen", "offscreen", false},
        {"offscreen", "OffScreen", false},
        {"offscreen", "x11,offscreen", false},
        {"dummy", "wayland,dummy,", false},
        {"offscreen", "offscreen2", true},
        {"dummy", "dumm", true},
        {"x11", nullptr, false},
        {"wayland", "", false},
        {"KMSDRM", nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusesUnseenVideoDriver(c.driver, c.requested), c.refused)
            << c.driver << " with " << (c.requested ? c.requested : "(unset)");
    }
}

// The game draws in 16 bits or more; on a screen whose depth nothing tells
// (SDL knows no pixel format for it outside X11) the window is tried. A
// refusal names the depth.
TEST(SdlDisplay, RefusesAScreenOfFewerThan16BitsPerPixelOnly) {
    const struct {
        std::optional<int32_t> bits;
        bool refused;
    } cases[] = {
        {std::nullopt, false}, {1, true},   {8, true},   {15, true},
        {16, false},           {24, false}, {32, false},
    };
    for (const auto& c : cases) {
        const std::string depth = c.bits ? std::to_string(*c.bits) : "unknown";
        const std::optional<std::string> why = screenDepthRefusal(c.bits);
        ASSERT_EQ(why.has_value(), c.refused) << depth << ": " << why.value_or("");
        if (why) {
            EXPECT_NE(why->find(" " + depth + " bits per pixel"), std::string::npos) << *why;
        }
    }
}

TEST(SdlDisplay, OpensUnderTheDummyVideoDriverAndPresentsAFrame) {
    // Naming dummy in SDL_VIDEODRIVER is what lets SdlDisplay take that driver, as the refusal
    // cases above show.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SdlDisplay::Refusal refusal;
    std::unique_ptr<SdlDisplay> display = SdlDisplay::open("Orvel test", refusal);
    ASSERT_NE(display, nullptr) << refusal.why;
    // The dummy driver's desktop is 1024 x 768: 2x fits, with room for the
    // window's frame, and the scale keys stop there.
    EXPECT_EQ(display->largestScale(), 2);
    EXPECT_EQ(display->scale(), 2);
    uint8_t* origin = display->beginDraw();
    ASSERT_NE(origin, nullptr);
    put16(origin, display->properties(), 10, 20, 0xF800);
    display->endDraw();
    EXPECT_EQ(display->pixel(10, 20), 0xF800u);
    // setScale clamps to the range 1 through largestScale: 3 becomes 2 and 0 becomes 1.
    display->setScale(3);
    EXPECT_EQ(display->scale(), 2);
    display->setScale(0);
    EXPECT_EQ(display->scale(), 1);
    display->setScale(2);
    EXPECT_EQ(display->scale(), 2);

    // Whatever the driver reports (a shown window, focus), the messages
    // drain and are of the window's kinds.
    SdlEventSource events(*display);
    events.postMessage(plainMessage(MessageKind::kLowMemory));
    WindowMessage message;
    int32_t lowMemory = 0;
    // The cap of 100 keeps a driver that never stops sending from hanging the test; the one posted
    // low-memory message must come out exactly once.
    for (int i = 0; i < 100 && events.nextMessage(message); ++i) {
        lowMemory += message.kind == MessageKind::kLowMemory;
        if (message.kind == MessageKind::kPaint) {
            EXPECT_EQ(message.paintRect, (PixelRect{0, 0, 240, 320}));
        }
    }
    EXPECT_EQ(lowMemory, 1);
    EXPECT_FALSE(events.nextMessage(message));
}

TEST(SdlEventSource, MapsDesktopKeysToVirtualKeys) {
    // SDL's key codes of printable keys are their characters.
    const std::pair<int32_t, uint32_t> cases[] = {
        {'a', 'A'}, {'z', 'Z'}, {'0', '0'}, {'9', '9'},  {'\r', 13}, {'\b', 8},
        {27, 27},   {' ', 32},  {'\t', 9},  {'=', 0xBB}, {'#', 0},
    };
    // Letters map to their capitals, while digits, Enter, Backspace, Escape, space and Tab keep
    // their codes. = becomes 0xBB, and an unmapped # gives 0.
    for (const auto& [key, vk] : cases)
        EXPECT_EQ(virtualKeyOfSdlKey(key), vk) << key;
}

}  // namespace
}  // namespace platform
