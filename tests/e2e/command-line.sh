#!/usr/bin/env bash
# The command line before anything plays: --help alone prints both forms and
# exits 0 (1 when they cannot be written), anything else (--help among other
# arguments too) is refused with the usage and exit 2 before a window opens, a
# pipe whose reader has gone changing neither code, and without a desktop the
# program says that no window can be opened here and exits 3 (a game that did
# not start), writing nothing beside it.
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
