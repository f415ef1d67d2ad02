#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "movie/MovieTables.h"

// The authoring tool's picture of the movie before it is written out: the
// members with what they show, and the score spans with their programs.

struct MemberPlan {
    MemberKind kind = MemberKind::bitmap;
    int32_t num = 0;
    std::string name;
    int32_t scriptKind = 1;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 16;
    int32_t regX = 0;
    int32_t regY = 0;
    bool useAlpha = false;
    int32_t color = 0;
    int32_t bgColor = 0xFFFFFF;
    int32_t lineHeight = 0;
    int32_t alignment = 0;
    int32_t fontSize = 0;
    std::string fontStyle = "plain";
    bool loop = false;
    // What a text shows (rendered) or a field holds (its initial text); for
    // a bitmap, the word its picture carries, if any.
    std::string text;
    int32_t textPoints = 12;  // text members: the size it is rendered at
    // Text members: the baseline's row in the box; 0 centres the line.
    int32_t textBaseline = 0;
    bool bold = false;
};

// The buttons' captions: a text of this box and size laid on a button.
inline constexpr int32_t kCaptionWidth = 100, kCaptionHeight = 20, kCaptionPoints = 13;

class Cast {
  public:
    Cast();
    const MemberPlan& operator[](int32_t num) const;
    const std::map<int32_t, MemberPlan>& members() const { return members_; }

  private:
    // The cast is made kind by kind and, for the pictures, screen by screen.
    void scripts();
    void questionPieces();
    void screenPictures();
    void gamePictures();
    void decorations();
    void keyboard();
    void depths();
    void captions();
    void words();
    void fields();
    void sounds();

    MemberPlan& add(MemberKind kind, int32_t num, std::string name = "");
    MemberPlan& bitmap(int32_t num, int32_t w, int32_t h, std::string name = "");
    MemberPlan& text(int32_t num, std::string shown, int32_t w, int32_t h, int32_t points,
                     std::string name = "");
    std::map<int32_t, MemberPlan> members_;
};

namespace spanRole {
// The balancer may add a wait and a property change to the program.
inline constexpr uint32_t animatable = 1;
// Ink 36 changes nothing for this span (its picture has no pure white where
// it shows, or stands on white).
inline constexpr uint32_t inkFree = 2;
// The span is faded in by its behaviour, so a starting blend of 0 is harmless.
inline constexpr uint32_t fadesIn = 4;
// A small tilt suits it.
inline constexpr uint32_t tiltable = 8;
// It stands on a picture, not on white: its white ground must drop, so it
// gets ink 36 before any other sprite of the questions.
inline constexpr uint32_t keyed = 16;
}  // namespace spanRole

struct SpanPlan {
    int32_t startFrame = 0;
    int32_t endFrame = 0;
    int32_t channel = 0;
    std::vector<int32_t> words;
    uint32_t roles = 0;
    int32_t id = 0;  // given once the score is complete

    int32_t member() const { return words.size() >= 4 ? words[3] : 0; }
    void add(int32_t op, int32_t operand) {
        words.push_back(op);
        words.push_back(operand);
    }
    int32_t count(int32_t op) const;
};

class Score {
  public:
    explicit Score(const Cast& cast) : cast_(cast) {}

    // A frame-script span: the four words 9 1 10 member.
    SpanPlan& script(int32_t start, int32_t end, int32_t member);
    // A sprite span at (x, y) with the member's own size.
    SpanPlan& sprite(int32_t start, int32_t end, int32_t channel, int32_t member, int32_t x,
                     int32_t y, uint32_t roles = 0);
    // The spans made so far that would sort before (frame, channel).
    int32_t countBefore(int32_t frame, int32_t channel) const;
    // Whether a span already covers the frame in the channel.
    bool busy(int32_t frame, int32_t channel) const;

    std::vector<SpanPlan>& spans() { return spans_; }
    const std::vector<SpanPlan>& spans() const { return spans_; }
    const Cast& cast() const { return cast_; }

    // Numbers the spans by (startFrame, channel) and puts them in the order
    // the build adds them: by emit frame, then channel.
    void finish();

  private:
    const Cast& cast_;
    std::vector<SpanPlan> spans_;
};

// One question of a game: what the middle band shows and which button is right.
struct Question {
    int32_t game = 0;
    int32_t number = 0;                // 1..N, the frame 50g + 9 + number
    int32_t answer = 0;                // the right button, 1 to 4
    std::string text;                  // the question in words, for the answer key
    std::vector<std::string> options;  // what buttons 1 to 4 stand for
};

void buildScore(Score& score, const std::vector<Question>& questions);
std::vector<Question> buildQuestions();

// Makes the opcode counts those of the movie by adding keyframes, inks,
// stretches, tilts and fades to spans whose roles allow them; throws when it
// cannot.
void balanceScore(Score& score);
