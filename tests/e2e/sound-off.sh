#!/usr/bin/env bash
# The sound switched off on the title is saved with the board when the quit
# button ends the run, and the next run starts silent: no effect or music
# plays, and the start of a game does not wait for its sound.
source "$(dirname "$0")/e2e-lib.sh"

run_headless "$here/sound-off.txt" board off.txt
grep -q '^\[0, \[\[#score: 8700, #name: "VELMAR"\]' "$(board_file board)" ||
    fail "the saved board is $(cat "$(board_file board)")"
expect_line off.txt "t=3500 sound channel=1 member=no_sound"

run_headless "$here/first-question.txt" board silent.txt
if grep ' sound ' silent.txt | grep -qv 'member=no_sound$'; then
    fail "sounds played with the sound off: $(grep ' sound ' silent.txt | grep -v no_sound)"
fi
expect_line silent.txt "t=16000 frame=98 label=game1"
grep -q '^\[0, ' "$(board_file board)" || fail "the sound came back on: $(cat "$(board_file board)")"

# With the sound on, the same start waits for its sound.
run_headless "$here/first-question.txt" fresh loud.txt
expect_line loud.txt "t=16000 sound channel=1 member=gamestart"
grep -q '^t=16000 frame=98 ' loud.txt && fail "the game started before its sound ended"
exit 0
