#include <algorithm>
#include <array>
#include <initializer_list>
#include <numeric>
#include <stdexcept>
#include <string>

#include "engine/SpanProgram.h"
#include "moviedata/MemberNames.h"
#include "moviedata/MovieLayout.h"
#include "tools/author/Plan.h"
#include "tools/author/Questions.h"

// The frame plan: every screen's sprites, channel by channel. Span ids follow
// from the order (start frame, channel); the behaviours are bound to ids, so
// each screen checks that its key spans land on the ids the behaviours name.

namespace {

using namespace spanRole;
namespace op = span_op;
namespace span = layout::span;
using layout::Placed;
// Where sprites that a frame must hold but not show wait.
constexpr int32_t kOffStage = -300;
// The clock face's centre in the question frames.
constexpr int32_t kClockY = 150;
// The disc under the kind to count.
constexpr int32_t kSampleDisc = member::decoration(20);

// Small pictures that dress a screen where it has room.
constexpr int32_t kDecor[] = {
    member::decoration(1),  member::decoration(2),  member::decoration(3),  member::decoration(4),
    member::decoration(5),  member::decoration(6),  member::decoration(7),  member::decoration(8),
    member::decoration(9),  member::decoration(10), member::decoration(11), member::decoration(12),
    member::decoration(13), member::decoration(14), member::decoration(15), member::decoration(16),
    member::decoration(17), member::decoration(18), member::decoration(19), member::decoration(20),
    member::star,           member::sparkle};
constexpr int32_t kDecorCount = static_cast<int32_t>(sizeof kDecor / sizeof kDecor[0]);

int32_t numberMember(int32_t n) {
    if (n < 0 || n > 20) throw std::logic_error("no picture for " + std::to_string(n));
    return member::num(n);
}

// The kinds to count: 0 to 3 the clubs, 4 to 7 the fruits.
int32_t countable(int32_t kind) {
    return kind < 4 ? member::club(kind + 1) : member::fruit(kind - 3);
}

int32_t letterMember(char c) {
    const int32_t index = layout::letterKeyIndex(c);
    if (index < 0) throw std::logic_error("no key for a letter");
    return member::key(layout::letterKeyMemberIndex(index));
}

class Planner {
  public:
    Planner(Score& score, const std::vector<Question>& questions,
            std::array<int32_t, layout::kGameCount + 1> textsPerIntro)
        : score_(score), questions_(questions), textsPerIntro_(textsPerIntro) {}

    void build();

  private:
    // The span about to be added at (frame, channel) must get this id.
    void expect(int32_t id, int32_t frame, int32_t channel) const {
        const int32_t got = score_.countBefore(frame, channel) + 1;
        if (got != id) {
            throw std::logic_error("frame " + std::to_string(frame) + " channel " +
                                   std::to_string(channel) + " would be span " +
                                   std::to_string(got) + ", not " + std::to_string(id));
        }
    }
    SpanPlan& at(int32_t id, int32_t start, int32_t end, int32_t channel, int32_t member, int32_t x,
                 int32_t y, uint32_t roles = 0) {
        expect(id, start, channel);
        return score_.sprite(start, end, channel, member, x, y, roles);
    }
    // A sprite the layout places: in its channel, at its point.
    SpanPlan& at(int32_t id, int32_t start, int32_t end, Placed placed, int32_t member,
                 uint32_t roles = 0) {
        return at(id, start, end, placed.channel, member, placed.at.x, placed.at.y, roles);
    }
    SpanPlan& put(int32_t start, int32_t end, int32_t channel, int32_t member, int32_t x, int32_t y,
                  uint32_t roles = 0) {
        return score_.sprite(start, end, channel, member, x, y, roles);
    }
    SpanPlan& frameScript(int32_t id, int32_t start, int32_t end, int32_t member) {
        expect(id, start, 0);
        return score_.script(start, end, member);
    }
    // A decoration in a free channel of [low, high] at the frame.
    void decorate(int32_t start, int32_t end, int32_t low, int32_t high, int32_t x, int32_t y,
                  uint32_t roles) {
        for (int32_t ch = low; ch <= high; ++ch) {
            bool free = true;
            for (int32_t f = start; f <= end && free; ++f)
                free = !score_.busy(f, ch);
            if (free) {
                int32_t member = kDecor[decor_++ % kDecorCount];
                if (pool_ != nullptr && poolNext_ < pool_->size()) member = (*pool_)[poolNext_++];
                // A large picture would crowd the screen: it waits off the stage.
                if (score_.cast()[member].width > 60) x = kOffStage;
                put(start, end, ch, member, x, y, roles | inkFree);
                return;
            }
        }
        throw std::logic_error("no free channel for a decoration");
    }
    // Decorations at the frame until the next span there (`channel`) is span `id`.
    void fillTo(int32_t id, int32_t frame, int32_t end, int32_t channel, int32_t low,
                uint32_t roles) {
        // Along the edges, around the screen's own pictures and words.
        static const int32_t ring[12][2] = {{22, 92},  {218, 92},  {22, 150}, {218, 150},
                                            {22, 206}, {218, 206}, {22, 250}, {218, 250},
                                            {56, 24},  {184, 24},  {22, 290}, {218, 290}};
        int32_t i = 0;
        while (score_.countBefore(frame, channel) + 1 < id) {
            decorate(frame, end, low, channel - 1, ring[i % 12][0], ring[i % 12][1], roles);
            ++i;
        }
        expect(id, frame, channel);
    }
    // Decorations of a question frame, `n` of them, spread over the free
    // channels from `low` to `high`: up to four in the corners of the card
    // where the question leaves them free, the rest off the stage, so that
    // nothing is mistaken for a part of the question.
    // `corners` of them (the top two first) are free.
    void bandDecor(int32_t frame, int32_t n, int32_t low, int32_t high, int32_t corners) {
        // The top two stand low enough to keep clear of the points an answer
        // wins, which show at the top right.
        static const int32_t kCorners[4][2] = {{24, 110}, {216, 110}, {24, 212}, {216, 212}};
        for (int32_t i = 0; i < n; ++i) {
            const bool shown = i < corners;
            const int32_t x = shown ? kCorners[(i + frame) % corners][0] : kOffStage;
            const int32_t y = shown ? kCorners[(i + frame) % corners][1] : 100 + 10 * i;
            const int32_t from = low + (frame * 7 + i) % (high - low + 1);
            bool free = false;
            for (int32_t ch = from; ch <= high && !free; ++ch)
                free = !score_.busy(frame, ch);
            decorate(frame, frame, free ? from : low, high, x, y, tiltable);
        }
    }

    static void replaceWords(SpanPlan& span, std::initializer_list<int32_t> words) {
        span.words.assign(words);
    }
    void loadingAndTitle();
    void menuAndTest();
    void resultBoardSign();
    void selectAndStepOver();
    void gameFrames(int32_t g, int32_t nextStart);
    void intro(int32_t g);
    void questionFrame(int32_t g, const Question& q, int32_t frame, int32_t budget);

    // A question frame being laid out: its question, its frame, and how many
    // of the frame's share of sprites it has used.
    struct QuestionFrame {
        const Question& question;
        int32_t frame;
        size_t index;  // of the question in its game's table
        int32_t used = 0;
    };
    // A sprite of the question, on its frame only.
    SpanPlan& content(QuestionFrame& f, int32_t channel, int32_t member, int32_t x, int32_t y,
                      uint32_t roles = inkFree);
    // Where an option stands: on answer button 0 to 3.
    static layout::StagePoint onButton(int32_t button);
    void onButtons(QuestionFrame& f, int32_t firstChannel, const std::vector<int32_t>& members);
    // The question's options as numbers on the buttons.
    void numbersOnButtons(QuestionFrame& f, int32_t firstChannel);
    void calculationQuestion(QuestionFrame& f);
    void blocksQuestion(QuestionFrame& f);
    void jigsawQuestion(QuestionFrame& f);
    void alphabetQuestion(QuestionFrame& f);
    void countQuestion(QuestionFrame& f);
    void forkedRoadQuestion(QuestionFrame& f);
    void clockQuestion(QuestionFrame& f);
    void balanceQuestion(QuestionFrame& f);

    Score& score_;
    const std::vector<Question>& questions_;
    std::array<int32_t, layout::kGameCount + 1> textsPerIntro_;
    int32_t decor_ = 0;
    // Pictures a screen shows among its decorations before the common ones.
    const std::vector<int32_t>* pool_ = nullptr;
    size_t poolNext_ = 0;
};

void Planner::loadingAndTitle() {
    using layout::lastFrame;
    using layout::loadingFrame;
    using layout::titleFrame;
    using layout::titleScreenFrame;
    const layout::StagePoint bar = layout::loadingBar.at;
    // The title's run-in to the menu.
    const int32_t runIn = titleScreenFrame + 1, runInEnd = layout::menuFrame - 1;
    frameScript(span::loadingBar, loadingFrame, loadingFrame, member::loadingBar);
    at(2, loadingFrame, loadingFrame, 4, member::maximage, 120, 143);
    at(3, loadingFrame, loadingFrame, 5, member::loading, 70, 170, inkFree);
    at(4, loadingFrame, loadingFrame, layout::loadingBar.channel - 1, member::loadingTrack, bar.x,
       bar.y);
    at(5, loadingFrame, loadingFrame, layout::loadingBar, member::loadingFill).add(op::kStretch, 1);

    at(6, titleFrame, lastFrame, 1, member::background, layout::stageCentre.x,
       layout::stageCentre.y);
    at(span::titleLogo, titleFrame, layout::menuFrame, 2, member::titleLogo, 120, 48, fadesIn)
        .add(op::kInk, 36);
    at(8, titleFrame, runInEnd, 5, member::titlePicture, 120, 160, animatable).add(op::kInk, 36);
    at(span::quitButton, titleFrame, lastFrame, layout::quitButton, member::q);
    replaceWords(at(10, titleFrame, lastFrame, 66, member::freeMemory, 15, -14),
                 {9, 1, 10, member::freeMemory, 0, 15, 1, -14, 3, 36, 4, 48, 5, 13, 11, 1, 2, 1});

    frameScript(span::titleScreen, titleScreenFrame, titleScreenFrame, member::titleScreen);
    at(span::titleGuide, titleScreenFrame, 9, 3, member::owl, 212, 250, fadesIn);
    at(13, titleScreenFrame, titleScreenFrame, layout::titlePrompt, member::tapToStart, inkFree);
    at(14, titleScreenFrame, runInEnd, 6, member::sparkle, 206, 96, animatable | inkFree);
    at(span::soundSwitch, titleScreenFrame, lastFrame, layout::soundSwitch, member::soundOn);
    // The run-in: the menu's buttons and banner slide in from the right.
    for (int32_t i = 0; i < 4; ++i) {
        at(16 + i, runIn, runInEnd, 7 + i, member::menuTest + i, 330,
           layout::menuButtons[static_cast<size_t>(i)].at.y, animatable);
    }
    at(20, runIn, runInEnd, 11, member::menuBanner, 330, layout::menuHeading.y, animatable);
}

void Planner::menuAndTest() {
    using layout::menuFrame;
    using layout::testIntroFrame;
    frameScript(span::menuScript, menuFrame, menuFrame, member::loopFrame);
    at(22, menuFrame, menuFrame, 3, member::menuBanner, layout::menuHeading.x,
       layout::menuHeading.y);
    for (int32_t i = 0; i < span::menuButtons.count; ++i) {
        at(span::menuButtons.first + i, menuFrame, menuFrame,
           layout::menuButtons[static_cast<size_t>(i)], member::menuTest + i);
    }
    at(27, menuFrame, menuFrame, 9, member::sparkle, layout::menuSparkle.x, layout::menuSparkle.y);
    at(28, 16, 20, 3, member::testIntroPicture, 120, 146, animatable);
    SpanPlan& badge = at(29, 16, 18, 5, member::runInBadge, 187, 169);
    badge.add(op::kBlendLevel, 128);
    badge.add(op::kWait, 1);
    badge.add(op::kBlendLevel, 92);
    badge.add(op::kWait, 1);
    badge.add(op::kBlendLevel, 51);
    at(30, 16, 19, 6, member::star, 40, 80, animatable | inkFree);
    at(31, 16, 19, 7, member::testBanner, 330, 60, animatable);
    at(32, 17, 19, 8, member::balloon, 200, 90, animatable);

    frameScript(span::testIntroScript, testIntroFrame, testIntroFrame, member::loopFrame);
    at(34, testIntroFrame, testIntroFrame, 2, member::testBanner, 120, 50);
    at(span::testIntroStart, testIntroFrame, testIntroFrame, layout::testIntroStart,
       member::startButton);
    at(36, testIntroFrame, testIntroFrame, 6, member::letsGo, 65, 240, inkFree);
    at(span::testIntroBack, testIntroFrame, testIntroFrame, layout::testIntroBack,
       member::backButton);
    at(38, testIntroFrame, testIntroFrame, 8, member::con1, 70, 282, inkFree);
    const int32_t texts = span::testIntroTexts.first;
    at(texts, testIntroFrame, testIntroFrame, 11, member::eightGames, 20, 190, fadesIn | inkFree);
    at(texts + 1, testIntroFrame, testIntroFrame, 12, member::beQuick, 20, 210, fadesIn | inkFree);
}

void Planner::resultBoardSign() {
    // The test result: each game's points beside its icon, the total, the age.
    const int32_t result = layout::resultFrame;
    const int32_t shown = span::resultSprites.first;  // all of them fade in
    frameScript(span::resultScript, result, result, member::testF);
    at(shown, result, result, 2, member::yourResult, 20, 28, fadesIn | inkFree);
    for (int32_t g = 0; g < layout::kGameCount; ++g) {
        at(shown + 1 + g, result, result, 3 + g, member::soc(g + 1), 90 + (g % 2) * 90,
           82 + (g / 2) * 30, fadesIn | inkFree);
    }
    at(shown + 9, result, result, 11, member::socTotal, 110, 196, fadesIn | inkFree);
    at(span::resultContinue, result, result, layout::resultContinue, member::continueButton,
       fadesIn);
    at(shown + 11, result, result, 13, member::socAge, 150, 252, fadesIn | inkFree);
    for (int32_t g = 0; g < layout::kGameCount; ++g) {
        SpanPlan& icon = at(shown + 12 + g, result, result, 14 + g, member::game(g + 1),
                            70 + (g % 2) * 90, 93 + (g / 2) * 30, fadesIn);
        icon.words[9] = 26;  // drawn small
        icon.words[11] = 26;
        icon.add(op::kStretch, 1);
    }
    at(shown + 20, result, result, 26, member::totalCaption, 40, 206, fadesIn | inkFree);
    at(shown + 21, result, result, 27, member::ageCaption, 60, 252, fadesIn | inkFree);

    // The high-score board.
    const int32_t board = layout::boardFrame;
    const int32_t faded = span::boardSprites.first;  // all of them fade in
    frameScript(span::boardScript, board, board, member::prepareHiSocBoard);
    at(faded, board, board, 2, member::hiScorePanel, 120, 172, fadesIn);
    at(span::boardBack, board, board, layout::boardBack, member::backButton, fadesIn);
    at(faded + 2, board, board, 4, member::highScoresTitle, 20, 20, fadesIn | inkFree);
    at(span::boardReset, board, board, layout::boardReset, member::resetButton, fadesIn);
    at(faded + 4, board, board, 6, member::hiName, 30, 74, fadesIn | inkFree);
    at(faded + 5, board, board, 7, member::hiScore, 160, 74, fadesIn | inkFree);
    at(faded + 6, board, board, 8, member::con1, 12, 290, fadesIn | inkFree);
    at(faded + 7, board, board, 9, member::trophy, 206, 36, fadesIn);
    at(faded + 8, board, board, 10, member::nameCaption, 30, 56, fadesIn | inkFree);
    at(faded + 9, board, board, 11, member::scoreCaption, 152, 56, fadesIn | inkFree);
    at(faded + 10, board, board, 12, member::tenBest, 60, 2, fadesIn | inkFree);
    at(faded + 11, board, board, 13, member::resetCaption, 128, 290, fadesIn | inkFree);
    at(faded + 12, board, board, 14, member::boardRule, 120, 50, fadesIn);

    // Name entry: three rows of keys as on a phone.
    const int32_t sign = layout::signFrame;
    frameScript(span::signScript, sign, sign, member::loopFrame);
    at(79, sign, sign, 2, member::keyboardTray, 120, 198);
    at(80, sign, sign, 3, member::signName, 20, 112, inkFree);
    for (int32_t index = 0; index < layout::kLetterKeys; ++index) {
        const layout::StagePoint key = layout::letterKeyAt(index);
        at(span::keys.first + index, sign, sign, layout::letterKeyChannel(index),
           member::key(layout::letterKeyMemberIndex(index)), key.x, key.y);
    }
    at(span::keys.first + layout::kLetterKeys, sign, sign, layout::deleteKey,
       member::key(layout::deleteKeyMemberIndex()));
    at(span::keys.first + layout::kLetterKeys + 1, sign, sign, layout::okKey, member::ok);
    at(109, sign, sign, 34, member::typeYourName, 20, 150, inkFree);
    at(110, sign, sign, 35, member::owl, 212, 80);
    at(111, sign, sign, 36, member::keyboardHeader, 110, 42);
    at(112, sign, sign, 37, member::star, 26, 80, inkFree);
}

void Planner::selectAndStepOver() {
    const int32_t select = layout::selectFrame;
    frameScript(span::selectScript, select, select, member::loopFrame);
    // The banner stands in the channel before the first game's button, which
    // fades in once the banner shows.
    at(114, select, select, layout::firstSelectChannel - 1, member::chooseGame,
       layout::selectBanner.x, layout::selectBanner.y);
    for (int32_t g = 1; g <= layout::kGameCount; ++g) {
        at(span::selectButtons.first + g - 1, select, select, layout::selectButton(g),
           member::game(g))
            .add(op::kBlendLevel, 0);
    }
    at(span::selectBack, select, select, layout::selectBack, member::backButton);
    at(124, select, select, 15, member::con1, 70, 292, inkFree);

    const int32_t end = layout::stepOverFrame, held = layout::stepOverHeldFrame;
    const int32_t faded = span::stepOverSprites.first;  // all of them fade in
    at(faded, end, held, 2, member::endPanel, 120, 150, fadesIn);
    at(faded + 1, end, held, 3, member::wellDone, 20, 84, fadesIn | inkFree);
    SpanPlan& points = at(faded + 2, end, held, 4, member::points, 96, 150, fadesIn | inkFree);
    points.add(op::kColor, 0x0066FF);
    at(span::stepOverGameName, end, held, layout::stepOverGameNameChannel, member::gameName(1), 70,
       116, fadesIn | inkFree);
    at(faded + 4, end, held, 6, member::pointsCaption, 20, 152, fadesIn | inkFree);
    at(span::stepOverPlaceholder, end, end, layout::stepOverContinue, member::startButton);

    frameScript(span::stepOverScript, held, held, member::loopFrame);
    at(span::stepOverContinue, held, held, layout::stepOverContinue, member::startButton);
    at(133, held, held, layout::stepOverContinueCaption, member::con1, 70, 246, inkFree);
    at(span::stepOverBack, held, held, layout::stepOverBack, member::backButton)
        .add(op::kBlendLevel, 0);
    at(135, held, held, layout::stepOverBackCaption, member::con2a, 70, 286, inkFree)
        .add(op::kBlendLevel, 0);
}

}  // namespace

namespace {

// The words that cheer the player on in each intro, at most.
constexpr int32_t kIntroWords = 4;

// The channel of each game's intro placeholder button, where the intro has
// room for it.
constexpr auto kPlaceholderChannel = layout::perGame<int32_t>({20, 20, 20, 20, 20, 22, 23, 23});

int32_t essentialSprites(int32_t g, int32_t qi);

bool turning(int32_t id) {
    return std::ranges::find(span::turningLetters, id) != span::turningLetters.end();
}

constexpr int32_t degrees(double d) {
    return static_cast<int32_t>(d * 65536.0);
}

}  // namespace

namespace {

void Planner::intro(int32_t g) {
    const int32_t f = layout::gameFrame(g);
    const int32_t held = layout::introFrame(g), animationEnd = held - 1;
    const int32_t fakeChannel = kPlaceholderChannel[static_cast<size_t>(g - 1)];
    const int32_t fakeId = span::game(g).introPlaceholder;
    expect(span::game(g).first, f, 2);
    put(f, held, 2, member::gameIntro(g), 120, 128, animatable);
    put(f, held, 3, member::game(g), 120, 202, animatable);
    // The picture carries the game's name; its white text would not read
    // on the sky.
    put(f, animationEnd, 4, member::gameName(g), kOffStage, 40, inkFree);
    // The channels that carry a behaviour of their own in this intro.
    const int32_t special = g == 3 || g == 4 ? 9 : g == 7 ? 18 : fakeChannel;
    const int32_t specialEnd = g == 4 ? 10 : special;
    // Words that cheer the player on (those that do not suit the game wait
    // off the stage), then small pictures, up to the button.
    static constexpr auto words = layout::perGame<std::array<int32_t, kIntroWords>>({
        {member::ready, member::go, member::tapANumber, member::freeMemoryCaption},
        {member::ready, member::go, member::watchClosely, member::pickAGame},
        {member::ready, member::go, member::thinkFast, member::hurry},
        {member::ready, member::go, member::lettersTurn, member::countWell},
        {member::ready, member::go, member::countWell, member::lookAgain},
        {member::ready, member::go, member::youCanDoIt, member::letsGo},
        {member::ready, member::go, member::tickTock, member::thinkFast},
        {member::ready, member::go, member::lookAgain, member::youCanDoIt},
    });
    static const auto pictures = layout::perGame<std::vector<int32_t>>({
        {member::medal, member::ribbon},
        {member::endBanner, member::nameBox},
        {member::namePanel},
        {member::scorePanel},
        {member::selectFoot},
        {member::walker, member::finishLine, member::arr1, member::arr2},
        {},
        {member::leftWeight, member::choiceWeight, member::pan},
    });
    pool_ = &pictures[static_cast<size_t>(g - 1)];
    poolNext_ = 0;
    int32_t channel = 5;
    for (int32_t i = 0; i < textsPerIntro_[static_cast<size_t>(g)]; ++i) {
        while (channel >= special && channel <= specialEnd)
            ++channel;
        // "Ready?" over the picture, "Go!" under the sign, the rest below.
        const int32_t word = words[static_cast<size_t>(g - 1)][static_cast<size_t>(i)];
        const int32_t x = i == 0 ? 60 : i == 1 ? 80 : i % 2 ? 120 : 0;
        const bool off = (g == 1 && word == member::freeMemoryCaption) ||
                         (g == 2 && word == member::pickAGame) ||
                         (g == 4 && word == member::countWell);
        put(f, animationEnd, channel, word, off ? kOffStage : x,
            i == 0   ? 48
            : i == 1 ? 232
                     : 300,
            inkFree);
        ++channel;
    }
    if (g == 3) {
        fillTo(821, f, animationEnd, 9, 5, animatable);
        SpanPlan& star = score_.sprite(f, held, 9, member::turningStar, 99, 171);
        replaceWords(star, {9, 1, 10, member::turningStar, 0, 99, 1, 171, 2, 1, 3, 36, 4, 26, 5, 26,
                            12, -5898240});
    }
    if (g == 4) {
        fillTo(span::introTurningLetters[0], f, animationEnd, 9, 5, animatable);
        put(f, held, 9, letterMember('A'), 60, 202).add(op::kRotation, degrees(7.5));
        put(f, held, 10, letterMember('Z'), 180, 202).add(op::kRotation, degrees(-3.25));
    }
    if (g == 7) {
        fillTo(span::introClock, f, animationEnd, 18, 5, animatable);
        put(f, held, 18, member::smallClock, 180, 202);
    }
    // Decorations after a behaviour's channel must not shift its span.
    fillTo(fakeId, f, animationEnd, fakeChannel, special == fakeChannel ? 5 : specialEnd + 1,
           animatable);
    if (poolNext_ != pool_->size()) throw std::logic_error("an intro leaves pictures out");
    pool_ = nullptr;
    put(f, animationEnd, fakeChannel, member::startButton, 120, 280);
}

void Planner::gameFrames(int32_t g, int32_t nextStart) {
    const span::Game& ids = span::game(g);
    const int32_t held = layout::introFrame(g);
    const int32_t between = layout::startFrame(g);
    const int32_t q1 = layout::firstQuestionFrame(g);
    const int32_t end = layout::gameEndFrame(g);
    const int32_t n = layout::questionCount(g);
    intro(g);

    frameScript(ids.introScript, held, held, member::loopFrame);
    at(ids.introStart, held, held, layout::introStart, member::startButton);
    put(held, held, 5, member::con2b, 70, 242, inkFree);
    at(ids.introBack, held, held, layout::introBack, member::backButton);
    put(held, held, 7, member::con1, 70, 286, inkFree);

    frameScript(ids.startScript, between, between, member::gameStart);
    put(between, end, 2, member::questionBar, 120, 48);
    put(between, end, 3, member::gameName(g), 10, 42, inkFree);
    put(between, end, 4, member::timeLeft, 117, 34, inkFree);
    SpanPlan& points = put(between, end, 5, member::points, 182, 41, inkFree);
    if (g <= 2) points.add(op::kColor, 0x0066FF);

    frameScript(ids.questionScript, q1, layout::lastQuestionFrame(g), member::gameRunning);
    if (g == 4) put(q1, end, 9, member::lettersTurn, 50, 80, inkFree);
    put(q1, end, 10, member::instruction(g), 5, 239, inkFree);
    // The buttons carry 1 to 4 where the answer is a button's own number
    // (the sums) or place (the roads); elsewhere each question puts its own
    // options on them, and the numbers wait off the stage.
    const bool numbered = g == 1 || g == 6;
    for (int32_t b = 1; b <= layout::kAnswerButtons; ++b) {
        at(ids.firstAnswer + b - 1, q1, end, layout::answerButton(b), member::buttom1);
        const layout::StagePoint number = layout::answerNumber(b);
        put(q1, end, layout::firstAnswerNumberChannel + b - 1, member::num(b),
            numbered ? number.x : kOffStage, number.y)
            .add(op::kInk, 36);
    }
    if (g == 7) {
        put(q1, end, 19, member::clockFace, 120, kClockY);
        for (int32_t ch = 20; ch <= 26; ++ch) {
            const int32_t i = ch - 20;
            put(q1, end, ch, kDecor[(i * 3) % kDecorCount], i < 4 ? 28 : 212,
                i < 4 ? 100 + 36 * i : 136 + 36 * (i - 4), tiltable | inkFree);
        }
    }
    const layout::StagePoint parked = layout::feedbackPoints.at;
    replaceWords(put(q1, end, layout::feedbackPoints.channel, member::po1, parked.x, parked.y),
                 {9,  1, 10, member::po1, 0, parked.x, 1, parked.y, 3,  36, 4,
                  40, 5, 20, 11,          1, 2,        1, 11,       38, 2,  0});
    at(ids.questionBack, q1, end, layout::questionBack, member::backToTitle);
    // The first question's pictures, in the channels before it, come later:
    // the clock's id (span::questionClock) is checked with the finished score.
    // The small clock stands in the card's top left, clear of the face and of
    // the points an answer wins, which show at the top right.
    if (g == 7) put(q1, end, 32, member::smallClock, 62, 94);

    // The questions, with as many sprites each as the block of spans holds.
    std::vector<const Question*> qs;
    for (const Question& q : questions_) {
        if (q.game == g) qs.push_back(&q);
    }
    if (static_cast<int32_t>(qs.size()) != n) throw std::logic_error("question count");
    const int32_t content = nextStart - 1 - score_.countBefore(q1 + 1, 0) - 1;
    std::vector<int32_t> budget(static_cast<size_t>(n));
    int32_t spare = content;
    for (int32_t i = 0; i < n; ++i) {
        budget[static_cast<size_t>(i)] = essentialSprites(g, i);
        spare -= budget[static_cast<size_t>(i)];
    }
    if (spare < 0) throw std::logic_error("game " + std::to_string(g) + " has too many sprites");
    // Game 8's first question shows exactly its own sprites.
    const int32_t from = g == 8 ? 1 : 0;
    for (int32_t i = from; i < n; ++i) {
        budget[static_cast<size_t>(i)] += spare / (n - from) + (i - from < spare % (n - from));
    }
    for (int32_t i = 0; i < n; ++i) {
        questionFrame(g, *qs[static_cast<size_t>(i)], q1 + i, budget[static_cast<size_t>(i)]);
        if (i == 0)
            put(q1, end, layout::feedbackSign.channel, member::sign1, layout::feedbackSign.at.x,
                layout::feedbackSign.at.y);
    }
    expect(nextStart, end + 1, 0);
}

void Planner::questionFrame(int32_t g, const Question& q, int32_t frame, int32_t budget) {
    QuestionFrame f{q, frame, static_cast<size_t>(q.number - 1)};
    switch (g) {
        case 1:
            calculationQuestion(f);
            break;
        case 2:
            blocksQuestion(f);
            break;
        case 3:
            jigsawQuestion(f);
            break;
        case 4:
            alphabetQuestion(f);
            break;
        case 5:
            countQuestion(f);
            break;
        case 6:
            // The road's marks take the frame's share whole: no decorations.
            forkedRoadQuestion(f);
            return;
        case 7:
            clockQuestion(f);
            break;
        case 8:
            balanceQuestion(f);
            break;
    }
    if (f.used > budget) {
        throw std::logic_error("game " + std::to_string(g) + " question " +
                               std::to_string(q.number) + " needs " + std::to_string(f.used) +
                               " sprites, the score has room for " + std::to_string(budget));
    }
    bandDecor(frame, budget - f.used, 40, 59, g == 2 ? 2 : g <= 4 ? 4 : 0);
}

SpanPlan& Planner::content(QuestionFrame& f, int32_t channel, int32_t member, int32_t x, int32_t y,
                           uint32_t roles) {
    ++f.used;
    return put(f.frame, f.frame, channel, member, x, y, roles);
}

layout::StagePoint Planner::onButton(int32_t button) {
    return layout::answerButtons[static_cast<size_t>(button)];
}

void Planner::onButtons(QuestionFrame& f, int32_t firstChannel,
                        const std::vector<int32_t>& members) {
    for (int32_t i = 0; i < layout::kAnswerButtons; ++i)
        content(f, firstChannel + i, members[static_cast<size_t>(i)], onButton(i).x, onButton(i).y);
}

void Planner::numbersOnButtons(QuestionFrame& f, int32_t firstChannel) {
    std::vector<int32_t> members;
    for (const std::string& o : f.question.options)
        members.push_back(numberMember(std::stoi(o)));
    onButtons(f, firstChannel, members);
}

// a + b = ?, answered by the button of that number.
void Planner::calculationQuestion(QuestionFrame& f) {
    const auto& s = questions::calculation[f.index];
    content(f, 31, numberMember(s.a), 53, 160);
    content(f, 32, s.op == '+' ? member::plus : member::minus, 87, 160);
    content(f, 33, numberMember(s.b), 121, 160);
    content(f, 34, member::equals, 157, 160);
    content(f, 35, member::questionMark, 191, 160);
}

// The stack's columns of cubes on their floor.
void Planner::blocksQuestion(QuestionFrame& f) {
    const auto& s = questions::blocks[f.index];
    content(f, 31, member::cubeFloor, 120, 204);
    int32_t channel = 32;
    const auto columns = static_cast<int32_t>(s.columns.size());
    for (int32_t c = 0; c < columns; ++c) {
        for (int32_t level = 0; level < s.columns[static_cast<size_t>(c)]; ++level) {
            content(f, channel++, member::cube((c + level) % 4 + 1),
                    120 + (2 * c - (columns - 1)) * 13, 186 - 26 * level);
        }
    }
    numbersOnButtons(f, channel);
}

// The picture with its gap, and the pieces on the buttons.
void Planner::jigsawQuestion(QuestionFrame& f) {
    const auto& s = questions::jigsaw[f.index];
    content(f, 31, member::jigsawPicture(s.theme * 4 + s.gap + 1), 120, 150);
    for (int32_t i = 0; i < layout::kAnswerButtons; ++i) {
        // Upright, as the gap is: a turn of 0 keeps the frame's programs as
        // they were when the pieces turned.
        const int32_t piece = std::stoi(f.question.options[static_cast<size_t>(i)]);
        content(f, 32 + i, member::jigsawPiece(piece + 1), onButton(i).x, onButton(i).y)
            .add(op::kRotation, 0);
    }
}

// Five letters with one hidden, and the letters to choose; the spans the
// layout names turn.
void Planner::alphabetQuestion(QuestionFrame& f) {
    const auto& s = questions::alphabet[f.index];
    int32_t channel = 31;
    auto letter = [&](int32_t shown, int32_t x, int32_t y) {
        const int32_t id = score_.countBefore(f.frame, channel) + 1;
        SpanPlan& sp = content(f, channel++, shown, x, y);
        if (turning(id)) sp.add(op::kRotation, degrees(2.5 + (id % 7) * 1.25));
    };
    for (int32_t i = 0; i < 5; ++i) {
        const char c = static_cast<char>(s.first + s.step * i);
        letter(i == s.missing ? member::questionMark : letterMember(c), 40 + 40 * i, 150);
    }
    for (int32_t i = 0; i < layout::kAnswerButtons; ++i) {
        letter(letterMember(f.question.options[static_cast<size_t>(i)][0]), onButton(i).x,
               onButton(i).y);
    }
}

// The kind to count on its disc in the corner, apart from the rest, and the
// things spread over a 5 x 3 grid in an order that mixes the kinds.
void Planner::countQuestion(QuestionFrame& f) {
    const auto& s = questions::count[f.index];
    content(f, 31, kSampleDisc, 30, 98);
    content(f, 32, countable(s.kind), 30, 98).add(op::kStretch, 1);
    std::vector<int32_t> items(static_cast<size_t>(s.many), s.kind);
    items.insert(items.end(), s.others.begin(), s.others.end());
    int32_t channel = 33;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto cell = static_cast<int32_t>((i * 7 + f.index) % 15);
        content(f, channel++, countable(items[i]), 72 + (cell % 5) * 34 + (cell / 5) % 2 * 10,
                116 + (cell / 5) * 38);
    }
    numbersOnButtons(f, channel);
}

// The hands at the hour, and the hours to choose.
void Planner::clockQuestion(QuestionFrame& f) {
    const auto& s = questions::clock[f.index];
    content(f, 31, member::hourHand, 120, kClockY, keyed)
        .add(op::kRotation, degrees(30.0 * (s.hour % 12)));
    content(f, 33, member::minuteHand, 120, kClockY, keyed);
    numbersOnButtons(f, 34);
}

// The weights stand on the pans, centred on each, apart so that none hides
// another; the picture leans toward the left pan, so that one must be the
// heavier.
void Planner::balanceQuestion(QuestionFrame& f) {
    const auto& s = questions::balance[f.index];
    if (std::accumulate(s.left.begin(), s.left.end(), 0) <=
        std::accumulate(s.right.begin(), s.right.end(), 0))
        throw std::logic_error("a balance question must weigh more on the left, where it leans");
    content(f, 31, member::balance, 120, 150);
    int32_t channel = 32;
    auto onPan = [&](const std::vector<int32_t>& weights, int32_t centre, int32_t y) {
        const auto n = static_cast<int32_t>(weights.size());
        for (int32_t i = 0; i < n; ++i) {
            content(f, channel++, numberMember(weights[static_cast<size_t>(i)]),
                    centre + 32 * i - 16 * (n - 1), y);
        }
    };
    // A weight's picture ends just above its pan.
    onPan(s.left, 50, 147 + questions::kBalanceLean);
    onPan(s.right, 190, 147 - questions::kBalanceLean);
    numbersOnButtons(f, channel);
}

// The road, its flag and its bobbing mark, whose span id the layout fixes:
// scenery off the stage fills the channels before and after the mark so that
// each frame's mark lands on its id.
void Planner::forkedRoadQuestion(QuestionFrame& f) {
    const auto& s = questions::road[f.index];
    const auto marks = static_cast<int32_t>(span::roadMarks.size());
    const auto qi = static_cast<int32_t>(f.index);
    const int32_t mark = span::roadMarks[f.index];
    const int32_t before = mark - 1 - score_.countBefore(f.frame, 31);
    if (before < 1 || before > 4) throw std::logic_error("road frame cannot hold its marks");
    content(f, 31, member::forkedRoad, 120, 152);
    // Trees and rocks would stand on the roads: they wait off the stage.
    for (int32_t i = 1; i < before; ++i) {
        content(f, 31 + i, i % 2 ? member::tree : member::rock, kOffStage, 120 + 40 * i,
                tiltable | inkFree);
    }
    expect(mark, f.frame, 35);
    // The flag at the end of the road that leads up to its button.
    content(f, 35, member::goalFlag, onButton(s.goal - 1).x + 4, 104, keyed);
    const int32_t nextGame = span::game(7).first;
    // After the mark: what the next frame's marks leave for this one.
    int32_t after;
    if (qi + 1 < marks) {
        const int32_t diff = span::roadMarks[f.index + 1] - mark;
        const int32_t nextBefore = std::clamp(diff - 3, 1, 4);
        after = diff - 1 - nextBefore;
    } else {
        after = nextGame - 1 - mark;
    }
    if (qi == 0) --after;  // the feedback sign starts here too
    static const int32_t scenery[] = {
        member::tree,    member::rock, member::tree,    member::star, member::rock, member::tree,
        member::sparkle, member::rock, member::tree,    member::rock, member::tree, member::star,
        member::rock,    member::tree, member::sparkle, member::rock, member::tree, member::rock};
    for (int32_t i = 0; i < after; ++i) {
        // The scenery dims after an answer in its own channels; what they
        // cannot hold waits in the channels after the mark.
        constexpr int32_t dimmed =
            layout::lastRoadSceneryChannel - layout::firstRoadSceneryChannel + 1;
        const int32_t channel =
            i < dimmed ? layout::firstRoadSceneryChannel + i : 36 + (i - dimmed);
        content(f, channel, scenery[i % 18], kOffStage, 92 + (i * 29) % 120, tiltable | inkFree);
    }
}

int32_t essentialSprites(int32_t g, int32_t qi) {
    const auto i = static_cast<size_t>(qi);
    switch (g) {
        case 2: {
            int32_t cubes = 0;
            for (int32_t c : questions::blocks[i].columns)
                cubes += c;
            return 5 + cubes;
        }
        case 4:
            return 9;
        case 5:
            return 6 + questions::count[i].many +
                   static_cast<int32_t>(questions::count[i].others.size());
        case 7:
            return 6;
        case 8:
            return 5 + static_cast<int32_t>(questions::balance[i].left.size() +
                                            questions::balance[i].right.size());
        default:
            return 5;
    }
}

void Planner::build() {
    loadingAndTitle();
    menuAndTest();
    resultBoardSign();
    selectAndStepOver();
    for (int32_t g = 1; g <= layout::kGameCount; ++g) {
        gameFrames(g, g < layout::kGameCount ? span::game(g + 1).first : span::lastSpan + 1);
    }
}

}  // namespace

void buildScore(Score& score, const std::vector<Question>& questions) {
    // Texts the intros carry: what the other screens leave of the movie's 94.
    std::array<int32_t, layout::kGameCount + 1> texts{};
    {
        Score trial(score.cast());
        Planner(trial, questions, texts).build();
        int32_t shown = 0;
        for (const SpanPlan& s : trial.spans()) {
            shown += s.channel != 0 && score.cast()[s.member()].kind == MemberKind::text;
        }
        const int32_t missing = 94 - shown;
        if (missing < 0 || missing > kIntroWords * layout::kGameCount)
            throw std::logic_error("the texts do not fit the intros");
        for (int32_t g = 1; g <= layout::kGameCount; ++g)
            texts[static_cast<size_t>(g)] =
                missing / layout::kGameCount + (g - 1 < missing % layout::kGameCount);
    }
    Planner(score, questions, texts).build();
}
