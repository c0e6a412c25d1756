#!/usr/bin/env bash
# Runs test_main_check: its first case fails in a helper's ASSERT and must end
# there, reported as a failure (exit 1, not a crash), with the second case run.
# Usage: TestMainCheck.sh TEST_MAIN_CHECK
set -uo pipefail
out="$("$1" 2>&1)"
rc=$?
fail() { echo "$out"; echo "TestMainCheck: $1"; exit 1; }
[ "$rc" -eq 1 ] || fail "exit code $rc, expected 1 (one case failed, none crashed)"
grep -q '^\[  FAILED  \] HelperAssert.AFailedHelperEndsItsCase' <<<"$out" || fail "the helper's failure was not reported"
grep -q 'nothing to guard' <<<"$out" || fail "the helper's message was not printed"
grep -q '^\[       OK \] HelperAssert.LaterCasesStillRun' <<<"$out" || fail "the case after the failure did not run"
echo "TestMainCheck: the failed case ended at its helper's ASSERT; the next one ran"
