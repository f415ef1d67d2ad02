/*
 * Builds, at compile time, the table of which behaviour scripts each score span gives its sprite.
 * forEachBehaviorSpan is the one list of spans, and it is walked twice: rowCount uses it to size
 * the array, and the table's initializer uses it to fill the array. Both passes therefore see the
 * same calls, and no slot is left over or overrun. The filled rows are sorted by span id, and a
 * static_assert rejects any id that appears twice, which lets makeSpanBehaviors search with
 * lower_bound.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "moviedata/MemberNames.h"
#include "moviedata/MovieLayout.h"

// One score span that carries behaviours: its id and the script members
// whose classes its sprite gets, in order (second 0 for one).
struct SpanBehaviorRow {
    int32_t spanId;
    int32_t firstMember;
    int32_t secondMember;
};

namespace span_behavior {

namespace span = layout::span;

// Hands every span with behaviours to add(span id, first member, second
// member), role by role.
template <class Add>
constexpr void forEachBehaviorSpan(Add add) {
    // A Run covers count consecutive ids from first. For example, first 40 with count 3 adds 40,
    // 41 and 42, each with the one script and no second.
    const auto run = [&](span::Run r, int32_t script) {
        for (int32_t i = 0; i < r.count; ++i)
            add(r.first + i, script, 0);
    };
    add(span::loadingBar, member::loadingBar, 0);
    add(span::titleLogo, member::slowFadeIn, 0);
    add(span::quitButton, member::quitButtom, 0);
    add(span::titleScreen, member::titleScreen, 0);
    add(span::titleGuide, member::slowFadeIn, 0);
    add(span::soundSwitch, member::soundSwitch, 0);

    add(span::menuScript, member::loopFrame, 0);
    run(span::menuButtons, member::buttom);
    add(span::testIntroScript, member::loopFrame, 0);
    add(span::testIntroStart, member::buttom, 0);
    add(span::testIntroBack, member::buttom, 0);
    run(span::testIntroTexts, member::slowFadeIn);

    // A run of sprites that fade in; those listed carry a behaviour of their
    // own before the fade.
    const auto fading = [&](span::Run r, std::initializer_list<int32_t> own, int32_t script) {
        // Listed ids get the role script first and slowFadeIn second, so their instance list holds
        // their own script before the fade. For example, resultContinue gets buttom then
        // slowFadeIn, and every other result sprite gets slowFadeIn alone.
        for (int32_t i = 0; i < r.count; ++i) {
            const int32_t id = r.first + i;
            if (std::ranges::find(own, id) != own.end())
                add(id, script, member::slowFadeIn);
            else
                add(id, member::slowFadeIn, 0);
        }
    };
    add(span::resultScript, member::testF, 0);
    fading(span::resultSprites, {span::resultContinue}, member::buttom);
    add(span::boardScript, member::prepareHiSocBoard, 0);
    fading(span::boardSprites, {span::boardBack, span::boardReset}, member::buttom);
    add(span::signScript, member::loopFrame, 0);
    run(span::keys, member::signButtom);

    add(span::selectScript, member::loopFrame, 0);
    run(span::selectButtons, member::gameSelect);
    add(span::selectBack, member::buttom, 0);
    fading(span::stepOverSprites, {span::stepOverGameName}, member::showGameType);
    add(span::stepOverPlaceholder, member::fakeButtom, 0);
    add(span::stepOverScript, member::loopFrame, 0);
    add(span::stepOverContinue, member::buttom, 0);
    add(span::stepOverBack, member::buttom, 0);

    // Each game adds seven single spans plus kAnswerButtons consecutive answer spans.
    for (const layout::GameRow& row : layout::games) {
        const span::Game& game = row.spans;
        add(game.introPlaceholder, member::fakeButtom, 0);
        add(game.introScript, member::loopFrame, 0);
        add(game.introStart, member::buttom, 0);
        add(game.introBack, member::buttom, 0);
        add(game.startScript, member::gameStart, 0);
        add(game.questionScript, member::gameRunning, 0);
        run({game.firstAnswer, layout::kAnswerButtons}, member::answerButtom);
        add(game.questionBack, member::quitButtom, 0);
    }
    // Spans named in these lists may sit anywhere in the id range, since the later sort orders
    // them.
    for (const int32_t id : span::introTurningLetters)
        add(id, member::rotateText, 0);
    for (const int32_t id : span::turningLetters)
        add(id, member::rotateText, 0);
    for (const int32_t id : span::roadMarks)
        add(id, member::roadWay, 0);
    add(span::introClock, member::flashingClock, 0);
    add(span::questionClock, member::flashingClock, 0);
}

constexpr std::size_t rowCount() {
    std::size_t n = 0;
    // This only counts the calls. Because forEachBehaviorSpan is constexpr, the count can size the
    // std::array below.
    forEachBehaviorSpan([&](int32_t, int32_t, int32_t) { ++n; });
    return n;
}

}  // namespace span_behavior

// Every span with behaviours, in increasing span id.
inline constexpr auto spanBehaviorTable = [] {
    // The rows are value-initialized because a constexpr array needs every element set before it
    // is filled.
    std::array<SpanBehaviorRow, span_behavior::rowCount()> rows{};
    std::size_t n = 0;
    span_behavior::forEachBehaviorSpan([&](int32_t id, int32_t first, int32_t second) {
        rows[n++] = {id, first, second};
    });
    // Rows arrive in the order forEachBehaviorSpan adds them, and this sort is what makes the
    // lower_bound lookup valid.
    std::ranges::sort(rows, {}, &SpanBehaviorRow::spanId);
    return rows;
}();

// A span has one role: no id stands twice.
static_assert(std::ranges::adjacent_find(spanBehaviorTable, {}, &SpanBehaviorRow::spanId) ==
              spanBehaviorTable.end());
