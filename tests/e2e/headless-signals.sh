#!/usr/bin/env bash
# A headless run ends on each shutdown signal (SIGTERM, SIGINT, SIGHUP,
# SIGQUIT) as the window does: the game ends, its board is saved and the run
# exits 0. Each run would play a day of simulated time; a shot early on says
# the game has started, and a shot at the day's end must never be written.
source "$(dirname "$0")/e2e-lib.sh"

# Without job control a shell starts its background jobs with SIGINT and
# SIGQUIT ignored, and the program keeps a signal it was started ignoring.
set -m

declare -A pids
signals=(TERM INT HUP QUIT)
for signal in "${signals[@]}"; do
    printf 'at 100 shot %s\nat 86399999 shot %s\nat 86400000 quit\n' \
        "started-$signal.png" "late-$signal.png" >"$signal.txt"
    mkdir "board-$signal"
    "$orvel" --headless --script "$signal.txt" --board-dir "board-$signal" \
        >/dev/null 2>"$signal.log" &
    pids[$signal]=$!
    started+=($!)
done

for signal in "${signals[@]}"; do
    within 30 test -f "started-$signal.png" ||
        fail "the run for SIG$signal did not start: $(cat "$signal.log")"
    kill -"$signal" "${pids[$signal]}"
done

for signal in "${signals[@]}"; do
    await "${pids[$signal]}" "the run after SIG$signal"
    [[ ! -e "late-$signal.png" ]] || fail "the run for SIG$signal played on to its day's end"
    [[ $status == 0 ]] || fail "SIG$signal ended the run with $status: $(cat "$signal.log")"
    board="$(board_file "board-$signal")"
    grep -q '^\[1, \[\[#score: 8700, #name: "VELMAR"\]' "$board" ||
        fail "SIG$signal saved the board $(cat "$board" 2>/dev/null)"
done
