/*
 * Checks how String reads numbers: whether text starts as an integer or a number, the integer and
 * float values it yields, int32 wrapping, float clamping, and the lower-level scanners that also
 * report how many characters they consumed. Reading skips leading whitespace, takes an optional
 * sign, and stops at the first character that cannot continue the number, so trailing text is
 * ignored. Floats are read in single precision and widened to double, which the expected values
 * mirror with static_cast from float literals.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "values/String.h"

namespace {

using namespace std::string_view_literals;

// An integer needs a digit right after the optional sign, so ".5" is a number but not an integer.
// An exponent without digits is dropped, so "1e-" reads 1, and "0x10" stops at x and reads 0.
// Words like inf and nan are rejected, and 16777217 stays exact as an integer but becomes 16777216
// as a float.
TEST(StringNumberReading, Table) {
    const struct Case {
        std::string_view text;
        bool isInteger;
        bool isNumber;
        int32_t integer;
        double number;
    } cases[] = {
        {"12abc", true, true, 12, 12.0},
        {" 3.5", true, true, 3, 3.5},
        {"1e", true, true, 1, 1.0},
        {"1e5", true, true, 1, 100000.0},
        {"1E+2", true, true, 1, 100.0},
        {"1e-", true, true, 1, 1.0},
        {"2.5e-1x", true, true, 2, 0.25},
        {"-", false, false, 0, 0.0},
        {"+", false, false, 0, 0.0},
        {"- 5", false, false, 0, 0.0},
        {".5", false, true, 0, 0.5},
        {"-.5", false, true, 0, -0.5},
        {".", false, false, 0, 0.0},
        {"5.", true, true, 5, 5.0},
        {"e5", false, false, 0, 0.0},
        {"inf", false, false, 0, 0.0},
        {"-infinity", false, false, 0, 0.0},
        {"nan", false, false, 0, 0.0},
        {"0x10", true, true, 0, 0.0},
        {"", false, false, 0, 0.0},
        {"   ", false, false, 0, 0.0},
        {"abc", false, false, 0, 0.0},
        {"\t\r\n\v\f 8", true, true, 8, 8.0},
        {"+7", true, true, 7, 7.0},
        {"  -42 ", true, true, -42, -42.0},
        {"007", true, true, 7, 7.0},
        {"1.2.3", true, true, 1, static_cast<double>(1.2f)},
        // Read in single precision and widened.
        {"0.1", true, true, 0, static_cast<double>(0.1f)},
        {"16777217", true, true, 16777217, 16777216.0},
        // A NUL ends the number like any other character.
        {"4\0"
         "5"sv,
         true, true, 4, 4.0},
    };
    for (const Case& c : cases) {
        String s(c.text);
        EXPECT_EQ(s.isInteger(), c.isInteger) << '"' << c.text << '"';
        EXPECT_EQ(s.isNumber(), c.isNumber) << '"' << c.text << '"';
        EXPECT_EQ(s.toInteger(), c.integer) << '"' << c.text << '"';
        EXPECT_EQ(s.toFloat(), c.number) << '"' << c.text << '"';
    }
}

// The device's 32-bit scan wrapped digits beyond the int32 range, and so does
// ours (the C library leaves it undefined).
TEST(StringNumberReading, IntegerDigitsBeyondInt32Wrap) {
    // Values wrap modulo 2^32: 2147483648 becomes INT32_MIN and 4294967297 becomes 1.
    const struct Case {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"2147483647", INT32_MAX},  {"2147483648", INT32_MIN},
        {"-2147483648", INT32_MIN}, {"-2147483649", INT32_MAX},
        {"4294967297", 1},          {"99999999999999999999999", -159383553},
    };
    for (const Case& c : cases)
        EXPECT_EQ(String(c.text).toInteger(), c.expected) << c.text;
}

// Magnitudes past the float range clamp to plus or minus FLT_MAX, tiny ones flush to a zero
// carrying the input's sign, and 1e-40 survives as a subnormal float.
TEST(StringNumberReading, FloatsBeyondTheFloatRangeAreNeverInfinite) {
    const struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"3.4028235e38", FLT_MAX},
        {"1e39", FLT_MAX},
        {"-1e39", -FLT_MAX},
        {"1e999999999999", FLT_MAX},
        {"0.00001e400", FLT_MAX},
        {"1e-50", 0.0},
        {"-1e-50", -0.0},
        {"0.0000000000000000000000000000000000000000000001", 0.0},
        {"1e-40", static_cast<double>(1e-40f)},
        {"0e999", 0.0},
    };
    for (const Case& c : cases) {
        const double value = String(c.text).toFloat();
        EXPECT_TRUE(std::isfinite(value)) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is checked on its own.
        EXPECT_EQ(std::signbit(value), std::signbit(c.expected)) << c.text;
    }
    // A 401-digit mantissa with no exponent still clamps rather than overflowing to infinity.
    const std::string hugeDigits = "1" + std::string(400, '0');
    EXPECT_EQ(String(hugeDigits).toFloat(), FLT_MAX);
}

TEST(StringNumberReading, ReadersReportWhatTheyRead) {
    // A reading is true on success; its length counts the skipped whitespace too, so "  12abc"
    // consumes 4.
    const IntegerReading integer = scanInteger("  12abc");
    ASSERT_TRUE(integer);
    EXPECT_EQ(integer.value, 12);
    EXPECT_EQ(integer.length, 4u);
    EXPECT_FALSE(scanInteger("  -x"));
    // On failure the length is 0 even though spaces and a sign were passed over.
    EXPECT_EQ(scanInteger("  -x").length, 0u);

    const FloatReading number = scanFloat(" -4.5e2z");
    ASSERT_TRUE(number);
    EXPECT_EQ(number.value, -450.0);
    EXPECT_EQ(number.length, 7u);
    // A bare or signed exponent with no digits is not consumed, and a second dot ends the number
    // after "1.2".
    EXPECT_EQ(scanFloat("1e").length, 1u);
    EXPECT_EQ(scanFloat("1e+").length, 1u);
    EXPECT_EQ(scanFloat("1.2.3").length, 3u);
    EXPECT_FALSE(scanFloat(".e5"));

    // Views need not end in a NUL: reading stops at the view's end.
    const std::string_view digits("123456", 3);
    EXPECT_EQ(scanInteger(digits).value, 123);
    EXPECT_EQ(scanFloat(std::string_view("2.5e3", 4)).value, 2.5);
    EXPECT_EQ(scanFloat(std::string_view("2.5e3", 4)).length, 3u);
}

}  // namespace
