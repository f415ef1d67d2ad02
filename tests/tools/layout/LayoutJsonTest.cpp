#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/IntSprite.h"
#include "host/HostSystem.h"
#include "movie/CompiledMovie.h"
#include "moviedata/MemberNames.h"
#include "moviedata/MovieLayout.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TemporaryFolder.h"
#include "values/SymbolTable.h"

// The buttons of movie-layout.json, which the check of the end-to-end
// scripts' taps trusts, against the movie as the player plays it: the sprite
// a tap on the button's point reaches is the channel written, and the
// engine's rect of that sprite, which its hit test uses, is the rectangle
// written, on every frame the button stands on. The scripts tap the buttons'
// middles, and some buttons none, so a rectangle off by the registration
// point or of the wrong channel would pass them.

namespace {

using layout::StagePoint;

struct WrittenButton {
    int32_t frame = 0;
    int32_t channel = 0;
    platform::PixelRect rect;
};

// The buttons as the tool writes them, one to a line, by name; no other
// line of the layout reads as one.
std::map<std::string, WrittenButton> writtenButtons() {
    std::map<std::string, WrittenButton> buttons;
    std::ifstream in(ORVEL_LAYOUT_JSON);
    for (std::string line; std::getline(in, line);) {
        char name[64];
        WrittenButton b;
        platform::PixelRect& r = b.rect;
        if (std::sscanf(
                line.c_str(),
                " \"%63[^\"]\": {\"frame\": %d, \"channel\": %d, \"rect\": [%d, %d, %d, %d]}", name,
                &b.frame, &b.channel, &r.left, &r.top, &r.right, &r.bottom) == 7)
            buttons[name] = b;
    }
    return buttons;
}

// A button by the name the scripts give it: the frames it stands on (the
// first is the one written) and the stage point the player taps it at, as
// the program's layout has them. The title takes a tap anywhere, through its
// frame script: its button is the sprite of the stage's background.
struct Button {
    std::string name;
    std::vector<int32_t> frames;
    StagePoint at;
    int32_t member = 0;  // the sprite that shows it, in place of the one hit at the point
};

std::vector<Button> layoutButtons() {
    using namespace layout;
    std::vector<int32_t> intros, questions;
    for (int32_t g = 1; g <= kGameCount; ++g) {
        intros.push_back(introFrame(g));
        questions.push_back(firstQuestionFrame(g));
    }
    std::vector<Button> buttons = {
        {"title", {titleScreenFrame}, stageCentre, member::background},
        {"sound", {titleScreenFrame}, soundSwitch.at},
        {"quit", {titleScreenFrame}, quitButton.at},
        {"menu.test", {menuFrame}, menuTest.at},
        {"menu.practice", {menuFrame}, menuPractice.at},
        {"menu.board", {menuFrame}, menuBoard.at},
        {"menu.quit", {menuFrame}, menuQuit.at},
        {"testIntro.start", {testIntroFrame}, testIntroStart.at},
        {"testIntro.back", {testIntroFrame}, testIntroBack.at},
        {"result.continue", {resultFrame}, resultContinue.at},
        {"board.back", {boardFrame}, boardBack.at},
        {"board.reset", {boardFrame}, boardReset.at},
        {"select.back", {selectFrame}, selectBack.at},
        {"stepOver.continue", {stepOverHeldFrame}, stepOverContinue.at},
        {"stepOver.back", {stepOverHeldFrame}, stepOverBack.at},
        {"intro.start", intros, introStart.at},
        {"intro.back", intros, introBack.at},
        {"question.back", questions, questionBack.at},
        {"sign.delete", {signFrame}, deleteKey.at},
        {"sign.ok", {signFrame}, okKey.at},
    };
    for (int32_t g = 1; g <= kGameCount; ++g)
        buttons.push_back({"select.game" + std::to_string(g), {selectFrame}, selectButton(g).at});
    for (int32_t b = 1; b <= kAnswerButtons; ++b)
        buttons.push_back({"question.answer" + std::to_string(b), questions, answerButton(b).at});
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        buttons.push_back(
            {std::string("sign.") + letter, {signFrame}, letterKeyAt(letterKeyIndex(letter))});
    return buttons;
}

std::string text(const platform::PixelRect& r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + "]";
}

// The compiled movie on its media file, started, its board in a folder of
// the test's own.
class LayoutJsonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string media = ORVEL_MEDIA_FILE;
        ASSERT_EQ(::symlink(media.c_str(), (folder.path() + "MyMovie.orv").c_str()), 0);
        platform::setProgramFolder(folder.path());
        hostSystem = &host;
        movie = createMovie();
        ASSERT_NE(movie, nullptr);
        ASSERT_EQ(movie->buildMovie(), 1);
        clock.advance(34);
        movie->tick();
    }
    void TearDown() override {
        if (movie) movie->destroy(kDestroyFree);
        symbolTable.registerBuiltins();
        hostSystem = nullptr;
        platform::setProgramFolder("");
    }

    // The first channel whose sprite shows the member now; 0 for none.
    int32_t channelShowing(int32_t memberNum) const {
        for (int32_t channel = 1; channel < movie->channelCount; ++channel)
            if (const IntSprite* s = movie->channelSprite(channel); s && s->memberNum == memberNum)
                return channel;
        return 0;
    }

    platform::TemporaryFolder folder;
    platform::ManualClock clock{1000};
    platform::ScopedClock installed{clock};
    HostSystem host{nullptr, nullptr};
    CompiledMovie* movie = nullptr;
};

TEST_F(LayoutJsonTest, EveryButtonIsWrittenAsThePlayerFindsItUnderTheStylus) {
    const std::map<std::string, WrittenButton> written = writtenButtons();
    const std::vector<Button> buttons = layoutButtons();
    std::set<std::string> known;
    std::map<int32_t, std::vector<const Button*>> byFrame;
    for (const Button& b : buttons) {
        known.insert(b.name);
        const auto w = written.find(b.name);
        if (w == written.end()) {
            ADD_FAILURE() << ORVEL_LAYOUT_JSON << " has no button " << b.name;
            continue;
        }
        EXPECT_EQ(w->second.frame, b.frames.front()) << b.name;
        for (const int32_t f : b.frames)
            byFrame[f].push_back(&b);
    }
    for (const auto& [name, button] : written)
        EXPECT_TRUE(known.contains(name)) << name << " is a button this test does not know";

    for (const auto& [frame, onFrame] : byFrame) {
        movie->go(Value::fromInteger(frame));
        ASSERT_EQ(movie->currentFrame, frame);
        for (const Button* b : onFrame) {
            const WrittenButton& w = written.at(b->name);
            const std::string where = b->name + " on frame " + std::to_string(frame);
            EXPECT_EQ(b->member != 0
                          ? channelShowing(b->member)
                          : movie->spriteAt(b->at.x, b->at.y, event_bit::kMouseEvents, true),
                      w.channel)
                << where;
            const IntSprite* sprite = movie->channelSprite(w.channel);
            if (sprite == nullptr) {
                ADD_FAILURE() << where << ": no sprite in channel " << w.channel;
                continue;
            }
            const platform::PixelRect shown = sprite->rect;
            EXPECT_EQ(text(w.rect), text(shown)) << where << ", channel " << w.channel;
        }
    }
}

}  // namespace
