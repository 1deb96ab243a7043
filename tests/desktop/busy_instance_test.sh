#!/usr/bin/env bash
# busy_instance_test.sh BUILD CASE: a selection handed to an instance that is
# busy, and then quits, opens in a new instance, on exactly that selection.
#   noarg     the no-selection alert is open; the user then chooses "Quit"
#   failure   Go! failed and its alert is open; the user then answers it
source "$(dirname "$0")/lib.sh"
build=$(readlink -f "$1") case_name=$2

use_private_session
start_xvfb
make_selection "$build/tools/tbt-attr"

launch() {
  paced_timeout 10 "$build/tabulant" "$@" >> "$TEST_TMP/launch.log" 2>&1 ||
    fail "launch failed: $(cat "$TEST_TMP/launch.log")"
}

case "$case_name" in
  noarg)
    launch
    alert=$(wait_for_window noarg_alert)
    answer=Escape   # "Quit"
    ;;
  failure)
    mkdir -p "$TEST_TMP/first"
    printf 'x\n' > "$TEST_TMP/first/file"
    launch "$TEST_TMP/first/file"
    wait_for_window Tabulant > /dev/null
    type_outfile "$TEST_TMP/no such folder/out.txt"
    press_go
    alert=$(wait_for_window outfile_create_fail)
    answer=Return
    ;;
  *) fail "unknown case $case_name" ;;
esac
first=$(instance_pids)
[ -n "$first" ] || fail "no instance runs"

# The busy instance takes the selection; then the user lets it quit.
launch "${PICKED[@]}"
xdotool windowfocus --sync "$alert" key "$answer"

instance_is_new() { local pid; pid=$(instance_pids); [ -n "$pid" ] && [ "$pid" != "$first" ]; }
wait_until "$WAIT_SECONDS" instance_is_new || fail "no new instance took the selection"
out="$TEST_TMP/export.tsv"
run_export_in_window "$out"
check_export_of_selection "$out"
echo "PASS: $case_name"
