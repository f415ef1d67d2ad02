#!/usr/bin/env bash
# The start test played through headless: the screens in order, the result,
# the name on the saved board, and a second run that repeats the first byte
# for byte.
source "$(dirname "$0")/e2e-lib.sh"

mkdir first second
(cd first && run_headless "$here/whole-test.txt" board trace.txt --seed 17)

expected=" title menu test_intro game1 step_over game2 step_over game3 step_over game4 step_over"
expected+=" game5 step_over game6 step_over game7 step_over game8 step_over test_fin sign hi-soc "
[[ "$(labels_of first/trace.txt)" == "$expected" ]] ||
    fail "the screens were: $(labels_of first/trace.txt)"
for game in 1 2 3 4 5 6 7 8; do
    grep -q "^t=[0-9]* field soc_$game=\"[1-9][0-9]*\"$" first/trace.txt ||
        fail "game $game scored nothing"
done
grep -q '^t=[0-9]* sound channel=3 member=sound_right$' first/trace.txt || fail "no right answer sounded"
grep -q '^t=[0-9]* field sign_name="NOVA"$' first/trace.txt || fail "the name was not typed"
grep -q '^t=[0-9]* field hi_name="NOVA\\r' first/trace.txt || fail "the board does not show the name first"

board="$(board_file first/board)"
[[ -f "$board" ]] || fail "no board was saved"
grep -q '^\[1, \[\[#score: [0-9]*, #name: "NOVA"\], \[#score: 8700, #name: "VELMAR"\]' "$board" ||
    fail "the saved board is $(cat "$board")"
for shot in result sign board; do
    [[ "$(head -c 8 "first/$shot.png" | od -An -tx1 | tr -d ' ')" == 89504e470d0a1a0a ]] ||
        fail "$shot.png is no PNG"
done

(cd second && run_headless "$here/whole-test.txt" board trace.txt --seed 17)
cmp first/trace.txt second/trace.txt || fail "the same seed gave another trace"
for shot in result sign board; do
    cmp "first/$shot.png" "second/$shot.png" || fail "the same seed gave another $shot.png"
done
cmp "$(board_file first/board)" "$(board_file second/board)" || fail "the boards differ"
