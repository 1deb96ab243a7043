#!/usr/bin/env bash
# spreadsheet_outfile_test.sh BUILD CASE: an output name ending in .xlsx or
# .ods with "CSV format" chosen writes that spreadsheet, typed by its MIME
# type, through the real window; the HTML table stays HTML whatever the name.
#   xlsx, ods  the spreadsheet, its header and one row per picked file
#   html       "HTML table" chosen: an HTML page under the same name
source "$(dirname "$0")/lib.sh"
build=$(readlink -f "$1") case=$2

use_private_session
start_xvfb
make_selection "$build/tools/tbt-attr"
"$build/tabulant" "${PICKED[@]}" > "$TEST_TMP/launch.log" 2>&1 ||
  fail "launch: $(cat "$TEST_TMP/launch.log")"

# type_of FILE: the text of its BEOS:TYPE attribute.
type_of() { "$build/tools/tbt-attr" get "$1" BEOS:TYPE; }

# sheet_rows FILE: the first sheet's rows, one line each, cells joined by TAB.
sheet_rows() {
  PYTHONPATH="$(dirname "$0")/../tools" /usr/bin/python3 - "$1" <<'PY'
import sys
path = sys.argv[1]
if path.endswith(".xlsx"):
    import openpyxl
    sheet = openpyxl.load_workbook(path).worksheets[0]
    rows = [[c.value or "" for c in row] for row in sheet.iter_rows()]
else:
    from sheet_reading import ods_texts
    rows = ods_texts(path)
for row in rows:
    print("\t".join(row))
PY
}

case "$case" in
  xlsx | ods)
    out="$TEST_TMP/table.$case"
    run_export_in_window "$out"
    want_type=$([ "$case" = xlsx ] &&
      echo application/vnd.openxmlformats-officedocument.spreadsheetml.sheet ||
      echo application/vnd.oasis.opendocument.spreadsheet)
    [ "$(type_of "$out")" = "$want_type" ] || fail "typed $(type_of "$out"), not $want_type"
    sheet_rows "$out" > "$TEST_TMP/rows" || fail "$out is no $case spreadsheet"
    [ "$(head -1 "$TEST_TMP/rows")" = "File	Test:Picked" ] ||
      fail "the header is $(head -1 "$TEST_TMP/rows")"
    expected=$(printf '%s\tyes\n' "${PICKED_NAMES[@]}")
    [ "$(tail -n +2 "$TEST_TMP/rows")" = "$expected" ] ||
      fail "the rows are $(tail -n +2 "$TEST_TMP/rows"), not $expected"
    ;;
  html)
    out="$TEST_TMP/table.xlsx"
    wait_for_window Tabulant > /dev/null
    type_outfile "$out"
    click_window 50 360          # "HTML table": (20, 350)-(110, 370)
    press_go
    wait_for_export "$out"
    [ "$(type_of "$out")" = text/html ] || fail "typed $(type_of "$out"), not text/html"
    grep -qF "<TITLE>$out</TITLE>" "$out" || fail "no HTML page: $(head -3 "$out")"
    ;;
  *) fail "unknown case $case" ;;
esac
echo "PASS: $case"
