#!/usr/bin/env bash
# A sound cut by going away does not start again on the return: the run with the absences starts
# the sounds of the same run without them, each at the same time on the game's clock (the trace's
# time less the time away before it), and nothing while away.
source "$(dirname "$0")/e2e-lib.sh"

script="$here/away-sounds.txt"
# The absences, one "BLUR FOCUS" line each.
awk '$1 == "at" && $3 == "blur" { blur = $2 } $1 == "at" && $3 == "focus" { print blur, $2 }' \
    "$script" >absences.txt
# The same steps without them: each later step comes earlier by the time away.
awk '/^at [0-9]+ blur$/ { blur = $2; next }
     /^at [0-9]+ focus$/ { away += $2 - blur; next }
     /^at / { $2 -= away }
     { print }' "$script" >present.txt
run_headless "$script" board-away away-trace.txt
run_headless present.txt board-present present-trace.txt

# sounds_of TRACE ABSENCES: "TIME channel=C member=M" for each sound started, the time on the
# game's clock: the trace's less the absences that ended before it.
sounds_of() {
    awk -v absences="$2" '
        BEGIN { while ((getline line < absences) > 0) { n++; split(line, a, " "); from[n] = a[1]; to[n] = a[2] } }
        / sound / {
            t = substr($1, 3) + 0; game = t
            for (i = 1; i <= n; i++) {
                if (t >= from[i] && t < to[i]) { print "while away: " $0; next }
                if (t >= to[i]) game -= to[i] - from[i]
            }
            print game, $3, $4
        }' "$1"
}
sounds_of away-trace.txt absences.txt >away-sounds.txt
sounds_of present-trace.txt /dev/null >present-sounds.txt

# Each absence cuts a sound that the game would start again on an idle channel: on the menu its
# looping music, then the first of the two warnings and the first of the two time-over sounds.
read -r -a left <<<"$(awk '{ print $1 - away; away += $2 - $1 }' absences.txt | tr '\n' ' ')"
((${#left[@]} == 3)) || fail "the script has ${#left[@]} absences, not 3"
starts() { awk -v m="member=$1" '$3 == m { print $1 }' present-sounds.txt | tr '\n' ' '; }
music="$(awk -v at="${left[0]}" '$1 < at && $2 == "channel=1" { m = $3 } END { print m }' present-sounds.txt)"
[[ "$music" == member=title_loop ]] || fail "on leaving the menu channel 1 played $music, not its music"
read -r -a warnings <<<"$(starts timeover1)"
read -r -a overs <<<"$(starts timeover)"
((${#warnings[@]} == 2 && warnings[0] < left[1] && left[1] < warnings[1])) ||
    fail "the absence at ${left[1]} on the game's clock is not between the warnings at ${warnings[*]}"
((${#overs[@]} == 2 && overs[0] < left[2] && left[2] < overs[1])) ||
    fail "the absence at ${left[2]} on the game's clock is not between the time-over sounds at ${overs[*]}"

diff present-sounds.txt away-sounds.txt >sounds.diff ||
    fail "the absences changed the sounds (< without them, > with them):
$(cat sounds.diff)"
exit 0
