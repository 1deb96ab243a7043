#!/usr/bin/env bash
# captured_output_test.sh BUILD: a caller that captures the launcher's output,
# out=$(tabulant FILE...), gets it back at once, while Tabulant's window opens
# on the selection.
source "$(dirname "$0")/lib.sh"
build=$(readlink -f "$1")

use_private_session
start_xvfb
make_selection "$build/tools/tbt-attr"

# The reader waits for the end of the launcher's output, which comes only
# once nothing holds the pipe open; it gives up after a while (124).
got=$({ paced_timeout 10 "$build/tabulant" "${PICKED[@]}" 2>&1; echo "launcher:$?"; } |
      { paced_timeout 15 cat; echo "reader:$?"; })
[ "$got" = $'launcher:0\nreader:0' ] ||
  fail "the launcher's output did not end at once (124: it never did): $got"
out="$TEST_TMP/export.tsv"
run_export_in_window "$out"
check_export_of_selection "$out"
echo "PASS"
