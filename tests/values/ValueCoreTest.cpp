/*
 * Covers the Value handle and the ValueObject root: reference counting around the shared void
 * singleton, self-assignment, the base operations' default answers, and call dispatch. A Recorder
 * kind captures the symbol, the fromCall flag and the arguments it receives. The ObjectPool tests
 * check growth in whole chunks, reuse of the latest freed cell, chunks kept until their last cell
 * is freed, and cells given back by value objects. In sanitizer builds they also check that free
 * cells are poisoned, so touches after release are reported.
 */
#include <gtest/gtest.h>

#include <vector>

#include "values/Numbers.h"
#include "values/ObjectPool.h"
#include "values/String.h"
#include "values/Symbol.h"
#include "values/Value.h"

namespace {

// A kind that records the calls it receives.
class Recorder final : public ValueObject {
  public:
    // Its ilk is instance, which is what the root getProp reports for ilk.
    Recorder() : ValueObject(sym("instance")) {}
    String toString() override { return String("<recorder>"); }
    // Shares itself rather than copying, taking one more reference for the caller that adopts the
    // result.
    ValueObject* duplicate() override {
        retain();
        return this;
    }
    // Records the call details, turns each argument into an integer for easy checks, and answers
    // the argument count.
    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override {
        lastSymbol = symbol;
        lastFromCall = fromCall;
        received.clear();
        for (const Value* arg : args)
            received.push_back((*arg)->toInteger());
        result = Value::fromInteger(static_cast<int32_t>(args.size()));
        return true;
    }

    int32_t lastSymbol = 0;
    bool lastFromCall = false;
    std::vector<int32_t> received;
};

TEST(VoidValue, FreshHandlesShareTheSingletonAndNeverEndIt) {
    const int32_t before = voidSingleton().refCount();
    {
        Value a;
        Value b = a;
        Value c;
        c = b;
        // Self-assignment must leave the singleton's count unchanged.
        c = c;
        Value d = std::move(c);
        // makeVoid on a handle that is already void keeps it pointing at the singleton.
        a.makeVoid();
        EXPECT_EQ(d.object(), &voidSingleton());
        EXPECT_TRUE(d.isVoid());
    }
    // Every handle made in the block has been released, so the count is back where it started; the
    // singleton is never ended.
    EXPECT_EQ(voidSingleton().refCount(), before);
    EXPECT_EQ(voidSingleton().ilk(), sym("void"));
}

TEST(VoidValue, DuplicateIsASeparateVoid) {
    // Duplicating the singleton makes a new void object, not another reference, yet it prints and
    // reports its ilk as void.
    Value copy = Value::adoptObject(voidSingleton().duplicate());
    EXPECT_NE(copy.object(), &voidSingleton());
    EXPECT_TRUE(copy.isVoid());
    EXPECT_EQ(copy->toString().view(), "<Void>");
    Value ilk;
    copy->getProp(ilk, sym("ilk"));
    EXPECT_EQ(ilk->toString().view(), "#void");
}

TEST(VoidValue, ComparesOnlyWithVoidAndIntegers) {
    const Value none;
    struct Case {
        Value other;
        int32_t expected;
    } cases[] = {
        {Value(), kCompareEqual},
        {Value::adoptObject(voidSingleton().duplicate()), kCompareEqual},
        {Value::fromInteger(0), kCompareEqual},
        {Value::fromInteger(1), kCompareLess},
        {Value::fromInteger(-3), kCompareGreater},
        {Value::fromFloat(0.0), kNotComparable},
        {Value::fromCString("0"), kNotComparable},
        {Value::fromSymbol(sym("void")), kNotComparable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(none->compare(c.other, false), c.expected) << c.other->toString().text();
    }
    EXPECT_FALSE(valuesEqual(none, Value::fromFloat(0.0)));
    EXPECT_TRUE(isLess(none, Value::fromInteger(1)));
}

TEST(ValueHandle, SelfAssignmentKeepsTheCount) {
    Value text = Value::fromCString("abc");
    Value other = text;
    EXPECT_EQ(text->refCount(), 2);
    text = text;
    // Self move-assignment must also keep the object and its count of 2.
    text = static_cast<Value&&>(text);
    EXPECT_EQ(text->refCount(), 2);
    EXPECT_EQ(textOf(text).view(), "abc");
}

TEST(ValueHandle, AssigningAPartOfTheOldObjectKeepsItAlive) {
    // The handle is the only owner of a recorder that owns nothing; assigning
    // a copy of itself through a second handle must not end it first.
    Value holder = Value::adoptObject(new Recorder);
    Value& alias = holder;
    // Value(alias) is a temporary holding a second reference; the assignment must take it before
    // dropping the old one, leaving a count of 1.
    holder = Value(alias);
    EXPECT_EQ(holder->refCount(), 1);
}

TEST(ValueHandle, RootOperationsAnswerTheirDefaults) {
    Value recorder = Value::adoptObject(new Recorder);
    Value result = Value::fromInteger(7);
    // The root compare answers equal only for the very same object. setProp refuses, getProp gives
    // void except for ilk, count is 0, arithmetic answers the receiver itself, and isNumber is
    // false.
    EXPECT_EQ(recorder->compare(recorder, false), kCompareEqual);
    EXPECT_EQ(recorder->compare(Value::adoptObject(new Recorder), false), kNotComparable);
    EXPECT_FALSE(recorder->setProp(sym("width"), result));
    recorder->getProp(result, sym("width"));
    EXPECT_TRUE(result.isVoid());
    recorder->getProp(result, sym("ilk"));
    EXPECT_EQ(result->toString().view(), "#instance");
    EXPECT_EQ(recorder->count(), 0);
    recorder->arithmetic(result, sym("add"), Value::fromInteger(1));
    EXPECT_TRUE(result.sameObject(recorder));
    EXPECT_FALSE(recorder->isNumber());
}

TEST(ValueHandle, CallPassesEveryArgumentAndAnswersTheResult) {
    Value holder = Value::adoptObject(new Recorder);
    auto* recorder = holder.as<Recorder>();
    std::vector<Value> values;
    for (int32_t i = 1; i <= 9; ++i)
        values.push_back(Value::fromInteger(i));
    std::vector<const Value*> pointers;
    for (const Value& v : values)
        pointers.push_back(&v);

    Value result;
    // call marks the request as coming through call (fromCall true) and passes all nine arguments
    // on.
    recorder->call(result, sym("getAt"), Args(pointers));
    EXPECT_EQ(recorder->lastSymbol, sym("getAt"));
    EXPECT_TRUE(recorder->lastFromCall);
    EXPECT_EQ(recorder->received, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(result->toInteger(), 9);

    // callWith forwards just the two values given.
    recorder->callWith(result, sym("count"), values[0], values[1]);
    EXPECT_EQ(recorder->received, (std::vector<int32_t>{1, 2}));
}

TEST(ObjectPool, GrowsByWholeChunksAndReusesTheLastFreedCell) {
    ObjectPool pool;
    std::vector<void*> cells;
    // kCellsPerChunk allocations fill exactly one chunk, and one more opens a second; a live count
    // of 101 puts 100 cells in a chunk.
    for (std::size_t i = 0; i < ObjectPool::kCellsPerChunk; ++i)
        cells.push_back(pool.allocate(8));
    EXPECT_EQ(pool.chunkCount(), 1u);
    // Cells of a fresh chunk come in address order.
    EXPECT_EQ(static_cast<char*>(cells[1]) - static_cast<char*>(cells[0]),
              static_cast<std::ptrdiff_t>(ObjectPool::kCellSize));
    cells.push_back(pool.allocate(8));
    EXPECT_EQ(pool.chunkCount(), 2u);
    EXPECT_EQ(pool.liveCount(), 101);

    void* freed = cells[40];
    pool.free(freed);
    // The most recently freed cell is the next one handed out.
    EXPECT_EQ(pool.allocate(8), freed);

    for (void* cell : cells)
        pool.free(cell);
    EXPECT_EQ(pool.liveCount(), 0);
    // With no live cells, releaseChunks frees every chunk.
    pool.releaseChunks();
    EXPECT_EQ(pool.chunkCount(), 0u);
}

TEST(ObjectPool, KeepsItsChunksWhileCellsAreInUse) {
    ObjectPool pool;
    void* cell = pool.allocate(8);
    // With a cell still out, the pool is marked not alive but keeps its chunk; freeing that last
    // cell then releases the chunk.
    pool.releaseChunks();
    EXPECT_FALSE(pool.alive());
    EXPECT_EQ(pool.chunkCount(), 1u);
    pool.free(cell);
    EXPECT_EQ(pool.liveCount(), 0);
    EXPECT_EQ(pool.chunkCount(), 0u);
}

// The sanitizer builds close a cell while it is free: a value touched after
// its last release, or released twice, is reported where that happens.
TEST(ObjectPoolDeathTest, ATouchOfAReleasedValueIsReported) {
    // Without poisoning there is nothing to report, so the test is skipped.
    if (!ObjectPool::poisonsFreeCells()) GTEST_SKIP() << "free cells are open in this build";
    const auto readAfterRelease = [] {
        auto* number = new IntegerObject(5);
        Value held = Value::adoptObject(number);
        // Releasing the only reference returns the integer's cell to the pool, where it is
        // poisoned, so reading value dies.
        held.makeVoid();
        return number->value;
    };
    // Kept, so that no read is optimised away.
    [[maybe_unused]] volatile int32_t sink = 0;
    EXPECT_DEATH(sink = readAfterRelease(), "use-after-poison");
    const auto shortTextAfterRelease = [] {
        auto* text = new String("short");
        const char* bytes = text->text();
        // A short text's bytes sit in a pool cell that is freed along with the String.
        Value::adoptObject(text).makeVoid();
        return bytes[0];
    };
    EXPECT_DEATH(sink = shortTextAfterRelease(), "use-after-poison");
    const auto releasedTwice = [] {
        void* cell = objectPool().allocate(8);
        objectPool().free(cell);
        // The second free touches a poisoned cell and is reported.
        objectPool().free(cell);
    };
    EXPECT_DEATH(releasedTwice(), "use-after-poison");
    // The cells the pool hands out are open: the same reads pass while held.
    Value held = Value::fromInteger(7);
    EXPECT_EQ(held.as<IntegerObject>()->value, 7);
}

// A fresh chunk is all free cells: closed from the start, not only once a
// cell has been handed out and taken back.
TEST(ObjectPoolDeathTest, ATouchOfACellNeverHandedOutIsReported) {
    if (!ObjectPool::poisonsFreeCells()) GTEST_SKIP() << "free cells are open in this build";
    // A byte past the free list's link of the given cell, counted from the
    // first cell, which is handed out.
    const auto readCell = [](std::size_t cell) {
        ObjectPool pool;
        void* first = pool.allocate(8);
        const unsigned char byte = static_cast<const volatile unsigned char*>(
            first)[cell * ObjectPool::kCellSize + sizeof(void*)];
        pool.free(first);
        return byte;
    };
    [[maybe_unused]] volatile unsigned char sink = 0;
    EXPECT_DEATH(sink = readCell(1), "use-after-poison");
    EXPECT_DEATH(sink = readCell(ObjectPool::kCellsPerChunk - 1), "use-after-poison");
    // The handed-out first cell is open, and its bytes past the link still hold kFreshFill.
    EXPECT_EQ(readCell(0), ObjectPool::kFreshFill);
}

TEST(ObjectPool, ValueObjectsReturnTheirCells) {
    const int32_t before = objectPool().liveCount();
    {
        Value number = Value::fromInteger(5);
        Value symbol = Value::fromSymbol(sym("rect"));
        // Both an integer and a symbol take pool cells and give them back when their handles go.
        EXPECT_GT(objectPool().liveCount(), before);
    }
    EXPECT_EQ(objectPool().liveCount(), before);
}

}  // namespace
