#!/usr/bin/env bash
# The wrapper of the .whole entries: the executable gets the shuffle, the
# seed and the other arguments; the seed is said before the run and, when
# the run fails, again at the end of the log with how to replay it; a seed
# given in DRAVO_TEST_SEED is the one used.
# Usage: run-shuffled-test.sh RUN-SHUFFLED
set -euo pipefail
wrapper=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A test executable that prints its arguments and exits with $FAKE_RC.
cat >"$work/fake" <<'F'
#!/usr/bin/env bash
echo "arguments: $*"
exit "${FAKE_RC:-0}"
F
chmod +x "$work/fake"

failures=0
fail() {
  echo "FAILED: $*"
  sed 's/^/  | /' "$work/out"
  failures=$((failures + 1))
}

rc=0
FAKE_RC=1 DRAVO_TEST_SEED=89459 "$wrapper" app.whole "$work/fake" --gtest_repeat=2 >"$work/out" 2>&1 || rc=$?
[ "$rc" -eq 1 ] || fail "a failed run exits $rc, not 1"
grep -qxF "arguments: --gtest_shuffle --gtest_random_seed=89459 --gtest_repeat=2" "$work/out" ||
  fail "the executable did not get the shuffle, the seed and the repeat"
grep -q "^Random order: seed 89459" "$work/out" || fail "the seed is not said before the run"
tail -n 4 "$work/out" | grep -qF "DRAVO_TEST_SEED=89459 ctest --test-dir $PWD -R '^app\.whole\$'" ||
  fail "the end of a failed run's log does not say how ctest replays it"
tail -n 4 "$work/out" | grep -qF "$work/fake --gtest_shuffle --gtest_random_seed=89459 --gtest_repeat=2" ||
  fail "the end of a failed run's log does not give the executable's replay"

rc=0
"$wrapper" app.whole "$work/fake" >"$work/out" 2>&1 || rc=$?
[ "$rc" -eq 0 ] || fail "a passing run exits $rc"
seed=$(sed -n 's/^arguments: --gtest_shuffle --gtest_random_seed=\([0-9]*\)$/\1/p' "$work/out")
{ [ -n "$seed" ] && [ "$seed" -ge 1 ] && [ "$seed" -le 99999 ]; } || fail "no seed of 1 to 99999 was chosen"
grep -q "^Random order: seed $seed\." "$work/out" || fail "the chosen seed is not said"
! grep -q "^Failed" "$work/out" || fail "a passing run is reported failed"

rc=0
DRAVO_TEST_SEED=0 "$wrapper" app.whole "$work/fake" >"$work/out" 2>&1 || rc=$?
[ "$rc" -eq 2 ] || fail "a seed out of range is taken (exit $rc)"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the wrapper runs the order it says and says how to replay it"
