#!/usr/bin/env bash
# A later start brings the running window to the front under a window manager
# that answers (openbox), while another client's window (xlogo) has been
# activated over the game's: the game's window is then the active window, with
# the keyboard's focus, and the later start ends with 0. On an X server of the
# test's own.
source "$(dirname "$0")/xvfb-lib.sh"

name=front
# Where openbox keeps its settings and cache: the test's own folder.
export HOME="$work"
install_app "$name"
no_board_in "$name"
start_xserver "$name"
await_xserver "$name"
export DISPLAY=":${display[$name]}"

manager_ready() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

openbox --sm-disable >manager.log 2>&1 &
started+=($!)
within 30 manager_ready || fail "the window manager did not start: $(cat manager.log)"
run_app "$name"
within 60 board_read "$name" || fail "the game did not start: $(cat "$name.log")"
within 30 find_window "$name" || fail "the game's window did not show"
game=$window

find_other() {
    other=$(xdotool search --onlyvisible --name '^xlogo$' | head -1) || true
    [[ -n "$other" ]]
}

# in_front WINDOW: the window is the active one, with the keyboard's focus.
in_front() {
    [[ "$(xdotool getactivewindow) $(xdotool getwindowfocus)" == "$1 $1" ]]
}

xlogo >other.log 2>&1 &
started+=($!)
within 30 find_other || fail "the other window did not show: $(cat other.log)"
xdotool windowactivate "$other"
within 30 in_front "$other" || fail "the other window did not take the keyboard"

code=0
timeout "$(scaled 30)" "$name/orvel-$name" >again.log 2>&1 || code=$?
[[ $code == 0 ]] || fail "a later start ended with $code: $(cat again.log)"
within 30 in_front "$game" ||
    fail "after a later start the active window is $(xdotool getactivewindow getwindowname), the keyboard's $(xdotool getwindowfocus getwindowname), not the game's"
