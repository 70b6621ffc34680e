#!/usr/bin/env bash
# The tests' deadline of the loops they run, on a program whose loops never
# end (LoopDeadlineProgram.cpp) with the deadline shortened to a few
# seconds: each such test fails with the deadline's message, which names the
# test and the loop, the loop is ended from outside, and the test after them
# passes. Without a working deadline the program would hang until the test
# runner's timeout; here it is stopped after a bounded wait and the check
# says so.
# Usage: loop-deadline-check-test.sh LOOP-DEADLINE-PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds=3
# Four loops of a few seconds each; the bound is far above what the program
# takes on a loaded machine, and far below the runner's timeout.
bound=120
rc=0
DRAVO_LOOP_DEADLINE=$seconds timeout --kill-after=10 "$bound" "$program" >"$work/out" 2>&1 || rc=$?
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
expect_failed() { # test, loop's words
  grep -qF "Deadline.$1: $2" "$work/out" || fail "no deadline's message names Deadline.$1 and \"$2\""
  grep -qF "[  FAILED  ] Deadline.$1 (" "$work/out" || fail "Deadline.$1 is not failed"
}
if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
  fail "the program still ran after $bound s: a loop's deadline did not end it"
else
  [ "$rc" -eq 1 ] || fail "the run exits $rc, not 1"
  expect_failed AModalDialogThatNobodyAnswers "a modal loop (asked from none"
  grep -qF "still waited after $seconds s; it is ended from outside as its Cancel would" "$work/out" ||
    fail "the modal loop's message does not say how long it waited and how it ends"
  expect_failed ADragWhoseButtonIsNeverReleased "the drag of a control bar (window"
  expect_failed AContextMenuThatNobodyCloses "a context menu (window \"Owner\""
  expect_failed AnApplicationLoopThatNoQuitReaches "the application's message loop ("
  grep -qF "still ran after $seconds s; it is ended from outside" "$work/out" ||
    fail "a local loop's message does not say how long it ran and that it ends"
  grep -qF "[       OK ] Deadline.TheNextTestRuns (" "$work/out" ||
    fail "the test after the loops does not pass: a loop was not ended, or left something behind"
fi
if [ "$failures" -ne 0 ]; then
  sed 's/^/  | /' "$work/out"
  echo "$failures check(s) failed"
  exit 1
fi
echo "every loop that never ended failed its test by the deadline, with its name, and the next test ran"
