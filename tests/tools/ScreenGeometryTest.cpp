#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/SpanProgram.h"
#include "moviedata/MemberNames.h"
#include "moviedata/MovieLayout.h"
#include "scripts/SpanBehaviorTable.h"
#include "tests/tools/AuthoredMovieTest.h"
#include "tests/tools/StagePixels.h"
#include "tools/author/Media.h"
#include "tools/author/Questions.h"

// The screens' geometry as the authored members and the score lay it out, a
// table of facts: what stands inside what, what keeps apart, and that a
// child reaches every button and finds in the picture what it needs to
// answer. A sprite counts by the pixels it shows where the score puts it,
// not by its member's box, so that a picture may be smaller than its member.

namespace {

namespace op = span_op;

// Something a fact is about: a sprite's pixels, or a region of one.
struct Piece {
    std::string name;
    Mask mask;
};
using Pieces = std::vector<Piece>;

// The kind of pixel a region of a picture is made of.
using PixelTest = bool (*)(Rgba);
// The card of the background, and the light box of the question bar.
bool light(Rgba c) {
    return c.a == 255 && std::min({c.r, c.g, c.b}) >= 224;
}
bool card(Rgba c) {
    return c.a == 255 && std::min({c.r, c.g, c.b}) >= 240;
}
// The dark ink of words and numbers drawn in a picture, and its soft edges:
// dark and grey, not the blue, green or red of what is drawn around it.
bool ink(Rgba c) {
    return c.a == 255 && c.r + c.g + c.b < 450 &&
           std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 60;
}
// The balance's pans, edges and all: warm against its white and blue.
bool pan(Rgba c) {
    return c.a == 255 && c.r > c.b + 40;
}

class ScreenGeometry : public AuthoredMovieTest {
  public:
    // For the facts' pieces, which the table names outside the fixture.
    using AuthoredMovieTest::cast;
    using AuthoredMovieTest::first;
    using AuthoredMovieTest::spansOn;

    // A sprite at rest: the score's place, unless a script moves it (then `x`).
    static Mask sprite(const SpanPlan& s, int32_t x = INT32_MIN) {
        const MemberPlan& m = (*cast)[s.member()];
        const int32_t ink = first(s, op::kInk, 0);
        const int32_t turn = first(s, op::kRotation, 0);
        const int32_t w = first(s, op::kWidth, m.width), h = first(s, op::kHeight, m.height);
        const auto key = std::make_tuple(m.num, ink, turn, w, h);
        static std::map<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>, Mask> masks;
        auto found = masks.find(key);
        if (found == masks.end())
            found = masks.emplace(key, turned(m, shownPixels(m, ink), turn, w, h)).first;
        return found->second.moved(x == INT32_MIN ? first(s, op::kLocH) : x, first(s, op::kLocV));
    }
    // A region of a member's picture, the pixels that pass the test, where
    // the score places a sprite of it (at its own size, not turned).
    static Mask region(const SpanPlan& s, PixelTest test) {
        const MemberPlan& m = (*cast)[s.member()];
        static std::map<std::pair<int32_t, PixelTest>, Mask> regions;
        auto found = regions.find({m.num, test});
        if (found == regions.end()) {
            const Picture p = drawBitmap(m);
            Mask out = Mask::box(-m.regX, -m.regY, m.width, m.height);
            for (int32_t y = 0; y < m.height; ++y)
                for (int32_t x = 0; x < m.width; ++x)
                    if (test(pixel(p, x, y))) out.set(out.left + x, out.top + y);
            found = regions.emplace(std::make_pair(m.num, test), out).first;
        }
        return found->second.moved(first(s, op::kLocH), first(s, op::kLocV));
    }
    static std::string nameOf(const SpanPlan& s) {
        const MemberPlan& m = (*cast)[s.member()];
        return (m.name.empty() ? "member " + std::to_string(m.num) : '"' + m.name + '"') +
               " (span " + std::to_string(s.id) + ")";
    }
    // The sprites of the frame, with the members of [first, last].
    static std::vector<const SpanPlan*> ofMembers(int32_t frame, int32_t firstMember,
                                                  int32_t lastMember) {
        std::vector<const SpanPlan*> out;
        for (const SpanPlan* s : spansOn(frame))
            if (s->member() >= firstMember && s->member() <= lastMember) out.push_back(s);
        return out;
    }
    static Pieces sprites(int32_t frame, int32_t firstMember, int32_t lastMember) {
        Pieces out;
        for (const SpanPlan* s : ofMembers(frame, firstMember, lastMember))
            out.push_back({nameOf(*s), sprite(*s)});
        return out;
    }
    static Pieces sprites(int32_t frame, int32_t member) { return sprites(frame, member, member); }
    // The sprites of the spans the layout names, on the frame.
    static Pieces spans(int32_t frame, std::initializer_list<int32_t> ids) {
        Pieces out;
        for (const SpanPlan* s : spansOn(frame))
            if (std::ranges::find(ids, s->id) != ids.end()) out.push_back({nameOf(*s), sprite(*s)});
        return out;
    }
    static Pieces spans(int32_t frame, layout::span::Run run) {
        Pieces out;
        for (const SpanPlan* s : spansOn(frame))
            if (s->id >= run.first && s->id < run.first + run.count)
                out.push_back({nameOf(*s), sprite(*s)});
        return out;
    }
    static const SpanPlan* one(int32_t frame, int32_t member) {
        const std::vector<const SpanPlan*> all = ofMembers(frame, member, member);
        return all.empty() ? nullptr : all.front();
    }
};

// ---- The pieces the facts are about ----

std::vector<int32_t> only(int32_t frame) {
    return {frame};
}
std::vector<int32_t> gameQuestionFrames(int32_t g) {
    std::vector<int32_t> out;
    for (int32_t f = layout::firstQuestionFrame(g); f <= layout::lastQuestionFrame(g); ++f)
        out.push_back(f);
    return out;
}
std::vector<int32_t> questionFrames() {
    std::vector<int32_t> out;
    for (int32_t g = 1; g <= layout::kGameCount; ++g) {
        const std::vector<int32_t> game = gameQuestionFrames(g);
        out.insert(out.end(), game.begin(), game.end());
    }
    return out;
}
std::vector<int32_t> heldFrames() {
    std::vector<int32_t> out;
    for (int32_t f = 1; f <= layout::lastFrame; ++f)
        if (layout::heldFrame(f)) out.push_back(f);
    return out;
}
// The screens the movie stands on between the questions.
std::vector<int32_t> heldScreens() {
    std::vector<int32_t> out;
    for (int32_t f : heldFrames())
        if (layout::gameOfFrame(f) == 0 || f == layout::introFrame(layout::gameOfFrame(f)))
            out.push_back(f);
    return out;
}

// The card the background holds for the panels and the questions.
Pieces theCard(int32_t frame) {
    const SpanPlan* ground = ScreenGeometry::one(frame, member::background);
    if (ground == nullptr) return {};
    return {{"the card", ScreenGeometry::region(*ground, card)}};
}

// What the buttons from `channel` on stand on: the card, and the pictures
// laid on the background under them.
Pieces panelBelow(int32_t frame, int32_t channel) {
    std::vector<Mask> under;
    for (const Piece& card : theCard(frame))
        under.push_back(card.mask);
    for (const SpanPlan* s : ScreenGeometry::spansOn(frame)) {
        const MemberPlan& m = (*ScreenGeometry::cast)[s->member()];
        if (s->channel < channel && m.num != member::background && m.kind == MemberKind::bitmap)
            under.push_back(ScreenGeometry::sprite(*s));
    }
    return {{"the card and the pictures under the buttons", unite(under)}};
}

// What the player taps: every sprite whose behaviour takes the stylus.
bool tapped(int32_t spanId) {
    static const std::set<int32_t> ids = [] {
        std::set<int32_t> out;
        for (const SpanBehaviorRow& row : spanBehaviorTable) {
            for (int32_t script :
                 {member::buttom, member::quitButtom, member::soundSwitch, member::signButtom,
                  member::gameSelect, member::answerButtom, member::fakeButtom})
                if (row.firstMember == script) out.insert(row.spanId);
        }
        return out;
    }();
    return ids.count(spanId) != 0;
}
Pieces tapTargets(int32_t frame) {
    Pieces out;
    for (const SpanPlan* s : ScreenGeometry::spansOn(frame))
        if (tapped(s->id)) out.push_back({ScreenGeometry::nameOf(*s), ScreenGeometry::sprite(*s)});
    return out;
}

// The small pictures that dress a screen.
bool decoration(int32_t num) {
    return (num >= member::decoration(1) && num <= member::decoration(20)) || num == member::star ||
           num == member::sparkle || num == member::smallClock || num == member::tree ||
           num == member::rock;
}
Pieces decorations(int32_t frame) {
    Pieces out;
    for (const SpanPlan* s : ScreenGeometry::spansOn(frame))
        if (decoration(s->member()) && ScreenGeometry::first(*s, op::kLocH) > -100)
            out.push_back({ScreenGeometry::nameOf(*s), ScreenGeometry::sprite(*s)});
    return out;
}

// The signs of an answer where the scripts show them: the right, wrong and
// time-over sign, and the points won or lost.
Pieces feedbackSigns(int32_t frame) {
    Pieces out;
    const SpanPlan* sign = ScreenGeometry::one(frame, member::sign1);
    const SpanPlan* points = ScreenGeometry::one(frame, member::po1);
    if (sign == nullptr || points == nullptr) return out;
    for (int32_t m : {member::sign1, member::sign2, member::tOver}) {
        SpanPlan shown = *sign;
        shown.words[3] = m;
        out.push_back({(*ScreenGeometry::cast)[m].name,
                       ScreenGeometry::sprite(shown, layout::feedbackSignShownX)});
    }
    for (int32_t m : {member::po1, member::po2}) {
        const MemberPlan& field = (*ScreenGeometry::cast)[m];
        out.push_back(
            {field.name, Mask::box(layout::feedbackPointsShownX, layout::feedbackPoints.at.y,
                                   field.width, field.height, true)});
    }
    return out;
}

// What stands on a question's card: its pictures and decorations, not what
// stands on the buttons nor the signs that appear over it.
Pieces onTheCard(int32_t frame) {
    Pieces out;
    const Pieces cards = theCard(frame);
    if (cards.empty()) return out;
    const std::array<int32_t, 4> c = cards.front().mask.extent();
    for (const SpanPlan* s : ScreenGeometry::spansOn(frame)) {
        const int32_t x = ScreenGeometry::first(*s, op::kLocH),
                      y = ScreenGeometry::first(*s, op::kLocV);
        if (s->member() == member::background || s->channel == layout::feedbackSign.channel ||
            s->channel == layout::feedbackPoints.channel)
            continue;
        if (x < c[0] || y < c[1] || x > c[2] || y > c[3]) continue;
        if ((*ScreenGeometry::cast)[s->member()].kind != MemberKind::bitmap) continue;
        out.push_back({ScreenGeometry::nameOf(*s), ScreenGeometry::sprite(*s)});
    }
    return out;
}

// The seconds left, in every number the time field takes.
Pieces clockDigits(int32_t frame) {
    const SpanPlan* s = ScreenGeometry::one(frame, member::timeLeft);
    if (s == nullptr) return {};
    const MemberPlan& m = (*ScreenGeometry::cast)[member::timeLeft];
    std::vector<Mask> all;
    for (int32_t t = 0; t <= 50; ++t)
        all.push_back(fieldText(m, std::to_string(t), ScreenGeometry::first(*s, op::kLocH),
                                ScreenGeometry::first(*s, op::kLocV)));
    return {{"the seconds \"0\" to \"50\"", unite(all)}};
}
Pieces lightBox(int32_t frame) {
    const SpanPlan* s = ScreenGeometry::one(frame, member::questionBar);
    if (s == nullptr) return {};
    return {{"the question bar's light box", ScreenGeometry::region(*s, light)}};
}

// The board's ten lines of names and scores.
Pieces boardList(int32_t frame) {
    constexpr int32_t kLines = 10;
    Pieces out;
    for (int32_t num : {member::hiName, member::hiScore}) {
        const SpanPlan* s = ScreenGeometry::one(frame, num);
        if (s == nullptr) continue;
        const MemberPlan& m = (*ScreenGeometry::cast)[num];
        out.push_back({m.name + "'s ten lines", Mask::box(ScreenGeometry::first(*s, op::kLocH),
                                                          ScreenGeometry::first(*s, op::kLocV),
                                                          m.width, kLines * m.lineHeight, true)});
    }
    return out;
}

Pieces clockHands(int32_t frame) {
    Pieces out = ScreenGeometry::sprites(frame, member::hourHand);
    const Pieces minute = ScreenGeometry::sprites(frame, member::minuteHand);
    out.insert(out.end(), minute.begin(), minute.end());
    return out;
}
Pieces clockNumerals(int32_t frame) {
    const SpanPlan* s = ScreenGeometry::one(frame, member::clockFace);
    if (s == nullptr) return {};
    return {{"the clock face's numerals", ScreenGeometry::region(*s, ink)}};
}

// ---- The facts ----

enum class Relation {
    inside,     // each subject lies inside the union of the others, `margin` to spare
    inOrClear,  // each subject lies inside the others, or apart from them, as `inside` and `apart`
    apart,      // no subject comes within `margin` of any other piece
    eachApart,  // no two subjects come within `margin` of each other
};

using Frames = std::vector<int32_t> (*)();
using Pick = Pieces (*)(int32_t frame);

struct Fact {
    const char* name;
    const char* what;
    Frames frames;
    Relation relation;
    int32_t margin;
    Pick subjects;
    Pick others = nullptr;
};

namespace span = layout::span;

const Fact kFacts[] = {
    // What lies inside what.
    // Quit stands apart below the card, on the grass, as the select
    // screen's Back does.
    {"MenuButtonsInsideOrClearOfThePanel",
     "the menu's panel holds each button whole or keeps clear of it",
     [] { return only(layout::menuFrame); }, Relation::inOrClear, 3,
     [](int32_t f) { return ScreenGeometry::spans(f, span::menuButtons); },
     [](int32_t f) { return panelBelow(f, layout::menuButtons[0].channel); }},
    {"SelectTilesInsideThePanel", "the select screen's tiles stand inside its panel",
     [] { return only(layout::selectFrame); }, Relation::inside, 3,
     [](int32_t f) { return ScreenGeometry::spans(f, span::selectButtons); },
     [](int32_t f) { return panelBelow(f, layout::firstSelectChannel); }},
    {"KeysInsideTheKeyboardFrame", "the keys stand inside the keyboard's frame",
     [] { return only(layout::signFrame); }, Relation::inside, 3,
     [](int32_t f) { return ScreenGeometry::spans(f, span::keys); },
     [](int32_t f) { return ScreenGeometry::sprites(f, member::keyboardTray); }},
    {"BoardListInsideThePanel", "the board's names and scores stand inside its panel",
     [] { return only(layout::boardFrame); }, Relation::inside, 3, boardList,
     [](int32_t f) { return ScreenGeometry::sprites(f, member::hiScorePanel); }},
    {"ClockDigitsInsideTheLightBox",
     "the clock's digits stand inside the bar's light box, clear of its edges", questionFrames,
     Relation::inside, 3, clockDigits, lightBox},
    {"QuestionPicturesInsideTheCard", "what stands on a question's card lies inside it",
     questionFrames, Relation::inside, 0, onTheCard, theCard},
    // What keeps apart.
    {"TapTargetsApart", "the buttons and tiles of a screen keep apart", heldScreens,
     Relation::eachApart, 2, tapTargets},
    // The back and quit buttons stand side by side where the layout puts
    // them, touching.
    {"QuestionButtonsApart", "the buttons of a question do not overlap", questionFrames,
     Relation::eachApart, 0, tapTargets},
    {"BoardButtonsClearOfThePanel", "the board's Back and Reset keep clear of its panel",
     [] { return only(layout::boardFrame); }, Relation::apart, 3,
     [](int32_t f) {
         return ScreenGeometry::spans(f, {span::boardBack, span::boardReset});
     },
     [](int32_t f) { return ScreenGeometry::sprites(f, member::hiScorePanel); }},
    {"TestIntroButtonsClearOfThePanel", "the test's Start and Back keep clear of its panel",
     [] { return only(layout::testIntroFrame); }, Relation::apart, 3,
     [](int32_t f) {
         return ScreenGeometry::spans(f, {span::testIntroStart, span::testIntroBack});
     },
     theCard},
    {"FeedbackClearOfDecorations", "the signs of an answer keep clear of the decorations",
     questionFrames, Relation::apart, 2, feedbackSigns, decorations},
    {"ClockHandsClearOfNumerals", "the clock's hands keep clear of its numerals",
     [] { return gameQuestionFrames(7); }, Relation::apart, 4, clockHands, clockNumerals},
};

void PrintTo(const Fact& fact, std::ostream* os) {
    *os << fact.name;
}

class ScreenGeometryFact : public ScreenGeometry, public ::testing::WithParamInterface<Fact> {};

// Each fact is one test, so that a failing fact names itself; its message
// lists the first few places where it fails.
TEST_P(ScreenGeometryFact, Holds) {
    const Fact& fact = GetParam();
    std::vector<std::string> failures;
    auto fail = [&](int32_t frame, const std::string& text, const Breach& b) {
        failures.push_back("frame " + std::to_string(frame) + ": " + text + ", " + b.where());
    };
    // What a breach does: "comes within 3 px of", or with no margin "overlaps".
    const std::string px = std::to_string(fact.margin) + " px";
    const std::string near = fact.margin == 0 ? " overlaps " : " comes within " + px + " of ";
    const std::string edge = fact.margin == 0 ? "" : " or comes within " + px + " of its edge";
    int32_t checked = 0;
    for (int32_t frame : fact.frames()) {
        const Pieces subjects = fact.subjects(frame);
        checked += static_cast<int32_t>(subjects.size());
        if (fact.relation == Relation::eachApart) {
            for (size_t i = 0; i < subjects.size(); ++i)
                for (size_t j = i + 1; j < subjects.size(); ++j) {
                    const Breach b = ::near(subjects[i].mask, subjects[j].mask, fact.margin);
                    if (b.count > 0) fail(frame, subjects[j].name + near + subjects[i].name, b);
                }
            continue;
        }
        const Pieces others = fact.others(frame);
        if (fact.relation == Relation::inside || fact.relation == Relation::inOrClear) {
            ASSERT_FALSE(others.empty()) << fact.what << ": frame " << frame << " has no frame";
            std::vector<Mask> masks;
            std::string names;
            for (const Piece& p : others) {
                masks.push_back(p.mask);
                names += (names.empty() ? "" : " and ") + p.name;
            }
            const Mask outer = others.size() == 1 ? others.front().mask : unite(masks);
            for (const Piece& s : subjects) {
                const Breach b = outside(s.mask, outer, fact.margin);
                if (b.count == 0) continue;
                if (fact.relation == Relation::inside) {
                    fail(frame, s.name + " leaves " + names + edge, b);
                } else if (::near(outer, s.mask, fact.margin).count > 0) {
                    fail(frame, s.name + " stands across the edge of " + names, b);
                }
            }
            continue;
        }
        for (const Piece& s : subjects)
            for (const Piece& o : others) {
                const Breach b = ::near(o.mask, s.mask, fact.margin);
                if (b.count > 0) fail(frame, s.name + near + o.name, b);
            }
    }
    EXPECT_GT(checked, 0) << fact.what << ": nothing to check";
    std::string shown;
    for (size_t i = 0; i < std::min<size_t>(failures.size(), 8); ++i)
        shown += "\n  " + failures[i];
    if (failures.size() > 8) shown += "\n  and " + std::to_string(failures.size() - 8) + " more";
    EXPECT_TRUE(failures.empty()) << fact.what << ":" << shown;
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenGeometryFact, ::testing::ValuesIn(kFacts),
                         [](const ::testing::TestParamInfo<Fact>& info) {
                             return std::string(info.param.name);
                         });

// A child reaches every button on a screen the movie stands on: its middle
// lies on the screen, and so does most of it (the corner buttons stand where
// the layout puts them, at the screen's corners, a little past its edges).
TEST_F(ScreenGeometry, EveryButtonLiesOnTheScreen) {
    for (int32_t frame : heldFrames()) {
        for (const SpanPlan* s : spansOn(frame)) {
            if (!tapped(s->id)) continue;
            const int32_t x = first(*s, op::kLocH), y = first(*s, op::kLocV);
            EXPECT_TRUE(x >= 0 && y >= 0 && x < 240 && y < 320)
                << "frame " << frame << ": " << nameOf(*s) << " stands at (" << x << ", " << y
                << ")";
            const Mask m = sprite(*s);
            int32_t off = 0;
            m.forEach(
                [&](int32_t px, int32_t py) { off += px < 0 || py < 0 || px >= 240 || py >= 320; });
            EXPECT_LE(4 * off, m.count()) << "frame " << frame << ": " << off << " of " << m.count()
                                          << " pixels of " << nameOf(*s) << " lie off the screen";
        }
    }
}

// What a child needs to answer is in the picture: the roads' numbers and
// the balance's tilt.

// The road from each start carries the number of the button below it, at
// its start's end.
TEST_F(ScreenGeometry, EveryRoadCarriesItsNumberAboveItsButton) {
    constexpr int32_t kReach = 12, kBand = 30;
    for (int32_t frame : gameQuestionFrames(6)) {
        const SpanPlan* road = one(frame, member::forkedRoad);
        ASSERT_NE(road, nullptr) << "frame " << frame;
        const Mask numbers = region(*road, ink);
        for (int32_t b = 0; b < layout::kAnswerButtons; ++b) {
            const int32_t x = layout::answerButtons[static_cast<size_t>(b)].x;
            int32_t n = 0, sum = 0;
            numbers.forEach([&](int32_t px, int32_t py) {
                if (std::abs(px - x) <= kReach && py >= numbers.top + numbers.height - kBand) {
                    ++n;
                    sum += px;
                }
            });
            ASSERT_GT(n, 0) << "frame " << frame << ": no number at the start above button "
                            << b + 1;
            EXPECT_NEAR(static_cast<double>(sum) / n, x, 3)
                << "frame " << frame << ": the number of road " << b + 1
                << " stands beside its button";
        }
    }
}

// The beam leans toward the heavier pan, and every weight stands on its pan.
TEST_F(ScreenGeometry, TheBalanceLeansTowardTheHeavierPanWithTheWeightsOnThePans) {
    for (int32_t frame : gameQuestionFrames(8)) {
        const auto& q =
            questions::balance[static_cast<size_t>(frame - layout::firstQuestionFrame(8))];
        const SpanPlan* balance = one(frame, member::balance);
        ASSERT_NE(balance, nullptr) << "frame " << frame;
        const Mask pans = region(*balance, pan);
        const int32_t pivot = first(*balance, op::kLocH);
        // The top of the pans, left and right of the pivot, and at a column.
        auto topOf = [&](auto where) {
            int32_t top = INT32_MAX;
            pans.forEach([&](int32_t x, int32_t y) {
                if (where(x)) top = std::min(top, y);
            });
            return top;
        };
        const int32_t left = topOf([&](int32_t x) { return x < pivot - 10; });
        const int32_t right = topOf([&](int32_t x) { return x > pivot + 10; });
        const int32_t diff = std::accumulate(q.left.begin(), q.left.end(), 0) -
                             std::accumulate(q.right.begin(), q.right.end(), 0);
        if (diff > 0) {
            EXPECT_GT(left, right + 3) << "frame " << frame << ": the left pan is heavier";
        } else if (diff < 0) {
            EXPECT_GT(right, left + 3) << "frame " << frame << ": the right pan is heavier";
        } else {
            EXPECT_EQ(left, right) << "frame " << frame << ": the pans weigh the same";
        }
        size_t weights = 0;
        for (const SpanPlan* s : ofMembers(frame, member::num0, member::num(20))) {
            // The answers on the buttons, and the bar, whose member lies among the numbers'.
            if (s->member() == member::questionBar || first(*s, op::kLocV) >= 240) continue;
            ++weights;
            const Mask w = sprite(*s);
            const int32_t x = first(*s, op::kLocH);
            // On it, not over its edge, with a pixel of air at most.
            const int32_t top = topOf([&](int32_t px) { return px == x; });
            EXPECT_TRUE(w.extent()[3] < top && w.extent()[3] >= top - 2)
                << "frame " << frame << ": " << nameOf(*s) << " ends at y " << w.extent()[3]
                << ", its pan's top is at " << top;
        }
        EXPECT_EQ(weights, q.left.size() + q.right.size()) << "frame " << frame;
    }
}

}  // namespace
