/*
 * Tests valueFromString, which reads a value back from its printed text: numbers, symbols, quoted
 * texts, lists, property lists, points, rects, colors and member references. A table checks that
 * each form prints back unchanged and shows what partial or malformed input yields. Other tests
 * cover single-precision floats, 32-bit wrapping of integers, registering new symbol names through
 * the movie, the movie's setting for property-list literals, a nesting cap, a saved high-score
 * list, and reading again from inside a reading. The fixture resets the property-list setting
 * after every test.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "tests/support/ValueBuilders.h"
#include "values/Color.h"
#include "values/List.h"
#include "values/MovieContext.h"
#include "values/Numbers.h"
#include "values/PropList.h"
#include "values/String.h"
#include "values/SymbolTable.h"
#include "values/ValueParser.h"

namespace {

Value parsed(std::string_view source) {
    Value result;
    // Hands a String value to the parser and returns the holder it filled.
    return valueFromString(result, text(source));
}

std::string printedValue(std::string_view source) {
    return printed(parsed(source));
}

struct ParseCase {
    const char* source;
    const char* printed;
};

class ValueParserTest : public ::testing::Test {
  protected:
    // Tests flip the shared movie's propLists setting; resetting it here keeps later tests on the
    // symbol-keyed default.
    void TearDown() override { testMovie().propLists = false; }
};

TEST_F(ValueParserTest, ReadsEveryFormAsItPrints) {
    // Floats print with four decimals. An exponent without digits or a second point ends the
    // number. An unterminated quote still reads. Text after the first value is ignored. List items
    // need commas, but in property lists any token separates pairs. Blanks and newlines may lead,
    // but a leading tab or carriage return gives void. -- comments to the line end, and a trailing
    // backslash carries a comment or a list onto the next line. Function names ignore case, and
    // rgb clamps its parts to 0..255.
    const ParseCase cases[] = {
        {"42", "42"},
        {"-42", "-42"},
        {"- 4.5", "-4.5000"},
        {".5", "0.5000"},
        {"1e3", "1000.0000"},
        {"1E3", "1000.0000"},
        {"1e", "1.0000"},
        {"1.2.3", "1.2000"},
        {"#foo", "#foo"},
        {"#", "#"},
        {"\"abc\"", "\"abc\""},
        {"\"abc", "\"abc\""},
        {"\"a \\ -- b\" tail", "\"a \\ -- b\""},
        {"[1, \"a\", [2, 3]]", "[1, \"a\", [2, 3]]"},
        {"[]", "[]"},
        {"[:]", "[:]"},
        {"[1 2]", "<Void>"},
        {"[1, 2", "<Void>"},
        {"[#a: 1 / #b: 2]", "[#a: 1, #b: 2]"},  // any token separates pairs
        {"[#a: 1 #b: 2]", "[#a: 1]"},           // even a symbol
        {"[#a: 1, #b 2", "<Void>"},
        {"[#a 1]", "<Void>"},
        {"3 4", "3"},
        {"point(1, 2)", "point(1, 2)"},
        {"point(1.5, 2)", "point(1.5000, 2.0000)"},
        {"POINT(1, 2)", "point(1, 2)"},
        {"point 1, 2", "point(0, 2)"},  // punctuation is consumed, not checked
        {"rect(1, 2, 3, 4)", "rect(1, 2, 3, 4)"},
        {"rgb(300, -5, 128)", "rgb( 255, 0, 128 )"},
        {"paletteIndex(7)", "paletteIndex( 7 )"},
        {"circle(1)", "<Void>"},
        {"-", "<Void>"},
        {"-#a", "<Void>"},
        {"", "<Void>"},
        {"\t42", "<Void>"},
        {"\r42", "<Void>"},
        {" \n 42", "42"},
        {"-- a comment\n42", "42"},
        {"-- carried \\\n on\n42", "42"},
        {"[1, \\   \n 2]", "[1, 2]"},
        {"[1, 2] -- trailing", "[1, 2]"},
        {"$", "<Void>"},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(printedValue(c.source), c.printed) << c.source;
    }
}

TEST_F(ValueParserTest, NumbersReadInSinglePrecisionAndWrap) {
    // 1.2.3 reads 1.2 as a float, so it equals the single-precision 1.2 widened to double.
    EXPECT_EQ(parsed("1.2.3")->toFloat(), static_cast<double>(1.2f));
    EXPECT_EQ(parsed("- 4.5").ilk(), sym("float"));
    EXPECT_EQ(parsed("-0")->toInteger(), 0);
    // %d wraps a long run of digits modulo 2^32.
    EXPECT_EQ(parsed("4294967297")->toInteger(), 1);
    // The most negative 32-bit integer reads exactly.
    EXPECT_EQ(parsed("-2147483648")->toInteger(), INT32_MIN);
    // A run of any length is read in place: the digits of a long one and a
    // number that ends the text exactly.
    const std::string ones(100000, '1');
    // Works out the expected wrap with the same unsigned arithmetic, modulo 2^32.
    uint32_t wrapped = 0;
    for (std::size_t i = 0; i < ones.size(); ++i)
        wrapped = wrapped * 10u + 1u;
    EXPECT_EQ(parsed(ones)->toInteger(), static_cast<int32_t>(wrapped));
    // Leading zeros of any count leave the value alone.
    EXPECT_EQ(parsed(std::string(5000, '0') + "1.5")->toFloat(), 1.5);
    // A value past the float range saturates to FLT_MAX.
    EXPECT_EQ(parsed("1" + std::string(60, '0') + ".0")->toFloat(), static_cast<double>(FLT_MAX));
    // Only 4 of the 9 bytes belong to the text, so the list is left open and reads as void; the
    // bytes past the length must not be read.
    const String tail("[7, 12345", 4);  // the text ends inside the buffer's bytes
    Value result;
    EXPECT_EQ(printed(valueFromString(result, Value::fromString(tail))), "<Void>");
    // Likewise only 3 digits count here, giving 123.
    EXPECT_EQ(printed(valueFromString(result, Value::fromString(String("12345", 3)))), "123");
}

TEST_F(ValueParserTest, SymbolsRegisterNewNames) {
    const int32_t before = testMovie().nextSymbolId;
    const Value first = parsed("#parsedNewName");
    const Value second = parsed("[#parsedNewName]");
    // The new name takes the next free id, and reading it again reuses it, so nextSymbolId moves
    // by just one.
    EXPECT_EQ(symbolTable.symbolId(String("parsedNewName")), before);
    EXPECT_EQ(testMovie().nextSymbolId, before + 1);
    // List elements count from 1.
    EXPECT_TRUE(valuesEqual(first, second.as<List>()->elementAt(1)));
}

TEST_F(ValueParserTest, PropertyListLiteralsFollowTheMovieSetting) {
    // #type comes before #name in the vocabulary, so a symbol-keyed list
    // prints it first whatever the text's order.
    EXPECT_EQ(printedValue("[#name: 1, #type: 2]"), "[#type: 2, #name: 1]");
    // Keys that are not symbols have no place in a symbol-keyed list.
    EXPECT_EQ(printedValue("[1: 2, #a: 3]"), "[#a: 3]");
    testMovie().propLists = true;
    EXPECT_EQ(printedValue("[#name: 1, #type: 2]"), "[#name: 1, #type: 2]");
    EXPECT_EQ(printedValue("[1: 2, \"k\": 3]"), "[1: 2, \"k\": 3]");
    // The empty literal is a PropList either way.
    testMovie().propLists = false;
    Value result;
    parsed("[:]")->callWith(result, sym("addProp"), integer(1), integer(2));
    // The empty literal accepts a key that is not a symbol, which a symbol-keyed list would drop.
    EXPECT_EQ(printed(result), "[1: 2]");
}

TEST_F(ValueParserTest, OtherKindsAreTheirOwnValue) {
    const Value list = newList(integer(1));
    Value result;
    // A value that is not a String is answered as itself: the same list object, or an equal
    // integer.
    valueFromString(result, list);
    EXPECT_TRUE(result.sameObject(list));
    valueFromString(result, integer(7));
    EXPECT_EQ(result->toInteger(), 7);
}

TEST_F(ValueParserTest, NestingBeyondTheCapReadsAsVoid) {
    const auto nestedLists = [](int32_t depth) {
        return std::string(static_cast<std::size_t>(depth), '[') + "1" +
               std::string(static_cast<std::size_t>(depth), ']');
    };
    // Exactly kMaxValueNesting levels still read as a list, and one more level gives void.
    const Value deepest = parsed(nestedLists(kMaxValueNesting));
    ASSERT_EQ(deepest.ilk(), sym("list"));
    EXPECT_EQ(printed(parsed(nestedLists(kMaxValueNesting + 1))), "<Void>");
    // Far past the cap, and through the other forms that hold values.
    EXPECT_EQ(printed(parsed(nestedLists(100000))), "<Void>");
    std::string points;
    for (int32_t i = 0; i < 100000; ++i)
        points += "point(";
    EXPECT_EQ(printed(parsed(points)), "<Void>");
    // Opening brackets that are never closed, far past the cap, also end as void.
    EXPECT_EQ(printed(parsed(std::string(100000, '['))), "<Void>");
}

// The high-score board as the movie saves it.
std::string boardText(int32_t entries) {
    std::string board = "[1, [";
    for (int32_t i = 0; i < entries; ++i) {
        if (i > 0) board += ", ";
        // Entry i (from 0) has score 8700 + 100 i, so ten entries run from 8700 to 9600.
        board += "[#score: " + std::to_string(8700 + 100 * i) + ", #name: \"VELMAR\"]";
    }
    return board + "]]";
}

TEST_F(ValueParserTest, SavedBoardReadsBack) {
    const std::string board = boardText(10);
    ASSERT_EQ(board,
              "[1, [[#score: 8700, #name: \"VELMAR\"], [#score: 8800, #name: \"VELMAR\"], "
              "[#score: 8900, #name: \"VELMAR\"], [#score: 9000, #name: \"VELMAR\"], "
              "[#score: 9100, #name: \"VELMAR\"], [#score: 9200, #name: \"VELMAR\"], "
              "[#score: 9300, #name: \"VELMAR\"], [#score: 9400, #name: \"VELMAR\"], "
              "[#score: 9500, #name: \"VELMAR\"], [#score: 9600, #name: \"VELMAR\"]]]");
    // With keys kept in order the text prints back byte for byte.
    testMovie().propLists = true;
    EXPECT_EQ(printedValue(board), board);
    testMovie().propLists = false;

    // Symbol-keyed (this movie's setting): #name sorts before #score, so the
    // entries print in another order, but every value reads back.
    const Value read = parsed(board);
    ASSERT_EQ(read.ilk(), sym("list"));
    EXPECT_EQ(read.as<List>()->elementAt(1)->toInteger(), 1);
    const Value entries = read.as<List>()->elementAt(2);
    ASSERT_EQ(entries->count(), 10);
    for (int32_t i = 1; i <= 10; ++i) {
        Value entry;
        valueGetAt(entries, entry, i);
        Value score;
        Value name;
        entry->getProp(score, sym("score"));
        entry->getProp(name, sym("name"));
        // Index i counts from 1 and holds entry i - 1, so its score is 8700 + 100 (i - 1) = 8600 +
        // 100 i.
        EXPECT_EQ(score->toInteger(), 8600 + 100 * i);
        EXPECT_EQ(printed(name), "\"VELMAR\"");
    }

    // A longer board reads just as well.
    EXPECT_EQ(parsed(boardText(12)).as<List>()->elementAt(2)->count(), 12);
    const std::string truncated = board.substr(0, board.size() / 2);
    // Cut off halfway, the lists are never closed, so the whole reading is void.
    EXPECT_EQ(printedValue(truncated), "<Void>");
}

// A movie whose member lookup reads a value of its own while the outer
// reading is under way.
class ReentrantMovie final : public MovieContext {
  public:
    // Four decimals match how floats print in the other tests.
    int32_t floatPrecision() const override { return 4; }
    char itemDelimiter() const override { return ','; }
    int32_t symbolFor(const String& name) override { return testMovie().symbolFor(name); }
    // Parses a second text while the outer reading is still in progress, and answers a list of the
    // member argument and that inner value.
    Value& member(Value& result, const Value& x) override {
        Value inner;
        valueFromString(inner, text("[#inner, \"text\", 3.5]"));
        result = newList(x, inner);
        return result;
    }
};

TEST_F(ValueParserTest, ReadingInsideAReadingLeavesTheOuterOneAlone) {
    ReentrantMovie movie;
    MovieContext* previous = movieContext();
    setMovieContext(&movie);
    // The outer text goes on after member(5), so any reading state shared with the inner call
    // would corrupt "after" and #x.
    const std::string read = printedValue("[member(5), \"after\", #x]");
    // Restored right after the read, so later tests see their usual movie again.
    setMovieContext(previous);
    EXPECT_EQ(read, "[[5, [#inner, \"text\", 3.5000]], \"after\", #x]");
}

TEST_F(ValueParserTest, WithoutAMovieOnlyKnownNamesRead) {
    MovieContext* previous = movieContext();
    setMovieContext(nullptr);
    // Only the built-in #name reads; the unregistered name and the sprite and member references
    // each become void.
    const std::string read = printedValue("[#name, #neverRegisteredName, sprite 3, member 1]");
    setMovieContext(previous);
    EXPECT_EQ(read, "[#name, <Void>, <Void>, <Void>]");
}

}  // namespace
