# Shared steps of the tests of the window on real X servers (Xvfb), one
# server a case: the program in a folder of its own under a name of its own
# (the single-instance lock is named after the program), servers and programs
# started side by side, each in started (see finish in e2e-lib.sh), so that
# every process the test started ends with it.
source "$(dirname "${BASH_SOURCE[0]}")/e2e-lib.sh"

media="$2"
# The tests' own window manager (TestWindowManager.cpp), for the scripts
# given one.
window_manager="${3:-}"
mkdir runtime
chmod 700 runtime
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/runtime"

declare -A xservers display pids managers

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
# takes clients, in the background; its stdout and stderr go to NAME.log
# unless redirected. pids[NAME] is the program's own process, no wrapper's,
# so that a signal sent there reaches the program and leaves it the time the
# test means (wait_app bounds its end).
run_app() {
    local name="$1"
    shift
    await_xserver "$name"
    if (($# == 0)); then set -- ">$name.log" "2>&1"; fi
    eval "DISPLAY=:${display[$name]} $name/orvel-$name $* &"
    pids[$name]=$!
    started+=($!)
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

# wait_app NAME: the program's exit code, in status, once it ends; a program
# that does not end in its time (see await) fails the test.
wait_app() {
    await "${pids[$1]}" "$1: the program"
}

# instance_free NAME: no process holds the program's single instance: a start
# without a desktop says it cannot open a window (3), where one that finds the
# instance held leaves the window to it (0).
instance_free() {
    local code=0
    env -u DISPLAY -u WAYLAND_DISPLAY "$1/orvel-$1" >"$1.again.log" 2>&1 || code=$?
    [[ $code == 3 ]] || fail "$1: a later start ended with $code, as when the instance is held: $(cat "$1.again.log")"
}

# start_window_manager NAME MODE...: the tests' own window manager in that
# mode on the case's server, once that takes clients, in the background; it
# writes what it does to NAME/manager.log, and managers[NAME] is its process.
start_window_manager() {
    local name="$1"
    shift
    await_xserver "$name"
    DISPLAY=":${display[$name]}" "$window_manager" "$@" >"$name/manager.log" 2>&1 &
    managers[$name]=$!
    started+=($!)
}

# manager_said NAME LINE [TIMES]: the case's window manager has said that
# line, so many times (once unless TIMES); "ready" once the screen's map
# requests are its own.
manager_said() {
    (($(grep -cx "$2" "$1/manager.log" 2>/dev/null) >= ${3:-1}))
}
