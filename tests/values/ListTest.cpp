/*
 * Exercises the two list kinds, List with value elements and IntList with plain integers, mostly
 * through script-style calls, so most cases check both and expect the same answers. The tests
 * cover printing, the factories, reading and storing by 1-based position, and the sorted flag with
 * its ordered insertion and search. They also cover comparison, element-wise arithmetic,
 * duplication, assignment, refusals, and result handles that alias the receiver or an argument.
 * Capricious supplies comparisons with no consistent order to drive the sort and the sorted
 * search.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/TestMovieContext.h"
#include "tests/support/ValueBuilders.h"
#include "values/IntList.h"
#include "values/List.h"
#include "values/Numbers.h"
#include "values/Point.h"
#include "values/PropList.h"
#include "values/Rect.h"
#include "values/String.h"
#include "values/Symbol.h"
#include "values/Value.h"

namespace {

// The int32 extremes, used as out-of-range positions and as IntList contents.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The Value adopts the new IntList's only reference first; the raw pointer then appends the
// integers in order.
Value intList(std::initializer_list<int32_t> values) {
    IntList* list = new IntList();
    Value answer = Value::adoptObject(list);
    for (const int32_t value : values)
        list->append(value);
    return answer;
}

int32_t toInt(const Value& value) {
    return value->toInteger();
}

// A kind whose comparison answers whatever its table says, in turn: no
// order at all, as a sort may meet among script values.
class Capricious final : public ValueObject {
  public:
    // Seeded, so each object has its own sequence of answers; its ilk is instance.
    explicit Capricious(uint32_t seed) : ValueObject(sym("instance")), state_(seed) {}
    String toString() override { return String("<capricious>"); }
    // Answers itself with one more reference instead of a copy, so a duplicate shares this object.
    ValueObject* duplicate() override {
        retain();
        return this;
    }
    // Ignores the other value. Each call advances the state with an unsigned multiply-add that
    // wraps modulo 2^32, then picks one of the four codes from the bits above the lowest sixteen.
    // The same pair can therefore compare differently on each call.
    int32_t compare(const Value&, bool) override {
        state_ = state_ * 1103515245u + 12345u;
        static constexpr int32_t codes[] = {kCompareLess, kCompareEqual, kCompareGreater,
                                            kNotComparable};
        return codes[(state_ >> 16) % 4];
    }

  private:
    uint32_t state_;
};

// ---------------------------------------------------------------------------
// Printing and the factories

TEST(ListPrinting, PrintedForms) {
    // Void prints as <Void>, text is quoted, symbols take a hash, an empty property list prints as
    // [:], and nested lists print recursively.
    const struct {
        Value list;
        const char* expected;
    } cases[] = {
        {newList(), "[]"},
        {newList(integer(1)), "[1]"},
        {newList(integer(1), integer(-2), integer(3)), "[1, -2, 3]"},
        {newList(text("a b"), symbol("name"), Value()), "[\"a b\", #name, <Void>]"},
        {newList(newList(), newList(integer(1), newList(integer(2)))), "[[], [1, [2]]]"},
        {newList(newPropList(), newPropList(symbol("a"), integer(1))), "[[:], [#a: 1]]"},
        {intList({}), "[]"},
        {intList({0, -7, kMax}), "[0, -7, 2147483647]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printed(c.list), c.expected);
}

// Ten property lists, with scores from 8700 to 9600 in steps of 100, sit nested as the second
// element and must print as one exact text, so every separator and quote counts.
TEST(ListPrinting, SavedBoardPrintsAsTheSavedText) {
    Value board = newList();
    for (int32_t score = 8700; score <= 9600; score += 100) {
        // add writes its answer into a result handle; this one is discarded.
        Value ignored;
        board.as<List>()->add(ignored, newPropList(Value::fromSymbol(sym("score")), integer(score),
                                                   Value::fromSymbol(sym("name")), text("VELMAR")));
    }
    EXPECT_EQ(printed(newList(integer(1), board)),
              "[1, [[#score: 8700, #name: \"VELMAR\"], [#score: 8800, #name: \"VELMAR\"], "
              "[#score: 8900, #name: \"VELMAR\"], [#score: 9000, #name: \"VELMAR\"], "
              "[#score: 9100, #name: \"VELMAR\"], [#score: 9200, #name: \"VELMAR\"], "
              "[#score: 9300, #name: \"VELMAR\"], [#score: 9400, #name: \"VELMAR\"], "
              "[#score: 9500, #name: \"VELMAR\"], [#score: 9600, #name: \"VELMAR\"]]]");
}

// newList stores the given values themselves, so a value given twice appears twice as the same
// object. The new list is held once and is not flagged sorted.
TEST(ListFactories, NewListSharesTheValuesGiven) {
    const Value a = text("a");
    const Value b = integer(2);
    const Value list = newList(a, b, a);
    ASSERT_EQ(list.ilk(), sym("list"));
    EXPECT_EQ(list->refCount(), 1);
    EXPECT_FALSE(list.as<List>()->isSorted());
    EXPECT_TRUE(list.as<List>()->elementAt(1).sameObject(a));
    EXPECT_TRUE(list.as<List>()->elementAt(2).sameObject(b));
    EXPECT_TRUE(list.as<List>()->elementAt(3).sameObject(a));
}

// Elements 0 and 1 are the shared zeroValue and oneValue objects; 7 is an ordinary integer.
TEST(ListFactories, IntegerListSharesZeroAndOne) {
    const Value list = newIntegerList(0, 1, 7);
    ASSERT_EQ(list.ilk(), sym("list"));
    EXPECT_EQ(printed(list), "[0, 1, 7]");
    EXPECT_TRUE(list.as<List>()->elementAt(1).sameObject(zeroValue));
    EXPECT_TRUE(list.as<List>()->elementAt(2).sameObject(oneValue));
    EXPECT_EQ(list.as<List>()->elementAt(3).ilk(), sym("integer"));
}

// ---------------------------------------------------------------------------
// Reading by position

TEST(ListReading, GetAtInsideAndOutside) {
    const Value list = newList(integer(10), integer(20));
    const Value ints = intList({10, 20});
    const struct {
        int32_t position;
        int32_t expected;  // 0 for outside
    } cases[] = {{1, 10}, {2, 20}, {0, 0}, {3, 0}, {-1, 0}, {kMax, 0}, {kMin, 0}};
    for (const auto& c : cases) {
        const Value fromList = call(list, sym("getAt"), {integer(c.position)});
        const Value fromInts = call(ints, sym("getAt"), {integer(c.position)});
        // No element is 0, so an expected 0 marks a position outside the list.
        if (c.expected) {
            EXPECT_EQ(toInt(fromList), c.expected) << c.position;
        } else {
            EXPECT_TRUE(fromList.isVoid()) << c.position;
        }
        EXPECT_EQ(fromInts.ilk(), sym("integer")) << c.position;
        EXPECT_EQ(toInt(fromInts), c.expected) << c.position;
        EXPECT_EQ(ints.as<IntList>()->getAt(c.position), c.expected) << c.position;
    }
    // getAProp is getAt; a float position is rounded.
    EXPECT_EQ(toInt(call(list, sym("getAProp"), {integer(2)})), 20);
    // 1.5 rounds up and reads position 2.
    EXPECT_EQ(toInt(call(list, sym("getAt"), {real(1.5)})), 20);
}

// Reading hands back the stored object, not a copy. valueGetAt overwrites its result handle, so
// reading outside replaces the earlier element with void.
TEST(ListReading, ReadingSharesTheElement) {
    const Value inner = newList(integer(1));
    const Value list = newList(inner);
    EXPECT_TRUE(call(list, sym("getAt"), {integer(1)}).sameObject(inner));
    EXPECT_TRUE(call(list, sym("getLast")).sameObject(inner));
    Value direct;
    valueGetAt(list, direct, 1);
    EXPECT_TRUE(direct.sameObject(inner));
    valueGetAt(list, direct, 2);
    EXPECT_TRUE(direct.isVoid());
}

// An empty List's last element is void and an empty IntList's is the integer 0; getLast ignores
// extra arguments.
TEST(ListReading, GetLastOfEmptyLists) {
    EXPECT_TRUE(call(newList(), sym("getLast")).isVoid());
    const Value last = call(intList({}), sym("getLast"));
    EXPECT_EQ(last.ilk(), sym("integer"));
    EXPECT_EQ(toInt(last), 0);
    EXPECT_EQ(toInt(call(intList({4, 5}), sym("getLast"), {integer(9), integer(9)})), 5);
}

// count answers the same through call, count() and getProp. Both kinds report #list as the ilk
// property and through the ilk method, whose argument is ignored, even though IntList's own ilk()
// is #intList.
TEST(ListReading, CountAndProperties) {
    for (const Value& list : {newList(integer(1), integer(2)), intList({1, 2})}) {
        EXPECT_EQ(toInt(call(list, sym("count"))), 2);
        EXPECT_EQ(list->count(), 2);
        Value property;
        list->getProp(property, sym("count"));
        EXPECT_EQ(toInt(property), 2);
        list->getProp(property, sym("ilk"));
        EXPECT_EQ(printed(property), "#list");
        list->getProp(property, sym("rect"));
        EXPECT_TRUE(property.isVoid());
        EXPECT_EQ(printed(call(list, sym("ilk"), {integer(1)})), "#list");
    }
    EXPECT_EQ(intList({}).ilk(), sym("intList"));
}

// ---------------------------------------------------------------------------
// Storing by position

TEST(ListStoring, SetAtPadsWithTheSharedZero) {
    const Value x = text("x");
    const Value list = newList(integer(1), integer(2));
    EXPECT_TRUE(call(list, sym("setAt"), {integer(5), x}).isVoid());
    EXPECT_EQ(printed(list), "[1, 2, 0, 0, \"x\"]");
    EXPECT_TRUE(list.as<List>()->elementAt(3).sameObject(zeroValue));
    EXPECT_TRUE(list.as<List>()->elementAt(4).sameObject(zeroValue));
    EXPECT_TRUE(list.as<List>()->elementAt(5).sameObject(x));

    // Storing one of the list's own elements, by reference, while it grows.
    const Value own = newList(text("first"));
    Value ignored;
    own.as<List>()->setAt(ignored, 40, own.as<List>()->elements()[0]);
    own.as<List>()->addAt(ignored, 1, own.as<List>()->elements()[39]);
    own.as<List>()->add(ignored, own.as<List>()->elements()[0]);
    EXPECT_EQ(own->count(), 42);
    EXPECT_EQ(printed(own.as<List>()->elementAt(41)), "\"first\"");

    // IntList stores the integer each value reads as. Text "x" becomes 0 at position 4 and
    // position 3 is padded with 0; 2.5 rounds to 3.
    const Value ints = intList({1, 2});
    call(ints, sym("setAt"), {integer(4), text("x")});
    EXPECT_EQ(printed(ints), "[1, 2, 0, 0]");
    call(ints, sym("setAt"), {integer(1), real(2.5)});
    EXPECT_EQ(printed(ints), "[3, 2, 0, 0]");
}

// Position 0, negatives, the extremes and anything past List::kMaxPaddedPosition change nothing
// for setAt, addAt and deleteAt on either kind.
TEST(ListStoring, PositionsFarOutOfRangeStoreNothing) {
    const int32_t cap = List::kMaxPaddedPosition;
    for (const int32_t position : {0, -1, kMin, kMax, cap + 1}) {
        const Value list = newList(integer(1), integer(2));
        const Value ints = intList({1, 2});
        for (const int32_t method : {sym("setAt"), sym("addAt")}) {
            call(list, method, {integer(position), integer(9)});
            call(ints, method, {integer(position), integer(9)});
        }
        call(list, sym("deleteAt"), {integer(position)});
        call(ints, sym("deleteAt"), {integer(position)});
        EXPECT_EQ(printed(list), "[1, 2]") << position;
        EXPECT_EQ(printed(ints), "[1, 2]") << position;
    }
    // Up to the cap a list is padded as asked.
    const Value list = newList();
    call(list, sym("setAt"), {integer(cap), integer(9)});
    EXPECT_EQ(list->count(), cap);
    EXPECT_EQ(toInt(list.as<List>()->elementAt(cap)), 9);
}

// Positions 1 to count + 1 insert, further positions pad with zeros, and 0 adds nothing. The
// position is read as an integer: 1.6 rounds to 2, void reads as 0 and text "2" as 2. Text that is
// not a number, and symbols, add nothing, and only then does the call answer zeroValue instead of
// void. IntList gives the same printed result each time.
TEST(ListStoring, AddAtInsertsOrPads) {
    const struct {
        Value position;
        const char* expected;
        bool voidResult;
    } cases[] = {
        {integer(1), "[9, 1, 2]", true}, {integer(2), "[1, 9, 2]", true},
        {integer(3), "[1, 2, 9]", true}, {integer(5), "[1, 2, 0, 0, 9]", true},
        {integer(0), "[1, 2]", true},    {real(1.6), "[1, 9, 2]", true},
        {Value(), "[1, 2]", true},       // void reads as the integer 0
        {text("2"), "[1, 9, 2]", true},  // a text that reads as an integer
        {text("two"), "[1, 2]", false},  {symbol("a"), "[1, 2]", false},
    };
    for (const auto& c : cases) {
        const Value list = newList(integer(1), integer(2));
        const Value result = call(list, sym("addAt"), {c.position, integer(9)});
        EXPECT_EQ(printed(list), c.expected) << printed(c.position);
        if (c.voidResult) {
            EXPECT_TRUE(result.isVoid()) << printed(c.position);
        } else {
            EXPECT_TRUE(result.sameObject(zeroValue)) << printed(c.position);
        }
        const Value ints = intList({1, 2});
        call(ints, sym("addAt"), {c.position, integer(9)});
        EXPECT_EQ(printed(ints), c.expected) << printed(c.position);
    }
}

// append answers zeroValue while add answers the list itself. deleteProp deletes by position like
// deleteAt, and deleting outside the list, even an empty one, changes nothing.
TEST(ListStoring, AppendAddAndDeleting) {
    const Value list = newList(integer(1));
    EXPECT_TRUE(call(list, sym("append"), {integer(2)}).sameObject(zeroValue));
    EXPECT_TRUE(call(list, sym("add"), {integer(3)}).sameObject(list));
    EXPECT_EQ(printed(list), "[1, 2, 3]");
    call(list, sym("deleteAt"), {integer(2)});
    EXPECT_EQ(printed(list), "[1, 3]");
    call(list, sym("deleteProp"), {integer(1)});
    EXPECT_EQ(printed(list), "[3]");
    call(list, sym("deleteAt"), {integer(5)});
    EXPECT_EQ(printed(list), "[3]");
    EXPECT_TRUE(call(list, sym("deleteAll")).sameObject(zeroValue));
    EXPECT_EQ(printed(list), "[]");
    EXPECT_TRUE(call(list, sym("deleteAt"), {integer(1)}).sameObject(zeroValue));
}

// deleteOne matches by kind as well as value, so integer 2 removes the integer at position 2 and
// leaves the real 2.0. A value not present deletes nothing.
TEST(ListStoring, DeleteOneRemovesOnlyTheFirstExactMatch) {
    const Value list = newList(integer(1), integer(2), real(2.0), integer(2));
    call(list, sym("deleteOne"), {integer(2)});
    EXPECT_EQ(printed(list), "[1, 2.0000, 2]");
    call(list, sym("deleteOne"), {integer(7)});
    EXPECT_EQ(list->count(), 3);

    const Value ints = intList({3, 4, 3});
    call(ints, sym("deleteOne"), {real(3.0)});  // compared as an integer object
    EXPECT_EQ(printed(ints), "[4, 3]");
}

// Unlike sorting, deleteOne keeps letter case apart, removing "A" but not "a".
TEST(ListStoring, DeleteOneComparesTextExactly) {
    const Value list = newList(text("b"), text("a"), text("A"));
    call(list, sym("deleteOne"), {text("A")});
    EXPECT_EQ(printed(list), "[\"b\", \"a\"]");
}

// ---------------------------------------------------------------------------
// The sorted flag, ordered insertion and searching

TEST(ListSorting, SortedListsInsertAndSearchInOrder) {
    const Value list = newList(integer(5), integer(1), integer(3));
    EXPECT_TRUE(call(list, sym("sort")).sameObject(zeroValue));
    EXPECT_EQ(printed(list), "[1, 3, 5]");
    EXPECT_TRUE(list.as<List>()->isSorted());
    EXPECT_EQ(toInt(call(list, sym("findPosNear"), {integer(4)})), 3);
    EXPECT_EQ(toInt(call(list, sym("findPosNear"), {integer(6)})), 4);
    EXPECT_EQ(toInt(call(list, sym("findPosNear"), {integer(0)})), 1);

    // Ordered add puts a value after existing equal ones, so the new three lands at position 3,
    // behind the old 3.
    const Value three = integer(3);
    call(list, sym("add"), {three});
    EXPECT_EQ(printed(list), "[1, 3, 3, 5]");
    EXPECT_TRUE(list.as<List>()->elementAt(3).sameObject(three));
    EXPECT_TRUE(list.as<List>()->isSorted());

    // append clears the flag. After that, findPosNear only finds exact matches (0 for 2) and add
    // appends instead of inserting.
    call(list, sym("append"), {integer(4)});
    EXPECT_FALSE(list.as<List>()->isSorted());
    EXPECT_EQ(toInt(call(list, sym("findPosNear"), {integer(4)})), 5);  // plain findPos
    EXPECT_EQ(toInt(call(list, sym("findPosNear"), {integer(2)})), 0);
    call(list, sym("add"), {integer(0)});
    EXPECT_EQ(printed(list), "[1, 3, 3, 5, 4, 0]");
}

// IntList keeps its own sorted state: 3.6 reads as 4 and would go at 3, and add inserts 3 and 9 in
// order.
TEST(ListSorting, IntListsInsertAndSearchInOrder) {
    const Value ints = intList({5, 1, 3});
    call(ints, sym("sort"));
    EXPECT_EQ(printed(ints), "[1, 3, 5]");
    EXPECT_EQ(toInt(call(ints, sym("findPosNear"), {real(3.6)})), 3);  // reads 4
    EXPECT_EQ(toInt(call(ints, sym("findPosNear"), {integer(6)})), 4);
    call(ints, sym("add"), {integer(3)});
    call(ints, sym("add"), {integer(9)});
    EXPECT_EQ(printed(ints), "[1, 3, 3, 5, 9]");
}

// Through script calls, add and the deletions keep the flag. append, setAt and addAt clear it,
// addAt even when its position adds nothing.
TEST(ListSorting, WhichMethodsClearTheFlag) {
    const struct {
        int32_t method;
        std::vector<Value> args;
        bool staysSorted;
    } cases[] = {
        {sym("add"), {integer(2)}, true},
        {sym("deleteAt"), {integer(1)}, true},
        {sym("deleteAll"), {}, true},
        {sym("deleteOne"), {integer(3)}, true},
        {sym("append"), {integer(2)}, false},
        {sym("setAt"), {integer(1), integer(0)}, false},
        {sym("addAt"), {integer(1), integer(0)}, false},
        {sym("addAt"), {integer(0), integer(0)}, false},  // nothing added, still cleared
        {sym("addAt"), {text("x"), integer(0)}, false},
    };
    for (const auto& c : cases) {
        const Value list = newList(integer(3), integer(1));
        call(list, sym("sort"));
        call(list, c.method, c.args);
        EXPECT_EQ(list.as<List>()->isSorted(), c.staysSorted) << c.method;
    }
    // The setAt operation itself leaves the flag alone.
    const Value list = newList(integer(3), integer(1));
    call(list, sym("sort"));
    Value ignored;
    list.as<List>()->setAt(ignored, 1, integer(7));
    EXPECT_TRUE(list.as<List>()->isSorted());
}

// Sorting ignores letter case, so "A" and "a" are equal and may end in either order; only "b" must
// come last.
TEST(ListSorting, TextIgnoresLetterCase) {
    const Value list = newList(text("b"), text("A"), text("a"));
    call(list, sym("sort"));
    const std::string order = printed(list);
    EXPECT_TRUE(order == "[\"A\", \"a\", \"b\"]" || order == "[\"a\", \"A\", \"b\"]") << order;
}

TEST(ListSorting, MixedKindsSortWithoutFault) {
    // Numbers, texts, symbols, lists, points and void do not form one order:
    // many pairs answer "not comparable". The sort must still end with every
    // element present once.
    std::vector<Value> values;
    // Sixty values cycle through seven kinds, with repeated equal texts and symbols.
    for (int32_t i = 0; i < 60; ++i) {
        switch (i % 7) {
            case 0:
                values.push_back(integer(60 - i));
                break;
            case 1:
                values.push_back(real(i * 0.5));
                break;
            case 2:
                values.push_back(text(i % 2 ? "b" : "A"));
                break;
            case 3:
                values.push_back(symbol(i % 2 ? "zed" : "alpha"));
                break;
            case 4:
                values.push_back(newList(integer(i)));
                break;
            case 5:
                values.push_back(point(i, 1));
                break;
            default:
                values.push_back(Value());
                break;
        }
    }
    const Value list = newListOf(std::span<const Value>(values));
    call(list, sym("sort"));
    ASSERT_EQ(list->count(), static_cast<int32_t>(values.size()));
    // Counts entries that are the very same object, so a lost or doubled element changes the count
    // even when an equal value remains.
    const auto occurrences = [](const std::vector<Value>& in, const Value& value) {
        int32_t seen = 0;
        for (const Value& element : in)
            seen += element.sameObject(value);
        return seen;
    };
    for (const Value& value : values) {
        EXPECT_EQ(occurrences(list.as<List>()->elements(), value), occurrences(values, value))
            << printed(value);
    }
}

// For twenty seeds, between 51 and 70 Capricious values are sorted. Each answers at random, so no
// order exists. The sort must keep every element, and an ordered add followed by findPosNear must
// finish with exactly one element added.
TEST(ListSorting, ComparisonsWithoutAnyOrderStayInBounds) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        std::vector<Value> values;
        for (uint32_t i = 0; i < 50 + seed; ++i) {
            values.push_back(Value::adoptObject(new Capricious(seed * 7919u + i)));
        }
        const Value list = newListOf(std::span<const Value>(values));
        call(list, sym("sort"));
        ASSERT_EQ(list->count(), static_cast<int32_t>(values.size()));
        // Ordered insertion and the sorted search meet the same answers.
        call(list, sym("add"), {Value::adoptObject(new Capricious(seed))});
        call(list, sym("findPosNear"), {Value::adoptObject(new Capricious(seed + 1))});
        EXPECT_EQ(list->count(), static_cast<int32_t>(values.size()) + 1);
    }
}

// Integers and reals sort together by value, and reals print with four decimals. IntList orders
// the int32 extremes from kMin up.
TEST(ListSorting, NumbersSortAscending) {
    const Value list = newList(integer(3), real(-1.5), integer(10), integer(-4), real(2.5));
    call(list, sym("sort"));
    EXPECT_EQ(printed(list), "[-4, -1.5000, 2.5000, 3, 10]");
    const Value ints = intList({kMax, 0, kMin, -1});
    call(ints, sym("sort"));
    EXPECT_EQ(printed(ints), "[-2147483648, -1, 0, 2147483647]");
}

// findPos, getOne and getPos each answer the first matching position, or 0 when there is none.
// Unlike deleteOne, the real 2.0 finds the integer 2 at 3.
TEST(ListSearching, FindPosOnSortedAndUnsortedLists) {
    const Value list = newList(integer(4), text("x"), integer(2), integer(4));
    for (const int32_t method : {sym("findPos"), sym("getOne"), sym("getPos")}) {
        EXPECT_EQ(toInt(call(list, method, {integer(4)})), 1);
        EXPECT_EQ(toInt(call(list, method, {real(2.0)})), 3);
        EXPECT_EQ(toInt(call(list, method, {integer(7)})), 0);
    }
    // Sorted as [1, 2, 4, 4], findPos answers the first 4 at 3 and findPosNear places 3 at 3. An
    // unsorted empty list answers 0, a sorted empty list 1.
    const Value sorted = newList(integer(4), integer(2), integer(4), integer(1));
    call(sorted, sym("sort"));
    EXPECT_EQ(toInt(call(sorted, sym("findPos"), {integer(4)})), 3);
    EXPECT_EQ(toInt(call(sorted, sym("findPos"), {integer(3)})), 0);
    EXPECT_EQ(toInt(call(sorted, sym("findPosNear"), {integer(3)})), 3);
    EXPECT_EQ(toInt(call(newList(), sym("findPosNear"), {integer(3)})), 0);
    const Value empty = newList();
    call(empty, sym("sort"));
    EXPECT_EQ(toInt(call(empty, sym("findPosNear"), {integer(3)})), 1);

    const Value ints = intList({4, 2, 4});
    EXPECT_EQ(toInt(call(ints, sym("findPos"), {real(2.0)})), 2);
    EXPECT_EQ(toInt(call(ints, sym("getPos"), {integer(5)})), 0);
}

// min and max answer the element object itself, the first of equal candidates: the earlier 1, and
// the 7 at position 4. Extra arguments are ignored and an empty list answers zeroValue. IntList
// answers integers, and 0 when empty.
TEST(ListSearching, MinAndMax) {
    const Value one = integer(1);
    const Value list = newList(integer(3), one, integer(1), integer(7), integer(7));
    EXPECT_TRUE(call(list, sym("min")).sameObject(one));
    EXPECT_TRUE(call(list, sym("max"), {integer(1)}).sameObject(list.as<List>()->elementAt(4)));
    EXPECT_TRUE(call(newList(), sym("max")).sameObject(zeroValue));
    EXPECT_TRUE(call(newList(), sym("min")).sameObject(zeroValue));

    const Value ints = intList({3, -2, 8});
    EXPECT_EQ(toInt(call(ints, sym("min"))), -2);
    EXPECT_EQ(toInt(call(ints, sym("max"))), 8);
    EXPECT_EQ(toInt(call(intList({}), sym("max"))), 0);
}

// ---------------------------------------------------------------------------
// Comparison and arithmetic

TEST(ListComparison, ElementByElementWithListLikeValues) {
    const Value list = newList(integer(1), integer(2));
    const struct {
        Value left;
        Value right;
        int32_t expected;
    } cases[] = {
        {list, list, kCompareEqual},
        {list, newList(integer(1), integer(2)), kCompareEqual},
        {list, point(1, 2), kCompareEqual},
        {list, intList({1, 2}), kCompareEqual},
        {list, newList(integer(1), real(2.0)), kCompareEqual},
        {list, newList(integer(1), integer(3)), kCompareLess},
        {list, newList(integer(0), integer(9)), kCompareGreater},
        {newList(integer(1), integer(2), integer(3)), newList(integer(9), integer(9)),
         kCompareGreater},
        {list, newList(integer(9), integer(9), integer(9)), kCompareLess},
        {list, rect(1, 2, 3, 4), kCompareLess},
        {newList(integer(1), integer(2), integer(3), integer(4)), rect(1, 2, 3, 4), kCompareEqual},
        {list, newList(integer(1), symbol("a")), kNotComparable},
        {list, text("[1, 2]"), kNotComparable},
        {list, integer(2), kNotComparable},
        {list, newPropList(symbol("a"), integer(1), symbol("b"), integer(2)), kNotComparable},
        {newList(), newList(), kCompareEqual},
        {intList({1, 2}), list, kCompareEqual},
        {intList({1, 2}), point(1, 3), kCompareLess},
        {intList({5}), newList(real(5.0)), kCompareEqual},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.left->compare(c.right, false), c.expected)
            << printed(c.left) << " with " << printed(c.right);
        EXPECT_EQ(c.left->compare(c.right, true), c.expected)
            << printed(c.left) << " with " << printed(c.right);
    }
}

// With the flag true, text elements compare without letter case.
TEST(ListComparison, TextInsideIgnoresLetterCase) {
    EXPECT_EQ(newList(text("ABC"))->compare(newList(text("abc")), true), kCompareEqual);
}

// Against another list-like value the result is as long as the shorter one: [1, 2] plus three
// elements gives two. A scalar applies to each element and division by zero gives 0. Nested lists
// combine recursively, and void leaves elements unchanged. Non-numeric text or an unknown
// operation such as getAt gives void elements. IntList rounds each result, so 1 * 1.5 gives 2, 2 +
// 0.4 gives 2, and kMax + 1 wraps to kMin.
TEST(ListArithmetic, ElementByElement) {
    const Value list = newList(integer(1), integer(2));
    const struct {
        Value left;
        int32_t op;
        Value right;
        const char* expected;
    } cases[] = {
        {list, sym("add"), newList(integer(10), integer(20), integer(30)), "[11, 22]"},
        {newList(integer(1), integer(2), integer(3)), sym("add"), newList(integer(10)), "[11]"},
        {list, sym("multiply"), integer(2), "[2, 4]"},
        {list, sym("subtract"), real(0.5), "[0.5000, 1.5000]"},
        {list, sym("add"), point(10, 20), "[11, 22]"},
        {list, sym("add"), rect(10, 20, 30, 40), "[11, 22]"},
        {list, sym("add"), intList({5, 5}), "[6, 7]"},
        {list, sym("mod"), integer(2), "[1, 0]"},
        {list, sym("divide"), integer(0), "[0, 0]"},
        {list, sym("add"), newList(), "[]"},
        {newList(), sym("add"), integer(1), "[]"},
        {newList(newList(integer(1)), integer(2)), sym("add"), integer(1), "[[2], 3]"},
        {list, sym("add"), Value(), "[1, 2]"},
        {list, sym("add"), text("x"), "[<Void>, <Void>]"},
        {list, sym("getAt"), integer(1), "[<Void>, <Void>]"},
        // A property list is combined whole with each of the first elements.
        {newList(integer(1), integer(2), integer(3)), sym("add"),
         newPropList(symbol("a"), integer(10)), "[<Void>]"},
        {intList({1, 2}), sym("multiply"), real(1.5), "[2, 3]"},
        {intList({1, 2}), sym("add"), newList(integer(10), real(0.4), integer(7)), "[11, 2]"},
        {intList({kMax}), sym("add"), integer(1), "[-2147483648]"},
        {intList({7}), sym("add"), text("x"), "[0]"},
    };
    // Each result is a new list of the receiver's kind.
    for (const auto& c : cases) {
        const Value result = combined(c.left, c.op, c.right);
        EXPECT_EQ(printed(result), c.expected) << printed(c.left) << " op " << printed(c.right);
        EXPECT_EQ(result.ilk(), c.left.ilk());
        EXPECT_FALSE(result.sameObject(c.left));
    }
}

// The answer is built unsorted even from a sorted list: [1, 2] plus 1 is [2, 3].
TEST(ListArithmetic, ResultIsNeverSorted) {
    const Value list = newList(integer(2), integer(1));
    call(list, sym("sort"));
    const Value sum = combined(list, sym("add"), integer(1));
    EXPECT_FALSE(sum.as<List>()->isSorted());
    EXPECT_EQ(printed(sum), "[2, 3]");
}

// ---------------------------------------------------------------------------
// Duplication and assignment

TEST(ListDuplication, CopiesElementByElement) {
    const Value inner = newList(integer(1));
    const Value list = newList(inner, text("t"), symbol("s"));
    call(list, sym("sort"));
    const Value copy = call(list, sym("duplicate"));
    ASSERT_EQ(copy.ilk(), sym("list"));
    EXPECT_FALSE(copy.sameObject(list));
    EXPECT_EQ(printed(copy), printed(list));
    EXPECT_TRUE(copy.as<List>()->isSorted());
    for (int32_t i = 1; i <= 3; ++i) {
        const Value original = list.as<List>()->elementAt(i);
        const Value copied = copy.as<List>()->elementAt(i);
        // Symbols are shared, everything else copied.
        EXPECT_EQ(copied.sameObject(original), original.ilk() == sym("symbol")) << i;
    }
    call(copy.as<List>()->elementAt(1), sym("append"), {integer(2)});
    EXPECT_EQ(printed(inner), "[1]");

    const Value ints = intList({4, 2});
    call(ints, sym("sort"));
    const Value intsCopy = Value::adoptObject(ints->duplicate());
    EXPECT_EQ(intsCopy.ilk(), sym("intList"));
    EXPECT_EQ(printed(intsCopy), "[2, 4]");
    EXPECT_TRUE(intsCopy.as<IntList>()->isSorted());
}

// assign gives the target the source's element objects and sorted flag, without adding references
// to the target itself.
TEST(ListAssignment, TakesTheSourceElements) {
    const Value target = newList(integer(1));
    const Value source = newList(integer(7), integer(8));
    call(source, sym("sort"));
    List::assign(*target.as<List>(), *source.as<List>());
    EXPECT_EQ(printed(target), "[7, 8]");
    EXPECT_TRUE(target.as<List>()->isSorted());
    EXPECT_TRUE(target.as<List>()->elementAt(1).sameObject(source.as<List>()->elementAt(1)));
    EXPECT_EQ(target->refCount(), 1);
}

// Assigning a list to itself must keep its elements intact.
TEST(ListAssignment, AssigningAListToItselfKeepsItsElements) {
    const Value list = newList(integer(1), text("two"));
    List::assign(*list.as<List>(), *list.as<List>());
    EXPECT_EQ(printed(list), "[1, \"two\"]");
}

// The source is the target's own first element.
TEST(ListAssignment, SourceHeldOnlyByTheTarget) {
    Value target = newList(newList(integer(5), integer(6)));
    List* source = target.as<List>()->elementAt(1).as<List>();
    List::assign(*target.as<List>(), *source);  // ends the source, after the copy
    EXPECT_EQ(printed(target), "[5, 6]");
}

// ---------------------------------------------------------------------------
// Refusals and handles that are both result and receiver or argument

TEST(ListRefusals, UnknownMethodsAndWrongCounts) {
    for (const Value& list : {newList(integer(1)), intList({1})}) {
        for (const int32_t method : {sym("addProp"), sym("getProp"), sym("getPropAt"), sym("listP"),
                                     sym("setProp"), sym("setAProp"), sym("mouseUp")}) {
            const Answer answer = callMethod(list, method, {integer(1), integer(1)});
            EXPECT_FALSE(answer.handled) << method;
            EXPECT_TRUE(answer.result.sameObject(zeroValue)) << method;
        }
        const struct {
            int32_t method;
            std::vector<Value> args;
        } wrongCounts[] = {
            {sym("add"), {}},
            {sym("addAt"), {integer(1)}},
            {sym("append"), {integer(1), integer(2)}},
            {sym("count"), {integer(1)}},
            {sym("getAt"), {}},
            {sym("setAt"), {integer(1)}},
            {sym("sort"), {integer(1)}},
            {sym("deleteOne"), {}},
        };
        for (const auto& c : wrongCounts) {
            const Answer answer = callMethod(list, c.method, c.args);
            EXPECT_FALSE(answer.handled) << c.method;
            EXPECT_EQ(printed(answer.result), "#unknown") << c.method;
        }
        EXPECT_EQ(printed(list), "[1]");
    }
}

// Each call's result handle holds the list's only reference, so storing the answer ends the list.
// Methods that answer an element must still leave that element in the handle. Afterwards element
// is held only by its own variable, so no reference was leaked or lost.
TEST(ListHandles, ResultHandleHoldingTheOnlyReferenceToTheList) {
    const Value element = text("kept");
    const Value position = integer(1);
    const std::vector<const Value*> one{&position};
    const struct {
        int32_t method;
        Args args;
        bool answersTheElement;
    } cases[] = {
        {sym("getAt"), one, true}, {sym("getLast"), {}, true},    {sym("min"), {}, true},
        {sym("count"), {}, false}, {sym("duplicate"), {}, false}, {sym("deleteAt"), one, false},
        {sym("add"), one, false},  {sym("mouseUp"), {}, false},
    };
    for (const auto& c : cases) {
        Value handle = newList(element);
        ValueObject* list = handle.object();
        list->callMethod(c.method, handle, c.args, false);
        if (c.answersTheElement) {
            EXPECT_TRUE(handle.sameObject(element)) << c.method;
        }
    }
    EXPECT_EQ(element->refCount(), 1);

    // Direct reads, arithmetic and getProp use one handle as both receiver and result: [3] + [3]
    // gives [6], and count overwrites the list with 1.
    Value handle = newList(element);
    handle.as<List>()->getAt(handle, 1);
    EXPECT_TRUE(handle.sameObject(element));
    handle = newList(element, integer(2));
    valueGetAt(handle, handle, 2);
    EXPECT_EQ(toInt(handle), 2);
    handle = newList(integer(3));
    handle->arithmetic(handle, sym("add"), handle);
    EXPECT_EQ(printed(handle), "[6]");
    handle = intList({3});
    handle->arithmetic(handle, sym("multiply"), integer(2));
    EXPECT_EQ(printed(handle), "[6]");
    handle = newList(integer(3));
    handle->getProp(handle, sym("count"));
    EXPECT_EQ(toInt(handle), 1);
}

// The result handle is also an argument. append stores "stored" before the handle becomes
// zeroValue, and setAt stores "again" at 2 and answers void. findPos reads 3 and answers 0, since
// 3 is not in the list.
TEST(ListHandles, ResultHandleThatIsAlsoAnArgument) {
    const Value list = newList(integer(1), integer(2));
    Value handle = text("stored");
    const Value* stored = &handle;
    const Value position = integer(2);
    const std::vector<const Value*> appendArgs{stored};
    list->callMethod(sym("append"), handle, appendArgs, false);
    EXPECT_TRUE(handle.sameObject(zeroValue));
    EXPECT_EQ(printed(list), "[1, 2, \"stored\"]");

    handle = text("again");
    const std::vector<const Value*> setArgs{&position, stored};
    list->callMethod(sym("setAt"), handle, setArgs, false);
    EXPECT_TRUE(handle.isVoid());
    EXPECT_EQ(printed(list), "[1, \"again\", \"stored\"]");

    handle = integer(3);
    const std::vector<const Value*> findArgs{stored};
    list->callMethod(sym("findPos"), handle, findArgs, false);
    EXPECT_EQ(toInt(handle), 0);
}

}  // namespace
