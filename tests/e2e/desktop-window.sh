#!/usr/bin/env bash
# The real window path under SDL's dummy video and audio drivers: the program
# runs from a folder of its own with its media file beside it, a second start
# leaves it to the first and exits 0, and each shutdown signal (SIGTERM,
# SIGINT, SIGHUP, SIGQUIT) ends the movie the way an exit key does, so the
# board is saved beside the program. The exit codes are the headless run's:
# 3 for a game that did not start (no media file), 4 for a board that could
# not be written.
source "$(dirname "$0")/e2e-lib.sh"

media="$2"
mkdir runtime
chmod 700 runtime
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/runtime"
# Without job control a shell starts its background jobs with SIGINT and
# SIGQUIT ignored, and the program keeps a signal it was started ignoring.
set -m

declare -A pids
signals=(TERM INT HUP QUIT)
for name in "${signals[@]}" unsaved; do
    install_app "$name"
    no_board_in "$name"
    "$name/orvel-$name" >"$name.log" 2>&1 &
    pids[$name]=$!
    started+=($!)
done

install_app nomedia bare
status=0
timeout "$(scaled 20)" nomedia/orvel-nomedia >nomedia.log 2>&1 || status=$?
[[ $status == 3 ]] || fail "without its media file the program ended with $status: $(cat nomedia.log)"
[[ "$(ls nomedia)" == orvel-nomedia ]] || fail "a start without media wrote $(ls nomedia)"

# A signal ends a game past its first frame the way an exit key does.
for name in "${!pids[@]}"; do
    within 60 board_read "$name" || fail "the window path $name did not start: $(cat "$name.log")"
    gone "${pids[$name]}" && fail "the window path $name ended by itself: $(cat "$name.log")"
done

# Once the game has read its board, a folder in the board's place: the save
# at the end is what fails.
unwritable_board unsaved
timeout "$(scaled 20)" TERM/orvel-TERM >second.log 2>&1 ||
    fail "the second start answered $?: $(cat second.log)"
gone "${pids[TERM]}" && fail "the second start ended the first"

for signal in "${signals[@]}"; do
    kill -"$signal" "${pids[$signal]}"
done
kill -TERM "${pids[unsaved]}"
for signal in "${signals[@]}"; do
    await "${pids[$signal]}" "the program after SIG$signal"
    [[ $status == 0 ]] || fail "SIG$signal ended the program with $status: $(cat "$signal.log")"
    board="$(board_file "$signal")"
    [[ -f "$board" ]] || fail "SIG$signal did not save the board"
    grep -q '^\[1, \[\[#score: 8700, #name: "VELMAR"\]' "$board" ||
        fail "SIG$signal saved the board $(cat "$board")"
done
await "${pids[unsaved]}" "the program with an unwritable board"
[[ $status == 4 ]] || fail "a board that could not be written ended with $status: $(cat unsaved.log)"
grep -q 'velmar1.txt' unsaved.log || fail "the unsaved board was not told: $(cat unsaved.log)"
