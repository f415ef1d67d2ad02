#!/usr/bin/env bash
# The window tests' shared steps themselves: their bounds scale with the build
# and the load, and a wait gives up at its bound; run_app's process is the
# program itself, so that the signal a test sends reaches it with no wrapper
# in between that would end it soon after; and finish ends the processes
# still the test's own, and no process that has taken the number of one that
# ended.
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

# The build's slowdown, which CMake gives in ORVEL_E2E_SLOWDOWN, is the
# library's: at 5, whatever the load, 500% to 1500%.
got=$(ORVEL_E2E_SLOWDOWN=5 bash -c 'source "$1" "$2" && echo "$slowdown"' _ "$here/e2e-lib.sh" "$orvel")
((got >= 500 && got <= 1500)) || fail "the library's slowdown at a build's slowdown of 5 is $got%"

# within gives up at its bound scaled: 1 s at 300% is 3 s (past 2 s, as
# SECONDS ticks in whole seconds).
slowdown=300
begin=$(date +%s%N)
within 1 false && fail "within 1 false succeeded"
took=$((($(date +%s%N) - begin) / 1000000))
((took > 1500 && took < 6000)) || fail "at 300% within 1 gave up after $took ms, not about 3 s"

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

# wait_app gives up on a program that does not end at its bound, 60 s scaled
# (2 s at 2%), and fails the test saying so.
sleep 300 &
pids[endless]=$!
started+=($!)
(
    slowdown=2
    wait_app endless
) 2>endless.err &
waiter=$!
started+=($!)
within 10 gone "$waiter" || fail "wait_app waited past its bound on a program that does not end"
await "$waiter" "wait_app"
[[ $status == 1 && "$(cat endless.err)" == "FAIL: endless: the program did not end" ]] ||
    fail "wait_app on a program that does not end ended with $status: $(cat endless.err)"

# One process still the test's own, one it has waited for, and one that is
# not its child, as a process that took the number of one that ended. The
# stranger writes down a SIGTERM, which shows however long its reaping would
# lag, and ends when the test tells it to (or once the test's folder is
# gone), having run by then the trap of a signal sent before.
sleep 300 &
own=$!
sleep 0 &
ended=$!
await "$ended" "a process that ends at once"
(bash -c 'trap "echo TERM >>signals; exit" TERM
    echo $$ >stranger
    while [[ -e stranger && ! -e stop ]]; do sleep 0.1; done
    echo stopped >>signals' >/dev/null 2>&1 &)
within 10 test -s stranger || fail "the stranger did not start"
(
    started=("$own" "$ended" "$(cat stranger)")
    work=$(mktemp -d)
    finish
)
touch stop
within 10 grep -qs stopped signals || true
[[ "$(paste -sd' ' signals)" == stopped ]] ||
    fail "finish signalled a process that is not the test's: it got $(paste -sd' ' signals)"
await "$own" "the test's own process"
[[ $status == 143 ]] || fail "the test's own process ended with $status, not by finish's SIGTERM"
