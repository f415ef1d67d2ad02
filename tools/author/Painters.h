#pragma once

#include <cstdint>
#include <span>

#include "tools/author/Canvas.h"
#include "tools/author/Plan.h"

// Who draws which bitmap member: rows of a member range, the ground the
// picture stands on and the function that paints it. Each file of painters
// holds the pictures of one part of the movie.

using Painter = void (*)(Canvas& c, const MemberPlan& m);

struct PainterRow {
    int32_t first, last;  // the members, both included
    Rgb ground;
    Painter paint;
};

// The background, the buttons in the corners and the decorations, which
// every screen may show.
std::span<const PainterRow> stagePainters();
// The loading, title, menu, test, result, board, name entry, game select
// and end-of-game screens.
std::span<const PainterRow> screenPainters();
// What every question frame shows: the top bar, the answer buttons, the
// numbers and the feedback signs.
std::span<const PainterRow> questionFramePainters();
// Each game's own pictures in its questions.
std::span<const PainterRow> gamePainters();
