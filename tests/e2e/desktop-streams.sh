#!/usr/bin/env bash
# The window started with standard streams closed, as some launchers start
# desktop programs, each case on an X server of its own, side by side. No file
# or connection the program opens takes a closed stream's number, so its lines
# for stderr land nowhere else: not in the single-instance lock (stderr
# closed) and not in the X connection (all three closed), which they would
# break, the window frozen and its board lost. And a line written after the
# display went away ends nothing. Also: a screen of 8 bits per pixel is
# refused with a box that says so and a line on stderr naming the depth, and
# one of 16, the fewest the game draws in, plays as one of 24.
source "$(dirname "$0")/xvfb-lib.sh"

# name, the program's redirections, how the game ends
cases=(
    "no-stderr 2>&- >no-stderr.log terminate"
    "no-streams <&- >&- 2>&- terminate"
    "no-streams-lost <&- >&- 2>&- end-server"
    "depth16 >depth16.log 2>&1 terminate"
)
# The X server's bits per pixel, where not 24.
declare -A depth=([depth16]=16)

# A board read only in part: the game says so on stderr when it reads it.
in_part='[1, [[#score: 5, #name: "A"]]]'

for row in "${cases[@]}"; do
    read -r name _ <<<"$row"
    install_app "$name"
    echo "$in_part" >"$(board_file "$name")"
    start_xserver "$name" "${depth[$name]:-24}"
done
install_app shallow
start_xserver shallow 8

for row in "${cases[@]}"; do
    read -r name redirections <<<"$row"
    # shellcheck disable=SC2086
    run_app "$name" ${redirections% *}
done
run_app shallow

# The window shows a picture: the game drew its first frame, so it has read
# its board (just before that frame), and a close saves it. Until then the
# window is black.
drawn() {
    [[ "$(DISPLAY=":${display[$1]}" import -window "$window" -format '%[fx:maxima]' info: 2>/dev/null)" != 0 ]]
}

for row in "${cases[@]}"; do
    read -r name _ <<<"$row"
    within 60 find_window "$name" ||
        fail "$name: the program's window was not found: $(cat "$name.log" 2>/dev/null)"
    within 60 drawn "$name" || fail "$name: the window shows nothing"
done
for row in "${cases[@]}"; do
    read -r name _ <<<"$row"
    case "${row##* }" in
        terminate) kill -TERM "${pids[$name]}" ;;
        end-server) kill -TERM "${xservers[$name]}" ;;
    esac
done

# The screen has no window but the box's: the program made none of its own.
box_shown() {
    [[ "$(DISPLAY=":${display[shallow]}" xwininfo -root -children)" =~ \ 1\ child: ]]
}
within 60 box_shown || fail "shallow: no box was shown: $(cat shallow.log)"
kill -TERM "${xservers[shallow]}"

# The board the game saves from the one read in part.
saved_in_part() {
    grep -q '^\[1, \[\[#score: 5, #name: "A"\], \[#score: ' "$(board_file "$1")"
}

for row in "${cases[@]}"; do
    read -r name _ <<<"$row"
    wait_app "$name"
    [[ $status == 0 ]] || fail "$name: the program ended with $status: $(cat "$name.log" 2>/dev/null)"
    saved_in_part "$name" || fail "$name: the board saved is $(cat "$(board_file "$name")")"
    instance_free "$name"
done
lock="runtime/OrvelPlayerWinClass-orvel-no-stderr.lock"
[[ -f $lock && ! -s $lock ]] || fail "the lock holds what was meant for stderr: $(cat "$lock")"
[[ ! -s no-stderr.log ]] || fail "stdout got what was meant for stderr: $(cat no-stderr.log)"

wait_app shallow
[[ $status == 3 ]] || fail "shallow: the program ended with $status: $(cat shallow.log)"
told="orvel-shallow: no window can be opened here: the desktop's screen has 8 bits per pixel, and the game needs 16 or more"
grep -qxF "$told" shallow.log || fail "shallow: stderr does not say '$told': $(cat shallow.log)"
