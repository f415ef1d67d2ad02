#!/usr/bin/env bash
# The window in the background from the game's start, as when a window
# manager starting with the game adopts its window and takes the focus back
# before the first frame: the window shows the game's first screen, also
# once a window that covered it has gone, and the game waits there, paused,
# until the focus comes; then it plays on, and SIGTERM ends it with 0 and the
# board saved. What the window shows is read back from the server and
# compared with the first screen of a headless run.
source "$(dirname "$0")/xvfb-lib.sh"

# The first screen, as a headless run shows it just after the first frame.
printf 'at 40 shot first.png\n' >first.txt
"$orvel" --headless --script first.txt --board-dir headless >/dev/null ||
    fail "the headless run of the first screen ended with $?"

name=late-focus
install_app "$name"
no_board_in "$name"
start_xserver "$name"
start_window_manager "$name" focus-taking 20
within 30 manager_said "$name" ready || fail "the window manager did not start: $(cat "$name/manager.log")"
run_app "$name"

# shows NAME PNG: the program's window shows the picture of that file, in
# the 5-6-5 colours the game draws with (4% is more than their low bits).
shows() {
    find_window "$1" &&
        DISPLAY=":${display[$1]}" import -window "$window" "$1/shown.png" 2>/dev/null &&
        compare -metric AE -fuzz 4% "$1/shown.png" "$2" null: 2>/dev/null
}

within 60 board_read "$name" || fail "the game did not start: $(cat "$name.log")"
within 30 manager_said "$name" "focus taken back" || fail "the window manager never took the focus"
within 30 shows "$name" first.png || fail "the window does not show the first screen"
# Playing, the first screen's loading bar would have moved by now.
sleep 1
shows "$name" first.png || fail "the game went on without the focus"

# A window over the game's, closed again: the first screen shows once more.
DISPLAY=":${display[$name]}" xmessage -geometry 640x480+0+0 "a window over the game" &
cover=$!
started+=($cover)
within 30 manager_said "$name" "focus taken back" 2 || fail "the covering window was not shown"
kill "$cover"
await "$cover" "the covering window"
within 10 shows "$name" first.png || fail "uncovered, the window does not show the first screen"

# Given the focus, the game plays on.
DISPLAY=":${display[$name]}" xdotool windowfocus "$window"
playing() {
    ! shows "$name" first.png
}
within 10 playing || fail "given the focus, the game did not go on"

kill -TERM "${pids[$name]}"
wait_app "$name"
[[ $status == 0 ]] || fail "the program ended with $status: $(cat "$name.log")"
saved_board "$name" || fail "the board saved is $(cat "$(board_file "$name")")"
reads=$(grep -c 'cannot read a board in' "$name.log")
[[ $reads == 1 ]] || fail "the board was read $reads times: $(cat "$name.log")"
