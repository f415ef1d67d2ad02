#!/usr/bin/env bash
# A missing board file gives the default board, and so does a damaged one,
# entry by entry; either way the run plays and the quit button saves a whole
# board again. A damaged file's sound setting reads as off and is saved so,
# which the next start reads back.
source "$(dirname "$0")/e2e-lib.sh"

default='\[#score: 8700, #name: "VELMAR"\], \[#score: 8800, #name: "VELMAR"\]'
default+='.*\[#score: 9600, #name: "VELMAR"\]\]\]$'

run_headless "$here/quit-from-title.txt" missing trace.txt
grep -q "^\[1, \[$default" "$(board_file missing)" ||
    fail "a missing board saved $(cat "$(board_file missing)")"
expect_line trace.txt "t=3861 frame=15 label=menu"

damaged=('garbage [[[' '[1, [[#score: 8700, #name: "VEL' $'\x00\x01\xff\xfe' '')
for i in "${!damaged[@]}"; do
    mkdir "damaged$i"
    printf '%s' "${damaged[$i]}" >"$(board_file "damaged$i")"
    run_headless "$here/quit-from-title.txt" "damaged$i" trace.txt
    expect_line trace.txt "t=3861 frame=15 label=menu"
    if grep ' sound ' trace.txt | grep -qv 'member=no_sound$'; then
        fail "damaged board $i: sounds played"
    fi
    grep -q "^\[0, \[$default" "$(board_file "damaged$i")" ||
        fail "damaged board $i saved $(cat "$(board_file "damaged$i")")"
done
