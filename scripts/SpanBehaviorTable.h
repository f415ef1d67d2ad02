#pragma once

#include <array>
#include <cstdint>

// One score span that carries behaviours: its id and the script members
// whose classes its sprite gets, in order (second 0 for one).
struct SpanBehaviorRow {
    int32_t spanId;
    int32_t firstMember;
    int32_t secondMember;
};

// Every span with behaviours, in increasing span id.
extern const std::array<SpanBehaviorRow, 349> spanBehaviorTable;
