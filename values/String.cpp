/*
 * Implements the script's String: a NUL-terminated byte buffer of length_ + 1 bytes, with length_
 * counting the bytes before the terminator, plus a line index built on demand. Every change of
 * text goes through replaceText or ends with dropLineIndex, so a stale index is discarded and
 * lineCount rebuilds it. Buffers come from newBuffer and go back through freeBuffer with the same
 * length, which picks pool or heap; this is why length_ must always match the size text_ was made
 * with. Comparison, arithmetic and the numeric readings rest on scanInteger and scanFloat, which
 * read a leading number and ignore what follows.
 */
#include "values/String.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "values/LineIndex.h"
#include "values/Numbers.h"

namespace {

// Buffers of length + 1 bytes: a pool cell up to the limit, else the heap.
char* newBuffer(int32_t length) {
    // One byte more than the length, for the terminator: length 9 asks for 10 bytes, and
    // kPoolBufferLimit decides whether those come from the pool.
    const auto size = static_cast<std::size_t>(length) + 1;
    if (size <= static_cast<std::size_t>(String::kPoolBufferLimit)) {
        return static_cast<char*>(objectPool().allocate(size));
    }
    return new char[size];
}

// The release is chosen by the same length test as newBuffer, so the length passed must be the one
// the buffer was made with, or it goes back to the wrong allocator.
void freeBuffer(char* buffer, int32_t length) {
    if (static_cast<std::size_t>(length) + 1 <=
        static_cast<std::size_t>(String::kPoolBufferLimit)) {
        objectPool().free(buffer);
    } else {
        delete[] buffer;
    }
}

void copyBytes(char* to, const char* from, int64_t count) {
    // A count of zero or less copies nothing, so callers pass empty heads and tails without a
    // check.
    if (count > 0) std::memcpy(to, from, static_cast<std::size_t>(count));
}

char* copyBuffer(const char* bytes, int32_t length) {
    char* buffer = newBuffer(length);
    copyBytes(buffer, bytes, length);
    buffer[length] = '\0';
    return buffer;
}

int32_t lengthOf(const char* text) {
    return text ? static_cast<int32_t>(std::strlen(text)) : 0;
}

int lowerByte(char c) {
    return std::tolower(static_cast<unsigned char>(c));
}

// The blanks the C library's scans skip.
bool isScanBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipScanBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isScanBlank(text[i]))
        ++i;
    return i;
}

std::size_t skipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

Value newStringValue(String* text) {
    return Value::adoptObject(text);
}

}  // namespace

String::String() : ValueObject(sym("string")), text_(copyBuffer("", 0)), length_(0) {}

// A null pointer reads as empty text.
String::String(const char* text) : String(text ? text : "", lengthOf(text)) {}

// A null pointer or a non-positive length gives an empty string; otherwise exactly length bytes
// are copied, NUL bytes included.
String::String(const char* bytes, int32_t length)
    : ValueObject(sym("string")),
      text_(copyBuffer(bytes, bytes && length > 0 ? length : 0)),
      length_(bytes && length > 0 ? length : 0) {}

String::String(std::string_view text) : String(text.data(), static_cast<int32_t>(text.size())) {}

// All length_ bytes are copied, so embedded NULs survive a copy.
String::String(const String& other) : String(other.text_, other.length_) {}

String::String(const String& source, int32_t first, int32_t last) : String() {
    const int32_t sourceLength = source.length_;
    // first and last are 1-based and inclusive; if either is below 1 the whole string is taken.
    // Example: "hello" with 2 and 4 gives "ell", with 0 and 3 gives "hello", with 4 and 9 gives
    // "lo", last being cut to the length.
    if (first < 1 || last < 1) {
        first = 1;
        last = sourceLength;
    }
    if (last > sourceLength) last = sourceLength;
    // An empty range keeps the empty buffer String() made.
    if (first > sourceLength || last < first) return;
    // Copying stops at a NUL byte; the rest of the range stays NUL.
    const int32_t count = last - first + 1;
    char* buffer = newBuffer(count);
    std::strncpy(buffer, source.text_ + first - 1, static_cast<std::size_t>(count));
    buffer[count] = '\0';
    replaceText(buffer, count);
}

String& String::operator=(const String& other) {
    assign(other);
    return *this;
}

String::~String() {
    freeBuffer(text_, length_);
    dropLineIndex();
}

void String::replaceText(char* buffer, int32_t length) {
    // The old buffer is freed before the new one is installed, so buffer must not be text_; each
    // caller here passes a freshly made buffer.
    freeBuffer(text_, length_);
    text_ = buffer;
    length_ = length;
    dropLineIndex();
}

void String::dropLineIndex() {
    delete lineIndex_;
    lineIndex_ = nullptr;
}

void String::buildLineIndex() {
    // Built from the current text on first need and kept until the text next changes.
    if (!lineIndex_) lineIndex_ = new LineIndex(view());
}

int32_t String::lineCount() {
    buildLineIndex();
    return lineIndex_->count();
}

void String::assign(const String& other) {
    // The same buffer means self-assignment; skipping it keeps the copy from reading a buffer
    // replaceText has just freed.
    if (text_ == other.text_) return;
    replaceText(copyBuffer(other.text_, other.length_), other.length_);
}

void String::assignCString(const char* text) {
    const int32_t length = lengthOf(text);
    replaceText(copyBuffer(text ? text : "", length), length);
}

void String::append(const String& other) {
    append(other.view());
}

void String::append(std::string_view text) {
    // Past kMaxLength replaceRange leaves the text as it was, and append passes no result on.
    replaceRange(length_, length_, text);
}

void String::prepend(std::string_view text) {
    replaceRange(0, 0, text);
}

String String::concat(const String& a, const String& b) {
    String result(a);
    result.append(b);
    return result;
}

String String::concatCString(const String& a, const char* b) {
    String result(a);
    result.append(std::string_view(b ? b : ""));
    return result;
}

String String::prependCString(const char* a, const String& b) {
    String result(a);
    result.append(b);
    return result;
}

int8_t String::charAt(int32_t index) const {
    // index is 0-based; index equal to length_ reads the terminating NUL, and any index outside 0
    // to length_ answers 0.
    if (index < 0 || index > length_) return 0;
    return static_cast<int8_t>(text_[index]);
}

bool String::equals(const String& other) const {
    // Case is ignored, and comparing stops at the first NUL byte, so text after an embedded NUL
    // does not count.
    return compareTextIgnoringCase(text_, other.text_) == 0;
}

void String::format(const char* format, ...) {
    // Grow the scratch buffer by 100 bytes until the output fits.
    std::vector<char> scratch(100);
    int written = 0;
    for (;;) {
        va_list args;
        // va_start is redone on each pass because vsnprintf consumes the list. vsnprintf answers
        // the full length it needed, so 250 characters of output fail at 100 and 200 bytes and fit
        // at 300.
        va_start(args, format);
        written = std::vsnprintf(scratch.data(), scratch.size(), format, args);
        va_end(args);
        // A formatting error leaves the string empty.
        if (written < 0) {
            written = 0;
            break;
        }
        if (static_cast<std::size_t>(written) < scratch.size()) break;
        scratch.resize(scratch.size() + 100);
    }
    replaceText(copyBuffer(scratch.data(), written), written);
}

void String::toLower() {
    // Lowering keeps the length, so the buffer is changed in place and only the line index is
    // dropped.
    for (int32_t i = 0; i < length_; ++i)
        text_[i] = static_cast<char>(lowerByte(text_[i]));
    dropLineIndex();
}

// Ignores case and answers the 1-based start of the first match, or 0. Example: "Hello" and "LL"
// give 3. An empty needle matches at 1, and a needle longer than the haystack never enters the
// loop.
int32_t String::offset(const String& haystack, const String& needle) {
    const int32_t n = needle.length_;
    for (int32_t start = 0; start <= haystack.length_ - n; ++start) {
        int32_t i = 0;
        while (i < n && lowerByte(haystack.text_[start + i]) == lowerByte(needle.text_[i]))
            ++i;
        if (i == n) return start + 1;
    }
    return 0;
}

// start and end are 0-based and half-open, clamped to the text with end no less than start.
// Example: "abcdef" with 1, 3 and "XYZ" gives "aXYZdef". Answers false, changing nothing, when the
// new length would pass kMaxLength.
bool String::replaceRange(int32_t start, int32_t end, std::string_view newText) {
    start = std::clamp(start, 0, length_);
    end = std::clamp(end, start, length_);
    const auto m = static_cast<int64_t>(newText.size());
    if (m == end - start) {
        // In place; the new text may be this String's own bytes.
        if (m > 0) std::memmove(text_ + start, newText.data(), static_cast<std::size_t>(m));
        dropLineIndex();
        return true;
    }
    // Computed in 64 bits so a large insert cannot wrap past the limit check.
    const int64_t newLength = int64_t{length_} - (end - start) + m;
    if (newLength > kMaxLength) return false;
    const auto length = static_cast<int32_t>(newLength);
    // The old buffer stays valid until replaceText, so newText may point into it.
    char* buffer = newBuffer(length);
    copyBytes(buffer, text_, start);
    copyBytes(buffer + start, newText.data(), m);
    copyBytes(buffer + start + m, text_ + end, length_ - end);
    buffer[length] = '\0';
    replaceText(buffer, length);
    return true;
}

// Inserts count copies of filler at range.start, which must lie within 0 to length_, and leaves
// the range empty just past the padding: with start 2 and count 3 the range becomes 5 to 5. A
// count of zero or less succeeds with no change; one over kMaxPadding or past kMaxLength fails
// with no change.
bool String::padChunk(ChunkRange& range, int64_t count, char filler) {
    if (count <= 0) return true;
    if (count > kMaxPadding || count > kMaxLength - length_) return false;
    const auto padding = static_cast<int32_t>(count);
    const int32_t at = range.start;
    const int32_t length = length_ + padding;
    char* buffer = newBuffer(length);
    copyBytes(buffer, text_, at);
    std::memset(buffer + at, filler, static_cast<std::size_t>(padding));
    copyBytes(buffer + at + padding, text_ + at, length_ - at);
    buffer[length] = '\0';
    replaceText(buffer, length);
    range.start = range.end = at + padding;
    return true;
}

void String::destroy(int32_t flags) {
    ValueObject::destroy(flags);
}

String String::toString() {
    // Wraps the text in double quotes without escaping any quote inside it: abc prints as "abc".
    String printed("\"");
    printed.append(*this);
    printed.append(std::string_view("\""));
    return printed;
}

ValueObject* String::duplicate() {
    // Built from text_ as a C string, so this copy ends at the first NUL byte, while the copy
    // constructor keeps all length_ bytes.
    return new String(text_);
}

int32_t String::compare(const Value& other, bool exact) {
    // The same object is equal to itself without reading its text.
    if (other.object() == this) return kCompareEqual;
    switch (other.ilk()) {
        case sym("integer"): {
            // Only the leading integer counts: "12abc" equals 12, and text with no leading integer
            // is not comparable.
            const IntegerReading own = scanInteger(view());
            if (!own) return kNotComparable;
            const int32_t b = other->toInteger();
            return own.value == b ? kCompareEqual : own.value > b ? kCompareGreater : kCompareLess;
        }
        case sym("float"): {
            const FloatReading own = scanFloat(view());
            if (!own) return kNotComparable;
            const double a = own.value;
            const double b = other->toFloat();
            // Values within kFloatEqualityTolerance are equal; if neither is then greater nor
            // less, as with a NaN, they are not comparable.
            if (std::fabs(a - b) < kFloatEqualityTolerance) return kCompareEqual;
            if (a > b) return kCompareGreater;
            if (a < b) return kCompareLess;
            return kNotComparable;
        }
        case sym("string"): {
            const char* b = other.as<String>()->text_;
            // exact selects byte comparison; otherwise case is ignored.
            const int order =
                exact ? compareTextExactly(text_, b) : compareTextIgnoringCase(text_, b);
            return order < 0 ? kCompareLess : order > 0 ? kCompareGreater : kCompareEqual;
        }
        default:
            return kNotComparable;
    }
}

Value& String::arithmetic(Value& result, int32_t op, const Value& other) {
    // A string combines only when it starts with a number: "3.5" plus 1 acts as 3.5 plus 1, while
    // "abc" gives void.
    const FloatReading number = scanFloat(view());
    if (!number) {
        result.makeVoid();
        return result;
    }
    // Numeric text combines exactly as the float it reads as.
    const Value asFloat = Value::fromFloat(number.value);
    return asFloat->arithmetic(result, op, other);
}

bool String::callMethod(int32_t symbol, Value& result, Args args, bool) {
    const std::size_t argc = args.size();
    switch (symbol) {
        case sym("ilk"):
            result = Value::fromSymbol(sym("string"));
            return true;
        case sym("concat"): {
            if (!checkArgCount(this, 1, argc, symbol)) return false;
            auto* joined = new String(*this);
            // textOf turns a non-string argument into its printed form before it is appended.
            joined->append(textOf(*args[0]));
            result = newStringValue(joined);
            return true;
        }
        case sym("contains"): {
            if (!checkArgCount(this, 1, argc, symbol)) return false;
            // This string is the haystack and the argument the needle, compared ignoring case.
            const bool found = offset(*this, textOf(*args[0])) != 0;
            result = Value::fromInteger(found ? 1 : 0);
            return true;
        }
        case sym("starts"): {
            if (!checkArgCount(this, 1, argc, symbol)) return false;
            const String prefix = textOf(*args[0]);
            // A case-insensitive prefix test; an empty prefix always matches, and a longer prefix
            // never does.
            bool starts = prefix.length_ <= length_;
            for (int32_t i = 0; starts && i < prefix.length_; ++i) {
                starts = lowerByte(text_[i]) == lowerByte(prefix.text_[i]);
            }
            result = Value::fromInteger(starts ? 1 : 0);
            return true;
        }
        case sym("putAfter"):
        case sym("putBefore"): {
            if (!checkArgCount(this, 1, argc, symbol)) return false;
            // The argument is copied into added first, so putting a string after itself reads its
            // bytes before they change.
            const String added = textOf(*args[0]);
            if (symbol == sym("putAfter")) {
                append(added);
            } else {
                prepend(added.view());
            }
            // This string changes in place; the answer is a string Value made from its new text.
            result = Value::fromString(*this);
            return true;
        }
        case sym("offset"): {
            if (!checkArgCount(this, 1, argc, symbol)) return false;
            const Value& where = *args[0];
            const int32_t position =
                where.ilk() == sym("string") ? offset(*where.as<String>(), *this) : 0;
            result = Value::fromInteger(position);
            return true;
        }
        case sym("char"):
        case sym("chars"): {
            if (!checkArgCount(this, 2, argc, symbol)) return false;
            // Both names take first and last, 1-based and inclusive, and follow the range rules of
            // the range constructor.
            const int32_t first = (*args[0])->toInteger();
            const int32_t last = (*args[1])->toInteger();
            result = newStringValue(new String(*this, first, last));
            return true;
        }
        case sym("length"):
            if (!checkArgCount(this, 0, argc, symbol)) return false;
            result = Value::fromInteger(length_);
            return true;
        // The count methods check no argument count, so extra arguments are ignored.
        case sym("lineCount"):
            result = Value::fromInteger(lineCount());
            return true;
        case sym("itemCount"):
            result = Value::fromInteger(itemCount());
            return true;
        case sym("wordCount"):
            result = Value::fromInteger(wordCount());
            return true;
        case sym("getChunk"):
            getChunk(result, args);
            return true;
        case sym("setChunk"):
        case sym("delChunk"):
        case sym("putAfterChunk"):
        case sym("putBeforeChunk"):
            editChunk(symbol, args);
            return true;
        default:
            // Unknown names set result to zeroValue and report failure.
            result = zeroValue;
            return false;
    }
}

Value& String::getProp(Value& result, int32_t id) {
    switch (id) {
        case sym("ilk"):
            result = Value::fromSymbol(sym("string"));
            break;
        case sym("length"):
        case sym("charCount"):
            result = Value::fromInteger(length_);
            break;
        case sym("lineCount"):
            result = Value::fromInteger(lineCount());
            break;
        case sym("itemCount"):
            result = Value::fromInteger(itemCount());
            break;
        case sym("wordCount"):
            result = Value::fromInteger(wordCount());
            break;
        case sym("lastLine"):
            // Each last chunk is found from its kind and the count of that kind.
            result = lastChunk(kChunkLine, lineCount());
            break;
        case sym("lastChar"):
            result = lastChunk(kChunkChar, length_);
            break;
        case sym("lastWord"):
            result = lastChunk(kChunkWord, wordCount());
            break;
        case sym("lastItem"):
            result = lastChunk(kChunkItem, itemCount());
            break;
        default:
            // Unknown property names answer void; unlike Rect, nothing falls back to
            // ValueObject::getProp.
            result.makeVoid();
            break;
    }
    return result;
}

bool String::isInteger() {
    // True when the text starts with an integer after blanks, whatever follows.
    return static_cast<bool>(scanInteger(view()));
}

bool String::isNumber() {
    return static_cast<bool>(scanFloat(view()));
}

int32_t String::toInteger() {
    return scanInteger(view()).value;
}

double String::toFloat() {
    return scanFloat(view()).value;
}

// Lowers each byte and stops at the first difference or the shared end; the answer is the
// difference of the lowered bytes, so "ABC" against "abd" gives 'c' minus 'd', -1.
int compareTextIgnoringCase(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        const int cx = std::tolower(*x);
        const int cy = std::tolower(*y);
        if (cx != cy || cx == 0) return cx - cy;
    }
}

int compareTextExactly(const char* a, const char* b) {
    return std::strcmp(a, b);
}

String textOf(const Value& value) {
    // Strings are copied as they are, without the quotes String::toString adds; other values use
    // their toString, so a rect becomes text like rect(0, 0, 10, 10).
    if (value.ilk() == sym("string")) return *value.as<String>();
    return value->toString();
}

// Skips blanks, reads an optional sign, then digits, and returns the value with the index just
// past the last digit. Example: "  -42x" gives -42 with end 5. Text with no digits gives an empty
// reading.
IntegerReading scanInteger(std::string_view text) {
    std::size_t i = skipScanBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t digits = i;
    uint32_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        // Digits accumulate in uint32 and wrap modulo 2^32: "4294967297" reads as 1.
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    }
    if (i == digits) return {};
    // Negating in unsigned arithmetic avoids signed overflow, so "-2147483648" reads as INT32_MIN.
    if (negative) value = 0u - value;
    return {static_cast<int32_t>(value), i};
}

// At least one digit must sit before or after the point, so ".5" and "5." read but "." alone does
// not.
FloatReading scanFloat(std::string_view text) {
    std::size_t i = skipScanBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t mantissa = i;
    const std::size_t integerEnd = skipDigits(text, i);
    std::size_t fractionStart = integerEnd;
    std::size_t end = integerEnd;
    if (end < text.size() && text[end] == '.') {
        fractionStart = end + 1;
        end = skipDigits(text, fractionStart);
    }
    if (integerEnd == mantissa && end == fractionStart) return {};

    // The exponent counts only when digits follow the e and its sign.
    int64_t exponent = 0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t j = end + 1;
        const bool negativeExponent = j < text.size() && text[j] == '-';
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            for (; j < text.size() && isDigit(text[j]); ++j) {
                // The exponent is capped at one billion so long digit runs cannot overflow it;
                // either way that is far past float's range.
                exponent = std::min<int64_t>(exponent * 10 + (text[j] - '0'), 1'000'000'000);
            }
            if (negativeExponent) exponent = -exponent;
            end = j;
        }
    }

    float magnitude = 0.0f;
    // Parsing starts after the sign, since from_chars rejects a leading '+', and stops at end so
    // only the scanned text is read. The value is parsed as a float and widened later, so "0.1"
    // gives the float nearest 0.1, not the double.
    const auto [stop, error] = std::from_chars(text.data() + mantissa, text.data() + end, magnitude,
                                               std::chars_format::general);
    (void)stop;
    if (error == std::errc::result_out_of_range) {
        // Out of range one way or the other: the decimal position of the
        // first significant digit tells which.
        std::size_t first = mantissa;
        while (first < integerEnd && text[first] == '0')
            ++first;
        int64_t position = static_cast<int64_t>(integerEnd - first);
        if (position == 0) {
            std::size_t zero = fractionStart;
            while (zero < end && text[zero] == '0')
                ++zero;
            position = -static_cast<int64_t>(zero - fractionStart);
        }
        // Example: "1e50" has its first significant digit at position 1, and 1 + 50 > 0 gives
        // FLT_MAX; "0.001e-50" has position -2 from its two leading fraction zeros, and -52 gives
        // 0.
        magnitude = position + exponent > 0 ? FLT_MAX : 0.0f;
    }
    const double value = static_cast<double>(magnitude);
    // The sign is applied last, so "-1e50" gives -FLT_MAX, and end points just past the exponent.
    return {negative ? -value : value, end};
}
