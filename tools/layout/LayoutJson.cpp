/*
 * Builds the authored score in memory and writes one JSON object describing it to the path given
 * on the command line. layoutJson emits the frame numbers and stage points read straight from the
 * layout constants. It then appends buttonsJson, which rebuilds the score, names each tappable
 * sprite through namedButtons and measures it with rectOn. A sprite that is missing, not placed by
 * exactly two location words, transformed, or standing at different rectangles on its frames
 * raises a runtime_error. main turns that into exit status 1 before the output file is opened.
 */
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/SpanProgram.h"
#include "moviedata/MemberNames.h"
#include "moviedata/MovieLayout.h"
#include "tools/author/Plan.h"

// Writes the movie's layout as JSON for the scripts outside the program (the
// whole-test generator, the check of the end-to-end scripts' taps): the
// games' frames and right buttons, the screens' frames, the stage points of
// what the player taps, and the rectangle of each button as the authored
// score places it.
//
//   movie_layout_json <movie-layout.json>

namespace {

using layout::StagePoint;

// Formats a stage point as a two-element JSON array: x 12, y 34 gives "[12, 34]".
std::string point(StagePoint p) {
    return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]";
}

// A button by the name the end-to-end scripts give it: the sprite of the
// channel on each of the frames (one screen's, or the same button on every
// game's), which must stand in one place on all of them.
struct Button {
    std::string name;
    // Frames on which the sprite is measured; the first is the one reported in the output, and
    // every other must give the same rectangle.
    std::vector<int32_t> frames;
    int32_t channel;
};

std::vector<Button> namedButtons(const Score& score) {
    using namespace layout;
    // Lists frameOf(g) for each game g from 1 to kGameCount in order, so a button shared by all
    // games is measured once per game; for three games it would give {frameOf(1), frameOf(2),
    // frameOf(3)}.
    const auto everyGame = [](int32_t (*frameOf)(int32_t)) {
        std::vector<int32_t> frames;
        for (int32_t g = 1; g <= kGameCount; ++g)
            frames.push_back(frameOf(g));
        return frames;
    };
    // The title takes a tap anywhere on its picture: the stage's background.
    int32_t backgroundChannel = 0;
    // Scans every span; the last one in score order that shows the background member on
    // titleScreenFrame decides the channel, and spans in channel 0 are passed over.
    for (const SpanPlan& s : score.spans())
        if (s.channel != 0 && s.member() == member::background &&
            s.startFrame <= titleScreenFrame && titleScreenFrame <= s.endFrame)
            backgroundChannel = s.channel;
    std::vector<Button> buttons = {
        {"title", {titleScreenFrame}, backgroundChannel},
        {"sound", {titleScreenFrame}, soundSwitch.channel},
        {"quit", {titleScreenFrame}, quitButton.channel},
        {"menu.test", {menuFrame}, menuTest.channel},
        {"menu.practice", {menuFrame}, menuPractice.channel},
        {"menu.board", {menuFrame}, menuBoard.channel},
        {"menu.quit", {menuFrame}, menuQuit.channel},
        {"testIntro.start", {testIntroFrame}, testIntroStart.channel},
        {"testIntro.back", {testIntroFrame}, testIntroBack.channel},
        {"result.continue", {resultFrame}, resultContinue.channel},
        {"board.back", {boardFrame}, boardBack.channel},
        {"board.reset", {boardFrame}, boardReset.channel},
    };
    for (int32_t g = 1; g <= kGameCount; ++g)
        buttons.push_back(
            {"select.game" + std::to_string(g), {selectFrame}, selectButton(g).channel});
    buttons.push_back({"select.back", {selectFrame}, selectBack.channel});
    buttons.push_back({"stepOver.continue", {stepOverHeldFrame}, stepOverContinue.channel});
    buttons.push_back({"stepOver.back", {stepOverHeldFrame}, stepOverBack.channel});
    buttons.push_back({"intro.start", everyGame(introFrame), introStart.channel});
    buttons.push_back({"intro.back", everyGame(introFrame), introBack.channel});
    for (int32_t b = 1; b <= kAnswerButtons; ++b)
        buttons.push_back({"question.answer" + std::to_string(b), everyGame(firstQuestionFrame),
                           answerButton(b).channel});
    buttons.push_back({"question.back", everyGame(firstQuestionFrame), questionBack.channel});
    // index runs over the letters of every key row in row order, the same walk layoutJson makes
    // for letterKeys, so letterKeyChannel(index) and letterKeyAt(index) refer to the same letter.
    int32_t index = 0;
    for (const KeyRow& row : keyRows)
        for (const char letter : row.letters) {
            buttons.push_back(
                {std::string("sign.") + letter, {signFrame}, letterKeyChannel(index)});
            ++index;
        }
    buttons.push_back({"sign.delete", {signFrame}, deleteKey.channel});
    buttons.push_back({"sign.ok", {signFrame}, okKey.channel});
    return buttons;
}

// A sprite's rectangle on the stage: left, top, right, bottom, the edges on
// it, as the player finds the sprite under the stylus.
struct StageRect {
    int32_t left, top, right, bottom;
    bool operator==(const StageRect&) const = default;
};

// Measures the first span in score order that puts the channel on the frame. The location comes
// from the span's op/operand word pairs, and the rectangle is the member's box shifted so its
// registration point lands there: at loc (320, 240) with regX 50, regY 20 and a 100 by 40 member
// it is left 270, top 220, right 370, bottom 260.
StageRect rectOn(const Score& score, int32_t frame, int32_t channel) {
    for (const SpanPlan& s : score.spans()) {
        if (s.channel != channel || s.startFrame > frame || frame > s.endFrame) continue;
        const std::string where = "the sprite of channel " + std::to_string(channel) +
                                  " on frame " + std::to_string(frame);
        const MemberPlan& m = score.cast()[s.member()];
        int32_t x = 0, y = 0, places = 0;
        // Pairs are read from word 4 on; i + 1 < size keeps the operand inside the vector, so an
        // odd trailing word is not read.
        for (std::size_t i = 4; i + 1 < s.words.size(); i += 2) {
            const int32_t op = s.words[i], operand = s.words[i + 1];
            if (op == span_op::kLocH) x = operand, ++places;
            if (op == span_op::kLocV) y = operand, ++places;
            // The rectangle is the member's box at the place: a button turned,
            // stretched or moved has another, which this tool does not work out.
            if ((op == span_op::kWidth && operand != m.width) ||
                (op == span_op::kHeight && operand != m.height) || op == span_op::kRotation ||
                op == span_op::kSkew || op == span_op::kFlipH || op == span_op::kFlipV)
                throw std::runtime_error(where + " is turned or stretched");
        }
        // places counts kLocH and kLocV words together, so a span needs two of them in all to be
        // measured; none, one or more than two all throw.
        if (places != 2) throw std::runtime_error(where + " is not in one place");
        return {x - m.regX, y - m.regY, x - m.regX + m.width, y - m.regY + m.height};
    }
    throw std::runtime_error("no sprite in channel " + std::to_string(channel) + " on frame " +
                             std::to_string(frame));
}

// Rebuilds the score from the question set, then finishes and balances it, and measures the
// rectangles on the score as balanceScore leaves it. Each button becomes a member of the "buttons"
// object with its first frame, its channel and its rectangle.
std::string buttonsJson() {
    Cast cast;
    Score score(cast);
    buildScore(score, buildQuestions());
    score.finish();
    balanceScore(score);
    const std::vector<Button> buttons = namedButtons(score);
    std::ostringstream o;
    o << "  \"buttons\": {\n";
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        // The first frame gives the reference rectangle; the loop measures every listed frame
        // again, the first included, and throws on the first that differs, so a button reported
        // once stands at that rectangle on all its frames.
        const StageRect r = rectOn(score, b.frames.front(), b.channel);
        for (const int32_t frame : b.frames)
            if (!(rectOn(score, frame, b.channel) == r))
                throw std::runtime_error(b.name + " stands elsewhere on frame " +
                                         std::to_string(frame));
        // A comma follows every entry but the last, keeping the object valid JSON.
        o << "    \"" << b.name << "\": {\"frame\": " << b.frames.front()
          << ", \"channel\": " << b.channel << ", \"rect\": [" << r.left << ", " << r.top << ", "
          << r.right << ", " << r.bottom << "]}" << (i + 1 < buttons.size() ? "," : "") << "\n";
    }
    o << "  }\n";
    return o.str();
}

// Writes the top-level object in a fixed member order; the buttons object from buttonsJson comes
// last and closes it, which is why the letterKeys line ends in a comma.
std::string layoutJson() {
    std::ostringstream o;
    o << "{\n  \"gameCount\": " << layout::kGameCount << ",\n  \"games\": [\n";
    for (int32_t g = 1; g <= layout::kGameCount; ++g) {
        o << "    {\"frame\": " << layout::gameFrame(g)
          << ", \"introFrame\": " << layout::introFrame(g)
          << ", \"startFrame\": " << layout::startFrame(g)
          << ", \"firstQuestionFrame\": " << layout::firstQuestionFrame(g)
          << ", \"lastQuestionFrame\": " << layout::lastQuestionFrame(g)
          << ", \"endFrame\": " << layout::gameEndFrame(g) << ",\n     \"rightButtons\": [";
        // One right button per question frame, from firstQuestionFrame to lastQuestionFrame
        // inclusive; the separator is written before every entry but the first.
        for (int32_t f = layout::firstQuestionFrame(g); f <= layout::lastQuestionFrame(g); ++f)
            o << (f > layout::firstQuestionFrame(g) ? ", " : "") << layout::rightButton(g, f);
        o << "]}" << (g < layout::kGameCount ? "," : "") << "\n";
    }
    o << "  ],\n  \"frames\": {\"loading\": " << layout::loadingFrame
      << ", \"title\": " << layout::titleFrame << ", \"titleScreen\": " << layout::titleScreenFrame
      << ", \"menu\": " << layout::menuFrame << ", \"testIntro\": " << layout::testIntroFrame
      << ", \"result\": " << layout::resultFrame << ", \"board\": " << layout::boardFrame
      << ", \"sign\": " << layout::signFrame << ", \"select\": " << layout::selectFrame
      << ", \"stepOver\": " << layout::stepOverFrame
      << ", \"stepOverHeld\": " << layout::stepOverHeldFrame << ", \"last\": " << layout::lastFrame
      << "},\n";
    // Each pair becomes one member of stagePoints, in this order, keyed by its first element.
    const std::pair<const char*, StagePoint> points[] = {
        {"stageCentre", layout::stageCentre},
        {"soundSwitch", layout::soundSwitch.at},
        {"quit", layout::quitButton.at},
        {"menuTest", layout::menuTest.at},
        {"menuPractice", layout::menuPractice.at},
        {"menuBoard", layout::menuBoard.at},
        {"menuQuit", layout::menuQuit.at},
        {"testIntroStart", layout::testIntroStart.at},
        {"testIntroBack", layout::testIntroBack.at},
        {"resultContinue", layout::resultContinue.at},
        {"boardBack", layout::boardBack.at},
        {"boardReset", layout::boardReset.at},
        {"selectBack", layout::selectBack.at},
        {"stepOverContinue", layout::stepOverContinue.at},
        {"stepOverBack", layout::stepOverBack.at},
        {"introStart", layout::introStart.at},
        {"introBack", layout::introBack.at},
        {"questionBack", layout::questionBack.at},
        {"deleteKey", layout::deleteKey.at},
        {"okKey", layout::okKey.at},
    };
    o << "  \"stagePoints\": {\n";
    for (std::size_t i = 0; i < std::size(points); ++i)
        o << "    \"" << points[i].first << "\": " << point(points[i].second)
          << (i + 1 < std::size(points) ? "," : "") << "\n";
    o << "  },\n  \"answerButtons\": [";
    for (int32_t b = 1; b <= layout::kAnswerButtons; ++b)
        o << (b > 1 ? ", " : "") << point(layout::answerButton(b).at);
    o << "],\n  \"selectButtons\": [";
    for (int32_t g = 1; g <= layout::kGameCount; ++g)
        o << (g > 1 ? ", " : "") << point(layout::selectButton(g).at);
    o << "],\n  \"letterKeys\": {";
    int32_t index = 0;
    for (const layout::KeyRow& row : layout::keyRows)
        for (const char letter : row.letters) {
            o << (index > 0 ? ", " : "") << "\"" << letter
              << "\": " << point(layout::letterKeyAt(index));
            ++index;
        }
    o << "},\n" << buttonsJson() << "}\n";
    return o.str();
}

}  // namespace

// Exits 2 on a wrong argument count, 1 when the layout cannot be worked out or the file cannot be
// written, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <movie-layout.json>\n", argv[0]);
        return 2;
    }
    std::string json;
    try {
        // The whole JSON is built before the output is opened, so a layout error leaves any
        // existing file untruncated.
        json = layoutJson();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "movie_layout_json: %s\n", e.what());
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << json;
    // Checked after the write: a file that failed to open leaves the stream failed, so this one
    // test covers both opening and writing.
    if (!out) {
        std::fprintf(stderr, "movie_layout_json: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
