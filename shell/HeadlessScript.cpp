/*
 * Parses a headless script into timed steps line by line, stopping at the first bad line with a
 * message that gives its number and quotes its start. wordsOf splits each line into words, and the
 * step's name and word count are matched against kStepForms. readNumber reads the time and any
 * coordinates. lastTime carries the previous step's time between lines, so each time is checked
 * against both kLatestStepMs and the step before it.
 */
#include "shell/HeadlessScript.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "host/EscapedText.h"

namespace {

// Only spaces and tabs separate words, and a run of them counts as one break: "at  10\tquit" gives
// three words, while a blank line gives none.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            ++at;
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

// A whole word of decimal digits (with a sign when allowed) that fits.
template <typename Number>
bool readNumber(std::string_view word, Number& number) {
    const char* end = word.data() + word.size();
    // Requiring stop to reach the end refuses "12a", and a value too big for the type fails with
    // result_out_of_range.
    const auto [stop, error] = std::from_chars(word.data(), end, number);
    return error == std::errc() && stop == end;
}

bool allDigits(std::string_view word) {
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct StepForm {
    std::string_view name;
    ScriptStep::Kind kind;
    int arguments;  // words after the step's name
    bool point;     // the arguments are x and y
};

constexpr StepForm kStepForms[] = {
    {"tap", ScriptStep::Kind::tap, 2, true},    {"down", ScriptStep::Kind::down, 2, true},
    {"up", ScriptStep::Kind::up, 2, true},      {"key", ScriptStep::Kind::key, 1, false},
    {"shot", ScriptStep::Kind::shot, 1, false}, {"quit", ScriptStep::Kind::quit, 0, false},
    {"blur", ScriptStep::Kind::blur, 0, false}, {"focus", ScriptStep::Kind::focus, 0, false},
};

std::string lineError(int32_t line, std::string_view text, std::string_view why) {
    std::ostringstream message;
    message << "script line " << line << ": " << why << ": " << echoedText(text);
    return message.str();
}

}  // namespace

ScriptParse parseHeadlessScript(std::string_view text, bool (*isKeyName)(std::string_view)) {
    HeadlessScript script;
    int32_t lineNumber = 0;
    uint32_t lastTime = 0;
    // Editors that save UTF-8 may put a byte-order mark first.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    // Each pass takes one line off the text. A last line without a newline still counts, but a
    // trailing newline leaves the text empty and adds no extra line.
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A NUL would cut a shot's file name short, and another file be written.
        if (line.find('\0') != std::string_view::npos) {
            return ScriptError{lineError(lineNumber, line, "NUL byte in the line")};
        }

        const std::vector<std::string_view> words = wordsOf(line);
        // Words are never empty, so front() is valid. A '#' after a step is not a comment: "at 10
        // quit # note" has five words and is refused below.
        if (words.empty() || words[0].front() == '#') continue;

        ScriptStep step;
        step.line = lineNumber;
        // Digits too many for the number are a time past the bound too.
        const bool time = words.size() >= 2 && allDigits(words[1]);
        if (words.size() < 3 || words[0] != "at" || !time) {
            return ScriptError{lineError(lineNumber, line, "expected 'at <ms> <step>'")};
        }
        // The check is strictly greater than, so 86400000 itself is allowed.
        if (!readNumber(words[1], step.at) || step.at > kLatestStepMs) {
            return ScriptError{lineError(lineNumber, line, "time past a day (86400000 ms)")};
        }
        // Equal times pass, so several steps may share a moment and run in their written order.
        if (step.at < lastTime) {
            return ScriptError{lineError(lineNumber, line, "time goes backwards")};
        }
        const StepForm* form = nullptr;
        for (const StepForm& candidate : kStepForms) {
            if (candidate.name == words[2]) form = &candidate;
        }
        if (form == nullptr) {
            return ScriptError{lineError(lineNumber, line, "unknown step")};
        }
        // The count includes "at", the time and the name, hence the 3: "at 5 tap 10" has four
        // words where five are needed.
        if (static_cast<int>(words.size()) != 3 + form->arguments) {
            return ScriptError{lineError(lineNumber, line, "wrong number of arguments")};
        }
        step.kind = form->kind;
        if (form->point) {
            // x and y are signed, so "-5" reads here; the runner clamps points to the screen.
            if (!readNumber(words[3], step.x) || !readNumber(words[4], step.y)) {
                return ScriptError{lineError(lineNumber, line, "bad coordinate")};
            }
        } else if (form->arguments == 1) {
            step.argument = std::string(words[3]);
            if (step.kind == ScriptStep::Kind::key && !isKeyName(words[3])) {
                return ScriptError{lineError(lineNumber, line, "unknown key")};
            }
        }
        // Only accepted steps move lastTime; skipped lines leave it as it was.
        lastTime = step.at;
        script.steps.push_back(std::move(step));
    }
    return script;
}
