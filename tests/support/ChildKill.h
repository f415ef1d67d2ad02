#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>

// For tests that kill a process at random moments of its work: start makes
// the child (a fork, or a fork and exec) and answers its id, or -1.

// The mean time the child takes to end by itself, over the given runs, in
// microseconds; -1 when one could not start.
int64_t timeChildRuns(const std::function<pid_t()>& start, int runs);

// Kills the child with SIGKILL once the delay has passed since the call and
// reaps it; answers its wait status, which tells whether it ended by itself
// before the kill.
int killAfter(pid_t child, int64_t delayMicroseconds);
