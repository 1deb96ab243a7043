#!/usr/bin/env bash
# launch_failure_test.sh BUILD CASE: a launch that fails (the launch folder is
# open to other users, so it is refused) says why on standard error and,
# when standard error is not a terminal, in an alert on the display.
#   alert     standard error into a file, as a file manager has it
#   terminal  standard error on a terminal: the line only, no alert
source "$(dirname "$0")/lib.sh"
build=$(readlink -f "$1") case_name=$2

use_private_session
start_xvfb
mkdir -m 0755 "$XDG_RUNTIME_DIR/tabulant"
mkdir -p "$TEST_TMP/pick"
printf 'x\n' > "$TEST_TMP/pick/song"
reason="could not hand the selection over to the application: the launch folder"

case "$case_name" in
  alert)
    "$build/tabulant" "$TEST_TMP/pick/song" > "$TEST_TMP/launch.out" 2> "$TEST_TMP/launch.err" &
    launcher=$!
    alert=$(wait_for_window launch_fail_alert)
    kill -0 "$launcher" 2>/dev/null || fail "the launcher ended before the alert was answered"
    xdotool windowfocus --sync "$alert" key Return
    status=0
    wait "$launcher" || status=$?
    [ "$status" -eq 1 ] || fail "the launcher ended with $status, not 1"
    grep -qF "tabulant: $reason" "$TEST_TMP/launch.err" ||
      fail "no reason on standard error: $(cat "$TEST_TMP/launch.err")"
    ;;
  terminal)
    # A launcher that showed an alert would wait for it, and time out here.
    status=0
    paced_timeout 10 script -qec "'$build/tabulant' '$TEST_TMP/pick/song'" /dev/null \
      > "$TEST_TMP/launch.out" 2>&1 || status=$?
    [ "$status" -eq 1 ] || fail "the launcher ended with $status, not 1"
    grep -qF "tabulant: $reason" "$TEST_TMP/launch.out" ||
      fail "no reason on the terminal: $(cat "$TEST_TMP/launch.out")"
    if window_named launch_fail_alert > /dev/null; then fail "an alert opened"; fi
    ;;
  *) fail "unknown case $case_name" ;;
esac
no_instance_runs || fail "an instance started"
echo "PASS: $case_name"
