#!/usr/bin/env bash
# The app tests' check for a quit left in the queue, on a program whose
# first test leaves one: the run fails, that test fails with the check's
# message and the quit's exit code, and the test after it, which finds no
# quit, passes. Without the check the run would pass unnoticed.
# Usage: left-quit-check-test.sh LEFT-QUIT-PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rc=0
"$program" >"$work/out" 2>&1 || rc=$?
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
[ "$rc" -eq 1 ] || fail "the run exits $rc, not 1"
grep -qF "the test left a quit message in the queue (exit code 7)" "$work/out" ||
  fail "the check does not report the quit left in the queue"
grep -qF "[  FAILED  ] LeftQuit.ATestLeavesAQuitInTheQueue (" "$work/out" ||
  fail "the test that leaves the quit is not failed"
grep -qF "[       OK ] LeftQuit.TheNextTestFindsNoQuit (" "$work/out" ||
  fail "the next test does not pass: the quit was not taken away, or the check fails a test without one"
if [ "$failures" -ne 0 ]; then
  sed 's/^/  | /' "$work/out"
  echo "$failures check(s) failed"
  exit 1
fi
echo "the check failed the test that left a quit and took the quit away"
