/*
 * Checks score spans and their reference handle: how a span derives its initial member key from
 * its program words, how ScoreSpanRef counts owners and destroys the span with the last one, how a
 * sprite shares its span with the movie's score, and how DrawOrder sorts sprites by locZ then
 * channel while finding them by identity.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/DrawOrder.h"
#include "engine/IntSprite.h"
#include "engine/ScoreSpan.h"
#include "tests/engine/TestMovie.h"

namespace {

// Counts the spans alive, for lifetime checks.
class CountedSpan final : public ScoreSpan {
  public:
    // The base is built with no program words, so only the channel matters; alive rises here and
    // falls in the destructor, so a test can see exactly when ScoreSpanRef deletes the span.
    explicit CountedSpan(int32_t channel) : ScoreSpan(0, 1, 1, channel, nullptr, 0) { ++alive; }
    ~CountedSpan() override { --alive; }
    static inline int alive = 0;
};

TEST(ScoreSpan, TheInitialMemberIsReadFromTheSecondAndFourthWords) {
    struct Row {
        std::vector<int32_t> words;
        int32_t key;
    };
    // The expected keys fit (second word − 1) × 65536 + fourth word: {9, 2, 10, 5} gives 65536 + 5
    // = 65541 and {9, -1, 10, 15} gives −131072 + 15 = −131057; fewer than four words leave the
    // key at 0.
    const std::vector<Row> rows = {
        {{9, 1, 10, 5, 0, 100}, 5},
        {{9, 2, 10, 5}, 65541},
        {{9, -1, 10, 15}, -131057},  // a tempo span: tempo 15
        {{9, -1, 10, 0}, kFirstTempoKey},
        {{9, 1, 10}, 0},  // too short to name a member
        {{}, 0},
    };
    for (const Row& row : rows) {
        const ScoreSpan span(1, 1, 1, 1, row.words.empty() ? nullptr : row.words.data(),
                             static_cast<int32_t>(row.words.size()));
        EXPECT_EQ(span.getInitialMember(), row.key) << row.words.size() << " words";
    }
    // Wrapping, not overflowing, for any words.
    const int32_t extreme[] = {9, INT32_MIN, 10, INT32_MAX};
    // INT32_MIN − 1 wraps to INT32_MAX, times 65536 wraps to −65536, and adding INT32_MAX gives
    // INT32_MAX − 65536.
    EXPECT_EQ(ScoreSpan(1, 1, 1, 1, extreme, 4).getInitialMember(), INT32_MAX - 65536);
}

TEST(ScoreSpanRef, TheLastReferenceDestroysTheSpan) {
    CountedSpan::alive = 0;
    {
        ScoreSpanRef first = ScoreSpanRef::make(new CountedSpan(3));
        EXPECT_EQ(first.useCount(), 1);
        ScoreSpanRef second = first;
        ScoreSpanRef third;
        third = second;
        EXPECT_EQ(first.useCount(), 3);
        // After the copy and the copy-assignment, three handles share the span; release empties
        // only second, dropping the count to 2.
        second.release();
        EXPECT_FALSE(second);
        EXPECT_EQ(first.useCount(), 2);
        // The move leaves first empty and adds no count, so third ends as the sole owner at 1.
        third = std::move(first);
        EXPECT_FALSE(first);
        third = third;  // self-assignment keeps it
        EXPECT_EQ(third.useCount(), 1);
        EXPECT_EQ(third->channel, 3);
        EXPECT_EQ(CountedSpan::alive, 1);
    }
    EXPECT_EQ(CountedSpan::alive, 0);
    EXPECT_FALSE(ScoreSpanRef::make(nullptr));
}

TEST_F(MovieTest, ScoreSpansLiveAsLongAsTheScoreOrASpriteHoldsThem) {
    movie->addSpan(1, 1, 1, 2);
    nextFrame();
    IntSprite* sprite = movie->channelSprite(2);
    ASSERT_NE(sprite, nullptr);
    // The sprite gets the score's own span rather than a copy, so the score entry and the sprite
    // both count toward useCount.
    EXPECT_EQ(sprite->scoreSpan.get(), movie->score[0].get());
    EXPECT_EQ(movie->score[0].useCount(), 2);
    nextFrame();  // the sprite ends; the span stays in the score
    EXPECT_EQ(movie->channelSprite(2), nullptr);
    EXPECT_EQ(movie->score[0].useCount(), 1);
    EXPECT_EQ(movie->score.size(), 1u);
}

// ---- Draw order -----------------------------------------------------------------------------

TEST_F(MovieTest, TheDrawOrderSortsByLocZThenChannelAndFindsSpritesByIdentity) {
    auto make = [&](int32_t channel, int32_t locZ) {
        auto* sprite =
            new IntSprite(movie, ScoreSpanRef::make(new ScoreSpan(0, 0, 0, channel, nullptr, 0)));
        sprite->drawLocZ = locZ;
        return Value::adoptObject(sprite);
    };
    DrawOrder order;
    const Value a = make(5, 5);
    const Value b = make(2, 2);
    const Value c = make(9, 2);  // same locZ as b, higher channel
    const Value d = make(1, 7);
    for (const Value& v : {a, b, c, d})
        order.insert(v);
    order.insert(a);  // already there: no second entry
    ASSERT_EQ(order.size(), 4);
    const std::vector<int32_t> channels = {
        order.spriteAt(0)->channel(), order.spriteAt(1)->channel(), order.spriteAt(2)->channel(),
        order.spriteAt(3)->channel()};
    // b and c tie on locZ 2 and are ordered by channel, 2 before 9; a at locZ 5 and d at 7 follow.
    EXPECT_EQ(channels, (std::vector<int32_t>{2, 9, 5, 1}));
    // A key that changed while the sprite was in the order still finds it.
    a.as<IntSprite>()->drawLocZ = -100;
    order.remove(a.as<IntSprite>());
    EXPECT_FALSE(order.contains(a.as<IntSprite>()));
    EXPECT_EQ(order.size(), 3);
    order.remove(a.as<IntSprite>());  // not there: nothing
    EXPECT_EQ(order.size(), 3);
    order.insert(a);
    // With locZ now −100, the reinserted sprite sorts first.
    EXPECT_EQ(order.spriteAt(0), a.as<IntSprite>());
    EXPECT_EQ(a->refCount(), 2);  // the order holds one reference
    order.clear();
    EXPECT_EQ(a->refCount(), 1);
}

}  // namespace
