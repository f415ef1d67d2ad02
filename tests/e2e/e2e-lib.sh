# Shared steps of the end-to-end tests: a scratch folder, failures that say
# what went wrong, waits bounded for the build and the machine's load, the
# test's background processes ended with it, and headless runs of the
# program.
set -euo pipefail

orvel="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
# Under the leak checker: D-Bus, which SDL's X11 video starts, keeps an
# allocation of its own to the process's end, however the window closes or
# fails to open. The checker keeps quiet about that: its words on stderr are
# not the program's.
echo 'leak:libdbus-1.so' >leaks.supp
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/leaks.supp:print_suppressions=0"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# slowdown_percent BUILD LOAD CORES: how much longer than the optimised build
# on an idle machine a step may take here, in percent: the build's own
# slowdown (BUILD) times the load per core (LOAD, the run queue, over the
# CORES this test may run on), counted from 1 and at most 3, so that a hang
# still fails in a bounded time.
slowdown_percent() {
    awk -v build="$1" -v load="$2" -v cores="$3" 'BEGIN {
        busy = load / cores
        if (busy < 1) busy = 1
        if (busy > 3) busy = 3
        printf "%d\n", build * busy * 100 + 0.5
    }'
}

# The build's slowdown comes from CMake (ORVEL_E2E_SLOWDOWN: the sanitizer
# build is several times slower), the load from the one-minute average when
# the test starts.
slowdown=$(slowdown_percent "${ORVEL_E2E_SLOWDOWN:-1}" "$(cut -d' ' -f1 /proc/loadavg)" "$(nproc)")

# scaled SECONDS: a bound of SECONDS on an idle machine for the optimised
# build, in whole seconds for this build on this machine.
scaled() {
    echo $((($1 * slowdown + 99) / 100))
}

# within SECONDS COMMAND...: polls the command until it succeeds, for at most
# SECONDS scaled (see scaled): the time an idle machine needs with room to
# spare, so that a loaded machine or a sanitizer build passes where a hang
# still fails.
within() {
    local deadline=$((SECONDS + $(scaled "$1")))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# running PID: the process is a child of this shell and has not ended. Bash
# reaps an ended child at once, waited for or not, and its number may then
# be another process's: only its parent tells them apart.
running() {
    local stat state parent
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    read -r state parent _ <<<"${stat##*) }"
    [[ $parent == "$$" && $state != Z ]]
}

gone() {
    ! running "$1"
}

# Every process the test starts in the background is in started, and ends
# with the test, whatever became of it: finish signals those still its own
# (see running) and not yet waited for.
started=()
declare -A waited
finish() {
    local pid own=()
    for pid in "${started[@]}"; do
        [[ -z ${waited[$pid]:-} ]] && running "$pid" && own+=("$pid")
    done
    if ((${#own[@]})); then
        kill -TERM "${own[@]}" 2>/dev/null || true
        within 10 none_running "${own[@]}" || for pid in "${own[@]}"; do
            running "$pid" || continue
            # Its own children first, such as SDL's message-box process.
            pkill -KILL -P "$pid" 2>/dev/null || true
            kill -KILL "$pid" 2>/dev/null || true
        done
    fi
    rm -rf "$work"
}

none_running() {
    local pid
    for pid in "$@"; do
        running "$pid" && return 1
    done
    return 0
}
trap finish EXIT

# await PID WHAT: waits for a process the test started to end, for at most
# 60 seconds scaled, its exit code in status; one that does not end fails the
# test, WHAT saying which it is.
await() {
    within 60 gone "$1" || fail "$2 did not end"
    status=0
    wait "$1" || status=$?
    waited[$1]=1
}

# run_headless SCRIPT BOARD_DIR TRACE [more options]: a headless run with its trace.
run_headless() {
    local script="$1" board="$2" trace="$3"
    shift 3
    mkdir -p "$board"
    "$orvel" --headless --script "$script" --trace --board-dir "$board" "$@" >"$trace" ||
        fail "$script: the run ended with $?"
}

# expect_line FILE LINE: the file holds that whole line.
expect_line() {
    grep -qxF -- "$2" "$1" || fail "$1 has no line '$2'"
}

# The labels a trace passed through, each once in a row, on one line.
labels_of() {
    sed -n 's/^t=[0-9]* frame=[0-9]* label=//p' "$1" | uniq | tr '\n' ' '
}

# The saved board's sound setting and board, as the movie writes them.
board_file() {
    echo "$1/velmar1.txt"
}

# install_app NAME [bare]: the program of the window's tests in a folder of
# its own, under a name of its own (the single-instance lock is named after
# the program), with its media file ($media) beside it unless bare.
install_app() {
    mkdir "$1"
    cp "$orvel" "$1/orvel-$1"
    [[ ${2:-} == bare ]] || cp "$media" "$1/"
}

# A board file that holds no board: the game says so on stderr when it reads
# it (see board_read), and saves the default board over it.
no_board='[1, 0]'

# no_board_in NAME: such a board file beside the program in the folder NAME.
no_board_in() {
    echo "$no_board" >"$(board_file "$1")"
}

# board_read NAME: the game has read its board: it is past its first frame
# (startMovie reads the board just before the first frame is drawn), so a
# close saves it. The board file holds no board, which the game says on
# stderr, in NAME.log.
board_read() {
    grep -q 'cannot read a board in' "$1.log"
}

# unwritable_board NAME: a folder in the place of the board in the folder
# NAME, so that the save at the game's end fails.
unwritable_board() {
    rm -f "$(board_file "$1")"
    mkdir "$(board_file "$1")"
}
