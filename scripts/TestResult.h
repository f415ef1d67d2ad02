#pragma once

#include <cstdint>

// The two buttons of the result and board screens that the screens' button
// script hands on.

// The test result's continue button: the name entry when the total beats the
// board's tenth entry, else the title.
void resultContinueButton();
// The board's reset button: the default board, then the title.
void boardResetButton();

// The age that a test total gives: 19 plus the position of the first
// threshold the total exceeds, 0 when it exceeds none.
int32_t ageForTotal(const class Value& total);
