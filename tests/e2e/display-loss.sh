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
source "$(dirname "$0")/e2e-lib.sh"

media="$2"
mkdir runtime
chmod 700 runtime
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/runtime"
# SDL's own software renderer draws the window. The GL one would run on Mesa's
# software rasteriser here (Xvfb has no other), which crashes when its own X
# call is the one to find the display gone, a frame being drawn at that very
# moment: no check before the frame rules that out, and the test would fail
# now and then on a loaded machine. The program's part is the same either way.
export SDL_RENDER_DRIVER=software
# Under the leak checker: D-Bus, which SDL's X11 video starts, keeps an
# allocation of its own to the process's end, however the window closes.
echo 'leak:libdbus-1.so' >leaks.supp
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/leaks.supp"

# name, how the display goes away, the exit code, and what the stderr line
# says became of the display (DISPLAY stands for its name)
cases=(
    "server-ended end-server 0 the connection to the X display DISPLAY broke"
    "window-destroyed destroy-window 0 the window on the X display DISPLAY was destroyed"
    "window-hidden hide-window 0 the window on the X display DISPLAY was destroyed"
    "client-killed kill-client 0 the connection to the X display DISPLAY broke"
    "unsaved end-server 4 the connection to the X display DISPLAY broke"
)

# within SECONDS COMMAND...: polls the command until it succeeds, for at most
# that long (a loaded machine, a sanitizer build).
within() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

gone() {
    ! kill -0 "$1" 2>/dev/null
}

# Every process the test started ends with it, whatever became of the test.
started=()
finish() {
    local pid
    for pid in "${started[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    for pid in "${started[@]}"; do within 10 gone "$pid" || kill -KILL "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap finish EXIT

# The X server writes its display number, once it takes clients.
display_ready() {
    [[ "$(cat "$1/display")" =~ ^[0-9]+$ ]]
}

# The game has read its board: it is past its first frame (startMovie reads
# the board just before the first frame is drawn), so a close saves it.
board_read() {
    grep -q 'cannot read a board in' "$1.log"
}

# The program's window, found by its title: the program's name.
find_window() {
    window=$(DISPLAY=":${display[$1]}" xdotool search --onlyvisible --name "^orvel-$1\$" |
        head -1) || true
    [[ -n "$window" ]]
}

declare -A xservers display pids hidden
for row in "${cases[@]}"; do
    read -r name how code reason <<<"$row"
    mkdir "$name"
    cp "$orvel" "$name/orvel-$name"
    cp "$media" "$name/"
    # A board file that holds no board: the game says so on stderr when it
    # reads it, and saves the default board over it.
    echo '[1, 0]' >"$(board_file "$name")"
    Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 3>"$name/display" >"$name/xvfb.log" 2>&1 &
    xservers[$name]=$!
    started+=($!)
done
for row in "${cases[@]}"; do
    read -r name how code reason <<<"$row"
    within 30 display_ready "$name" || fail "$name: the X server did not start: $(cat "$name/xvfb.log")"
    display[$name]=$(cat "$name/display")
    # The program's own time limit: a program that hangs fails the test.
    DISPLAY=":${display[$name]}" timeout -k 10 200 "$name/orvel-$name" >"$name.log" 2>&1 &
    pids[$name]=$!
    started+=($!)
done

for row in "${cases[@]}"; do
    read -r name how code reason <<<"$row"
    within 150 board_read "$name" || fail "$name: the game did not start: $(cat "$name.log")"
    gone "${pids[$name]}" && fail "$name: the program ended by itself: $(cat "$name.log")"
    within 30 find_window "$name" || fail "$name: the program's window was not found"
    # Once the game has read its board, a folder in the board's place.
    if [[ $code == 4 ]]; then
        rm "$(board_file "$name")"
        mkdir "$(board_file "$name")"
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
    within 100 gone "${pids[$name]}" || fail "$name: the game went on after the display went away: $(cat "$name.log")"
    status=0
    wait "${pids[$name]}" || status=$?
    log="$(cat "$name.log")"
    [[ $status == "$code" ]] || fail "$name: the program ended with $status: $log"
    told="orvel-$name: the display went away: ${reason/DISPLAY/:${display[$name]}}"
    grep -qF -- "$told" "$name.log" || fail "$name: stderr does not say '$told': $log"
    board="$(board_file "$name")"
    if [[ $code == 0 ]]; then
        grep -q '^\[1, \[\[#score: 8700, #name: "VELMAR"\]' "$board" ||
            fail "$name: the board saved is $(cat "$board" 2>/dev/null)"
    else
        grep -q '^cannot save .*/velmar1.txt: ' "$name.log" ||
            fail "$name: the unsaved board was not told: $log"
    fi
done
