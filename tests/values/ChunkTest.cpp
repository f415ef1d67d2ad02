/*
 * Tests chunk expressions on strings: reading and editing line, item, word and char ranges passed
 * as triples to getChunk, setChunk, putAfterChunk, putBeforeChunk and delChunk through callMethod,
 * then the line, item and word counts, the cached line index and findSubstringN. Helpers wrap
 * bytes in a string Value, lay the triples out as an argument array, call the method, and print
 * either the result or the target's own text, since edits change the target in place. The item
 * delimiter lives in the shared testMovie(), so the fixture resets it to a comma after every test
 * to keep one test's delimiter out of the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestMovieContext.h"
#include "values/Chunk.h"
#include "values/LineIndex.h"
#include "values/String.h"
#include "values/Symbol.h"
#include "values/Value.h"

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// Short aliases for the chunk types, the first member of every triple, so the case tables stay
// readable.
constexpr int32_t kLine = kChunkLine;
constexpr int32_t kItem = kChunkItem;
constexpr int32_t kWord = kChunkWord;
constexpr int32_t kChar = kChunkChar;

// One chunk range: its type and its first and last positions, counted from 1; as the cases show, a
// position below 1 makes the whole triple be skipped.
struct Triple {
    int32_t type;
    int32_t first;
    int32_t last;
};

// The argument array of a chunk call: the triples, then the new text when
// there is one. Held in a vector of exactly that size, so that a read past
// its end shows under the address sanitizer.
class ChunkCall {
  public:
    // Each triple becomes three integer Values in the order type, first, last, and the new text,
    // when given, is copied after them, so a call holds 3k or 3k + 1 arguments.
    ChunkCall(const std::vector<Triple>& triples, const Value* newText = nullptr) {
        for (const Triple& t : triples) {
            values_.push_back(std::make_unique<Value>(Value::fromInteger(t.type)));
            values_.push_back(std::make_unique<Value>(Value::fromInteger(t.first)));
            values_.push_back(std::make_unique<Value>(Value::fromInteger(t.last)));
        }
        if (newText) values_.push_back(std::make_unique<Value>(*newText));
    }
    // Takes arguments as they are, for calls whose type is a symbol, text or float, or whose count
    // is not a whole number of triples.
    explicit ChunkCall(std::vector<Value> values) {
        for (Value& v : values)
            values_.push_back(std::make_unique<Value>(std::move(v)));
    }

    // The pointers do not own their Values: they stay valid only while this ChunkCall lives, so
    // callers keep the call alive across callMethod.
    std::vector<const Value*> pointers() const {
        std::vector<const Value*> out;
        for (const auto& v : values_)
            out.push_back(v.get());
        return out;
    }

  private:
    std::vector<std::unique_ptr<Value>> values_;
};

// A string_view is taken so that tests can pass text with NUL bytes in it, built with the s and sv
// literals.
Value text(std::string_view bytes) {
    return Value::fromString(String(bytes));
}

// Reads the whole of the String's view, so NUL bytes inside the text are kept in the result.
std::string textOfValue(const Value& value) {
    return std::string(value.as<String>()->view());
}

// The printed result of getChunk, or "(unchanged)" when it was left alone.
std::string getChunk(const Value& target, const ChunkCall& call) {
    const std::vector<const Value*> args = call.pointers();
    // The result starts as a symbol; getChunk given fewer than three arguments leaves it alone,
    // its ilk is then not string, and the helper reports "(unchanged)".
    Value result = Value::fromSymbol(sym("empty"));
    EXPECT_TRUE(target->callMethod(sym("getChunk"), result, Args(args), true));
    if (result.ilk() != sym("string")) return "(unchanged)";
    return textOfValue(result);
}

std::string read(std::string_view bytes, const std::vector<Triple>& triples) {
    return getChunk(text(bytes), ChunkCall(triples));
}

// The text after an edit (setChunk, putAfterChunk, putBeforeChunk, delChunk).
std::string edit(std::string_view bytes, int32_t method, const std::vector<Triple>& triples,
                 const Value* newText) {
    // The target is a const Value, yet the methods change the String it holds, so the edit is read
    // back from the target, and the result Value is ignored.
    const Value target = text(bytes);
    const ChunkCall call(triples, newText);
    const std::vector<const Value*> args = call.pointers();
    Value result = Value::fromSymbol(sym("empty"));
    EXPECT_TRUE(target->callMethod(method, result, Args(args), true));
    return textOfValue(target);
}

// setChunk with the given replacement text, returning the text after it.
std::string put(std::string_view bytes, const std::vector<Triple>& triples, std::string_view x) {
    const Value newText = text(x);
    return edit(bytes, sym("setChunk"), triples, &newText);
}

class ChunkTest : public ::testing::Test {
  protected:
    // Other tests change the shared item delimiter; without this reset a later test would split
    // items at the wrong byte.
    void TearDown() override { testMovie().delimiter = ','; }
};

TEST_F(ChunkTest, Reading) {
    const struct Case {
        std::string_view text;
        std::vector<Triple> triples;
        std::string_view expected;
    } cases[] = {
        {"a,b,c", {{kItem, 2, 2}}, "b"},
        {"a,b,c", {{kItem, 1, 1}}, "a"},
        {"a,b,c", {{kItem, 3, 3}}, "c"},
        {"a,b,c", {{kItem, 4, 4}}, ""},
        {"a,b,c", {{kItem, 2, 9}}, "b,c"},
        {"a,b,c", {{kItem, 3, 2}}, "c"},
        {"a,b,c", {{kItem, 1, 2}}, "a,b"},
        {"a,,c", {{kItem, 2, 2}}, ""},
        {"a,b,", {{kItem, 3, 3}}, ""},
        {"", {{kItem, 1, 1}}, ""},
        {"a\rb\rc", {{kLine, 2, 2}}, "b"},
        {"a\r\nb", {{kLine, 2, 2}}, "\nb"},
        {"a\nb", {{kLine, 1, 1}}, "a\nb"},
        {"a\rb\rc", {{kLine, 2, 3}}, "b\rc"},
        {"a\r", {{kLine, 2, 2}}, ""},
        {"  hello world", {{kWord, 1, 1}}, "hello"},
        {"  hello world", {{kWord, 2, 9}}, "world"},
        {"  hello world", {{kWord, 3, 3}}, ""},
        {"one\ttwo\rthree\nfour", {{kWord, 2, 3}}, "two\rthree"},
        {"a b c", {{kWord, 3, 1}}, "c"},
        {"a b c  ", {{kWord, 2, 1}}, "b c  "},
        // The chunk ends after the last word there is, not in the blanks after it.
        {"a b  ", {{kWord, 2, 9}}, "b"},
        // A range of blanks only holds no word, and is left as it was.
        {"   ", {{kWord, 1, 1}}, "   "},
        {"  ", {{kWord, 3, 3}}, "  "},
        {"a\r \t", {{kLine, 2, 2}, {kWord, 2, 2}}, " \t"},
        {"abc", {{kChar, 2, 2}}, "b"},
        {"abc", {{kChar, 2, 9}}, "bc"},
        {"abc", {{kChar, 3, 2}}, ""},
        {"abc", {{kChar, 4, 4}}, ""},
        {"abc", {{kChar, 1, 3}}, "abc"},
        // Each triple narrows the range of the ones before it.
        {"one\rtwo three", {{kLine, 2, 2}, {kWord, 1, 1}}, "two"},
        {"a,b\rc,d,e", {{kLine, 2, 2}, {kItem, 2, 2}}, "d"},
        {"a,b\rc,d,e", {{kLine, 2, 2}, {kItem, 2, 3}, {kChar, 3, 3}}, "e"},
        {"x,ab cd", {{kItem, 2, 2}, {kWord, 2, 2}, {kChar, 2, 2}}, "d"},
        {"a,b", {{kItem, 5, 5}, {kChar, 1, 1}}, ""},
        // A triple with a position below 1 or an unknown type is left out.
        {"a,b", {{kItem, 0, 1}}, "a,b"},
        {"a,b", {{kItem, 1, 0}}, "a,b"},
        {"abc", {{kChar, -1, 2}}, "abc"},
        {"a b", {{kWord, 0, 0}}, "a b"},
        {"a,b", {{sym("rect"), 1, 1}, {kItem, 2, 2}}, "b"},
    };
    // The failure message names the text and how many triples it was read with.
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.text, c.triples), c.expected)
            << '"' << c.text << "\" with " << c.triples.size() << " triples";
    }
}

// A symbol type, numeric text and a float position are all accepted; the text "line" is neither an
// integer nor a symbol, so its triple is skipped and only the char triple applies, giving "a".
TEST_F(ChunkTest, TypeMaySymbolIntegerOrNumericText) {
    const Value target = text("a,b\rc");
    // Items do not stop at a CR: item 2 of "a,b\rc" runs to the end, "b\rc".
    EXPECT_EQ(getChunk(target, ChunkCall({Value::fromSymbol(kItem), Value::fromInteger(2),
                                          Value::fromInteger(2)})),
              "b\rc");
    EXPECT_EQ(getChunk(target, ChunkCall({text("257"), text("2"), Value::fromFloat(2.4)})), "c");
    // Neither an integer nor a symbol: skipped.
    EXPECT_EQ(getChunk(target, ChunkCall({text("line"), Value::fromInteger(2),
                                          Value::fromInteger(2), Value::fromInteger(kChar),
                                          Value::fromInteger(1), Value::fromInteger(1)})),
              "a");
}

// Two arguments hold no whole triple, so nothing is read or written.
TEST_F(ChunkTest, FewerThanThreeArgumentsChangeNothing) {
    const Value target = text("a,b");
    EXPECT_EQ(getChunk(target, ChunkCall({Value::fromInteger(kItem), Value::fromInteger(1)})),
              "(unchanged)");
    for (const int32_t method :
         {sym("setChunk"), sym("delChunk"), sym("putAfterChunk"), sym("putBeforeChunk")}) {
        const Value newText = text("x");
        // An empty triple list with new text is one argument, and the text stays "a,b".
        EXPECT_EQ(edit("a,b", method, {}, &newText), "a,b");
        // A type and a text make two arguments: no triple, and no change.
        const ChunkCall call({Value::fromInteger(kItem), text("x")});
        const std::vector<const Value*> args = call.pointers();
        Value result;
        EXPECT_TRUE(target->callMethod(method, result, Args(args), true));
        EXPECT_EQ(textOfValue(target), "a,b");
    }
}

// Writing past the end pads: items with the delimiter ("a" item 3 becomes "a,,x"), lines with CR,
// chars with spaces ("ab" char 5 becomes "ab  x"); a word past the end is added at the end with no
// blanks before it.
TEST_F(ChunkTest, WritingPadsMissingLinesItemsAndChars) {
    const struct Case {
        std::string_view text;
        std::vector<Triple> triples;
        std::string_view newText;
        std::string_view expected;
    } cases[] = {
        {"a,b,c", {{kItem, 2, 2}}, "xyz", "a,xyz,c"},
        {"a,b,c", {{kItem, 2, 2}}, "", "a,,c"},
        {"a,b,c", {{kItem, 4, 4}}, "x", "a,b,c,x"},
        {"a", {{kItem, 3, 3}}, "x", "a,,x"},
        {"a,,c", {{kItem, 2, 2}}, "x", "a,x,c"},
        {"a,b,", {{kItem, 3, 3}}, "x", "a,b,x"},
        {"", {{kItem, 1, 1}}, "x", "x"},
        {"", {{kItem, 2, 2}}, "x", ",x"},
        {"a", {{kLine, 3, 3}}, "x", "a\r\rx"},
        {"a\rb", {{kLine, 1, 1}}, "xy", "xy\rb"},
        {"ab", {{kChar, 5, 5}}, "x", "ab  x"},
        {"ab", {{kChar, 3, 3}}, "x", "abx"},
        {"", {{kChar, 3, 3}}, "x", "  x"},
        {"abc", {{kChar, 2, 2}}, "XYZ", "aXYZc"},
        {"abc", {{kChar, 3, 2}}, "x", "abxc"},
        // Words are not padded.
        {"a b", {{kWord, 5, 5}}, "x", "a bx"},
        {"a b", {{kWord, 2, 2}}, "xyz", "a xyz"},
        {"  ", {{kWord, 2, 2}}, "x", "x"},
        {"a\rb", {{kLine, 2, 2}, {kItem, 3, 3}}, "x", "a\rb,,x"},
        {"a\rb", {{kLine, 3, 3}, {kChar, 2, 2}}, "x", "a\rb\r x"},
        // A refused triple leaves its range, here the whole text, unpadded.
        {"", {{kItem, 3, 0}}, "x", "x"},
        {"abc", {{kChar, 0, 0}}, "x", "x"},
    };
    // Each case writes its new text with setChunk and compares the whole text after.
    for (const Case& c : cases) {
        EXPECT_EQ(put(c.text, c.triples, c.newText), c.expected) << '"' << c.text << '"';
    }
}

// Deleting items 2 to 3 of "a,b,c" keeps the comma before the range, giving "a,"; deleting word 2
// of "a b c" keeps both spaces, giving "a  c".
TEST_F(ChunkTest, PutAfterAndBeforeAndDelete) {
    const Value x = text("x");
    const struct Case {
        std::string_view text;
        int32_t method;
        std::vector<Triple> triples;
        std::string_view expected;
    } cases[] = {
        {"a,b,c", sym("putAfterChunk"), {{kItem, 2, 2}}, "a,bx,c"},
        {"a,b,c", sym("putBeforeChunk"), {{kItem, 2, 2}}, "a,xb,c"},
        {"a", sym("putAfterChunk"), {{kItem, 3, 3}}, "a,,x"},
        {"ab", sym("putBeforeChunk"), {{kChar, 4, 4}}, "ab x"},
        {"one two", sym("putAfterChunk"), {{kWord, 1, 1}}, "onex two"},
        {"a b c", sym("delChunk"), {{kWord, 2, 2}}, "a  c"},
        {"a\rb\rc", sym("delChunk"), {{kLine, 2, 2}}, "a\r\rc"},
        {"a,b,c", sym("delChunk"), {{kItem, 2, 3}}, "a,"},
        {"abc", sym("delChunk"), {{kChar, 2, 2}}, "ac"},
        // Deleting never pads.
        {"a,b", sym("delChunk"), {{kItem, 9, 9}}, "a,b"},
        {"ab", sym("delChunk"), {{kChar, 9, 9}}, "ab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(edit(c.text, c.method, c.triples, &x), c.expected) << '"' << c.text << '"';
    }
}

// The target is its own new text: "ab" is read before char 5 pads it to "ab  ", so the result is
// "ab  ab", not the padded text twice.
TEST_F(ChunkTest, NewTextIsTakenBeforePaddingAndMayBeAnyKind) {
    const Value target = text("ab");
    const ChunkCall call({Value::fromInteger(kChar), Value::fromInteger(5), Value::fromInteger(5)});
    std::vector<const Value*> args = call.pointers();
    args.push_back(&target);
    Value result;
    // The call's return is not checked here; only the text after it is.
    target->callMethod(sym("setChunk"), result, Args(args), true);
    EXPECT_EQ(textOfValue(target), "ab  ab");

    const Value five = Value::fromInteger(5);
    // A non-string new text is turned into text: the integer 5 writes "5".
    EXPECT_EQ(edit("a,b", sym("setChunk"), {{kItem, 2, 2}}, &five), "a,5");
}

// A replacement the same length as its chunk reuses the String's buffer, so the text pointer read
// before the call is unchanged after it.
TEST_F(ChunkTest, EqualLengthReplacementIsInPlace) {
    const Value target = text("abc");
    const char* before = target.as<String>()->text();
    const Value y = text("Y");
    const ChunkCall call({{kChar, 2, 2}}, &y);
    const std::vector<const Value*> args = call.pointers();
    Value result;
    target->callMethod(sym("setChunk"), result, Args(args), true);
    EXPECT_EQ(textOfValue(target), "aYc");
    EXPECT_EQ(target.as<String>()->text(), before);
}

// With ';' as delimiter a comma is plain text, padding writes ';', and "a,b" is one item.
TEST_F(ChunkTest, ChangedItemDelimiter) {
    testMovie().delimiter = ';';
    EXPECT_EQ(read("a;b,c;d", {{kItem, 2, 2}}), "b,c");
    EXPECT_EQ(text("a;b,c;d").as<String>()->itemCount(), 3);
    EXPECT_EQ(put("a", {{kItem, 4, 4}}, "x"), "a;;;x");
    EXPECT_EQ(read("a,b", {{kItem, 1, 1}}), "a,b");
}

// An empty itemDelimiter comes through as NUL: the text is one item, and
// neither counting nor resolving may loop on a delimiter found everywhere.
TEST_F(ChunkTest, NulItemDelimiterMakesOneItem) {
    // With a NUL delimiter nothing splits, so a count or a search for items must still end.
    testMovie().delimiter = '\0';
    // The text holds a NUL byte, which is still not an item break: one item.
    const Value target = text("a,b\0c"s);
    EXPECT_EQ(target.as<String>()->itemCount(), 1);
    EXPECT_EQ(read("a,b", {{kItem, 1, 1}}), "a,b");
    EXPECT_EQ(read("a,b", {{kItem, 1, INT32_MAX}}), "a,b");
    EXPECT_EQ(read("a,b", {{kItem, 2, 2}}), "");
    EXPECT_EQ(read("a,b", {{kItem, INT32_MAX, INT32_MAX}}), "");
    // Item 3 of a one-item text cannot be padded here: "x" is added straight after "a".
    EXPECT_EQ(put("a", {{kItem, 3, 3}}, "x"), "ax");
    EXPECT_EQ(put("a", {{kItem, INT32_MAX, INT32_MAX}}, "x"), "ax");
    Value last;
    // lastItem is the whole text, the NUL byte and "c" after it included.
    target->getProp(last, sym("lastItem"));
    EXPECT_EQ(textOfValue(last), "a,b\0c"s);
}

// Only whole triples are read: 3k + 2 arguments hold k triples, not k + 1.
TEST_F(ChunkTest, TripleCountNeverReadsPastTheArguments) {
    const Value target = text("a\rb c,d");
    EXPECT_EQ(getChunk(target, ChunkCall({Value::fromInteger(kLine), Value::fromInteger(2),
                                          Value::fromInteger(2), Value::fromInteger(kWord),
                                          Value::fromInteger(1)})),
              "b c,d");
    // A write of 3k + 2 arguments: k triples, and the new text is the last one.
    const ChunkCall call({Value::fromInteger(kLine), Value::fromInteger(2), Value::fromInteger(2),
                          Value::fromInteger(kWord), text("X")});
    const std::vector<const Value*> args = call.pointers();
    Value result;
    EXPECT_TRUE(target->callMethod(sym("setChunk"), result, Args(args), true));
    EXPECT_EQ(textOfValue(target), "a\rX");
}

// Positions past the end read nothing and delete nothing; a position of 0 or below refuses the
// triple, leaving the whole text as the range, so reading returns it all and deleting empties it.
TEST_F(ChunkTest, ExtremePositionsStayInsideTheText) {
    const Value x = text("x");
    for (const int32_t type : {kLine, kItem, kWord, kChar}) {
        for (const int32_t position : {INT32_MAX, INT32_MAX - 1, INT32_MIN, -1, 0}) {
            const std::string label = std::to_string(type) + " at " + std::to_string(position);
            const std::string expected = position > 0 ? "" : "a,b c\rd";
            EXPECT_EQ(read("a,b c\rd", {{type, position, position}}), expected) << label;
            EXPECT_EQ(edit("a,b c\rd", sym("delChunk"), {{type, position, position}}, &x),
                      position > 0 ? "a,b c\rd" : "")
                << label;
        }
        // Runs to the end, whatever the last position.
        EXPECT_EQ(read("a,b c\rd", {{type, 1, INT32_MAX}}), "a,b c\rd") << type;
        // A first position past the end reads nothing, however small the last.
        EXPECT_EQ(read("a,b c\rd", {{type, INT32_MAX, 1}}), "") << type;
    }
    // Padding that far is refused, and the text stays as it was.
    for (const int32_t type : {kLine, kItem, kChar}) {
        // Padding beyond String::kMaxPadding is refused and the text is left as it was, for both
        // setChunk and putAfterChunk.
        for (const int32_t position : {INT32_MAX, String::kMaxPadding + 5}) {
            EXPECT_EQ(put("a,b", {{type, position, position}}, "x"), "a,b") << type;
            EXPECT_EQ(edit("a,b", sym("putAfterChunk"), {{type, position, position}}, &x), "a,b")
                << type;
        }
    }
    // Words are never padded, so a far word is simply the end.
    EXPECT_EQ(put("a,b", {{kWord, INT32_MAX, INT32_MAX}}, "x"), "a,bx");
}

// A first above the last writes at the first position: char kMaxPadding + 1 of an empty text takes
// kMaxPadding spaces and then "x", the longest padding allowed.
TEST_F(ChunkTest, PaddingUpToTheLimitIsWritten) {
    const std::string padded = put("", {{kChar, String::kMaxPadding + 1, 1}}, "x");
    ASSERT_EQ(padded.size(), static_cast<std::size_t>(String::kMaxPadding) + 1);
    EXPECT_EQ(padded.find_first_not_of(' '), static_cast<std::size_t>(String::kMaxPadding));
}

// An empty text counts one line, one item and no words; a trailing CR adds an empty line ("a\rb\r"
// has three); commas are not blanks, so ",,," is four items and one word.
TEST_F(ChunkTest, Counts) {
    const struct Case {
        std::string_view text;
        int32_t lines;
        int32_t items;
        int32_t words;
    } cases[] = {
        {"", 1, 1, 0},
        {"a", 1, 1, 1},
        {"a,b", 1, 2, 1},
        {",,,", 1, 4, 1},
        {"a\rb\r", 3, 1, 2},
        {"\r", 2, 1, 0},
        {"a\nb", 1, 1, 2},
        {" \t one  two,three \r\n", 2, 2, 2},
        // Items are not searched past a NUL byte; lines are split at every CR.
        {"a,b\0,c\rd"sv, 2, 2, 2},
    };
    for (const Case& c : cases) {
        String s(c.text);
        EXPECT_EQ(s.lineCount(), c.lines) << '"' << c.text << '"';
        EXPECT_EQ(s.itemCount(), c.items) << '"' << c.text << '"';
        EXPECT_EQ(s.wordCount(), c.words) << '"' << c.text << '"';
    }
}

TEST_F(ChunkTest, LineIndexHoldsTheLinesAndIsCached) {
    String s("ab\rc\r");
    EXPECT_EQ(s.lineIndex(), nullptr);
    ASSERT_EQ(s.lineCount(), 3);
    const LineIndex* index = s.lineIndex();
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->line(0).start, 0);
    EXPECT_EQ(index->line(0).end, 2);
    EXPECT_EQ(index->line(1).start, 3);
    EXPECT_EQ(index->line(1).end, 4);
    EXPECT_EQ(index->line(2).start, 5);
    EXPECT_EQ(index->line(2).end, 5);
    // A second count reuses the same index rather than building a new one.
    EXPECT_EQ(s.lineCount(), 3);
    EXPECT_EQ(s.lineIndex(), index);
}

// Every change of the text drops the index, in-place changes included.
TEST_F(ChunkTest, EveryChangeOfTheTextDropsTheLineIndex) {
    const Value cr = text("\r");
    const Value xy = text("xy");
    const struct Case {
        const char* what;
        int32_t method;
        std::vector<Triple> triples;
        const Value* argument;
        int32_t linesAfter;
    } cases[] = {
        {"same-length replacement", sym("setChunk"), {{kChar, 2, 2}}, &cr, 2},
        {"longer replacement", sym("setChunk"), {{kChar, 2, 2}}, &xy, 1},
        {"line padding", sym("setChunk"), {{kLine, 4, 4}}, &xy, 4},
        {"insertion", sym("putBeforeChunk"), {{kChar, 1, 1}}, &cr, 2},
        {"deletion", sym("delChunk"), {{kChar, 2, 3}}, &cr, 1},
    };
    for (const Case& c : cases) {
        const Value target = text("abc");
        String* s = target.as<String>();
        ASSERT_EQ(s->lineCount(), 1);
        const ChunkCall call(c.triples, c.argument);
        const std::vector<const Value*> args = call.pointers();
        Value result;
        target->callMethod(c.method, result, Args(args), true);
        EXPECT_EQ(s->lineIndex(), nullptr) << c.what;
        EXPECT_EQ(s->lineCount(), c.linesAfter) << c.what;
    }

    // The String's own mutators, called directly, drop the index too.
    String s("A\rB");
    ASSERT_EQ(s.lineCount(), 2);
    s.toLower();
    EXPECT_EQ(s.lineIndex(), nullptr);
    ASSERT_EQ(s.lineCount(), 2);
    s.append("\r");
    EXPECT_EQ(s.lineCount(), 3);
    s.format("%s", "one line");
    EXPECT_EQ(s.lineCount(), 1);
    s.assignCString("\r\r\r");
    EXPECT_EQ(s.lineCount(), 4);
    // putAfter changes the receiver itself: "a\rb" gains a CR, and its count goes from 2 to 3 only
    // because the index built just before was dropped.
    const Value shared = text("a\rb");
    shared.as<String>()->lineCount();
    Value copy;
    shared->callMethod(sym("putAfter"), copy, Args(std::vector<const Value*>{&cr}), true);
    EXPECT_EQ(shared.as<String>()->lineCount(), 3);
}

// The search sees only the view's window and stops at a NUL in the text; an empty needle is found
// at 0, a NUL needle never, and nothing is found in an empty text.
TEST(FindSubstringN, StopsAtTheWindowAndAtNul) {
    EXPECT_EQ(findSubstringN("abcabc", "ca"), 2);
    EXPECT_EQ(findSubstringN(std::string_view("abcabc", 3), "ca"), std::nullopt);
    EXPECT_EQ(findSubstringN("ab\0ca"s, "ca"), std::nullopt);
    EXPECT_EQ(findSubstringN("abc", ""), 0);
    EXPECT_EQ(findSubstringN("a\0b"s, "\0"s), std::nullopt);
    EXPECT_EQ(findSubstringN("", ","), std::nullopt);
}

}  // namespace
