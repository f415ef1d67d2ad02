#!/usr/bin/env bash
# The window when its X server goes at an awkward moment, each case on an X
# server of its own, side by side:
# - at a logout, which ends the desktop's programs (SIGTERM) and the X server
#   at about the same moment: the server goes a few milliseconds after the game
#   began its own end. The game ends within its time limit with its board
#   saved and 0 (4 when the board could not be written), and says the display
#   went away only as the line that does; no process is left holding the
#   single instance;
# - during the start-up, at spread moments from the program's start: the
#   program ends as a game that did not start (3, with a line that the display
#   went away during start-up or that no window can be opened), or, once its
#   window is watched, as a close (0, with its line): never with another code,
#   a crash or a hang;
# - while the box that says the media file is missing is shown: 3 and the
#   start-up line.
source "$(dirname "$0")/xvfb-lib.sh"

# name, milliseconds from the game's SIGTERM to the server's end, the
# signal that ends the server, the exit code
logouts=(
    "logout-0 0 TERM 0" "logout-1 1 KILL 0" "logout-2 2 TERM 0" "logout-4 4 KILL 0"
    "logout-7 7 TERM 0" "logout-11 11 KILL 0" "logout-16 16 TERM 0" "logout-25 25 KILL 0"
    "logout-unsaved 3 TERM 4"
)
# name, milliseconds from the program's start to the server's end
startups=("start-100 100" "start-250 250" "start-400 400" "start-600 600" "start-850 850"
          "start-1200 1200")

for row in "${logouts[@]}" "${startups[@]}"; do
    read -r name _ <<<"$row"
    install_app "$name"
    no_board_in "$name"
    start_xserver "$name"
done
# Three of these: the box is shown from a process of SDL's own, forked from
# the program's while its sound thread runs, and what that process may hold
# depends on the moment.
boxes=(media-box-1 media-box-2 media-box-3)
for name in "${boxes[@]}"; do
    install_app "$name" bare
    start_xserver "$name"
done

# milliseconds N: N ms as sleep takes them.
milliseconds() {
    printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000))
}

for row in "${startups[@]}"; do
    read -r name delay <<<"$row"
    run_app "$name"
    (sleep "$(milliseconds "$delay")" && kill -TERM "${xservers[$name]}") &
done
for row in "${logouts[@]}"; do
    read -r name _ <<<"$row"
    run_app "$name"
done
for name in "${boxes[@]}"; do
    run_app "$name"
done

for row in "${logouts[@]}"; do
    read -r name _ _ code <<<"$row"
    within 60 board_read "$name" || fail "$name: the game did not start: $(cat "$name.log")"
    gone "${pids[$name]}" && fail "$name: the program ended by itself: $(cat "$name.log")"
    # Once the game has read its board, a folder in the board's place.
    if [[ $code == 4 ]]; then
        unwritable_board "$name"
    fi
done
for row in "${logouts[@]}"; do
    read -r name delay signal _ <<<"$row"
    kill -TERM "${pids[$name]}"
    sleep "$(milliseconds "$delay")"
    kill -"$signal" "${xservers[$name]}"
done

# The box's window, found by its caption among the server's windows.
box_shown() {
    DISPLAY=":${display[$1]}" xwininfo -root -children | grep -qF '"Missing Mediafile"'
}
for name in "${boxes[@]}"; do
    within 60 box_shown "$name" || fail "$name: no box said the media file is missing: $(cat "$name.log")"
    kill -TERM "${xservers[$name]}"
done

# What the lines on stderr may say, DISPLAY standing for the display's name.
board_line="cannot read a board in "
lost_line="orvel-NAME: the display went away: the connection to the X display DISPLAY broke; the game ended as when its window is closed"
startup_line="orvel-NAME: the display went away during start-up: the connection to the X display DISPLAY broke; the game did not start"
# (a server gone before the program reached it)
no_window_line="orvel-NAME: no window can be opened here: "

# line_for NAME TEMPLATE: the template with the case's names in it.
line_for() {
    local line="${2//NAME/$1}"
    echo "${line//DISPLAY/:${display[$1]}}"
}

# only_lines NAME PREFIX...: each line of the case's log starts with one of
# the prefixes.
only_lines() {
    local name="$1" line prefix
    shift
    while IFS= read -r line; do
        for prefix in "$@"; do [[ $line == "$prefix"* ]] && continue 2; done
        fail "$name: stderr says '$line': $(cat "$name.log")"
    done <"$name.log"
}

for row in "${logouts[@]}"; do
    read -r name _ _ code <<<"$row"
    wait_app "$name"
    [[ $status == "$code" ]] || fail "$name: the program ended with $status: $(cat "$name.log")"
    if [[ $code == 0 ]]; then
        saved_board "$name" || fail "$name: the board saved is $(cat "$(board_file "$name")")"
        only_lines "$name" "$board_line" "$(line_for "$name" "$lost_line")"
    else
        grep -q '^cannot save .*/velmar1.txt: ' "$name.log" ||
            fail "$name: the unsaved board was not told: $(cat "$name.log")"
        rmdir "$(board_file "$name")"
    fi
    instance_free "$name"
done

for row in "${startups[@]}"; do
    read -r name _ <<<"$row"
    wait_app "$name"
    case $status in
        3)
            only_lines "$name" "$(line_for "$name" "$startup_line")" \
                "$(line_for "$name" "$no_window_line")"
            [[ -s $name.log ]] || fail "$name: the program ended with 3 and said nothing"
            ;;
        0)
            # The window was watched: the game ended as a close.
            only_lines "$name" "$board_line" "$(line_for "$name" "$lost_line")"
            grep -qxF "$(line_for "$name" "$lost_line")" "$name.log" ||
                fail "$name: the program ended with 0 and did not say why: $(cat "$name.log")"
            ;;
        *) fail "$name: the program ended with $status: $(cat "$name.log")" ;;
    esac
    # A game that started saved its board; one that did not left it as it was.
    if board_read "$name"; then
        saved_board "$name" || fail "$name: the board saved is $(cat "$(board_file "$name")")"
    else
        [[ "$(cat "$(board_file "$name")")" == "$no_board" ]] ||
            fail "$name: a game that did not start wrote its board: $(cat "$(board_file "$name")")"
    fi
    instance_free "$name"
done

for name in "${boxes[@]}"; do
    wait_app "$name"
    [[ $status == 3 ]] || fail "$name: the program ended with $status: $(cat "$name.log")"
    grep -qxF "$(line_for "$name" "$startup_line")" "$name.log" ||
        fail "$name: stderr does not say the display went away during start-up: $(cat "$name.log")"
done
