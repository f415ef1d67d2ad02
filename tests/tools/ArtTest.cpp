#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/SpanProgram.h"
#include "moviedata/MemberNames.h"
#include "moviedata/MovieLayout.h"
#include "tests/tools/AuthoredMovieTest.h"
#include "tools/author/Media.h"

// The pictures and texts as they stand on the stage where the score puts
// them: what one shows over or beside another.

namespace {

namespace op = span_op;

constexpr int32_t kBoardFrame = 30;
constexpr int32_t kGames = 8;

int32_t firstQuestionFrame(int32_t g) {
    return 50 * g + 10;
}

struct Rgba {
    int32_t r, g, b, a;
};
Rgba at(const Picture& p, int32_t x, int32_t y) {
    const uint32_t v = p.pixels[static_cast<size_t>(y) * p.width + x];
    return {static_cast<int32_t>((v >> 16) & 255), static_cast<int32_t>((v >> 8) & 255),
            static_cast<int32_t>(v & 255), static_cast<int32_t>(v >> 24)};
}

class ArtTest : public AuthoredMovieTest {
  protected:
    // A sprite on the stage: where its picture's top left stands.
    struct Placed {
        const SpanPlan* span;
        const MemberPlan* member;
        int32_t left, top;
    };
    static Placed placed(const SpanPlan& s) {
        const MemberPlan& m = (*cast)[s.member()];
        return {&s, &m, first(s, op::kLocH) - m.regX, first(s, op::kLocV) - m.regY};
    }
    static Placed sprite(int32_t frame, int32_t num) {
        for (const SpanPlan* s : spansOn(frame))
            if (s->member() == num) return placed(*s);
        ADD_FAILURE() << "no sprite of member " << num << " on frame " << frame;
        return {nullptr, nullptr, 0, 0};
    }

    // What of a picture shows on the stage, edges included: its box there.
    struct Box {
        int32_t left = 240, top = 320, right = -1, bottom = -1;
        void add(int32_t x, int32_t y) {
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    };
    // The pixels of a bitmap sprite that show: not clear, nor the pure
    // white that its ink drops.
    static bool shows(const Placed& p, const Picture& picture, int32_t x, int32_t y) {
        const Rgba c = at(picture, x, y);
        const bool dropped =
            first(*p.span, op::kInk) == 36 && c.a == 255 && c.r == 255 && c.g == 255 && c.b == 255;
        return c.a >= 16 && !dropped;
    }
    static Box drawn(const Placed& p) {
        Box box;
        if (p.span == nullptr) return box;
        const Picture picture = drawBitmap(*p.member);
        for (int32_t y = 0; y < picture.height; ++y)
            for (int32_t x = 0; x < picture.width; ++x)
                if (shows(p, picture, x, y)) box.add(p.left + x, p.top + y);
        return box;
    }
    // The card that the background holds for the questions: its white.
    static Box card() {
        const Picture ground = drawBitmap((*cast)[member::background]);
        Box box;
        for (int32_t y = 0; y < ground.height; ++y) {
            for (int32_t x = 0; x < ground.width; ++x) {
                const Rgba c = at(ground, x, y);
                if (c.r >= 240 && c.g >= 240 && c.b >= 240) box.add(x, y);
            }
        }
        return box;
    }
};

// A text's words are cut where they cross its box: none may reach its sides.
TEST_F(ArtTest, EveryTextStandsClearOfItsBoxSides) {
    for (const auto& [num, m] : cast->members()) {
        if (m.kind != MemberKind::text) continue;
        const std::vector<uint8_t> cover = renderText(m);
        int32_t cut = 0;
        for (int32_t y = 0; y < m.height; ++y) {
            const size_t row = static_cast<size_t>(y) * m.width;
            cut += cover[row] != 255 || cover[row + m.width - 1] != 255;
        }
        EXPECT_EQ(cut, 0) << '"' << m.text << "\" (" << num << ") reaches a side of its box";
    }
}

// The game's white name stands on the dark blue part of the question bar,
// with some of the blue all round it: not on the light box of the time and
// points, nor on the bar's edge.
TEST_F(ArtTest, EveryGameNameFitsTheBlueOfTheQuestionBar) {
    constexpr int32_t kMargin = 4;
    const Picture bar = drawBitmap((*cast)[member::questionBar]);
    auto blue = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= bar.width || y >= bar.height) return false;
        const Rgba c = at(bar, x, y);
        return c.a == 255 && c.b > c.r + 60;
    };
    for (int32_t g = 1; g <= kGames; ++g) {
        const Placed b = sprite(firstQuestionFrame(g), member::questionBar);
        const Placed name = sprite(firstQuestionFrame(g), member::gameName(g));
        ASSERT_NE(b.span, nullptr);
        ASSERT_NE(name.span, nullptr);
        const MemberPlan& m = *name.member;
        const std::vector<uint8_t> cover = renderText(m);
        int32_t offBlue = 0;
        std::string where;
        for (int32_t y = 0; y < m.height; ++y) {
            for (int32_t x = 0; x < m.width; ++x) {
                if (cover[static_cast<size_t>(y) * m.width + x] == 255) continue;
                // The name's pixel on the bar's picture.
                const int32_t bx = name.left + x - b.left, by = name.top + y - b.top;
                bool clear = true;
                for (int32_t dy = -kMargin; dy <= kMargin; ++dy)
                    for (int32_t dx = -kMargin; dx <= kMargin; ++dx)
                        clear = clear && blue(bx + dx, by + dy);
                if (clear) continue;
                if (offBlue++ == 0) {
                    where = "(" + std::to_string(name.left + x) + ", " +
                            std::to_string(name.top + y) + ")";
                }
            }
        }
        EXPECT_EQ(offBlue, 0) << '"' << m.text << "\" comes within " << kMargin
                              << " pixels of the blue's edge, first at " << where;
    }
}

// The board's panel hides the card that the background holds for the
// questions: none of the card's white shows beside it.
TEST_F(ArtTest, TheBoardHidesTheBackgroundsCard) {
    const Placed ground = sprite(kBoardFrame, member::background);
    ASSERT_NE(ground.span, nullptr);
    const Picture background = drawBitmap(*ground.member);
    struct Cover {
        Placed where;
        Picture picture;
        bool dropsWhite;
    };
    std::vector<Cover> covers;
    for (const SpanPlan* s : spansOn(kBoardFrame)) {
        const MemberPlan& m = (*cast)[s->member()];
        if (s->channel <= ground.span->channel || m.kind != MemberKind::bitmap) continue;
        // Only sprites at their own size: a stretched one would need scaling.
        if (first(*s, op::kWidth) != m.width || first(*s, op::kHeight) != m.height) continue;
        covers.push_back({placed(*s), drawBitmap(m), first(*s, op::kInk) == 36});
    }
    auto covered = [&](int32_t x, int32_t y) {
        for (const Cover& c : covers) {
            const int32_t px = x - c.where.left, py = y - c.where.top;
            if (px < 0 || py < 0 || px >= c.picture.width || py >= c.picture.height) continue;
            const Rgba p = at(c.picture, px, py);
            const bool dropped = c.dropsWhite && p.r == 255 && p.g == 255 && p.b == 255;
            if (p.a == 255 && !dropped) return true;
        }
        return false;
    };
    int32_t showing = 0, left = 240, right = -1;
    for (int32_t y = 0; y < background.height; ++y) {
        for (int32_t x = 0; x < background.width; ++x) {
            const Rgba p = at(background, x, y);
            const bool card = p.r >= 240 && p.g >= 240 && p.b >= 240;
            const int32_t sx = ground.left + x, sy = ground.top + y;
            if (!card || covered(sx, sy)) continue;
            ++showing;
            left = std::min(left, sx);
            right = std::max(right, sx);
        }
    }
    EXPECT_EQ(showing, 0) << "the card shows from x " << left << " to " << right;
}

// A button keeps clear of the panel or tile above it, and the card holds the
// tiles it frames, with 3 pixels to spare: on what the pictures draw, which
// is smaller than their boxes in the score.
TEST_F(ArtTest, ButtonsKeepClearOfWhatStandsAboveThemAndTheCardHoldsItsTiles) {
    constexpr int32_t kCard = 0;  // the background's card, not a member
    struct Apart {
        int32_t frame, upper, lower;
    };
    const Apart apart[] = {
        {layout::boardFrame, member::hiScorePanel, member::backButton},
        {layout::boardFrame, member::hiScorePanel, member::resetButton},
        {layout::selectFrame, member::game(7), member::backButton},
        {layout::selectFrame, member::game(8), member::backButton},
        {layout::testIntroFrame, kCard, member::startButton},
        {layout::introFrame(1), kCard, member::startButton},
        {layout::menuFrame, kCard, member::menuQuit},
    };
    const Box ground = card();
    for (const Apart& a : apart) {
        const Box upper = a.upper == kCard ? ground : drawn(sprite(a.frame, a.upper));
        const Box lower = drawn(sprite(a.frame, a.lower));
        EXPECT_GE(lower.top - upper.bottom, 3)
            << "frame " << a.frame << ": member " << a.lower << " from y " << lower.top
            << ", what stands above it down to y " << upper.bottom;
    }
    struct Held {
        int32_t frame, member;
    };
    std::vector<Held> held = {{layout::menuFrame, member::menuBanner},
                              {layout::menuFrame, member::menuTest},
                              {layout::menuFrame, member::menuPractice},
                              {layout::menuFrame, member::menuHighScores}};
    for (int32_t g = 1; g <= layout::kGameCount; ++g)
        held.push_back({layout::selectFrame, member::game(g)});
    for (const Held& h : held) {
        const Box tile = drawn(sprite(h.frame, h.member));
        const bool inside = tile.left - ground.left >= 3 && ground.right - tile.right >= 3 &&
                            tile.top - ground.top >= 3 && ground.bottom - tile.bottom >= 3;
        EXPECT_TRUE(inside) << "frame " << h.frame << ": member " << h.member << " from ("
                            << tile.left << ", " << tile.top << ") to (" << tile.right << ", "
                            << tile.bottom << ")";
    }
    // The board's top line keeps off the stage's top edge.
    const Placed tenBest = sprite(layout::boardFrame, member::tenBest);
    ASSERT_NE(tenBest.span, nullptr);
    const std::vector<uint8_t> cover = renderText(*tenBest.member);
    int32_t top = tenBest.member->height;
    for (size_t i = 0; i < cover.size(); ++i)
        if (cover[i] < 255) top = std::min(top, static_cast<int32_t>(i) / tenBest.member->width);
    EXPECT_GE(tenBest.top + top, 6);
}

// Every key, edges and ground, stands inside the tray's frame with 3 pixels
// to spare, though the rows reach from one side of the stage to the other.
TEST_F(ArtTest, TheKeysStandInsideTheKeyboardsFrame) {
    const Box tray = drawn(sprite(layout::signFrame, member::keyboardTray));
    int32_t keys = 0;
    for (const SpanPlan* s : spansOn(layout::signFrame)) {
        if (s->member() < member::key(0) || s->member() > member::ok) continue;
        ++keys;
        const Box key = drawn(placed(*s));
        EXPECT_TRUE(key.left - tray.left >= 3 && tray.right - key.right >= 3 &&
                    key.top - tray.top >= 3 && tray.bottom - key.bottom >= 3)
            << '"' << (*cast)[s->member()].text << "\" from x " << key.left << " to " << key.right
            << ", the tray from " << tray.left << " to " << tray.right;
    }
    EXPECT_EQ(keys, 28);
}

// The games' names on their intro tiles, in one type: smoothed outlines (the
// face's bitmaps for small sizes are hard-edged, in two colours, white and
// its shade), each with the same margin from the tile's right edge however
// long (a long one is set smaller).
TEST_F(ArtTest, EveryIntroNameIsSmoothedAndKeepsItsMargin) {
    constexpr int32_t kMargin = 8, kSign = 72;  // the sign stands left of x 72
    for (int32_t g = 1; g <= kGames; ++g) {
        const MemberPlan& m = (*cast)[member::gameIntro(g)];
        const Picture p = drawBitmap(m);
        int32_t right = -1;
        std::set<uint32_t> tones;
        // The name stands above "Game N". The tile's body ends 2 pixels
        // inside its picture, where its shadow begins, and its corners are
        // rounded to 12 pixels; across a row of it the body is of one colour
        // but for the rounded end of its highlight, from x 165 on.
        const int32_t edge = m.width - 2 - 1;
        for (int32_t y = 12; y < m.height / 2 + 8; ++y) {
            const Rgba body = at(p, kSign, y);
            for (int32_t x = kSign; x < edge; ++x) {
                const Rgba c = at(p, x, y);
                if (c.r >= 235 && c.g >= 235 && c.b >= 235) right = std::max(right, x);
                const int32_t off = std::max(
                    {std::abs(c.r - body.r), std::abs(c.g - body.g), std::abs(c.b - body.b)});
                if (off > 3 && x < 165)
                    tones.insert(p.pixels[static_cast<size_t>(y) * m.width + x]);
            }
        }
        EXPECT_GE(edge - right, kMargin) << '"' << m.text << "\" reaches x " << right;
        EXPECT_GE(tones.size(), 8u)
            << '"' << m.text << "\" is drawn in " << tones.size() << " colours, not smoothed";
    }
}

// The result's Continue wears the type of the captions laid on the other
// buttons: its dark pixels are those of "con2", set where a caption would lie.
TEST_F(ArtTest, TheResultsContinueIsSetAsTheCaptionsAre) {
    const MemberPlan& button = (*cast)[member::continueButton];
    const MemberPlan& caption = (*cast)[member::con2];
    const Picture p = drawBitmap(button);
    const std::vector<uint8_t> cover = renderText(caption);
    const int32_t left = (button.width - caption.width) / 2,
                  top = (button.height - caption.height) / 2;
    int32_t differ = 0;
    for (int32_t y = 0; y < caption.height; ++y) {
        for (int32_t x = 0; x < caption.width; ++x) {
            const Rgba c = at(p, left + x, top + y);
            const bool dark = std::max({c.r, c.g, c.b}) < 80;
            const uint8_t v = cover[static_cast<size_t>(y) * caption.width + x];
            differ += (v <= 32 && !dark) || (v >= 200 && dark);
        }
    }
    EXPECT_EQ(differ, 0);
}

}  // namespace
