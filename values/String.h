#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "values/Chunk.h"
#include "values/ObjectPool.h"
#include "values/Value.h"

class LineIndex;

// 8-bit text with an explicit length and a trailing NUL; the script-visible
// string kind and the text class of the whole program. A buffer of 32 bytes
// or less (length 31 or less) is a pool cell, a longer one comes from the
// heap; every change makes a buffer of exactly the new size, except the two
// changes made in place (toLower and a chunk replacement of equal length).
class String final : public ValueObject, public PoolAllocated {
  public:
    // Buffers of this many bytes or less (text and NUL) are pool cells.
    static constexpr int32_t kPoolBufferLimit = 32;
    // The longest text: its length and NUL still count in an int32. An edit
    // that would make a longer text changes nothing.
    static constexpr int32_t kMaxLength = INT32_MAX - 1;
    // The most characters a chunk write pads with: a larger position in a
    // write is refused rather than making a text of gigabytes.
    static constexpr int32_t kMaxPadding = 1 << 24;

    String();
    String(const char* text);
    String(const char* bytes, int32_t length);
    explicit String(std::string_view text);
    String(const String& other);
    // Positions first..last (1-based) of source, by the substring rule.
    String(const String& source, int32_t first, int32_t last);
    String& operator=(const String& other);
    ~String() override;

    const char* text() const { return text_; }
    int32_t length() const { return length_; }
    std::string_view view() const { return {text_, static_cast<std::size_t>(length_)}; }
    bool isEmpty() const { return length_ == 0; }

    void assign(const String& other);
    void assignCString(const char* text);
    void append(const String& other);
    void append(std::string_view text);
    void append(const char* text) { append(std::string_view(text ? text : "")); }
    void prepend(std::string_view text);
    static String concat(const String& a, const String& b);
    static String concatCString(const String& a, const char* b);
    static String prependCString(const char* a, const String& b);
    // The byte at a 0-based index, as a signed 8-bit value.
    int8_t charAt(int32_t index) const;
    // Equality without regard to letter case.
    bool equals(const String& other) const;
    // Replaces the text with a printf-style formatting.
    void format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Lower-cases in place (same length).
    void toLower();
    // 1-based position of needle inside haystack without regard to case; 0 when absent.
    static int32_t offset(const String& haystack, const String& needle);

    // Counts of the chunk expressions. The line count is cached in the
    // LineIndex until the text changes.
    int32_t lineCount();
    int32_t itemCount() const;
    int32_t wordCount() const;
    void buildLineIndex();
    // The cached index; null until a line count is asked for.
    const LineIndex* lineIndex() const { return lineIndex_; }

    // The range of the chunk expression whose triples (type, first, last)
    // begin args, narrowed triple by triple from the whole text. A write pads
    // the text with the lines, items or characters it addresses beyond the
    // end. False when no triple was given, or when a triple would pad with
    // more than kMaxPadding characters (the padding of the triples before it
    // stays); range is then not to be used.
    bool resolveChunk(Args args, ChunkRange& range, bool write);
    // Replaces the bytes start..end (0-based, end excluded) by newText; the
    // text may be a view of this String's own bytes. False, with nothing
    // changed, when the result would be longer than kMaxLength.
    bool replaceRange(int32_t start, int32_t end, std::string_view newText);

    // The ValueObject operations.
    String toString() override;
    ValueObject* duplicate() override;
    int32_t compare(const Value& other, bool exact) override;
    Value& arithmetic(Value& result, int32_t op, const Value& other) override;
    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override;
    Value& getProp(Value& result, int32_t id) override;
    bool isInteger() override;
    bool isNumber() override;
    int32_t toInteger() override;
    double toFloat() override;

  private:
    // Gives the String a new buffer of the given length, releasing the old one.
    void replaceText(char* buffer, int32_t length);
    void dropLineIndex();

    // The chunk finders: each narrows range in place.
    std::optional<int32_t> skipSpaces(int32_t position, int32_t end) const;
    std::optional<int32_t> skipToSpace(int32_t position, int32_t end) const;
    int32_t findDelimitedChunk(int32_t first, int32_t last, ChunkRange& range,
                               std::string_view delimiter) const;
    void findWordChunk(int32_t first, int32_t last, ChunkRange& range) const;
    int32_t findCharChunk(int32_t first, int32_t last, ChunkRange& range) const;
    // Inserts count copies of filler at range's (empty) position and moves
    // the range just after them. False, with nothing changed, beyond
    // kMaxPadding or kMaxLength.
    bool padChunk(ChunkRange& range, int64_t count, char filler);
    // The chunk methods of callMethod.
    void getChunk(Value& result, Args args);
    void editChunk(int32_t symbol, Args args);
    Value lastChunk(int32_t type, int32_t count);

    char* text_;
    LineIndex* lineIndex_ = nullptr;
    int32_t length_;
};
static_assert(fitsPoolCell<String>);

// Case-insensitive and case-sensitive comparison of NUL-terminated texts, as
// the C library does them: negative, zero or positive.
int compareTextIgnoringCase(const char* a, const char* b);
int compareTextExactly(const char* a, const char* b);

// The printed form of any Value: its own text for a String, else its toString.
String textOf(const Value& value);

// Reading a number from the start of a text, as the "%d" and "%f" scans do:
// leading blanks skipped, then the longest decimal prefix. length counts the
// characters read, blanks included; it is 0, and value 0, when nothing could
// be read.
struct IntegerReading {
    int32_t value = 0;
    std::size_t length = 0;
    explicit operator bool() const { return length != 0; }
};
struct FloatReading {
    double value = 0.0;
    std::size_t length = 0;
    explicit operator bool() const { return length != 0; }
};

// An optional sign and at least one digit. Digits beyond the int32 range
// wrap modulo 2^32, as the device's 32-bit scan did.
IntegerReading scanInteger(std::string_view text);
// An optional sign, digits with an optional fraction (at least one digit in
// all), and an exponent only when digits follow its e or E; no inf, nan or
// hex. The value is the nearest 32-bit float, widened; beyond the float
// range it is the largest float of that sign, so a reading is never infinite.
FloatReading scanFloat(std::string_view text);
