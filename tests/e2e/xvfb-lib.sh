# Shared steps of the tests of the window on real X servers (Xvfb), one
# server a case: the program in a folder of its own under a name of its own
# (the single-instance lock is named after the program), servers and programs
# started side by side, and every process the test started ended with it.
source "$(dirname "${BASH_SOURCE[0]}")/e2e-lib.sh"

media="$2"
mkdir runtime
chmod 700 runtime
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/runtime"
# Under the leak checker: D-Bus, which SDL's X11 video starts, keeps an
# allocation of its own to the process's end, however the window closes. The
# checker keeps quiet about that: its words on stderr are not the program's.
echo 'leak:libdbus-1.so' >leaks.supp
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/leaks.supp:print_suppressions=0"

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

# Every process the test started ends with it, whatever became of the test:
# a program that hangs too, not only the time limit it runs under.
started=()
finish() {
    local pid
    for pid in "${started[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    for pid in "${started[@]}"; do
        within 10 gone "$pid" && continue
        pkill -KILL -P "$pid" 2>/dev/null || true
        kill -KILL "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap finish EXIT

declare -A xservers display pids

# start_xserver NAME [DEPTH]: an X server of its own for the case, 24 bits
# per pixel unless DEPTH. It writes its display number once it takes clients.
start_xserver() {
    Xvfb -displayfd 3 -nolisten tcp -screen 0 "640x480x${2:-24}" 3>"$1/display" >"$1/xvfb.log" 2>&1 &
    xservers[$1]=$!
    started+=($!)
}

display_ready() {
    [[ "$(cat "$1/display")" =~ ^[0-9]+$ ]]
}

# await_xserver NAME: the case's server takes clients; display[NAME] is its number.
await_xserver() {
    within 30 display_ready "$1" || fail "$1: the X server did not start: $(cat "$1/xvfb.log")"
    display[$1]=$(cat "$1/display")
}

# run_app NAME [REDIRECTION...]: the case's program on its server, once that
# takes clients, in the background, under a time limit of its own (a program
# that hangs fails the test); its stdout and stderr go to NAME.log unless
# redirected.
run_app() {
    local name="$1"
    shift
    await_xserver "$name"
    if (($# == 0)); then set -- ">$name.log" "2>&1"; fi
    eval "DISPLAY=:${display[$name]} timeout -k 10 200 $name/orvel-$name $* &"
    pids[$name]=$!
    started+=($!)
}

# The game has read its board: it is past its first frame (startMovie reads
# the board just before the first frame is drawn), so a close saves it. The
# board file holds no board, which the game says on stderr.
board_read() {
    grep -q 'cannot read a board in' "$1.log"
}

# find_window NAME: the program's window, found by its title (the program's
# name), in window.
find_window() {
    window=$(DISPLAY=":${display[$1]}" xdotool search --onlyvisible --name "^orvel-$1\$" |
        head -1) || true
    [[ -n "$window" ]]
}

# saved_board NAME: the game saved its default board beside the program.
saved_board() {
    grep -q '^\[1, \[\[#score: 8700, #name: "VELMAR"\]' "$(board_file "$1")"
}

# wait_app NAME: the program's exit code, in status.
wait_app() {
    status=0
    wait "${pids[$1]}" || status=$?
}

# instance_free NAME: no process holds the program's single instance: a start
# without a desktop says it cannot open a window (3), where one that finds the
# instance held leaves the window to it (0).
instance_free() {
    local code=0
    env -u DISPLAY -u WAYLAND_DISPLAY "$1/orvel-$1" >"$1.again.log" 2>&1 || code=$?
    [[ $code == 3 ]] || fail "$1: a later start ended with $code, as when the instance is held: $(cat "$1.again.log")"
}
