/*
 * Records each line's offsets in one pass over the text.
 */
#include "values/LineIndex.h"

#include "values/Chunk.h"

LineIndex::LineIndex(std::string_view text) {
    int32_t start = 0;
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length; ++i) {
        if (text[static_cast<std::size_t>(i)] == kLineDelimiter) {
            lines_.push_back({start, i});
            start = i + 1;
        }
    }
    // Always added, so text ending in a delimiter gets an empty last line.
    lines_.push_back({start, length});
}
