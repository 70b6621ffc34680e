#!/usr/bin/env bash
# The end-to-end scripts' poll keeps a deadline of wall-clock seconds however
# long each try takes: with tries of a second each, "poll 3" gives up after
# about three seconds and a few tries, not after as many tries as three
# seconds would hold at its pace between them. It tries until the deadline,
# not once, and stops at the first try that succeeds. The bounds are wide:
# they tell a deadline from a count of tries, and hold on a loaded machine.
# Usage: poll-deadline-test.sh E2E-COMMON-SCRIPT
set -uo pipefail
source "$1"

failures=0
fail_check() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
now_ms() { echo $((${EPOCHREALTIME//[!0-9]/} / 1000)); }

tries=0
slow_try() {
  tries=$((tries + 1))
  sleep 1
  return 1
}
start=$(now_ms)
rc=0
poll 3 slow_try || rc=$?
took=$(($(now_ms) - start))
[ "$rc" -ne 0 ] || fail_check "poll succeeded with a try that always fails"
[ "$tries" -lt 10 ] || fail_check "poll 3 made $tries tries of a second each ($took ms): it counts tries"
[ "$tries" -ge 2 ] || fail_check "poll 3 gave up after $tries try of a second ($took ms), before its deadline"
[ "$took" -ge 3000 ] || fail_check "poll 3 gave up after $took ms, before its deadline"
echo "poll 3 with tries of a second: $tries tries, $took ms"

quick_tries=0
third_try() {
  quick_tries=$((quick_tries + 1))
  [ "$quick_tries" -ge 3 ]
}
rc=0
poll 30 third_try || rc=$?
[ "$rc" -eq 0 ] || fail_check "poll gave up on a try that succeeds the third time"
[ "$quick_tries" -eq 3 ] || fail_check "poll went on for $quick_tries tries after the third succeeded"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "poll kept its deadline"
