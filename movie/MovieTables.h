#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "moviedata/MemberNames.h"
#include "moviedata/MovieLayout.h"

// The description of the one movie the player carries: its settings, its
// cast by member number, its score spans with their property programs, its
// frame labels and its movie handlers. The cast and the score are generated
// by the authoring tool into the build tree; the rest is written here.

struct MovieSettings {
    int32_t stageWidth;
    int32_t stageHeight;
    int32_t bgColor;
    int32_t tempo;
    int32_t lastFrame;
    int32_t channelCount;
    int32_t colorDepth;
    int32_t idleHandlerPeriod;
    int32_t rolloverPeriod;
    int32_t rotation;
    uint8_t debugLog;
    const char* mediaFileName;
    uint8_t use565;
    uint8_t propListLiterals;
};

inline constexpr MovieSettings movieSettings = {240, 320, 0, 30, layout::lastFrame, 150, 0,
                                                1,   1,   0, 0,  "MyMovie.orv",     1,   0};
inline constexpr int32_t kExpectedMediaSize = 537508;

enum class MemberKind : uint8_t { script, bitmap, text, field, sound };

// One member's constructor arguments; each kind reads its own columns.
struct CastRecord {
    MemberKind kind;
    int32_t memberNum;
    int32_t castLibNum;
    const char* name;
    int32_t scriptKind;  // script: 1 score, 2 movie
    // bitmap, text and field
    int32_t width;
    int32_t height;
    // bitmap
    int32_t depth;
    int32_t regX;
    int32_t regY;
    uint8_t useAlpha;
    int32_t matteThreshold;
    int32_t reservedInt;
    uint8_t reservedFlag;
    // text and field
    int32_t color;
    int32_t bgColor;
    // field
    int32_t lineHeight;
    int32_t scrollTop;
    int32_t alignment;
    int32_t wordWrap;
    const char* font;
    int32_t fontSize;
    const char* fontStyle;
    // sound
    uint8_t loop;
    // media
    const char* filename;
    int32_t mediaOffset;
    int32_t packedSize;
    int32_t unpackedSize;
    int32_t alphaPackedSize;
    int32_t alphaUnpackedSize;
    uint8_t decodeFlag;
};

inline constexpr int32_t kCastRecordCount = 276;
extern const std::array<CastRecord, kCastRecordCount> castTable;

// One score span; its program is `wordCount` words of scoreProgramWords
// from `firstWord`.
struct ScoreRecord {
    int32_t spanId;
    int32_t startFrame;
    int32_t endFrame;
    int32_t channel;
    int32_t firstWord;
    int32_t wordCount;
};

inline constexpr int32_t kScoreRecordCount = 2815;
inline constexpr int32_t kScoreWordCount = 38900;
extern const std::array<ScoreRecord, kScoreRecordCount> scoreTable;
extern const std::array<int32_t, kScoreWordCount> scoreProgramWords;

struct MarkerRecord {
    int32_t frame;
    std::string_view label;
};

// The screens' labels, then each game's on its first frame.
inline constexpr auto markerTable = [] {
    constexpr MarkerRecord screens[] = {
        {layout::titleFrame, "title"},          {layout::menuFrame, "menu"},
        {layout::testIntroFrame, "test_intro"}, {layout::resultFrame, "test_fin"},
        {layout::boardFrame, "hi-soc"},         {layout::signFrame, "sign"},
        {layout::selectFrame, "select"},        {layout::stepOverFrame, "step_over"},
    };
    std::array<MarkerRecord, std::size(screens) + layout::kGameCount> table{};
    std::size_t i = 0;
    for (const MarkerRecord& screen : screens)
        table[i++] = screen;
    for (int32_t g = 1; g <= layout::kGameCount; ++g)
        table[i++] = {layout::gameFrame(g), layout::game(g).label};
    return table;
}();

struct MovieHandlerRecord {
    int32_t symbol;
    int32_t castLibNum;
    int32_t memberNum;
};

// startMovie, stopMovie, then the movie's own psound, genquestion and
// clearmemory, all in the movie script (member 3).
inline constexpr std::array<MovieHandlerRecord, 5> movieHandlerTable = {{
    {184, 1, member::movieScript},
    {185, 1, member::movieScript},
    {367, 1, member::movieScript},
    {368, 1, member::movieScript},
    {369, 1, member::movieScript},
}};
