/*
 * Checks the property list and the symbol property list: storing pairs with duplicate keys,
 * matching keys of different kinds, reading and writing by position, sorting and the lookups a
 * sorted list uses, comparison, arithmetic, duplication, printing, refused calls, result handles
 * that hold the receiver or an argument, and the factory functions. Lists are built either with
 * PropList::addProp called directly or by dispatching addProp by symbol. Most checks go through
 * call or callMethod. Many methods answer the shared oneValue, and a refused call leaves the one
 * that was set first. For that reason results are checked by object identity as well as by printed
 * text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TestMovieContext.h"
#include "tests/support/ValueBuilders.h"
#include "values/List.h"
#include "values/Numbers.h"
#include "values/Point.h"
#include "values/PropList.h"
#include "values/String.h"
#include "values/Symbol.h"
#include "values/SymbolPropList.h"
#include "values/Value.h"

namespace {

// Interns the name in the test movie and returns its id. The integer-keyed getProp and setProp
// overloads take such ids.
int32_t symbolId(const char* name) {
    return testMovie().symbolFor(String(name));
}

int32_t toInt(const Value& value) {
    return value->toInteger();
}

// True only for the shared one object itself, which is how the methods answer done or leave a
// refusal. Any other value equal to 1 does not count.
bool isOne(const Value& value) {
    return value.sameObject(oneValue);
}

// [#a: 1, #b: 2, ...] as a PropList built pair by pair with addProp.
Value propList(const std::vector<std::pair<Value, Value>>& pairs) {
    // Adds through PropList::addProp directly, so building the list does not depend on the symbol
    // dispatch that the tests then exercise.
    Value list = Value::adoptObject(new PropList());
    for (const auto& [key, value] : pairs)
        list.as<PropList>()->addProp(key, value);
    return list;
}

// Builds through the dispatched addProp. A symbol property list keeps its own order, so the pairs
// may not stay in the order given.
Value symbolPropList(const std::vector<std::pair<Value, Value>>& pairs) {
    Value list = Value::adoptObject(new SymbolPropList());
    for (const auto& [key, value] : pairs)
        call(list, sym("addProp"), {key, value});
    return list;
}

// ---------------------------------------------------------------------------
// PropList: keys, duplicate keys, setProp and setAProp

TEST(PropListKeys, DuplicateKeysAnswerTheFirstPair) {
    // addProp answers the list itself and keeps a duplicate key as a second pair. Every lookup,
    // setProp and deleteProp then acts on the first matching pair only.
    const Value list = Value::adoptObject(new PropList());
    EXPECT_TRUE(call(list, sym("addProp"), {symbol("a"), integer(1)}).sameObject(list));
    EXPECT_TRUE(call(list, sym("addProp"), {symbol("a"), integer(2)}).sameObject(list));
    EXPECT_EQ(printed(list), "[#a: 1, #a: 2]");
    EXPECT_EQ(toInt(call(list, sym("getProp"), {symbol("a")})), 1);
    EXPECT_EQ(toInt(call(list, sym("getAProp"), {symbol("a")})), 1);
    EXPECT_EQ(toInt(call(list, sym("getAt"), {symbol("a")})), 1);
    EXPECT_TRUE(isOne(call(list, sym("setProp"), {symbol("a"), integer(5)})));
    EXPECT_EQ(printed(list), "[#a: 5, #a: 2]");
    call(list, sym("deleteProp"), {symbol("a")});
    EXPECT_EQ(printed(list), "[#a: 2]");
}

// setProp on a missing key answers void and adds nothing. setAProp answers the list when it adds a
// pair and the shared one when it updates one.
TEST(PropListKeys, SetPropNeverAddsAndSetAPropDoes) {
    const Value list = propList({{symbol("c"), integer(3)}, {symbol("a"), integer(1)}});
    EXPECT_TRUE(call(list, sym("setProp"), {symbol("b"), integer(2)}).isVoid());
    EXPECT_EQ(list->count(), 2);
    EXPECT_TRUE(call(list, sym("setAProp"), {symbol("b"), integer(2)}).sameObject(list));
    EXPECT_EQ(printed(list), "[#c: 3, #a: 1, #b: 2]");
    EXPECT_TRUE(isOne(call(list, sym("setAProp"), {symbol("b"), integer(20)})));
    EXPECT_EQ(printed(list), "[#c: 3, #a: 1, #b: 20]");

    // Sorted: the new pair goes in key order.
    call(list, sym("sort"));
    call(list, sym("setAProp"), {symbol("bb"), integer(4)});
    EXPECT_EQ(printed(list), "[#a: 1, #b: 20, #bb: 4, #c: 3]");
}

// Keys of any kind are accepted. Symbols match by id, the real 7.0 finds the integer key 7, and a
// list key is found by an equal list rather than the same object.
TEST(PropListKeys, KeysOfAnyKind) {
    const Value list = propList({{text("Name"), integer(1)},
                                 {integer(7), text("seven")},
                                 {symbol("name"), integer(3)},
                                 {newList(integer(1)), integer(4)}});
    EXPECT_EQ(printed(list), "[\"Name\": 1, 7: \"seven\", #name: 3, [1]: 4]");
    EXPECT_EQ(toInt(call(list, sym("getProp"), {symbol("name")})), 3);  // symbols match by id
    EXPECT_EQ(printed(call(list, sym("getProp"), {real(7.0)})), "\"seven\"");
    EXPECT_EQ(toInt(call(list, sym("getProp"), {newList(integer(1))})), 4);
    EXPECT_EQ(toInt(call(list, sym("findPos"), {newList(integer(1))})), 4);
    EXPECT_TRUE(call(list, sym("getProp"), {symbol("other")}).isVoid());
    // getAt with a number reads by position.
    EXPECT_EQ(printed(call(list, sym("getAt"), {integer(2)})), "\"seven\"");
}

// Text keys match case-sensitively, so name does not find Name.
TEST(PropListKeys, TextKeysCompareExactly) {
    const Value list = propList({{text("Name"), integer(1)}});
    EXPECT_EQ(toInt(call(list, sym("getProp"), {text("Name")})), 1);
    EXPECT_TRUE(call(list, sym("getProp"), {text("name")}).isVoid());
}

// ---------------------------------------------------------------------------
// PropList: positions

TEST(PropListPositions, ReadingAndWritingByPosition) {
    // A missing key answers void, but a number out of range answers 0. getAt rounds a real, so 0.6
    // reads position 1. findPosNear answers the position where a missing key would go: x comes
    // after both pairs, giving 3.
    const Value list = propList({{symbol("a"), integer(1)}, {symbol("b"), integer(2)}});
    // getPropAt reads any argument as a position, a SymbolPropList's only a number.
    const struct {
        int32_t method;
        Value argument;
        const char* expected;
    } reads[] = {
        {sym("getAt"), integer(2), "2"},         {sym("getAt"), real(0.6), "1"},
        {sym("getAt"), symbol("b"), "2"},        {sym("getAt"), integer(0), "0"},
        {sym("getAt"), integer(9), "0"},         {sym("getAt"), symbol("x"), "<Void>"},
        {sym("getPropAt"), integer(1), "#a"},    {sym("getPropAt"), integer(9), "0"},
        {sym("getPropAt"), integer(-1), "0"},    {sym("findPos"), symbol("b"), "2"},
        {sym("findPos"), symbol("x"), "<Void>"}, {sym("getPos"), integer(2), "2"},
        {sym("getOne"), integer(99), "0"},       {sym("findPosNear"), symbol("x"), "3"},
        {sym("findPosNear"), symbol("a"), "1"},  {sym("getPropAt"), text("2"), "#b"},
        {sym("getPropAt"), symbol("b"), "0"},
    };
    for (const auto& r : reads) {
        EXPECT_EQ(printed(call(list, r.method, {r.argument})), r.expected)
            << r.method << " " << printed(r.argument);
    }
    Value position;
    // The direct getAt writes into the given handle and returns it. Position 3 is past the two
    // pairs, so the handle is set to the shared zero.
    EXPECT_EQ(toInt(list.as<PropList>()->getAt(position, 2)), 2);
    EXPECT_TRUE(list.as<PropList>()->getAt(position, 3).sameObject(zeroValue));
    EXPECT_EQ(printed(call(list, sym("getLast"))), "2");
    // getLast on an empty list answers void rather than 0.
    EXPECT_TRUE(call(Value::adoptObject(new PropList()), sym("getLast")).isVoid());

    EXPECT_TRUE(isOne(call(list, sym("setAt"), {integer(2), integer(20)})));
    // setAt past the end still answers one but adds no pair, as the final print shows.
    EXPECT_TRUE(isOne(call(list, sym("setAt"), {integer(3), integer(30)})));
    EXPECT_TRUE(isOne(call(list, sym("setAt"), {symbol("a"), integer(10)})));
    // setAt with a symbol sets by key. A key that is not present answers void and leaves the list
    // unchanged.
    EXPECT_TRUE(call(list, sym("setAt"), {symbol("z"), integer(1)}).isVoid());
    EXPECT_EQ(printed(list), "[#a: 10, #b: 20]");
}

TEST(PropListPositions, Deleting) {
    const Value list =
        propList({{symbol("a"), integer(2)}, {symbol("b"), integer(2)}, {symbol("c"), integer(2)}});
    // deleteOne removes the first pair whose value matches, here #a, not the pair at position 2.
    EXPECT_TRUE(isOne(call(list, sym("deleteOne"), {integer(2)})));
    EXPECT_EQ(printed(list), "[#b: 2, #c: 2]");
    // Positions 3 and 0 are outside the two pairs and a missing key matches nothing, so none of
    // these three deletions changes the list.
    call(list, sym("deleteAt"), {integer(3)});
    call(list, sym("deleteAt"), {integer(0)});
    call(list, sym("deleteProp"), {symbol("x")});
    EXPECT_EQ(printed(list), "[#b: 2, #c: 2]");
    call(list, sym("deleteAt"), {integer(2)});
    EXPECT_EQ(printed(list), "[#b: 2]");
    // deleteAll answers one and leaves an empty list, printed [:].
    EXPECT_TRUE(isOne(call(list, sym("deleteAll"))));
    EXPECT_EQ(printed(list), "[:]");
}

// ---------------------------------------------------------------------------
// PropList: sorting and the sorted lookups

TEST(PropListSorting, SortsByKeyAndThenInsertsInOrder) {
    // sort ignores extra arguments and sets the sorted flag. Each later addProp then inserts by
    // key, putting an equal key after the ones already there.
    const Value list = propList({{symbol("b"), integer(1)}, {symbol("a"), integer(2)}});
    EXPECT_TRUE(isOne(call(list, sym("sort"), {integer(1), integer(2)})));
    EXPECT_EQ(printed(list), "[#a: 2, #b: 1]");
    EXPECT_TRUE(list.as<PropList>()->isSorted());
    call(list, sym("addProp"), {symbol("c"), integer(3)});
    call(list, sym("addProp"), {symbol("a"), integer(4)});  // after the equal key
    call(list, sym("addProp"), {symbol("aa"), integer(5)});
    EXPECT_EQ(printed(list), "[#a: 2, #a: 4, #aa: 5, #b: 1, #c: 3]");
    // In sorted mode getProp must agree with reading the position findPos reports, for every key
    // present.
    for (const char* key : {"a", "aa", "b", "c"}) {
        EXPECT_EQ(printed(call(list, sym("getProp"), {symbol(key)})),
                  printed(call(list, sym("getAt"), {call(list, sym("findPos"), {symbol(key)})})))
            << key;
    }
    EXPECT_TRUE(call(list, sym("getProp"), {symbol("ab")}).isVoid());
    // findPosNear gives the first position whose key is greater: ab would go before b at 4, and d
    // after all five pairs at 6.
    EXPECT_EQ(toInt(call(list, sym("findPosNear"), {symbol("ab")})), 4);
    EXPECT_EQ(toInt(call(list, sym("findPosNear"), {symbol("d")})), 6);
}

// Forty integer keys are added in descending order and then sorted. Each multiple of three must be
// found, and each key one above a multiple must be missing, which checks the sorted lookup at
// every position.
TEST(PropListSorting, SortedLookupByBinarySearch) {
    Value list = Value::adoptObject(new PropList());
    for (int32_t key = 40; key >= 1; --key) {
        call(list, sym("addProp"), {integer(key * 3), integer(key)});
    }
    call(list, sym("sort"));
    for (int32_t key = 1; key <= 40; ++key) {
        EXPECT_EQ(toInt(call(list, sym("getProp"), {integer(key * 3)})), key);
        EXPECT_TRUE(call(list, sym("getProp"), {integer(key * 3 + 1)}).isVoid());
    }
}

TEST(PropListSorting, MixedKeysSortWithoutFault) {
    Value list = Value::adoptObject(new PropList());
    // Keys cycle through integers, two symbols and one-element lists, so sort must order keys of
    // different kinds.
    for (int32_t i = 0; i < 30; ++i) {
        const Value key = i % 3 == 0   ? integer(30 - i)
                          : i % 3 == 1 ? symbol(i % 2 ? "k1" : "k2")
                                       : newList(integer(i));
        call(list, sym("addProp"), {key, integer(i)});
    }
    call(list, sym("sort"));
    EXPECT_EQ(list->count(), 30);
    // Every value is still there once.
    for (int32_t i = 0; i < 30; ++i) {
        EXPECT_NE(toInt(call(list, sym("getPos"), {integer(i)})), 0) << i;
    }
    list.as<PropList>()->sortRange(-5, 1000);  // held to the list
    // A reversed range must not change the count either.
    list.as<PropList>()->sortRange(20, 3);
    EXPECT_EQ(list->count(), 30);
}

// ---------------------------------------------------------------------------
// PropList: min, max, comparison, arithmetic, duplication, printing

TEST(PropListValues, MinAndMaxByValue) {
    // min and max compare values, not keys. Between the equal values 1, min answers the first one
    // in list order, which is the very object held under #a. An empty list answers one for both.
    const Value first = integer(1);
    const Value list = propList({{symbol("z"), integer(3)},
                                 {symbol("a"), first},
                                 {symbol("m"), integer(1)},
                                 {symbol("b"), integer(9)}});
    EXPECT_TRUE(call(list, sym("min")).sameObject(first));
    EXPECT_EQ(toInt(call(list, sym("max"))), 9);
    EXPECT_TRUE(isOne(call(Value::adoptObject(new PropList()), sym("min"))));
    EXPECT_TRUE(isOne(call(Value::adoptObject(new PropList()), sym("max"))));
}

// Lists compare by their values in order, and keys are ignored. The count decides first: ab is
// greater than a one-pair list and less than three pairs of zeros. A PropList and a SymbolPropList
// compare like each other, including when both are empty. A plain list, a number, or a value pair
// that cannot itself be compared makes the whole comparison not comparable.
TEST(PropListValues, ComparesValuesInOrderWhateverTheKeys) {
    const Value ab = propList({{symbol("a"), integer(1)}, {symbol("b"), integer(2)}});
    const struct {
        Value left;
        Value right;
        int32_t expected;
    } cases[] = {
        {ab, ab, kCompareEqual},
        {ab, propList({{symbol("x"), integer(1)}, {symbol("y"), integer(2)}}), kCompareEqual},
        {ab, propList({{symbol("a"), integer(1)}, {symbol("b"), integer(3)}}), kCompareLess},
        {ab, propList({{symbol("a"), integer(1)}}), kCompareGreater},
        {ab,
         propList(
             {{symbol("a"), integer(0)}, {symbol("b"), integer(0)}, {symbol("c"), integer(0)}}),
         kCompareLess},
        {propList({{symbol("a"), integer(1)}}), newList(integer(1)), kNotComparable},
        {ab, integer(1), kNotComparable},
        {ab, symbolPropList({{symbol("q"), integer(1)}, {symbol("r"), integer(2)}}), kCompareEqual},
        {symbolPropList({{symbol("q"), integer(1)}}), propList({{symbol("q"), integer(2)}}),
         kCompareLess},
        {Value::adoptObject(new PropList()), Value::adoptObject(new SymbolPropList()),
         kCompareEqual},
        {ab, propList({{symbol("a"), integer(1)}, {symbol("b"), symbol("two")}}), kNotComparable},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.left->compare(c.right, false), c.expected)
            << printed(c.left) << " with " << printed(c.right);
    }
}

// Sorting a plain list of these property lists orders them by score, and entries with equal scores
// by name, so A comes before B.
TEST(PropListValues, BoardEntriesOrderByScoreThenName) {
    const auto entry = [](int32_t score, const char* name) {
        return newPropList(Value::fromSymbol(sym("score")), integer(score),
                           Value::fromSymbol(sym("name")), text(name));
    };
    const Value board = newList(entry(9000, "B"), entry(8700, "VELMAR"), entry(9000, "A"));
    call(board, sym("sort"));
    EXPECT_EQ(printed(board),
              "[[#score: 8700, #name: \"VELMAR\"], [#score: 9000, #name: \"A\"], "
              "[#score: 9000, #name: \"B\"]]");
    // Later entries go in order on the sorted board.
    call(board, sym("add"), {entry(8800, "NEW")});
    // The sorted board places the new 8800 entry at position 2, between 8700 and 9000, rather than
    // appending it.
    EXPECT_EQ(printed(call(board, sym("getAt"), {integer(2)})), "[#score: 8800, #name: \"NEW\"]");
}

// A number applies to each value and keeps the keys. Another property list of either kind combines
// by position over the shorter length and leaves later pairs as they were: [#a: 1, #b: 2] + [#c:
// 10] gives [#a: 11, #b: 2]. A plain list is applied to each value in turn, while text that is not
// a number gives void for each value. A symbol property list on the left gives void.
TEST(PropListValues, Arithmetic) {
    const Value ab = propList({{symbol("a"), integer(1)}, {symbol("b"), integer(2)}});
    const struct {
        Value left;
        int32_t op;
        Value right;
        const char* expected;
    } cases[] = {
        {ab, sym("add"), integer(10), "[#a: 11, #b: 12]"},
        {ab, sym("multiply"), real(0.5), "[#a: 0.5000, #b: 1.0000]"},
        {ab, sym("add"), propList({{symbol("c"), integer(10)}}), "[#a: 11, #b: 2]"},
        {ab, sym("subtract"),
         symbolPropList({{symbol("c"), integer(10)}, {symbol("d"), integer(1)}}),
         "[#a: -9, #b: 1]"},
        {ab, sym("add"), newList(integer(5), integer(6)), "[#a: [6, 7], #b: [7, 8]]"},
        {ab, sym("add"), text("x"), "[#a: <Void>, #b: <Void>]"},
        {Value::adoptObject(new PropList()), sym("add"), integer(1), "[:]"},
        {symbolPropList({{symbol("a"), integer(1)}}), sym("add"), integer(1), "<Void>"},
        {symbolPropList({{symbol("a"), integer(1)}}), sym("add"), ab, "<Void>"},
    };
    for (const auto& c : cases) {
        const Value result = combined(c.left, c.op, c.right);
        EXPECT_EQ(printed(result), c.expected) << printed(c.left) << " op " << printed(c.right);
    }
    const Value sum = combined(ab, sym("add"), integer(1));
    // The result reuses the source's key objects instead of copying them.
    EXPECT_TRUE(sum.as<PropList>()->keys()[0].sameObject(ab.as<PropList>()->keys()[0]));
}

// duplicate copies values deeply, so the inner list is a new object. Symbol keys are shared and
// other keys are copied. The sorted flag carries over: it is unset before the sort and set after.
TEST(PropListValues, DuplicateCopiesKeysAndValues) {
    const Value inner = newList(integer(1));
    const Value list = propList({{symbol("s"), inner}, {text("k"), integer(2)}});
    const Value copy = call(list, sym("duplicate"));
    EXPECT_FALSE(copy.sameObject(list));
    EXPECT_EQ(printed(copy), "[#s: [1], \"k\": 2]");
    EXPECT_FALSE(copy.as<PropList>()->isSorted());
    EXPECT_FALSE(copy.as<PropList>()->values()[0].sameObject(inner));
    // Symbols are shared, other keys copied.
    EXPECT_TRUE(copy.as<PropList>()->keys()[0].sameObject(list.as<PropList>()->keys()[0]));
    EXPECT_FALSE(copy.as<PropList>()->keys()[1].sameObject(list.as<PropList>()->keys()[1]));

    call(list, sym("sort"));
    EXPECT_TRUE(call(list, sym("duplicate")).as<PropList>()->isSorted());
}

// Empty lists of both kinds print as [:], pairs print as key: value, and nested empty lists and
// property lists keep their own forms.
TEST(PropListValues, PrintedForms) {
    const struct {
        Value list;
        const char* expected;
    } cases[] = {
        {Value::adoptObject(new PropList()), "[:]"},
        {Value::adoptObject(new SymbolPropList()), "[:]"},
        {newPropList(symbol("a"), integer(1)), "[#a: 1]"},
        {newPropList(text("k"), text("v"), integer(1), newPropList()), "[\"k\": \"v\", 1: [:]]"},
        {newList(newPropList(symbol("a"), newList())), "[[#a: []]]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printed(c.list), c.expected);
}

// ---------------------------------------------------------------------------
// PropList: the operations, refusals and the result set to 1 first

TEST(PropListOperations, GetPropAndSetProp) {
    // The id for count answers the number of pairs, not the value stored under a #count key. The
    // id for ilk answers #propList, and any other id reads by key.
    const Value list =
        propList({{Value::fromSymbol(sym("count")), integer(7)}, {symbol("a"), integer(1)}});
    Value result;
    list->getProp(result, sym("count"));
    EXPECT_EQ(toInt(result), 2);
    list->getProp(result, sym("ilk"));
    EXPECT_EQ(printed(result), "#propList");
    list->getProp(result, symbolId("a"));
    EXPECT_EQ(toInt(result), 1);
    list->getProp(result, symbolId("missing"));
    EXPECT_TRUE(result.isVoid());
    EXPECT_TRUE(list->setProp(symbolId("a"), integer(5)));
    EXPECT_FALSE(list->setProp(symbolId("b"), integer(6)));
    EXPECT_EQ(printed(list), "[#count: 7, #a: 5, #b: 6]");
    // Dispatched ilk ignores its arguments. Dispatched count counts the pairs, including the one
    // added above.
    EXPECT_EQ(printed(call(list, sym("ilk"), {integer(1), integer(2)})), "#propList");
    EXPECT_EQ(toInt(call(list, sym("count"))), 3);
}

// findValue matches text exactly and finds the second pair. findValueLoose ignores letter case and
// answers the first match. Both answer 0 when no value matches.
TEST(PropListOperations, FindValueLooseIgnoresLetterCase) {
    const Value list = propList({{integer(10), text("Start")}, {integer(20), text("start")}});
    EXPECT_EQ(list.as<PropList>()->findValue(text("start")), 2);
    EXPECT_EQ(list.as<PropList>()->findValueLoose(text("START")), 1);
    EXPECT_EQ(list.as<PropList>()->findValueLoose(text("stop")), 0);
}

// On both list kinds, methods a property list does not provide and calls with a wrong argument
// count are all unhandled. Each leaves the one set first as the result and leaves the list as
// built.
TEST(PropListOperations, RefusalsLeaveTheOne) {
    for (const Value& list :
         {propList({{symbol("a"), integer(1)}}), symbolPropList({{symbol("a"), integer(1)}})}) {
        for (const int32_t method :
             {sym("add"), sym("addAt"), sym("append"), sym("listP"), sym("mouseUp")}) {
            const Answer answer = callMethod(list, method, {integer(1), integer(1)});
            EXPECT_FALSE(answer.handled) << method;
            EXPECT_TRUE(isOne(answer.result)) << method;
        }
        const struct {
            int32_t method;
            std::vector<Value> args;
        } wrongCounts[] = {
            {sym("addProp"), {symbol("a")}},
            {sym("count"), {integer(1)}},
            {sym("getProp"), {}},
            {sym("setProp"), {symbol("a")}},
            {sym("setAProp"), {symbol("a"), integer(1), integer(2)}},
            {sym("deleteProp"), {}},
            {sym("getLast"), {integer(1)}},
        };
        for (const auto& c : wrongCounts) {
            const Answer answer = callMethod(list, c.method, c.args);
            EXPECT_FALSE(answer.handled) << c.method;
            EXPECT_TRUE(isOne(answer.result)) << c.method;
        }
        EXPECT_EQ(printed(list), "[#a: 1]");
    }
}

TEST(PropListHandles, ResultHandleThatHoldsTheReceiverOrAnArgument) {
    // The result is set to 1 before the method runs; neither the receiver
    // nor the argument it holds may end before they are used.
    const Value value = text("kept");
    const Value keyA = symbol("a");
    Value handle = newPropList(symbol("a"), value);
    // handle is both the receiver's only handle here and the result. The read value survives
    // because value still holds it.
    handle->callMethod(sym("getProp"), handle, std::vector<const Value*>{&keyA}, false);
    EXPECT_TRUE(handle.sameObject(value));

    handle = newPropList(symbol("a"), value);
    const Value position = integer(1);
    // The same holds when reading by position.
    handle->callMethod(sym("getAt"), handle, std::vector<const Value*>{&position}, false);
    EXPECT_TRUE(handle.sameObject(value));

    const Value list = newPropList(symbol("a"), value);
    Value key = symbol("a");
    // key is both the argument and the result, so the key must be read before the result is
    // replaced by the value.
    list->callMethod(sym("getProp"), key, std::vector<const Value*>{&key}, false);
    EXPECT_TRUE(key.sameObject(value));

    key = symbol("b");
    const Value* keyArg = &key;
    // One Value is the key, the value and the result. The pair #b: #b is added, and the handle
    // ends up holding the list.
    list->callMethod(sym("setAProp"), key, std::vector<const Value*>{keyArg, keyArg}, false);
    EXPECT_TRUE(key.sameObject(list));
    EXPECT_EQ(printed(list), "[#a: \"kept\", #b: #b]");

    handle = symbolPropList({{symbol("a"), value}});
    // The symbol property list follows the same rule when its only handle is the result.
    handle->callMethod(sym("getProp"), handle, std::vector<const Value*>{&keyA}, false);
    EXPECT_TRUE(handle.sameObject(value));

    const Value symbols = symbolPropList({{symbol("a"), value}});
    key = symbol("a");
    symbols->callMethod(sym("getAt"), key, std::vector<const Value*>{&key}, false);
    EXPECT_TRUE(key.sameObject(value));
    EXPECT_EQ(value->refCount(), 5);  // value, handle, key, list, symbols
}

// ---------------------------------------------------------------------------
// SymbolPropList

TEST(SymbolPropListOrder, EntriesGoInIdOrder) {
    // name is 221 and score 241: id order, whatever the order given.
    const Value list = symbolPropList({{Value::fromSymbol(sym("score")), integer(8700)},
                                       {Value::fromSymbol(sym("name")), text("VELMAR")}});
    // The pairs are listed with score first, yet name prints first.
    EXPECT_EQ(printed(list), "[#name: \"VELMAR\", #score: 8700]");
    // void is 100 and add 157: id order is not name order.
    const Value ids = symbolPropList({{Value::fromSymbol(sym("add")), integer(1)},
                                      {Value::fromSymbol(sym("void")), integer(2)}});
    EXPECT_EQ(printed(ids), "[#void: 2, #add: 1]");
    // Positions follow the id order, so position 1 holds #void's value. min and max still compare
    // the values.
    EXPECT_EQ(printed(call(ids, sym("getAt"), {integer(1)})), "2");
    EXPECT_EQ(printed(call(ids, sym("getPropAt"), {integer(2)})), "#add");
    EXPECT_EQ(printed(call(ids, sym("min"))), "1");
    EXPECT_EQ(printed(call(ids, sym("max"))), "2");
}

// Every case runs on a fresh [#a: 1, #b: 2], and each call must report handled. A result of "1"
// with no change means the call had no effect: text or integer keys, and the position-based and
// sorting methods, leave the one set first and the pairs untouched. A missing symbol answers void
// for setProp, getAProp, findPos and findPosNear, but deleteProp leaves one. getAt rounds 2.4 to
// position 2, and position 3 answers 0.
TEST(SymbolPropListMethods, Table) {
    // The list is kept in id order: make the ids follow the names.
    for (const char* name : {"a", "b", "c"})
        symbol(name);
    // The same interned symbol is used for key a in every case and in the fresh lists.
    const Value a = symbol("a");
    const struct {
        int32_t method;
        std::vector<Value> args;
        const char* result;  // printed; "1" is the one set first
        const char* after;
    } cases[] = {
        {sym("addProp"), {a, integer(5)}, "[#a: 5, #b: 2]", "[#a: 5, #b: 2]"},
        {sym("addProp"), {text("a"), integer(5)}, "[#a: 1, #b: 2]", "[#a: 1, #b: 2]"},
        {sym("addProp"),
         {symbol("c"), integer(3)},
         "[#a: 1, #b: 2, #c: 3]",
         "[#a: 1, #b: 2, #c: 3]"},
        {sym("setAProp"), {symbol("c"), integer(3)}, "1", "[#a: 1, #b: 2, #c: 3]"},
        {sym("setAProp"), {integer(1), integer(3)}, "1", "[#a: 1, #b: 2]"},
        {sym("setProp"), {a, integer(7)}, "1", "[#a: 7, #b: 2]"},
        {sym("setProp"), {symbol("c"), integer(7)}, "<Void>", "[#a: 1, #b: 2]"},
        {sym("setProp"), {text("c"), integer(7)}, "1", "[#a: 1, #b: 2]"},
        {sym("count"), {}, "2", "[#a: 1, #b: 2]"},
        {sym("deleteAll"), {}, "1", "[:]"},
        {sym("deleteProp"), {a}, "1", "[#b: 2]"},
        {sym("deleteProp"), {symbol("c")}, "1", "[#a: 1, #b: 2]"},
        {sym("getProp"), {symbol("b")}, "2", "[#a: 1, #b: 2]"},
        {sym("getAProp"), {symbol("c")}, "<Void>", "[#a: 1, #b: 2]"},
        {sym("getProp"), {text("b")}, "1", "[#a: 1, #b: 2]"},
        {sym("getAt"), {integer(2)}, "2", "[#a: 1, #b: 2]"},
        {sym("getAt"), {real(2.4)}, "2", "[#a: 1, #b: 2]"},
        {sym("getAt"), {integer(3)}, "0", "[#a: 1, #b: 2]"},
        {sym("getAt"), {symbol("b")}, "2", "[#a: 1, #b: 2]"},
        {sym("getAt"), {text("b")}, "1", "[#a: 1, #b: 2]"},
        {sym("getPropAt"), {integer(2)}, "#b", "[#a: 1, #b: 2]"},
        {sym("getPropAt"), {integer(0)}, "0", "[#a: 1, #b: 2]"},
        {sym("getPropAt"), {a}, "1", "[#a: 1, #b: 2]"},
        {sym("findPos"), {a}, "<Void>", "[#a: 1, #b: 2]"},
        {sym("findPosNear"), {a}, "<Void>", "[#a: 1, #b: 2]"},
        {sym("deleteAt"), {integer(1)}, "1", "[#a: 1, #b: 2]"},
        {sym("deleteOne"), {integer(1)}, "1", "[#a: 1, #b: 2]"},
        {sym("getOne"), {integer(1)}, "1", "[#a: 1, #b: 2]"},
        {sym("getPos"), {integer(1)}, "1", "[#a: 1, #b: 2]"},
        {sym("getLast"), {}, "1", "[#a: 1, #b: 2]"},
        {sym("setAt"), {integer(1), integer(9)}, "1", "[#a: 1, #b: 2]"},
        {sym("sort"), {integer(1)}, "1", "[#a: 1, #b: 2]"},
        {sym("ilk"), {}, "#propList", "[#a: 1, #b: 2]"},
    };
    // The list is rebuilt inside the loop so that no case sees another's changes.
    for (const auto& c : cases) {
        const Value list = symbolPropList({{a, integer(1)}, {symbol("b"), integer(2)}});
        const Answer answer = callMethod(list, c.method, c.args);
        EXPECT_TRUE(answer.handled) << c.method;
        EXPECT_EQ(printed(answer.result), c.result) << c.method;
        EXPECT_EQ(printed(list), c.after) << c.method;
    }
}

// Unlike the PropList overload, setProp on a symbol property list adds a missing key and returns
// true, then updates it on the next call. getAt past the end answers the shared zero. duplicate
// copies the inner list deeply. An empty list answers one for max.
TEST(SymbolPropListMethods, OperationsAndDuplicate) {
    const Value inner = newList(integer(1));
    const Value list = symbolPropList({{symbol("a"), inner}});
    Value result;
    list->getProp(result, sym("count"));
    EXPECT_EQ(toInt(result), 1);
    list->getProp(result, sym("ilk"));
    EXPECT_EQ(printed(result), "#propList");
    list->getProp(result, symbolId("a"));
    EXPECT_TRUE(result.sameObject(inner));
    list->getProp(result, symbolId("b"));
    EXPECT_TRUE(result.isVoid());
    EXPECT_TRUE(list->setProp(symbolId("b"), integer(2)));
    EXPECT_TRUE(list->setProp(symbolId("b"), integer(3)));
    EXPECT_EQ(printed(list), "[#a: [1], #b: 3]");
    EXPECT_TRUE(list.as<SymbolPropList>()->getAt(result, 3).sameObject(zeroValue));

    const Value copy = call(list, sym("duplicate"));
    EXPECT_EQ(printed(copy), "[#a: [1], #b: 3]");
    copy->getProp(result, symbolId("a"));
    EXPECT_FALSE(result.sameObject(inner));
    EXPECT_TRUE(isOne(call(Value::adoptObject(new SymbolPropList()), sym("max"))));
}

// ---------------------------------------------------------------------------
// The factories

TEST(PropListFactories, NewPropListSharesInOrder) {
    // newPropList keeps the pairs in the order given, duplicate keys included, and stores the
    // given key and value objects themselves. The result starts unsorted with a single owner.
    const Value key = symbol("k");
    const Value value = text("v");
    const Value list = newPropList(key, value, symbol("k"), integer(2));
    EXPECT_EQ(list->refCount(), 1);
    EXPECT_FALSE(list.as<PropList>()->isSorted());
    EXPECT_EQ(printed(list), "[#k: \"v\", #k: 2]");
    EXPECT_TRUE(list.as<PropList>()->keys()[0].sameObject(key));
    EXPECT_TRUE(list.as<PropList>()->values()[0].sameObject(value));
    EXPECT_EQ(printed(newPropList()), "[:]");

    // From a count known only at run time, an odd last Value is ignored.
    const Value one = integer(1);
    const std::vector<const Value*> odd{&key, &value, &one};
    // With three pointers the trailing one has no partner and is ignored.
    EXPECT_EQ(printed(newPropListOf(odd)), "[#k: \"v\"]");
    // A single pointer makes no pair at all.
    EXPECT_EQ(printed(newPropListOf(std::vector<const Value*>{&key})), "[:]");
}

// newSymbolPropList drops pairs whose key is not a symbol, such as the text x and the integer 4. A
// repeated symbol keeps the later value, so #b ends as 3. Pairs go in id order, so #void prints
// first, and the result reports ilk propList.
TEST(PropListFactories, NewSymbolPropListKeepsSymbolKeysOnly) {
    const Value list =
        newSymbolPropList(symbol("b"), integer(1), text("x"), integer(2), symbol("b"), integer(3),
                          integer(4), integer(5), Value::fromSymbol(sym("void")), integer(6));
    EXPECT_EQ(list.ilk(), sym("propList"));
    EXPECT_EQ(printed(list), "[#void: 6, #b: 3]");
    EXPECT_EQ(printed(newSymbolPropList()), "[:]");
}

}  // namespace
