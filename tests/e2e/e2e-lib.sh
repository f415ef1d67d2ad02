# Shared steps of the end-to-end tests: a scratch folder, failures that say
# what went wrong, and headless runs of the program.
set -euo pipefail

orvel="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
    echo "FAIL: $*" >&2
    exit 1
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

# unwritable_board NAME: a folder in the place of the board in the folder
# NAME, so that the save at the game's end fails.
unwritable_board() {
    rm -f "$(board_file "$1")"
    mkdir "$(board_file "$1")"
}
