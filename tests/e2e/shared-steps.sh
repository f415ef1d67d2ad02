#!/usr/bin/env bash
# The window tests' shared steps themselves: their bounds scale with the build
# and the load; run_app's process is the program itself, so that the signal a
# test sends reaches it with no wrapper in between that would end it soon
# after; and finish ends the processes still the test's own, and no process
# that has taken the number of one that ended.
source "$(dirname "$0")/xvfb-lib.sh"

# build slowdown, load, cores, percent
slowdowns=(
    "1 0.00 8 100"
    "1 12.00 8 150"
    "3 4.00 8 300"
    "3 3.00 2 450"
    "1 45.00 8 300"
    "3 8.00 2 900"
)
for row in "${slowdowns[@]}"; do
    read -r build load cores percent <<<"$row"
    got=$(slowdown_percent "$build" "$load" "$cores")
    [[ $got == "$percent" ]] || fail "a slowdown of $build at a load of $load on $cores cores is $got%, not $percent%"
done
slowdown=250
[[ "$(scaled 10) $(scaled 1)" == "25 3" ]] || fail "at 250% 10 and 1 seconds scale to $(scaled 10) $(scaled 1)"

# A stand-in for the program: it writes its own process number, and ends
# with 0 on SIGTERM.
mkdir standin
cat >standin/orvel-standin <<'SCRIPT'
#!/usr/bin/env bash
trap 'exit 0' TERM
echo $$ >standin/pid
while :; do sleep 0.1; done
SCRIPT
chmod +x standin/orvel-standin
start_xserver standin
run_app standin
within 30 test -s standin/pid || fail "the stand-in did not start: $(cat standin.log)"
[[ "$(cat standin/pid)" == "${pids[standin]}" ]] ||
    fail "pids[standin] is ${pids[standin]}, the program's process is $(cat standin/pid)"
kill -TERM "${pids[standin]}"
wait_app standin
[[ $status == 0 ]] || fail "the stand-in ended with $status"

# One process still the test's own, one it has waited for, and one that is
# not its child, as a process that took the number of one that ended.
sleep 300 &
own=$!
sleep 0 &
ended=$!
await "$ended" "a process that ends at once"
(sleep 300 >/dev/null 2>&1 & echo $! >stranger)
stranger=$(cat stranger)
(
    started=("$own" "$ended" "$stranger")
    work=$(mktemp -d)
    finish
)
kill -0 "$stranger" 2>/dev/null || fail "finish signalled a process that is not the test's"
kill "$stranger"
await "$own" "the test's own process"
[[ $status == 143 ]] || fail "the test's own process ended with $status, not by finish's SIGTERM"
