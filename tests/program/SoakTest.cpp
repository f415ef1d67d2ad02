// One simulated hour of random play through the headless runner, in one
// run: taps over the whole stage and on the game's buttons, drags and keys,
// from a fixed seed, with turns of a player going through the test.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <span>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "moviedata/MovieLayout.h"
#include "shell/HeadlessRunner.h"
#include "tests/support/HeadlessTestRun.h"
#include "tests/support/TemporaryFolder.h"

namespace {

constexpr uint32_t kHourMs = 3'600'000;
constexpr uint32_t kMinuteMs = 60'000;

// Steps come 150 ms to 1.5 s apart, and every 15 s comes a round of taps
// on the way on of every screen, so that whatever screen waits is left: the
// title and the menu's test, the intro's and each game's start and the
// step-over's next, an answer, the result's continue, a letter and the
// keyboard's OK, the board's back, the practice selection's first game.
constexpr uint32_t kLongestStepGapMs = 1500;
constexpr uint32_t kWayOnEveryMs = 15'000;
constexpr uint32_t kWayOnStepMs = 300;
using Point = layout::StagePoint;

// The quit buttons, which end the game, each with a margin: the menu's,
// 180 x 36, and the one at the top right, 26 x 26.
struct Zone {
    Point middle;
    int32_t halfWidth, halfHeight;
    constexpr bool contains(Point p) const {
        return p.x >= middle.x - halfWidth && p.x <= middle.x + halfWidth &&
               p.y >= middle.y - halfHeight && p.y <= middle.y + halfHeight;
    }
};
constexpr Zone kMenuQuit{layout::menuQuit.at, 90, 20};
constexpr Zone kTopQuit{layout::quitButton.at, 15, 15};
constexpr bool onAQuitButton(Point p) {
    return kMenuQuit.contains(p) || kTopQuit.contains(p);
}

// Where a button is tapped: in its middle, but the menu's quit lies under
// buttons of other screens, so that a screen would end the game by chance;
// those buttons are tapped where they reach past it, just above it when
// their middle lies in its upper half, else just below.
constexpr Point clearOfTheMenuQuit(Point middle) {
    if (!kMenuQuit.contains(middle)) return middle;
    const int32_t above = kMenuQuit.middle.y - kMenuQuit.halfHeight - 4;
    const int32_t below = kMenuQuit.middle.y + kMenuQuit.halfHeight + 4;
    return {middle.x, middle.y < kMenuQuit.middle.y ? above : below};
}
constexpr Point tapOn(layout::Placed button) {
    return clearOfTheMenuQuit(button.at);
}
constexpr Point tapOnLetter(char letter) {
    return clearOfTheMenuQuit(layout::letterKeyAt(layout::letterKeyIndex(letter)));
}

// The title takes a tap anywhere, so the first tap of a round leaves the
// title or the menu: in free play for the practice, then for the test.
constexpr Point kWayOn[] = {tapOn(layout::menuPractice),
                            tapOn(layout::menuTest),
                            tapOn(layout::testIntroStart),
                            tapOn(layout::introStart),
                            tapOn(layout::stepOverContinue),
                            tapOn(layout::answerButton(2)),
                            tapOn(layout::resultContinue),
                            tapOnLetter('Q'),
                            tapOn(layout::okKey),
                            tapOn(layout::boardBack),
                            tapOn(layout::selectButton(1))};
// The round of a player going through the test: the same, with the
// result's continue last, where the step-over's back to the title lies.
constexpr Point kTestWayOn[] = {tapOn(layout::menuTest),
                                tapOn(layout::menuTest),
                                tapOn(layout::testIntroStart),
                                tapOn(layout::introStart),
                                tapOn(layout::stepOverContinue),
                                tapOn(layout::answerButton(1)),
                                tapOnLetter('Q'),
                                tapOn(layout::okKey),
                                tapOn(layout::boardBack),
                                tapOn(layout::resultContinue)};
static_assert(std::size(kTestWayOn) <= std::size(kWayOn));
static_assert(std::ranges::none_of(kTestWayOn, onAQuitButton));
constexpr uint32_t kWayOnMs = kWayOnStepMs * std::size(kWayOn);
// A screen is left during the first whole round after it shows, or, when
// it ignores taps for a while on its own (the wait for a game's opening
// sound, its length and a second, well under a round's period), during the
// round after that.
constexpr uint32_t kLongestStillMs = 2 * (kLongestStepGapMs + kWayOnEveryMs + kWayOnMs);

// The game's buttons besides the way on: the sound switch, the menu, the
// four answers, the questions' back to the title, the board's reset, the
// step-over's back, the practice games and its back, and the name
// keyboard's keys and DEL.
std::vector<Point> gameButtons() {
    std::vector<Point> buttons(std::begin(kWayOn), std::end(kWayOn));
    for (const layout::Placed button :
         {layout::soundSwitch, layout::menuTest, layout::menuPractice, layout::menuBoard,
          layout::questionBack, layout::boardReset, layout::stepOverBack, layout::selectBack,
          layout::deleteKey})
        buttons.push_back(tapOn(button));
    for (int32_t b = 1; b <= layout::kAnswerButtons; ++b)
        buttons.push_back(tapOn(layout::answerButton(b)));
    for (int32_t g = 1; g <= layout::kGameCount; ++g)
        buttons.push_back(tapOn(layout::selectButton(g)));
    for (int32_t i = 0; i < layout::kLetterKeys; ++i)
        buttons.push_back(clearOfTheMenuQuit(layout::letterKeyAt(i)));
    return buttons;
}

// The runner's keys but the application keys 1 and 3, which end the game.
std::vector<std::string> keyNames() {
    std::vector<std::string> names = {
        "space",  "return",   "enter", "backspace", "tab",   "escape", "delete", "home", "end",
        "pageup", "pagedown", "left",  "up",        "right", "down",   "app2",   "app4", "app5"};
    for (char c = 'a'; c <= 'z'; ++c)
        names.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c)
        names.emplace_back(1, c);
    return names;
}

// The test's way through, with the weight of each tap: the title and the
// menu's test; the intro's and each game's start and the step-over's next;
// the outer two answers, the last at its outer edge, right of the menu's
// quit and above the board's reset (the middle two lie on the step-over's
// back to the title or on the menu's quit); the result's continue (where
// the step-over has its back, so seldom); a letter and the keyboard's OK;
// the board's back.
struct WeightedTap {
    Point at;
    uint32_t weight;
};
constexpr Point kLastAnswerAtItsEdge{kMenuQuit.middle.x + kMenuQuit.halfWidth + 5,
                                     layout::answerButton(4).at.y - 6};
constexpr WeightedTap kTestWay[] = {{layout::stageCentre, 12},
                                    {tapOn(layout::testIntroStart), 4},
                                    {tapOn(layout::introStart), 18},
                                    {tapOn(layout::stepOverContinue), 8},
                                    {tapOn(layout::answerButton(1)), 18},
                                    {kLastAnswerAtItsEdge, 18},
                                    {tapOn(layout::resultContinue), 3},
                                    {tapOnLetter('Q'), 6},
                                    {tapOn(layout::okKey), 8},
                                    {tapOn(layout::boardBack), 5}};
static_assert(std::ranges::none_of(kTestWay, onAQuitButton, &WeightedTap::at));

// A script of random steps from the clock's 0 to its quit at lengthMs, in
// turns of a player going through the test, which free play would seldom
// finish, and of free play: taps anywhere and on any button, drags and
// keys. The rounds of the way on come in both.
std::string randomScript(std::mt19937& random, uint32_t lengthMs) {
    static const std::vector<Point> buttons = gameButtons();
    static const std::vector<std::string> keys = keyNames();
    constexpr uint32_t kFreePlayMs = 3 * kMinuteMs;
    constexpr uint32_t kTestPlayMs = 10 * kMinuteMs;
    const auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    const auto anywhere = [&] {
        for (;;) {
            const Point p{std::uniform_int_distribution<int32_t>(0, 239)(random),
                          std::uniform_int_distribution<int32_t>(0, 319)(random)};
            if (!onAQuitButton(p)) return p;
        }
    };
    const auto testTap = [&] {
        uint32_t left = std::uniform_int_distribution<uint32_t>(0, 99)(random);
        for (const WeightedTap& tap : kTestWay) {
            if (left < tap.weight) return tap.at;
            left -= tap.weight;
        }
        return kTestWay[0].at;
    };
    std::ostringstream script;
    const auto step = [&](uint32_t at, const char* kind, Point p) {
        script << "at " << at << ' ' << kind << ' ' << p.x << ' ' << p.y << '\n';
    };
    uint32_t nextWayOn = kWayOnEveryMs;
    uint32_t at = 500;
    for (; at < lengthMs;
         at += std::uniform_int_distribution<uint32_t>(150, kLongestStepGapMs)(random)) {
        const bool testing = at % (kTestPlayMs + kFreePlayMs) < kTestPlayMs;
        if (at >= nextWayOn) {
            for (const Point& p :
                 testing ? std::span<const Point>(kTestWayOn) : std::span<const Point>(kWayOn)) {
                step(at, "tap", p);
                at += kWayOnStepMs;
            }
            nextWayOn = at + kWayOnEveryMs;
            continue;
        }
        if (testing) {
            step(at, "tap", testTap());
            continue;
        }
        const uint32_t kind = std::uniform_int_distribution<uint32_t>(0, 99)(random);
        if (kind < 45) {
            step(at, "tap", buttons[pick(buttons.size())]);
        } else if (kind < 80) {
            step(at, "tap", anywhere());
        } else if (kind < 90) {
            script << "at " << at << " key " << keys[pick(keys.size())] << '\n';
        } else {
            step(at, "down", anywhere());
            at += std::uniform_int_distribution<uint32_t>(20, 600)(random);
            step(at, "up", anywhere());
        }
    }
    // A round or a drag may have run past the end.
    script << "at " << std::max(at, lengthMs) << " quit\n";
    return script.str();
}

// Reads the trace line by line as the runner writes it and keeps only what
// the soak checks, so that the hour's trace costs no memory: the screens
// seen and the longest stretch without a frame change.
class TraceWatch final : public std::streambuf {
  public:
    void endRun(uint32_t endMs) { stillFor(endMs); }

    std::set<std::string> labels;
    uint32_t longestStillMs = 0;
    std::string longestStillAt;

  protected:
    int overflow(int c) override {
        if (c == '\n') {
            take(line_);
            line_.clear();
        } else if (c != traits_type::eof()) {
            line_ += static_cast<char>(c);
        }
        return traits_type::not_eof(c);
    }

  private:
    void take(const std::string& line) {
        unsigned ms = 0;
        int frame = 0;
        int labelAt = 0;
        if (std::sscanf(line.c_str(), "t=%u frame=%d label=%n", &ms, &frame, &labelAt) != 2 ||
            labelAt == 0)
            return;
        stillFor(ms);
        lastChangeMs_ = ms;
        lastLine_ = line;
        labels.insert(line.substr(static_cast<std::size_t>(labelAt)));
    }
    void stillFor(uint32_t untilMs) {
        if (untilMs - lastChangeMs_ <= longestStillMs) return;
        longestStillMs = untilMs - lastChangeMs_;
        longestStillAt = lastLine_;
    }

    std::string line_;
    std::string lastLine_;
    uint32_t lastChangeMs_ = 0;
};

long residentKib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string mediaFolder() {
    const std::string path = ORVEL_MEDIA_FILE;
    return path.substr(0, path.rfind('/') + 1);
}

// A board whose every entry any test result beats, so that the test's end
// leads to the name keyboard.
constexpr char kLowBoard[] =
    "[1, [[#score: 10000, #name: \"A\"], [#score: 10000, #name: \"B\"], "
    "[#score: 10000, #name: \"C\"], [#score: 10000, #name: \"D\"], "
    "[#score: 10000, #name: \"E\"], [#score: 10000, #name: \"F\"], "
    "[#score: 10000, #name: \"G\"], [#score: 10000, #name: \"H\"], "
    "[#score: 10000, #name: \"I\"], [#score: 10000, #name: \"J\"]]]";

TEST(SoakTest, AnHourOfRandomPlayKeepsPlayingInSteadyMemory) {
    for (const Point& p : gameButtons())
        ASSERT_FALSE(onAQuitButton(p)) << p.x << ", " << p.y;
    for (const std::string& name : keyNames())
        ASSERT_TRUE(HeadlessRunner::isKeyName(name)) << name;
    const platform::TemporaryFolder board;
    std::ofstream(board.path() + "velmar1.txt") << kLowBoard;
    std::mt19937 random(20261216);
    TraceWatch watch;
    std::ostream trace(&watch);
    std::ostringstream errors;
    std::vector<long> minutesKib;  // at each simulated minute
    uint32_t playedMs = 0;
    const HeadlessTestRun run{.script = randomScript(random, kHourMs),
                              .options = {.trace = true, .boardFolder = board.path(), .seed = 7},
                              .mediaFolder = mediaFolder(),
                              .afterPass = [&](uint32_t ms) {
                                  playedMs = ms;
                                  if (ms / kMinuteMs > minutesKib.size())
                                      minutesKib.push_back(residentKib());
                              }};
    ASSERT_EQ(runHeadless(run, trace, errors), 0) << errors.str();
    EXPECT_EQ(errors.str(), "");
    watch.endRun(playedMs);
    // Nothing but the script's last step ended the game.
    ASSERT_GE(playedMs, kHourMs);

    EXPECT_LE(watch.longestStillMs, kLongestStillMs)
        << "no frame change for " << watch.longestStillMs << " ms after " << watch.longestStillAt;
    std::string seen;
    for (const std::string& label : watch.labels)
        seen += " " + label;
    std::vector<std::string> screens = {"title",  "menu",     "test_intro", "step_over",
                                        "select", "test_fin", "sign",       "hi-soc"};
    for (const layout::GameRow& game : layout::games)
        screens.emplace_back(game.label);
    for (const std::string& screen : screens)
        EXPECT_TRUE(watch.labels.contains(screen)) << screen << " never shown; seen:" << seen;

    ASSERT_GE(minutesKib.size(), 60u);
    const long peakKib = *std::max_element(minutesKib.begin() + 1, minutesKib.end());
    std::printf(
        "longest without a frame change: %u ms after %s\n"
        "resident memory: %ld KiB after a minute, at most %ld KiB later\n",
        watch.longestStillMs, watch.longestStillAt.c_str(), minutesKib[0], peakKib);
#if !defined(__SANITIZE_ADDRESS__)
    // Under the address sanitizer freed memory waits in quarantine and the
    // shadow memory grows with it, so resident memory tells nothing of leaks
    // there; its leak check at the exit does.
    EXPECT_LT(peakKib - minutesKib[0], 1024);
#endif
}

}  // namespace
