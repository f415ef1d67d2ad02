#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tools/author/Plan.h"

// The cast and the balanced score as the authoring tool makes them, built
// once for every test that looks at them.
class AuthoredMovieTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static const Movie movie;
        cast = &movie.cast;
        score = &movie.score;
    }

    // The first operand of the opcode, or `none`.
    static int32_t first(const SpanPlan& s, int32_t opcode, int32_t none = INT32_MIN) {
        for (size_t i = 4; i + 1 < s.words.size(); i += 2)
            if (s.words[i] == opcode) return s.words[i + 1];
        return none;
    }
    // The sprites that show on the frame.
    static std::vector<const SpanPlan*> spansOn(int32_t frame) {
        std::vector<const SpanPlan*> out;
        for (const SpanPlan& s : score->spans())
            if (s.channel != 0 && s.startFrame <= frame && frame <= s.endFrame) out.push_back(&s);
        return out;
    }

    static inline const Cast* cast = nullptr;
    static inline const Score* score = nullptr;

  private:
    struct Movie {
        Cast cast;
        Score score{cast};
        Movie() {
            buildScore(score, buildQuestions());
            score.finish();
            balanceScore(score);
        }
    };
};
