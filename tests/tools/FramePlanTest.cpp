#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/SpanProgram.h"
#include "moviedata/MemberNames.h"
#include "moviedata/MovieLayout.h"
#include "tests/tools/AuthoredMovieTest.h"
#include "tools/author/Plan.h"
#include "tools/author/Questions.h"

// The score as the authoring tool lays it out and balances it, looked at as a
// player sees it: what can be tapped, what a held screen shows, and where a
// question's options stand.

namespace {

namespace op = span_op;

class FramePlanTest : public AuthoredMovieTest {};

TEST_F(FramePlanTest, NoKeyOfTheKeyboardCoversAnother) {
    struct Box {
        int32_t left, top, right, bottom, member;
    };
    std::vector<Box> keys;
    for (const SpanPlan* s : spansOn(layout::signFrame)) {
        const MemberPlan& m = (*cast)[s->member()];
        if (m.num < member::key(0) || m.num > member::ok) continue;
        const int32_t x = first(*s, op::kLocH) - m.regX, y = first(*s, op::kLocV) - m.regY;
        keys.push_back({x, y, x + m.width, y + m.height, m.num});
    }
    ASSERT_EQ(keys.size(), 28u);  // 26 letters, DEL and OK
    for (size_t i = 0; i < keys.size(); ++i) {
        const Box& a = keys[i];
        EXPECT_TRUE(a.left >= 0 && a.right <= 240) << a.member;
        for (size_t j = i + 1; j < keys.size(); ++j) {
            const Box& b = keys[j];
            const bool apart =
                a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
            EXPECT_TRUE(apart) << "members " << a.member << " and " << b.member;
        }
    }
}

// Properties that hold for a whole span stand ahead of its first wait;
// after it they would show only from a later frame on.
TEST_F(FramePlanTest, InksTiltsAndColoursHoldFromTheFirstFrame) {
    for (const SpanPlan& s : score->spans()) {
        bool waited = false;
        for (size_t i = 4; i + 1 < s.words.size(); i += 2) {
            waited = waited || s.words[i] == op::kWait;
            const int32_t o = s.words[i];
            EXPECT_FALSE(waited && (o == op::kInk || o == op::kSkew || o == op::kColor))
                << "span " << s.id << " word " << i;
        }
    }
}

// A held screen shows its sprites whole and at rest: at their own place and
// size, and at no partial blend (a fade that never ends: the scripts fade in
// only from 0).
TEST_F(FramePlanTest, HeldFramesShowSpritesAtRest) {
    for (const SpanPlan& s : score->spans()) {
        std::map<int32_t, int32_t> rest, now;
        int32_t frame = s.startFrame;
        bool waited = false;
        auto check = [&](int32_t until) {
            for (int32_t f = frame; f <= std::min(until, s.endFrame); ++f) {
                if (!layout::heldFrame(f)) continue;
                const int32_t blend = now.count(op::kBlendLevel) ? now[op::kBlendLevel] : 255;
                EXPECT_TRUE(blend == 255 || blend == 0) << "span " << s.id << " on frame " << f;
                for (int32_t o : {op::kLocH, op::kLocV, op::kWidth, op::kHeight})
                    EXPECT_EQ(now[o], rest[o]) << "span " << s.id << " on frame " << f;
            }
        };
        for (size_t i = 4; i + 1 < s.words.size(); i += 2) {
            const int32_t o = s.words[i], v = s.words[i + 1];
            if (o == op::kWait) {
                check(frame + v - 1);
                frame += v;
                waited = true;
            } else {
                now[o] = v;
                if (!waited) rest[o] = v;
            }
        }
        check(s.endFrame);
    }
}

// Where the answer is not a button's own number or place, each question
// shows its four options on the four buttons, the right one on the button
// the game expects.
TEST_F(FramePlanTest, OptionsStandOnTheButtonsWithTheRightOneInItsPlace) {
    for (const Question& q : buildQuestions()) {
        if (q.game == 1 || q.game == 6) continue;
        const int32_t frame = layout::startFrame(q.game) + q.number;
        std::vector<int32_t> onButton(4, 0);
        for (const SpanPlan* s : spansOn(frame)) {
            if (s->startFrame != frame || s->member() == member::buttom1) continue;
            for (int32_t b = 0; b < 4; ++b) {
                const layout::StagePoint button = layout::answerButtons[static_cast<size_t>(b)];
                if (first(*s, op::kLocH) == button.x && first(*s, op::kLocV) == button.y)
                    onButton[static_cast<size_t>(b)] = s->member();
            }
        }
        const std::string& right = q.options[static_cast<size_t>(q.answer - 1)];
        const int32_t shown = onButton[static_cast<size_t>(q.answer - 1)];
        ASSERT_NE(shown, 0) << "frame " << frame;
        if (q.game == 3) {
            EXPECT_EQ(shown, member::jigsawPiece(std::stoi(right) + 1)) << "frame " << frame;
        } else {
            EXPECT_EQ((*cast)[shown].text, right) << "frame " << frame;
        }
        for (int32_t b = 0; b < 4; ++b)
            EXPECT_NE(onButton[static_cast<size_t>(b)], 0)
                << "frame " << frame << " button " << b + 1;
        // The buttons' own numbers wait off the stage.
        const int32_t numbers = layout::firstAnswerNumberChannel;
        for (const SpanPlan* s : spansOn(frame)) {
            if (s->channel >= numbers && s->channel < numbers + layout::kAnswerButtons) {
                EXPECT_LT(first(*s, op::kLocH), 0);
            }
        }
    }
}

}  // namespace
