#!/usr/bin/env bash
# The window on an X server whose window manager takes the window's map
# request and never answers it, as one starting at the same moment as the
# game may: the window stays unmapped, and the game must go on all the same.
# Each case has an X server of its own, all side by side:
# - each shutdown signal (SIGTERM, SIGINT, SIGHUP) ends the game unseen as
#   it ends it seen: promptly, with the board saved and 0;
# - a later start, while the window manager still holds the request, leaves
#   the window to the running game and ends with 0, and the game still ends
#   on SIGTERM;
# - a later start once that window manager has gone shows the window (its
#   request to come forward maps it) with the keyboard's focus, which then
#   ends on SIGTERM;
# - and, to tell the window manager's part, without one: the window shows at
#   once, with the keyboard's focus.
source "$(dirname "$0")/xvfb-lib.sh"

# Without job control a shell starts its background jobs with SIGINT
# ignored, and the program keeps a signal it was started ignoring.
set -m

# name, the signal that ends the game, what comes before it: nothing, a
# later start while the window manager holds the request, a later start once
# it has gone, or no window manager at all
cases=(
    "term TERM none"
    "int INT none"
    "hup HUP none"
    "raised-stuck TERM raise"
    "raised-freed TERM free-and-raise"
    "no-manager TERM no-manager"
)

for row in "${cases[@]}"; do
    read -r name _ <<<"$row"
    install_app "$name"
    no_board_in "$name"
    start_xserver "$name"
done

for row in "${cases[@]}"; do
    read -r name _ before <<<"$row"
    [[ $before == no-manager ]] && continue
    start_window_manager "$name" stuck
done
for row in "${cases[@]}"; do
    read -r name _ before <<<"$row"
    if [[ $before != no-manager ]]; then
        within 30 manager_said "$name" ready ||
            fail "$name: the window manager did not start: $(cat "$name/manager.log")"
    fi
    run_app "$name"
done

# map_state NAME: the program's window's map state, as xwininfo says it.
map_state() {
    DISPLAY=":${display[$1]}" xwininfo -name "orvel-$1" 2>/dev/null |
        sed -n 's/^ *Map State: //p'
}

# focused NAME: the program's window is shown and has the keyboard's focus.
focused() {
    find_window "$1" && [[ "$(DISPLAY=":${display[$1]}" xdotool getwindowfocus)" == "$window" ]]
}

for row in "${cases[@]}"; do
    read -r name _ before <<<"$row"
    within 60 board_read "$name" || fail "$name: the game did not start: $(cat "$name.log")"
    if [[ $before == no-manager ]]; then
        within 30 focused "$name" || fail "$name: the window did not show with the focus"
        continue
    fi
    within 30 manager_said "$name" "map request" || fail "$name: the window was never asked to show"
    [[ "$(map_state "$name")" == IsUnMapped ]] ||
        fail "$name: the window's map state is '$(map_state "$name")', not unmapped"
done

# later_start NAME: a second start of the program, which finds the game's
# single instance held and asks it to come forward.
later_start() {
    local code=0
    DISPLAY=":${display[$1]}" timeout "$(scaled 30)" "$1/orvel-$1" >"$1.again.log" 2>&1 || code=$?
    [[ $code == 0 ]] || fail "$1: a later start ended with $code: $(cat "$1.again.log")"
}

for row in "${cases[@]}"; do
    read -r name _ before <<<"$row"
    case "$before" in
        raise) later_start "$name" ;;
        free-and-raise)
            kill -TERM "${managers[$name]}"
            await "${managers[$name]}" "$name: the window manager"
            later_start "$name"
            within 30 focused "$name" ||
                fail "$name: the window did not show with the focus: its map state is '$(map_state "$name")'"
            ;;
    esac
done

for row in "${cases[@]}"; do
    read -r name signal before <<<"$row"
    gone "${pids[$name]}" && fail "$name: the program ended by itself: $(cat "$name.log")"
    [[ $before == *-raise || $before == no-manager ]] || [[ "$(map_state "$name")" == IsUnMapped ]] ||
        fail "$name: the window showed, its map request unanswered"
    kill -"$signal" "${pids[$name]}"
done
for row in "${cases[@]}"; do
    read -r name signal _ <<<"$row"
    wait_app "$name"
    [[ $status == 0 ]] || fail "$name: the program ended with $status: $(cat "$name.log")"
    saved_board "$name" || fail "$name: the board saved is $(cat "$(board_file "$name")")"
done
