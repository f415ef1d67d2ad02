#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/SpanProgram.h"
#include "moviedata/MemberNames.h"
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

}  // namespace
