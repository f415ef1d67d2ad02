#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "moviedata/MovieLayout.h"

// Writes the movie's layout as JSON for the scripts outside the program (the
// whole-test generator): the games' frames and right buttons, the screens'
// frames and the stage points of what the player taps.
//
//   movie_layout_json <movie-layout.json>

namespace {

using layout::StagePoint;

std::string point(StagePoint p) {
    return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]";
}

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
    o << "}\n}\n";
    return o.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <movie-layout.json>\n", argv[0]);
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << layoutJson();
    if (!out) {
        std::fprintf(stderr, "movie_layout_json: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
