/*
 * Exercises the String value kind through small helpers that wrap bytes and integers as Values,
 * print them, and invoke methods by symbol with a sentinel result holder. The tests cover where
 * text storage lives (a pool cell or the heap), embedded NUL bytes, editing, printf-style
 * formatting, printing, comparison against texts and numbers, arithmetic through numeric text, the
 * method and property tables, and widening to WideString. The table-driven tests check three
 * things for each call: the handled flag, the printed result, and the text left in the target
 * afterwards. That last column shows which methods edit the String in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestMovieContext.h"
#include "values/Numbers.h"
#include "values/ObjectPool.h"
#include "values/String.h"
#include "values/Symbol.h"
#include "values/Value.h"
#include "values/WideString.h"

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// Returns the value's printed form, so a String comes back wrapped in double quotes and a symbol
// with a leading #.
std::string printed(const Value& value) {
    return std::string(value->toString().view());
}

// Builds a fresh String value from the given bytes, so each test case starts from its own object.
Value text(std::string_view bytes) {
    return Value::fromString(String(bytes));
}

Value integer(int32_t n) {
    return Value::fromInteger(n);
}

// A result holder the method must leave alone when it refuses the call.
Value untouched() {
    // Prints as #empty, which is what the tables expect whenever a call is refused.
    return Value::fromSymbol(sym("empty"));
}

// Outcome of one method call: whether the target accepted it, and the printed result holder.
struct Answer {
    bool handled;
    std::string result;
};

// Builds the pointer array Args expects; only addresses are passed, so the argument values must
// outlive the call. The result is pre-filled with the sentinel so a refused call shows #empty. The
// false flag marks the call as direct, not routed through call().
Answer callMethod(const Value& target, int32_t symbol, const std::vector<Value>& args) {
    std::vector<const Value*> pointers;
    for (const Value& arg : args)
        pointers.push_back(&arg);
    Value result = untouched();
    const bool handled = target->callMethod(symbol, result, Args(pointers), false);
    return {handled, printed(result)};
}

// Reads the raw, unquoted text of a Value holding a String, to check what a method left in its
// target.
std::string textOfValue(const Value& value) {
    return std::string(value.as<String>()->view());
}

// Texts shorter than 32 characters take one pool cell, and at 32 the buffer moves to the heap.
// Traced: 31 'a' plus "b" gives 32 and the live count falls back. Assigning "back" takes a cell
// again.
TEST(StringStorage, ShortTextsUsePoolCellsAndLongerOnesTheHeap) {
    ObjectPool& pool = objectPool();
    // Counts are taken relative to this value, because the pool is shared with everything else
    // alive in the process.
    const int32_t before = pool.liveCount();
    {
        String empty;
        EXPECT_EQ(pool.liveCount(), before + 1) << "an empty text still owns a pool buffer";
    }
    {
        String shortText(std::string(31, 'a'));
        EXPECT_EQ(pool.liveCount(), before + 1);
        shortText.append("b");
        EXPECT_EQ(shortText.length(), 32);
        EXPECT_EQ(pool.liveCount(), before) << "the 32-character text moved to the heap";
        shortText.assignCString("back");
        EXPECT_EQ(pool.liveCount(), before + 1);
    }
    {
        String longText(std::string(32, 'a'));
        EXPECT_EQ(pool.liveCount(), before);
        // Characters 1 through 31 give a 31-character copy, short enough for a cell again, while
        // the 32-character original stays on the heap.
        const String piece(longText, 1, 31);
        EXPECT_EQ(pool.liveCount(), before + 1);
    }
    // Every String in the blocks has been destroyed, so each cell taken has been returned.
    EXPECT_EQ(pool.liveCount(), before);
}

TEST(StringStorage, KeepsNulBytesOfAByteRange) {
    const String bytes("a\0b", 3);
    EXPECT_EQ(bytes.length(), 3);
    EXPECT_EQ(bytes.view(), "a\0b"s);
    // A terminator follows the last counted byte even when the bytes themselves hold a NUL.
    EXPECT_EQ(bytes.text()[3], '\0');
    // duplicate and the substring copy stop at the first NUL.
    Value copy = Value::adoptObject(String(bytes).duplicate());
    EXPECT_EQ(textOfValue(copy), "a");
    // The copy keeps length 3, but the bytes after the first NUL come out as NUL rather than 'b'.
    EXPECT_EQ(String(bytes, 1, 3).view(), "a\0\0"s);
}

TEST(StringEditing, SubstringAppendPrependAndCase) {
    const String abc("abc");
    // Positions are 1-based and inclusive, and an end past the text is clipped, so characters 2 to
    // 10 of abc give bc.
    EXPECT_EQ(String(abc, 2, 10).view(), "bc");
    // A start past the end, or an end before the start, yields the empty text.
    EXPECT_EQ(String(abc, 5, 10).view(), "");
    EXPECT_EQ(String(abc, 3, 2).view(), "");
    // A start of 0 or below yields the whole text whatever the end is.
    EXPECT_EQ(String(abc, 0, 0).view(), "abc");
    EXPECT_EQ(String(abc, -4, 2).view(), "abc");

    String s("Mid");
    // Source and destination are the same String here, so the expected MidMid shows the original
    // three bytes are copied whole.
    s.append(s);
    EXPECT_EQ(s.view(), "MidMid") << "appending a String to itself";
    // The view points into s's own buffer, so prepend has to cope with an argument that aliases
    // the text it is growing.
    s.prepend(s.view());
    EXPECT_EQ(s.view(), "MidMidMidMid");
    s.toLower();
    EXPECT_EQ(s.view(), "midmidmidmid");
    EXPECT_TRUE(String("ABC").equals(String("abc")));
    // offset ignores case, counts from 1 and answers 0 for no match: aB is found at position 2 of
    // xAbc.
    EXPECT_EQ(String::offset(String("xAbc"), String("aB")), 2);
    EXPECT_EQ(String::offset(String("ab"), String("abc")), 0);
    EXPECT_EQ(String::concat(String("a"), String("b")).view(), "ab");
    EXPECT_EQ(String::prependCString("#", String("x")).view(), "#x");
    EXPECT_EQ(String("ab").charAt(1), 'b');
    // An index past the end answers 0 rather than failing.
    EXPECT_EQ(String("ab").charAt(9), 0);
}

TEST(StringFormat, OutputOfAnyLengthIsProducedWhole) {
    // Sizes on both sides of 100 and well past it must each come out whole, replacing the prior
    // "old" text rather than adding to it.
    for (const int size : {0, 99, 100, 101, 250, 1000}) {
        const std::string expected(static_cast<std::size_t>(size), 'x');
        String s("old");
        s.format("%s", expected.c_str());
        EXPECT_EQ(s.view(), expected) << size;
    }
    String s;
    // 239 y's plus "|00042|1.50" (11 characters) make 250.
    s.format("%s|%05d|%.2f", std::string(239, 'y').c_str(), 42, 1.5);
    EXPECT_EQ(s.length(), 250);
    EXPECT_EQ(s.view(), std::string(239, 'y') + "|00042|1.50");
}

TEST(StringPrinting, IsTheTextInDoubleQuotes) {
    EXPECT_EQ(printed(text("")), "\"\"");
    EXPECT_EQ(printed(text("abc")), "\"abc\"");
    // Inner quotes are printed as they are, without escaping.
    EXPECT_EQ(printed(text("say \"hi\"")), "\"say \"hi\"\"");
    EXPECT_EQ(std::string(textOf(text("abc")).view()), "abc");
    // textOf gives a value's bare text: a String without quotes, a number as its digits.
    EXPECT_EQ(std::string(textOf(integer(12)).view()), "12");
}

TEST(StringCompare, WithTextsAndNumbers) {
    // Against a number, the text's leading number is used. Against an integer it reads as an
    // integer, so " 3.5" equals 3 and "12abc" equals 12. Text with no leading number, including
    // the empty text, is not comparable. Against a text, the non-exact compare ignores case, while
    // the exact one orders by case too, with uppercase below lowercase. Void and symbols are never
    // comparable with a text.
    const struct Case {
        std::string_view text;
        Value other;
        bool exact;
        int32_t expected;
    } cases[] = {
        {"10", integer(9), false, kCompareGreater},
        {"10", integer(11), false, kCompareLess},
        {"10", integer(10), true, kCompareEqual},
        {"12abc", integer(12), false, kCompareEqual},
        {" 3.5", integer(3), false, kCompareEqual},
        {"abc", integer(9), false, kNotComparable},
        {"", integer(0), false, kNotComparable},
        {"2.5", Value::fromFloat(2.5), false, kCompareEqual},
        {"2.5", Value::fromFloat(2.0), false, kCompareGreater},
        // The text reads in single precision, a little above the double 0.1.
        {"0.1", Value::fromFloat(0.1), false, kCompareGreater},
        {"abc", Value::fromFloat(1.0), false, kNotComparable},
        {"abc", text("ABC"), false, kCompareEqual},
        {"abc", text("ABC"), true, kCompareGreater},
        {"ABC", text("abc"), true, kCompareLess},
        {"abc", text("abd"), false, kCompareLess},
        {"b", text("A"), false, kCompareGreater},
        {"b", text("A"), true, kCompareGreater},
        {"ab", text("abc"), false, kCompareLess},
        // Texts compare as NUL-terminated texts.
        {"a\0b"sv, text("a"), true, kCompareEqual},
        {"abc", Value(), false, kNotComparable},
        {"abc", Value::fromSymbol(sym("ilk")), false, kNotComparable},
    };
    for (const Case& c : cases) {
        const Value own = text(c.text);
        EXPECT_EQ(own->compare(c.other, c.exact), c.expected)
            << printed(own) << " with " << printed(c.other) << " exact " << c.exact;
    }
    // A value compared with itself is equal even in exact mode.
    const Value same = text("x");
    EXPECT_EQ(same->compare(same, true), kCompareEqual);
}

TEST(StringCompare, HelpersPassTheExactFlag) {
    // valuesEqual compares without case, while isLessOrEqual and isGreater use the exact order,
    // where abc sorts above ABC.
    EXPECT_TRUE(valuesEqual(text("abc"), text("ABC")));
    EXPECT_FALSE(isLessOrEqual(text("abc"), text("ABC")));
    EXPECT_TRUE(isGreater(text("abc"), text("ABC")));
}

TEST(StringArithmetic, NumericTextActsAsItsFloat) {
    Value sum;
    // Numeric text takes part as a float even with an integer operand: 2.5 + 1 gives float 3.5.
    addValues(sum, text("2.5"), integer(1));
    ASSERT_EQ(sum.ilk(), sym("float"));
    EXPECT_DOUBLE_EQ(sum->toFloat(), 3.5);

    Value product;
    // The leading blank and trailing junk are ignored: " 4x" reads as 4, and times 0.5 gives 2.0.
    text(" 4x")->arithmetic(product, sym("multiply"), Value::fromFloat(0.5));
    ASSERT_EQ(product.ilk(), sym("float"));
    EXPECT_DOUBLE_EQ(product->toFloat(), 2.0);

    Value none = integer(7);
    // Non-numeric text makes the result void, overwriting the 7 already held.
    addValues(none, text("abc"), integer(1));
    EXPECT_TRUE(none.isVoid());
}

TEST(StringArithmetic, ResultMayBeTheStringItself) {
    Value v = text("2.5");
    // v is both the result and the left operand, so the text has to be read before v is
    // overwritten; 3.5 shows it was.
    addValues(v, v, integer(1));
    ASSERT_EQ(v.ilk(), sym("float"));
    EXPECT_DOUBLE_EQ(v->toFloat(), 3.5);
}

TEST(StringMethods, Table) {
    // Each row gives a target text, a method symbol, its arguments, whether the call is accepted,
    // the printed result and the text afterwards. concat, putAfter and putBefore turn numbers into
    // text. contains, starts and offset ignore case, and an empty needle matches for contains and
    // starts. For offset, the receiver is the needle and the argument is the haystack. chars and
    // char take 1-based inclusive bounds. A wrong argument count is refused. getAt and count are
    // refused, yet they set the result to 0.
    const struct Case {
        const char* text;
        int32_t symbol;
        std::vector<Value> args;
        bool handled;
        const char* result;  // printed
        const char* after;   // the text afterwards
    } cases[] = {
        {"abc", sym("ilk"), {integer(1), integer(2)}, true, "#string", "abc"},
        {"abc", sym("concat"), {text("de")}, true, "\"abcde\"", "abc"},
        {"abc", sym("concat"), {integer(5)}, true, "\"abc5\"", "abc"},
        {"abc", sym("concat"), {}, false, "#empty", "abc"},
        {"abc", sym("contains"), {text("B")}, true, "1", "abc"},
        {"abc", sym("contains"), {text("")}, true, "1", "abc"},
        {"abc", sym("contains"), {text("x")}, true, "0", "abc"},
        {"abc", sym("contains"), {text("BC")}, true, "1", "abc"},
        {"abc", sym("contains"), {text("abc")}, true, "1", "abc"},
        {"abc", sym("contains"), {text("abcd")}, true, "0", "abc"},
        {"abc", sym("contains"), {text("a"), text("b")}, false, "#empty", "abc"},
        {"abc", sym("starts"), {text("AB")}, true, "1", "abc"},
        {"abc", sym("starts"), {text("")}, true, "1", "abc"},
        {"abc", sym("starts"), {text("bc")}, true, "0", "abc"},
        {"abc", sym("starts"), {text("abcd")}, true, "0", "abc"},
        {"abc", sym("starts"), {text("ABC")}, true, "1", "abc"},
        {"abc", sym("putAfter"), {text("de")}, true, "\"abcde\"", "abcde"},
        {"abc", sym("putAfter"), {integer(7)}, true, "\"abc7\"", "abc7"},
        {"abc", sym("putBefore"), {text("de")}, true, "\"deabc\"", "deabc"},
        {"abc", sym("putBefore"), {}, false, "#empty", "abc"},
        {"b", sym("offset"), {text("abc")}, true, "2", "b"},
        {"B", sym("offset"), {text("abc")}, true, "2", "B"},
        {"abc", sym("offset"), {text("b")}, true, "0", "abc"},
        {"bc", sym("offset"), {text("abc")}, true, "2", "bc"},
        {"abc", sym("offset"), {text("ABC")}, true, "1", "abc"},
        {"abcd", sym("offset"), {text("abc")}, true, "0", "abcd"},
        {"1", sym("offset"), {integer(1)}, true, "0", "1"},
        {"abc", sym("chars"), {integer(2), integer(10)}, true, "\"bc\"", "abc"},
        {"abc", sym("chars"), {integer(5), integer(10)}, true, "\"\"", "abc"},
        {"abc", sym("chars"), {integer(3), integer(2)}, true, "\"\"", "abc"},
        {"abc", sym("char"), {integer(0), integer(0)}, true, "\"abc\"", "abc"},
        {"abc", sym("char"), {text("2"), text("2")}, true, "\"b\"", "abc"},
        {"abc", sym("char"), {integer(2)}, false, "#empty", "abc"},
        {"abc", sym("length"), {}, true, "3", "abc"},
        {"abc", sym("length"), {integer(1)}, false, "#empty", "abc"},
        {"a\rb", sym("lineCount"), {integer(1)}, true, "2", "a\rb"},
        {"a,b", sym("itemCount"), {}, true, "2", "a,b"},
        {"a b c", sym("wordCount"), {}, true, "3", "a b c"},
        {"abc", sym("getAt"), {integer(1)}, false, "0", "abc"},
        {"abc", sym("count"), {}, false, "0", "abc"},
    };
    // Each row builds a fresh target, so a method that edits its receiver cannot carry over into
    // the next row.
    for (const Case& c : cases) {
        const Value target = text(c.text);
        const Answer answer = callMethod(target, c.symbol, c.args);
        EXPECT_EQ(answer.handled, c.handled) << c.text << " " << c.symbol;
        EXPECT_EQ(answer.result, c.result) << c.text << " " << c.symbol;
        // Only putAfter and putBefore change the receiver's text.
        EXPECT_EQ(textOfValue(target), c.after) << c.text << " " << c.symbol;
    }
}

TEST(StringMethods, PutAfterChangesTheOneSharedObject) {
    const Value a = text("ab");
    // Both handles share one String, so the in-place edit through b is seen through a.
    const Value b = a;
    const Answer answer = callMethod(b, sym("putAfter"), {text("c")});
    EXPECT_EQ(answer.result, "\"abc\"");
    EXPECT_EQ(textOfValue(a), "abc");

    // The result is a copy, not the String itself.
    Value copy;
    // b, now holding abc, is appended to a, the same object, giving abcabc.
    a->callMethod(sym("putAfter"), copy, Args(std::vector<const Value*>{&b}), false);
    EXPECT_FALSE(copy.sameObject(a));
    EXPECT_EQ(textOfValue(a), "abcabc");
}

TEST(StringProperties, Table) {
    // Each row names a property id and its expected printed value. Lines split on carriage returns
    // and items on commas. The empty text has one line and one item but no words, and runs of
    // blanks add no words. The last-chunk properties return text: it is empty when a separator
    // ends the text, and lastItem keeps its leading blank. Ids that are not String properties,
    // such as width and setChunk, yield void.
    const struct Case {
        const char* text;
        int32_t id;
        const char* expected;
    } cases[] = {
        {"abc", sym("ilk"), "#string"},
        {"abc", sym("length"), "3"},
        {"abc", sym("charCount"), "3"},
        {"", sym("length"), "0"},
        {"a\rb\rc", sym("lineCount"), "3"},
        {"", sym("lineCount"), "1"},
        {"a,b", sym("itemCount"), "2"},
        {"", sym("itemCount"), "1"},
        {" one  two ", sym("wordCount"), "2"},
        {"", sym("wordCount"), "0"},
        {"one two\rthree, four", sym("lastLine"), "\"three, four\""},
        {"one two\rthree, four", sym("lastItem"), "\" four\""},
        {"one two\rthree, four", sym("lastWord"), "\"four\""},
        {"one two\rthree, four", sym("lastChar"), "\"r\""},
        {"a\r", sym("lastLine"), "\"\""},
        {"a,", sym("lastItem"), "\"\""},
        {"", sym("lastChar"), "\"\""},
        {"", sym("lastLine"), "\"\""},
        // A text without words has an empty last word, not its blanks.
        {" \t ", sym("lastWord"), "\" \t \""},  // no word: position 0 leaves the whole text
        {"abc", sym("width"), "<Void>"},
        {"abc", sym("setChunk"), "<Void>"},
    };
    for (const Case& c : cases) {
        const Value target = text(c.text);
        Value result = untouched();
        // The holder starts as #empty, so a void result comes from getProp itself and not from the
        // holder being left alone.
        target->getProp(result, c.id);
        EXPECT_EQ(printed(result), c.expected) << c.text << " " << c.id;
    }
}

TEST(StringProperties, SetPropIsNotHandled) {
    const Value target = text("abc");
    // Properties are read-only here: setProp refuses and the text stays abc.
    EXPECT_FALSE(target->setProp(sym("length"), integer(1)));
    EXPECT_EQ(target->toString().view(), "\"abc\"");
}

TEST(WideString, ReadsTheBytesAsWindows1252) {
    const String bytes("A\x80\xE9\0z\x9F", 6);
    // Each byte becomes one UTF-16 unit, NUL included, so the length stays 6 and a terminator
    // follows.
    const WideString wide(bytes);
    ASSERT_EQ(wide.length(), 6);
    EXPECT_EQ(wide.view(), (std::u16string{u'A', 0x20AC, 0x00E9, 0, u'z', 0x0178}));
    EXPECT_EQ(wide.text()[6], u'\0');
    // An empty String widens to an empty text that is still terminated.
    EXPECT_EQ(WideString(String()).length(), 0);
    EXPECT_EQ(WideString(String()).text()[0], u'\0');
}

}  // namespace
