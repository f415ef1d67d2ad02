// Chunk expressions of String: lines, items, words and characters, resolved
// to byte ranges of the String's own text, read, replaced, deleted and
// counted.
#include "values/Chunk.h"

#include <algorithm>

#include "values/MovieContext.h"
#include "values/Numbers.h"
#include "values/String.h"
#include "values/Symbol.h"

namespace {

// The movie's item delimiter as a text: empty when it is NUL, which is what
// an empty itemDelimiter comes to. An empty delimiter is never searched for:
// it would be found at every position without advancing.
std::string_view itemDelimiter(const char& delimiter) {
    return delimiter == '\0' ? std::string_view() : std::string_view(&delimiter, 1);
}

}  // namespace

std::optional<int32_t> findSubstringN(std::string_view window, std::string_view delimiter) {
    if (delimiter.empty()) return 0;
    // An occurrence holding a NUL never lies before the first NUL.
    if (delimiter.find('\0') != std::string_view::npos) return std::nullopt;
    for (std::size_t i = 0; i + delimiter.size() <= window.size(); ++i) {
        const char c = window[i];
        if (c == '\0') return std::nullopt;
        if (c == delimiter[0] && window.substr(i, delimiter.size()) == delimiter) {
            return static_cast<int32_t>(i);
        }
    }
    return std::nullopt;
}

int32_t String::itemCount() const {
    const char delimiter = currentItemDelimiter();
    const std::string_view separator = itemDelimiter(delimiter);
    if (separator.empty()) return 1;
    int32_t count = 1;
    std::size_t p = 0;
    while (auto hit = findSubstringN(view().substr(p), separator)) {
        ++count;
        p += static_cast<std::size_t>(*hit) + separator.size();
    }
    return count;
}

int32_t String::wordCount() const {
    int32_t count = 0;
    bool inWord = false;
    for (const char c : view()) {
        const bool blank = isWordBlank(c);
        if (!blank && !inWord) ++count;
        inWord = !blank;
    }
    return count;
}

std::optional<int32_t> String::skipSpaces(int32_t position, int32_t end) const {
    while (position < end && isWordBlank(text_[position]))
        ++position;
    if (position < end) return position;
    return std::nullopt;
}

std::optional<int32_t> String::skipToSpace(int32_t position, int32_t end) const {
    while (position < end && !isWordBlank(text_[position]))
        ++position;
    if (position < end) return position;
    return std::nullopt;
}

int32_t String::findDelimitedChunk(int32_t first, int32_t last, ChunkRange& range,
                                   std::string_view delimiter) const {
    if (first < 1 || last < 1) return 0;
    const auto search = [&](int32_t from) -> std::optional<int32_t> {
        if (delimiter.empty()) return std::nullopt;
        const std::string_view window(text_ + from, static_cast<std::size_t>(range.end - from));
        const auto hit = findSubstringN(window, delimiter);
        if (hit) return from + *hit;
        return std::nullopt;
    };
    const auto width = static_cast<int32_t>(delimiter.size());
    // Counted in 64 bits: last + 1 must not overflow.
    int64_t i = 1;
    int32_t p = range.start;
    if (first > 1) {
        for (;;) {
            const auto hit = search(p);
            if (!hit) {
                // The text ran out before item first: i items are present.
                range.start = range.end;
                return clampToInt32(i);
            }
            ++i;
            p = *hit + width;
            if (i == first) break;
        }
        range.start = p;
    }
    for (;;) {
        const auto hit = search(p);
        ++i;
        if (!hit) break;
        if (i == int64_t{last} + 1) {
            range.end = *hit;
            break;
        }
        p = *hit + width;
    }
    return clampToInt32(i);
}

void String::findWordChunk(int32_t first, int32_t last, ChunkRange& range) const {
    if (first < 1 || last < 1) return;
    const int32_t end = range.end;
    const auto nextWord = [&](int32_t word) -> std::optional<int32_t> {
        const auto blank = skipToSpace(word, end);
        if (!blank) return std::nullopt;
        return skipSpaces(*blank, end);
    };
    auto word = skipSpaces(range.start, end);
    // Blanks only (or nothing): the range is left as it was.
    if (!word) return;
    for (int64_t w = 2; word && w <= first; ++w)
        word = nextWord(*word);
    if (!word) {
        // Fewer than first words: empty at the end.
        range.start = end;
        return;
    }
    range.start = *word;
    if (last < first) return;
    // The chunk ends after word last, or after the last word when the range
    // has fewer, so trailing blanks are never part of it.
    for (int64_t w = first; w < last; ++w) {
        const auto next = nextWord(*word);
        if (!next) break;
        word = next;
    }
    if (const auto blank = skipToSpace(*word, end)) range.end = *blank;
}

int32_t String::findCharChunk(int32_t first, int32_t last, ChunkRange& range) const {
    if (first < 1 || last < 1) return 0;
    const int32_t n = range.length();
    if (n < first) {
        range.start = range.end;
        return n;
    }
    range.start += first - 1;
    if (last < first) {
        range.end = range.start;
    } else if (last <= n) {
        range.end = range.start + (last - first + 1);
    }
    return n;
}

bool String::resolveChunk(Args args, ChunkRange& range, bool write) {
    if (args.size() < 3) return false;
    // Whole triples only: a count of 3k + 2 arguments must not read a third
    // element that is not there.
    const std::size_t triples = std::min((args.size() - 2) / 3 + 1, args.size() / 3);
    range = {0, length_};
    for (std::size_t t = 0; t < triples; ++t) {
        const Value& typeArgument = *args[3 * t];
        int32_t type = 0;
        if (typeArgument->isInteger()) {
            type = typeArgument->toInteger();
        } else if (typeArgument.ilk() == sym("symbol")) {
            type = typeArgument.as<Symbol>()->id;
        } else {
            continue;
        }
        const int32_t first = (*args[3 * t + 1])->toInteger();
        const int32_t last = (*args[3 * t + 2])->toInteger();
        // A refused triple changes nothing, padding included.
        if (first < 1 || last < 1) continue;
        switch (type) {
            case kChunkLine: {
                const std::string_view delimiter(&kLineDelimiter, 1);
                const int32_t n = findDelimitedChunk(first, last, range, delimiter);
                if (write && range.isEmpty() && n < first &&
                    !padChunk(range, int64_t{first} - n, kLineDelimiter)) {
                    return false;
                }
                break;
            }
            case kChunkItem: {
                const char delimiter = currentItemDelimiter();
                const std::string_view separator = itemDelimiter(delimiter);
                const int32_t n = findDelimitedChunk(first, last, range, separator);
                // Without a delimiter there is nothing to pad with.
                if (write && range.isEmpty() && n < first && !separator.empty() &&
                    !padChunk(range, int64_t{first} - n, separator[0])) {
                    return false;
                }
                break;
            }
            case kChunkWord:
                findWordChunk(first, last, range);
                break;
            case kChunkChar: {
                const int32_t n = findCharChunk(first, last, range);
                if (write && range.isEmpty() && n < first &&
                    !padChunk(range, int64_t{first} - n - 1, ' ')) {
                    return false;
                }
                break;
            }
            default:
                break;
        }
    }
    return true;
}

void String::getChunk(Value& result, Args args) {
    ChunkRange range;
    if (!resolveChunk(args, range, false)) return;
    result = Value::adoptObject(new String(text_ + range.start, range.length()));
}

void String::editChunk(int32_t symbol, Args args) {
    if (args.size() < 3) return;
    ChunkRange range;
    if (symbol == sym("delChunk")) {
        if (resolveChunk(args, range, false) && !range.isEmpty()) {
            replaceRange(range.start, range.end, {});
        }
        return;
    }
    // Taken before padding changes the text, which the argument may share.
    const String newText = textOf(*args.back());
    if (!resolveChunk(args, range, true)) return;
    switch (symbol) {
        case sym("setChunk"):
            replaceRange(range.start, range.end, newText.view());
            break;
        case sym("putAfterChunk"):
            replaceRange(range.end, range.end, newText.view());
            break;
        case sym("putBeforeChunk"):
            replaceRange(range.start, range.start, newText.view());
            break;
        default:
            break;
    }
}

Value String::lastChunk(int32_t type, int32_t count) {
    const Value chunkType = Value::fromInteger(type);
    const Value position = Value::fromInteger(count);
    Value chunk;
    callWith(chunk, sym("getChunk"), chunkType, position, position);
    return chunk;
}
