#!/usr/bin/env bash
# align_columns_test.sh SOURCE: scripts/align-columns, which `make run` uses
# to show an export to a person, pads every column to its widest cell,
# underlines the header, unquotes quoted fields (one holding a TAB, a line
# break and doubled quotes among them) and keeps short rows and empty cells.
source "$(dirname "$0")/lib.sh"
source_dir=$(readlink -f "$1")

# As Tabulant writes it: no line feed after the last row.
printf '%s' $'File\tTitle\tYear\n'\
$'a.ogg\t"The ""Long"" Goodbye"\t1998\n'\
$'b c.ogg\t"tab\there"\t \n'\
$'"two\nlines.ogg"\t%s\t2001\n'\
$'short.ogg' > "$TEST_TMP/export.tsv"

expected='File            Title               Year
--------------  ------------------  ----
a.ogg           The "Long" Goodbye  1998
b c.ogg         tab\there
two\nlines.ogg  %s                  2001
short.ogg'
actual=$(LC_ALL=C bash "$source_dir/scripts/align-columns" "$TEST_TMP/export.tsv")
[ "$actual" = "$expected" ] ||
  fail "aligned differently:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"
echo "PASS: align-columns"
