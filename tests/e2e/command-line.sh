#!/usr/bin/env bash
# The command line before anything plays: --help alone prints both forms and
# exits 0 (1 when they cannot be written), anything else (--help among other
# arguments too) is refused with the usage and exit 2 before a window opens, a
# pipe whose reader has gone changing neither code, and without a desktop the
# program says that no window can be opened here and exits 3 (a game that did
# not start), writing nothing beside it, the text from outside that its line
# quotes escaped.
source "$(dirname "$0")/e2e-lib.sh"

media="$2"
mkdir app runtime
chmod 700 runtime
cp "$orvel" app/orvel-e2e
cp "$media" app/
export XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=dummy

usage_forms() {
    grep -qxF 'usage: orvel' "$1" &&
        grep -qxF '       orvel --headless --script FILE [--trace] [--board-dir DIR] [--seed N]' "$1"
}

status=0
app/orvel-e2e --help >help.out 2>help.err || status=$?
[[ $status == 0 ]] || fail "--help ended with $status"
usage_forms help.out || fail "--help printed $(cat help.out)"
[[ ! -s help.err ]] || fail "--help said on stderr $(cat help.err)"
# A pipe whose reader has gone, as in `orvel --help | true`, on descriptor 4
# without a race: a FIFO opened for reading and writing at once (which waits
# for nobody), a write end beside it, then the reading end closed.
mkfifo gone.fifo
exec 3<>gone.fifo 4>gone.fifo 3<&-

# A usage that reaches nobody is no help given: no stdout, a full device, a
# pipe nobody reads.
for output in closed full gone; do
    status=0
    case $output in
        closed) app/orvel-e2e --help >&- 2>help.err || status=$? ;;
        full) app/orvel-e2e --help >/dev/full 2>help.err || status=$? ;;
        gone) app/orvel-e2e --help >&4 2>help.err || status=$? ;;
    esac
    [[ $status == 1 ]] || fail "--help with stdout $output ended with $status"
    grep -qxF 'cannot write the usage' help.err ||
        fail "--help with stdout $output said $(cat help.err)"
done

# Under the dummy drivers a window would open and the game play on: the
# refusal must come first.
for arguments in --no-such-option "--headless --script x.txt --bogus" "--script x.txt" \
    "--help --no-such-option" "--help --headless --script x.txt"; do
    status=0
    # shellcheck disable=SC2086
    SDL_VIDEODRIVER=dummy timeout "$(scaled 20)" app/orvel-e2e $arguments >bad.out 2>bad.err || status=$?
    [[ $status == 2 ]] || fail "'$arguments' ended with $status"
    usage_forms bad.err || fail "'$arguments' said $(cat bad.err)"
    [[ ! -s bad.out ]] || fail "'$arguments' printed $(cat bad.out)"
    # Refused all the same when the refusal reaches nobody.
    status=0
    # shellcheck disable=SC2086
    SDL_VIDEODRIVER=dummy timeout "$(scaled 20)" app/orvel-e2e $arguments >bad.out 2>&4 || status=$?
    [[ $status == 2 ]] || fail "'$arguments' with stderr a pipe nobody reads ended with $status"
done
# Help that reaches nobody, and nobody to tell.
status=0
app/orvel-e2e --help >&4 2>&4 || status=$?
[[ $status == 1 ]] || fail "--help with stdout and stderr a pipe nobody reads ended with $status"

# No desktop at all: no display named, no Wayland socket in the runtime
# folder, and no driver asked for.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout "$(scaled 20)" app/orvel-e2e \
    >nodesktop.out 2>nodesktop.err || status=$?
[[ $status == 3 ]] || fail "without a desktop the program ended with $status: $(cat nodesktop.err)"
grep -q '^orvel-e2e: no window can be opened here: there is no desktop' nodesktop.err ||
    fail "without a desktop the program said $(cat nodesktop.err)"
[[ "$(ls app)" == "$(printf 'MyMovie.orv\norvel-e2e')" ]] ||
    fail "without a desktop the program wrote $(ls app)"

# Text from outside that the no-window line quotes: the program's name, which
# begins the line, the desktop's variables, and SDL's message, which quotes
# the driver asked for. Each reaches the terminal as printable ASCII, its
# first 80 characters: no terminal control and no forged line.
reason="$(sed -n 's/^orvel-e2e: no window can be opened here: //p' nodesktop.err)"
# What follows the desktop in that line: SDL's unseen driver, as SDL has it here.
unseen="${reason#*)}"
long=":619$(printf 'x%.0s' {1..96})"
# the text, and the line's quote of it
texts=(
    $':619\e[31m' ':619\x1B[31m'
    $':619\a' ':619\x07'
    $':619\xC2\x9B[31m' ':619\xC2\x9B[31m'
    $':619\x9B[31m' ':619\x9B[31m'
    $':619\nforged' ':619\nforged'
    $':619\xFF\xC3(' ':619\xFF\xC3('
    "$long" ":619$(printf 'x%.0s' {1..76})..."
)

# quoting_line WHERE QUOTE: the line that quotes a text given as WHERE says.
quoting_line() {
    local quote="$2"
    case $1 in
        name) echo "$quote: no window can be opened here: $reason" ;;
        SDL_VIDEODRIVER)
            # The driver comes first in SDL's message: cut, the rest is gone.
            [[ $quote == *... ]] || quote+=" not available"
            echo "orvel-e2e: no window can be opened here: SDL could not start its video: $quote"
            ;;
        *) echo "orvel-e2e: no window can be opened here: no desktop answered ($1=$quote)$unseen" ;;
    esac
}

for where in name DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER; do
    for ((i = 0; i < ${#texts[@]}; i += 2)); do
        text="${texts[i]}"
        # Wayland's library itself says on stderr that a socket name this
        # long does not fit, before SDL goes on.
        [[ $where == WAYLAND_DISPLAY && $text == "$long" ]] && continue
        status=0
        (
            unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
            name="orvel-e2e"
            if [[ $where == name ]]; then name="$text"; else export "$where=$text"; fi
            # shellcheck disable=SC2016
            exec timeout "$(scaled 20)" bash -c 'exec -a "$0" app/orvel-e2e' "$name"
        ) >quoting.out 2>quoting.err || status=$?
        [[ $status == 3 ]] || fail "$where ${texts[i + 1]}: the program ended with $status"
        quoting_line "$where" "${texts[i + 1]}" | cmp -s - quoting.err ||
            fail "$where ${texts[i + 1]}: stderr is $(cat -v quoting.err)"
    done
done
