#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "values/BuiltinSymbols.h"

// A piece of a String's text addressed by a chunk expression: the bytes from
// start up to, not including, end (0-based offsets into the text).
struct ChunkRange {
    int32_t start = 0;
    int32_t end = 0;

    int32_t length() const { return end - start; }
    bool isEmpty() const { return start == end; }
};

// The chunk types, by their symbol ids.
inline constexpr int32_t kChunkLine = sym("line");
inline constexpr int32_t kChunkChar = sym("char");
inline constexpr int32_t kChunkWord = sym("word");
inline constexpr int32_t kChunkItem = sym("item");

// Lines end at a carriage return alone; a line feed is an ordinary character.
inline constexpr char kLineDelimiter = '\r';

// The blanks between words: space, tab, carriage return and line feed.
constexpr bool isWordBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The offset in window of the first occurrence of delimiter that lies wholly
// within it and before any NUL byte; none when absent. An empty delimiter is
// found at once.
std::optional<int32_t> findSubstringN(std::string_view window, std::string_view delimiter);
