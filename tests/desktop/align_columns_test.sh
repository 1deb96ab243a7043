#!/usr/bin/env bash
# align_columns_test.sh SOURCE: scripts/align-columns, which `make run` uses
# to show an export to a person, pads every column to its widest cell,
# underlines the header, unquotes quoted fields (one holding a TAB, a line
# break and doubled quotes among them) and keeps short rows and empty cells;
# widths are those a terminal shows.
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
# Padded by the width a terminal gives the text, in any locale: a wide (CJK)
# character takes two columns, a combining accent none, a byte that is not
# UTF-8 one.
printf '%s' $'File\tTitle\tYear\n'\
$'\xe6\x9b\xb2.ogg\t\xe6\x9d\xb1\xe4\xba\xac\t1998\n'\
$'cafe\xcc\x81.ogg\tx\t2001\n'\
$'caf\xe9.ogg\tab\t2002' > "$TEST_TMP/wide.tsv"
expected=$'File      Title  Year\n'\
$'--------  -----  ----\n'\
$'\xe6\x9b\xb2.ogg    \xe6\x9d\xb1\xe4\xba\xac   1998\n'\
$'cafe\xcc\x81.ogg  x      2001\n'\
$'caf\xe9.ogg  ab     2002'
for locale in C C.UTF-8; do
  actual=$(LC_ALL=$locale bash "$source_dir/scripts/align-columns" "$TEST_TMP/wide.tsv")
  [ "$actual" = "$expected" ] ||
    fail "wide text aligned differently ($locale):"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"
done
echo "PASS: align-columns"
