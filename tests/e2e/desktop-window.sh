#!/usr/bin/env bash
# The real window path under SDL's dummy video and audio drivers: the program
# runs from a folder of its own with its media file beside it, a second start
# leaves it to the first and exits 0, and SIGTERM ends the movie the way an
# exit key does, so the board is saved beside the program.
source "$(dirname "$0")/e2e-lib.sh"

media="$2"
mkdir app runtime
chmod 700 runtime
# A name of its own: the single-instance lock is named after the program.
cp "$orvel" app/orvel-e2e
cp "$media" app/
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/runtime"

app/orvel-e2e >first.log 2>&1 &
first=$!
# The movie starts with its first frame; give a loaded machine time for it.
sleep 5
kill -0 "$first" 2>/dev/null || fail "the window path ended by itself: $(cat first.log)"

timeout 20 app/orvel-e2e >second.log 2>&1 || fail "the second start answered $?: $(cat second.log)"
kill -0 "$first" 2>/dev/null || fail "the second start ended the first"

kill -TERM "$first"
status=0
wait "$first" || status=$?
[[ $status == 0 ]] || fail "SIGTERM ended the program with $status: $(cat first.log)"
board="$(board_file app)"
[[ -f "$board" ]] || fail "SIGTERM did not save the board"
grep -q '^\[1, \[\[#score: 8700, #name: "VELMAR"\]' "$board" || fail "the board saved is $(cat "$board")"
