#!/usr/bin/env bash
# While the window is away the game stands still: nothing plays, the game's clock goes on from the
# second it showed when the window comes back, and the game still ends by time, as long after the
# return as it had left. The music stopped on leaving stays silent until the next screen's.
source "$(dirname "$0")/e2e-lib.sh"

run_headless "$here/away.txt" board trace.txt

# time_of FROM TO PATTERN: the time of the first trace line in [FROM, TO) that matches, or nothing.
time_of() {
    awk -v from="$1" -v to="$2" -v pattern="$3" '{ t = substr($1, 3) + 0 }
        t >= from && t < to && $0 ~ pattern { print t; exit }' trace.txt
}
# shown_at TIME: the seconds Time_Left showed last before the time.
shown_at() {
    awk -v before="$1" -F'"' '/ field Time_Left=/ { t = substr($1, 3) + 0; if (t < before) s = $2 }
        END { print s }' trace.txt
}

sound="$(time_of 5000 8000 ' sound ')"
[[ -z "$sound" ]] || fail "a sound came back on the menu at $sound"
[[ -n "$(time_of 8000 12000 'member=intro_loop$')" ]] || fail "the next screen played no music"

[[ "$(shown_at 28000)" == 40 ]] || fail "the clock showed $(shown_at 28000), not 40, on leaving"
[[ -z "$(time_of 28000 118000 .)" ]] || fail "the game played on while away: $(time_of 28000 118000 .)"
next="$(time_of 118000 200000 ' field Time_Left=')"
[[ -n "$next" ]] || fail "the clock never went on"
((next - 118000 <= 1000)) || fail "the clock went on only at $next"
[[ "$(shown_at $((next + 1)))" == 39 ]] || fail "the clock went on from $(shown_at $((next + 1)))"

end="$(time_of 118000 200000 'label=step_over$')"
[[ -n "$end" ]] || fail "the game did not end by time"
((end - 118000 >= 40000 && end - 118000 <= 43000)) ||
    fail "the game ended $((end - 118000)) ms after the return"
exit 0
