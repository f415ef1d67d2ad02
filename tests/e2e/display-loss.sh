#!/usr/bin/env bash
# The window on a real X server (Xvfb), with the game past its first frame:
# the display going away from outside (the server ends, the window is
# destroyed, the program's connection is killed) ends the game as closing the
# window does, and so does the destruction of a window hidden first
# (unmapped, as when it is minimised), which alone is no loss. The board is
# saved beside the program, a line on stderr names the display and what
# became of it, and the exit code is 0, or 4 when the board could not be
# written: never the X library's 1. Each case has an X server of its own, and
# all of them run side by side.
source "$(dirname "$0")/xvfb-lib.sh"

# name, how the display goes away, the exit code, and what the stderr line
# says became of the display (DISPLAY stands for its name)
cases=(
    "server-ended end-server 0 the connection to the X display DISPLAY broke"
    "window-destroyed destroy-window 0 the window on the X display DISPLAY was destroyed"
    "window-hidden hide-window 0 the window on the X display DISPLAY was destroyed"
    "client-killed kill-client 0 the connection to the X display DISPLAY broke"
    "unsaved end-server 4 the connection to the X display DISPLAY broke"
)

declare -A hidden
for row in "${cases[@]}"; do
    read -r name _ <<<"$row"
    install_app "$name"
    no_board_in "$name"
    start_xserver "$name"
done
for row in "${cases[@]}"; do
    read -r name _ <<<"$row"
    run_app "$name"
done

for row in "${cases[@]}"; do
    read -r name how code reason <<<"$row"
    within 60 board_read "$name" || fail "$name: the game did not start: $(cat "$name.log")"
    gone "${pids[$name]}" && fail "$name: the program ended by itself: $(cat "$name.log")"
    within 30 find_window "$name" || fail "$name: the program's window was not found"
    # Once the game has read its board, a folder in the board's place.
    if [[ $code == 4 ]]; then
        unwritable_board "$name"
    fi
    case "$how" in
        end-server) kill -TERM "${xservers[$name]}" ;;
        destroy-window) DISPLAY=":${display[$name]}" xdotool windowclose "$window" ;;
        kill-client) DISPLAY=":${display[$name]}" xdotool windowkill "$window" ;;
        hide-window)
            DISPLAY=":${display[$name]}" xdotool windowunmap "$window"
            hidden[$name]=$window
            ;;
    esac
done

# The unmapping is no loss: in those seconds the game would have ended, had it
# taken it for one. Hidden, the window has lost the focus and the game draws
# nothing, so no refused drawing tells it of the window's destruction: only
# the window's raw X events do.
if ((${#hidden[@]})); then
    sleep 5
    for name in "${!hidden[@]}"; do
        gone "${pids[$name]}" && fail "$name: the program ended when its window was hidden: $(cat "$name.log")"
        grep -qF 'the display went away' "$name.log" &&
            fail "$name: the hidden window was told as a loss: $(cat "$name.log")"
        DISPLAY=":${display[$name]}" xdotool windowclose "${hidden[$name]}"
    done
fi

for row in "${cases[@]}"; do
    read -r name how code reason <<<"$row"
    within 60 gone "${pids[$name]}" || fail "$name: the game went on after the display went away: $(cat "$name.log")"
    wait_app "$name"
    log="$(cat "$name.log")"
    [[ $status == "$code" ]] || fail "$name: the program ended with $status: $log"
    told="orvel-$name: the display went away: ${reason/DISPLAY/:${display[$name]}}"
    grep -qF -- "$told" "$name.log" || fail "$name: stderr does not say '$told': $log"
    if [[ $code == 0 ]]; then
        saved_board "$name" || fail "$name: the board saved is $(cat "$(board_file "$name")")"
    else
        grep -q '^cannot save .*/velmar1.txt: ' "$name.log" ||
            fail "$name: the unsaved board was not told: $log"
    fi
done
