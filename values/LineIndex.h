#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The lines of a text, split at every carriage return: one entry per line
// with its start and end offsets (the end excluded, before the carriage
// return). A String builds it when its line count is first asked for and
// drops it whenever its text changes; the count is the number of entries, so
// an empty text has one line.
class LineIndex {
  public:
    struct Line {
        int32_t start;
        int32_t end;
    };

    explicit LineIndex(std::string_view text);

    int32_t count() const { return static_cast<int32_t>(lines_.size()); }
    // The line at a 0-based index below count().
    const Line& line(int32_t index) const { return lines_[static_cast<std::size_t>(index)]; }

  private:
    std::vector<Line> lines_;
};
