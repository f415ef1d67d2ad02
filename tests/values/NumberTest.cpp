/*
 * Tests how integer and float values print, convert to int32 and compare. Float printing reads the
 * movie's precision on every print, so PrecisionScope sets it for a case and restores it when the
 * scope ends. One test checks the fallback with no movie context. Rounding and truncation saturate
 * at the int32 ends. Comparison yields codes that helpers such as valuesEqual follow, reading text
 * as a number and treating void as zero only against integers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/support/TestMovieContext.h"
#include "values/Numbers.h"
#include "values/String.h"
#include "values/Value.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
const double kInfinity = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

// Sets the movie's floatPrecision for one test and puts the old one back.
class PrecisionScope {
  public:
    // Saves the current precision before overwriting it, so the destructor can put it back when
    // the scope ends.
    explicit PrecisionScope(int32_t precision) : saved_(testMovie().precision) {
        testMovie().precision = precision;
    }
    ~PrecisionScope() { testMovie().precision = saved_; }

  private:
    int32_t saved_;
};

std::string printed(const Value& value) {
    return std::string(value->toString().view());
}

TEST(NumberPrinting, IntegersPrintInDecimal) {
    EXPECT_EQ(printed(Value::fromInteger(0)), "0");
    EXPECT_EQ(printed(Value::fromInteger(-42)), "-42");
    EXPECT_EQ(printed(Value::fromInteger(kMin)), "-2147483648");
}

// Floats print fixed-point with exactly precision digits after the point and no exponent, so 1e20
// prints all its digits. Precision 0 rounds to a whole number with no point, and infinities print
// as inf and -inf.
TEST(NumberPrinting, FloatsPrintWithTheMoviesPrecision) {
    struct Case {
        int32_t precision;
        double value;
        const char* expected;
    } cases[] = {
        {4, 3.14159, "3.1416"},
        {4, 2.0, "2.0000"},
        {4, -0.5, "-0.5000"},
        {4, 1e20, "100000000000000000000.0000"},
        {0, 3.7, "4"},
        {0, -3.7, "-4"},
        {0, 0.25, "0"},
        {2, 3.14159, "3.14"},
        {2, -1.005, "-1.00"},  // stored as -1.00499...
        {12, 0.1, "0.100000000000"},
        {4, kInfinity, "inf"},
        {4, -kInfinity, "-inf"},
    };
    // Each case gets its own scope, so its precision is restored before the next case.
    for (const Case& c : cases) {
        PrecisionScope scope(c.precision);
        EXPECT_EQ(printed(Value::fromFloat(c.value)), c.expected)
            << c.value << " at precision " << c.precision;
    }
}

// One value prints differently under two precisions, so the precision is not fixed when the number
// is made.
TEST(NumberPrinting, PrecisionIsReadAtEveryPrint) {
    const Value number = Value::fromFloat(1.5);
    {
        PrecisionScope scope(1);
        EXPECT_EQ(printed(number), "1.5");
    }
    {
        PrecisionScope scope(3);
        EXPECT_EQ(printed(number), "1.500");
    }
}

// A negative precision prints like precision 0: 2.7 rounds to 3 and -12.2 to -12.
TEST(NumberPrinting, NegativePrecisionPrintsWholeNumbers) {
    PrecisionScope scope(-3);
    EXPECT_EQ(printed(Value::fromFloat(2.7)), "3");
    EXPECT_EQ(printed(Value::fromFloat(-12.2)), "-12");
}

// With the precision capped, 1.0 prints as "1." plus kMaxFloatPrecision digits. denorm_min is
// about 4.9e-324, so the digits its checks look for appear only if the cap reaches past its
// leading zeros.
TEST(NumberPrinting, HugePrecisionIsCapped) {
    PrecisionScope scope(kMax);
    const std::string text = printed(Value::fromFloat(1.0));
    EXPECT_EQ(text.size(), 2u + kMaxFloatPrecision);
    EXPECT_EQ(text.substr(0, 4), "1.00");
    // The smallest double still shows its last digit.
    const std::string tiny = printed(Value::fromFloat(std::numeric_limits<double>::denorm_min()));
    EXPECT_EQ(tiny.back(), '5');
    EXPECT_NE(tiny.find('4'), std::string::npos);
}

// With no movie context, floats print with four digits, as 3.1416 shows; the context is restored
// before the check so later tests still have it.
TEST(NumberPrinting, FloatsPrintWithoutAMovie) {
    MovieContext* const movie = movieContext();
    setMovieContext(nullptr);
    const std::string text = printed(Value::fromFloat(3.14159));
    setMovieContext(movie);
    EXPECT_EQ(text, "3.1416");
}

// The duplicate must be a distinct object of the same kind and value whose only reference is the
// Value that adopted it.
TEST(NumberKinds, DuplicateMakesANewNumberOfTheSameValue) {
    for (const Value& original : {Value::fromInteger(-7), Value::fromFloat(2.25)}) {
        const Value copy = Value::adoptObject(original->duplicate());
        EXPECT_NE(copy.object(), original.object());
        EXPECT_EQ(copy.ilk(), original.ilk());
        EXPECT_EQ(copy->refCount(), 1);
        EXPECT_EQ(copy->toFloat(), original->toFloat());
    }
}

TEST(NumberKinds, ReadAsNumbersAndNameTheirIlk) {
    const Value integer = Value::fromInteger(3);
    const Value real = Value::fromFloat(3.75);
    for (const Value* number : {&integer, &real}) {
        EXPECT_TRUE((*number)->isInteger());
        EXPECT_TRUE((*number)->isNumber());
    }
    EXPECT_EQ(integer->toFloat(), 3.0);
    EXPECT_EQ(real->toFloat(), 3.75);
    EXPECT_EQ(real->toInteger(), 4);

    Value ilk;
    integer->getProp(ilk, sym("ilk"));
    EXPECT_EQ(printed(ilk), "#integer");
    real->getProp(ilk, sym("ilk"));
    EXPECT_EQ(printed(ilk), "#float");
}

// Rounding is half away from zero. 2147483646.5 rounds to exactly kMax and -2147483647.5 to
// exactly kMin, the last halves that still fit.
TEST(NumberKinds, FloatsRoundHalfAwayFromZero) {
    struct Case {
        double value;
        int32_t expected;
    } cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {2.4999, 2},
        {-2.4999, -2},
        {0.5, 1},
        {-0.5, -1},
        {0.0, 0},
        {-0.0, 0},
        {2147483646.5, kMax},
        {-2147483647.5, kMin},
        // Outside the int32 range the answer saturates; nan reads as 0.
        {2147483647.5, kMax},
        {-2147483648.5, kMin},
        {1e300, kMax},
        {-1e300, kMin},
        {kInfinity, kMax},
        {-kInfinity, kMin},
        {kNan, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Value::fromFloat(c.value)->toInteger(), c.expected) << c.value;
    }
}

// Truncation goes toward zero, so -1.7 gives -1, and it saturates outside the int32 range; NaN
// gives 0.
TEST(NumberKinds, TruncationSaturates) {
    EXPECT_EQ(truncateToInteger(-1.7), -1);
    EXPECT_EQ(truncateToInteger(2147483647.9), kMax);
    EXPECT_EQ(truncateToInteger(2147483648.0), kMax);
    EXPECT_EQ(truncateToInteger(-2147483648.9), kMin);
    EXPECT_EQ(truncateToInteger(-2147483649.0), kMin);
    EXPECT_EQ(truncateToInteger(kNan), 0);
}

// The compare code of left with right, the same for both settings of exact.
int32_t compareCode(const Value& left, const Value& right) {
    const int32_t code = left->compare(right, false);
    // Numbers must compare the same whether exact is set or not, so each case is checked both
    // ways.
    EXPECT_EQ(left->compare(right, true), code) << printed(left) << " with " << printed(right);
    return code;
}

// Void counts as 0 against an integer. Against a float, a difference of 1e-14 still compares equal
// while 1e-7 does not. NaN and symbols are not comparable.
TEST(NumberCompare, IntegersAgainstNumbersAndVoid) {
    const Value none;
    struct Case {
        Value left;
        Value right;
        int32_t expected;
    } cases[] = {
        {Value::fromInteger(0), none, kCompareEqual},
        {Value::fromInteger(3), none, kCompareGreater},
        {Value::fromInteger(-3), none, kCompareLess},
        {Value::fromInteger(3), Value::fromInteger(4), kCompareLess},
        {Value::fromInteger(4), Value::fromInteger(3), kCompareGreater},
        {Value::fromInteger(kMin), Value::fromInteger(kMax), kCompareLess},
        {Value::fromInteger(1), Value::fromFloat(1.0), kCompareEqual},
        {Value::fromInteger(1), Value::fromFloat(1.0 + 1e-14), kCompareEqual},
        {Value::fromInteger(1), Value::fromFloat(1.0000001), kCompareLess},
        {Value::fromInteger(2), Value::fromFloat(1.5), kCompareGreater},
        {Value::fromInteger(1), Value::fromFloat(kInfinity), kCompareLess},
        {Value::fromInteger(1), Value::fromFloat(kNan), kNotComparable},
        {Value::fromInteger(1), Value::fromSymbol(sym("integer")), kNotComparable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareCode(c.left, c.right), c.expected)
            << printed(c.left) << " with " << printed(c.right);
    }
}

// Unlike an integer, a float is not comparable with void. Two separate NaN values are not
// comparable, but one NaN Value compared with itself is equal. 0.0 equals -0.0, and 1e-12 is past
// the tolerance that 1e-14 is within.
TEST(NumberCompare, FloatsAgainstNumbersButNotVoid) {
    const Value none;
    const Value notANumber = Value::fromFloat(kNan);
    struct Case {
        Value left;
        Value right;
        int32_t expected;
    } cases[] = {
        {Value::fromFloat(1.0), Value::fromInteger(1), kCompareEqual},
        {Value::fromFloat(1.5), Value::fromInteger(1), kCompareGreater},
        {Value::fromFloat(0.5), Value::fromInteger(1), kCompareLess},
        {Value::fromFloat(1.0), Value::fromFloat(1.0 + 1e-14), kCompareEqual},
        {Value::fromFloat(1.0), Value::fromFloat(1.0 + 1e-12), kCompareLess},
        {Value::fromFloat(0.0), Value::fromFloat(-0.0), kCompareEqual},
        {Value::fromFloat(0.0), none, kNotComparable},
        {Value::fromFloat(kNan), Value::fromFloat(kNan), kNotComparable},
        {notANumber, notANumber, kCompareEqual},
        {Value::fromFloat(kInfinity), Value::fromFloat(kInfinity), kCompareEqual},
        {Value::fromFloat(kInfinity), Value::fromFloat(-kInfinity), kCompareGreater},
        {Value::fromFloat(kInfinity), Value::fromInteger(kMax), kCompareGreater},
        {Value::fromFloat(1.0), Value::fromSymbol(sym("float")), kNotComparable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareCode(c.left, c.right), c.expected)
            << printed(c.left) << " with " << printed(c.right);
    }
}

// Float 0.0 is not equal to void because that pair is not comparable, while integer 0 equals void.
TEST(NumberCompare, EqualityHelpersFollowTheCodes) {
    const Value none;
    EXPECT_TRUE(valuesEqual(Value::fromFloat(1.0), Value::fromInteger(1)));
    EXPECT_TRUE(valuesEqual(Value::fromInteger(1), Value::fromFloat(1.0)));
    EXPECT_TRUE(valuesEqual(Value::fromInteger(0), none));
    EXPECT_FALSE(valuesEqual(Value::fromFloat(0.0), none));
    EXPECT_TRUE(isLess(Value::fromInteger(-1), none));
    EXPECT_TRUE(isGreater(Value::fromFloat(2.5), Value::fromInteger(2)));
}

TEST(NumberCompare, TextIsReadAsANumber) {
    struct Case {
        Value left;
        const char* text;
        int32_t expected;
    } cases[] = {
        {Value::fromInteger(3), "3", kCompareEqual},
        // The text is read as an integer up to the first character that does not fit.
        {Value::fromInteger(3), "3.5", kCompareEqual},
        {Value::fromInteger(3), "  3abc", kCompareEqual},
        {Value::fromInteger(3), "4", kCompareLess},
        {Value::fromInteger(3), "-4", kCompareGreater},
        {Value::fromInteger(3), "abc", kNotComparable},
        {Value::fromFloat(2.0), "2", kCompareEqual},
        {Value::fromFloat(2.5), "2.5", kCompareEqual},
        // The text is read in single precision: 0.1 differs by far more than 1e-13.
        {Value::fromFloat(0.1), "0.1", kCompareLess},
        {Value::fromFloat(3.0), "3.5", kCompareLess},
        {Value::fromFloat(3.0), "abc", kNotComparable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareCode(c.left, Value::fromCString(c.text)), c.expected)
            << printed(c.left) << " with the text " << c.text;
    }
}

}  // namespace
