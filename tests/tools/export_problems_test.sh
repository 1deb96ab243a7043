#!/usr/bin/env bash
# export_problems_test.sh TBT_ATTR: what tbt-attr export tells and still
# writes. A file that vanishes during the export, and (as a user who may not
# read everything) a file whose attributes it may not read and a folder it
# may not list, each get one line with the reason; their rows stay (a
# missing value each), the rest is written, and the run ends with 1.
source "$(dirname "$0")/../desktop/lib.sh"
tool=$1

# A file that vanishes during the export: the table goes into a pipe that is
# read only after the file is removed, so the export is sure to have listed
# the folder and not yet read the file's row (in the second batch).
many="$TEST_TMP/many"
mkdir "$many"
(cd "$many" && seq -f "%05g-a-name-long-enough-that-the-first-batch-fills-the-pipe" 1 17000 | xargs touch)
last=$(ls "$many" | tail -1)
mkfifo "$TEST_TMP/pipe"
"$tool" export -a Title "$many" > "$TEST_TMP/pipe" 2> "$TEST_TMP/err" & pid=$!
exec 3< "$TEST_TMP/pipe"
IFS= read -r header <&3 || fail "the export wrote nothing"
rm "$many/$last"
cat <&3 > "$TEST_TMP/out"
exec 3<&-
status=0
wait "$pid" || status=$?
[ "$status" -eq 1 ] || fail "an export with a vanished file ended with $status, not 1"
[ "$(cat "$TEST_TMP/err")" = "tbt-attr: $last: vanished while read" ] ||
  fail "the vanished file is told otherwise: $(cat "$TEST_TMP/err")"
[ "$(tail -c 200 "$TEST_TMP/out" | tail -1)" = "$last"$'\t ' ] || fail "the vanished file lost its row"
[ "$(wc -l < "$TEST_TMP/out")" -eq 17000 ] || fail "rows are missing"

# As another user: root may read every file.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv > /dev/null || { echo "SKIP: no setpriv to run as another user"; exit 77; }
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
work="$TEST_TMP/work"
mkdir "$work"
cp "$tool" "$TEST_TMP/tbt-attr"
chmod 0755 "$TEST_TMP" "$work" "$TEST_TMP/tbt-attr"
touch "$work/open" "$work/secret"
setfattr -n user.xdg.comment -v one "$work/open"
setfattr -n user.xdg.comment -v hidden "$work/secret"
setfattr -n user.only.secret -v hidden "$work/secret"
chmod 0000 "$work/secret"
mkdir "$work/closed"
touch "$work/closed/inside"
chmod 0000 "$work/closed"

# run EXPECTED-STATUS ARG...: the export as the other user, its output in
# $TEST_TMP/out and $TEST_TMP/err.
run() {
  local want=$1 status=0
  shift
  "${as_user[@]}" "$TEST_TMP/tbt-attr" export "$@" > "$TEST_TMP/out" 2> "$TEST_TMP/err" || status=$?
  [ "$status" -eq "$want" ] ||
    fail "export $* ended with $status, not $want:"$'\n'"$(cat "$TEST_TMP/err")"
}

run 1 -r "$work"
expected_err="tbt-attr: secret: attributes cannot be read: Permission denied
tbt-attr: $work/closed: Permission denied"
[ "$(cat "$TEST_TMP/err")" = "$expected_err" ] ||
  fail "the problems are told otherwise:"$'\n'"$(cat "$TEST_TMP/err")"
expected_out=$'File\tuser.xdg.comment\nopen\tone\nsecret\t '
[ "$(cat "$TEST_TMP/out")" = "$expected_out" ] ||
  fail "the table is not the rest of the files:"$'\n'"$(cat "$TEST_TMP/out")"

# With the columns chosen, the file is met by the row pass alone.
run 1 -a user.xdg.comment --json "$work/secret" "$work/open"
grep -qxF "tbt-attr: secret: attributes cannot be read: Permission denied" "$TEST_TMP/err" ||
  fail "the unreadable file is not told: $(cat "$TEST_TMP/err")"
[ "$(wc -l < "$TEST_TMP/err")" -eq 1 ] || fail "not one line: $(cat "$TEST_TMP/err")"
grep -qF '"file": "open", "attributes": {"user.xdg.comment": "one"}' "$TEST_TMP/out" ||
  fail "the readable file is not written: $(cat "$TEST_TMP/out")"

run 0 "$work/open"
[ ! -s "$TEST_TMP/err" ] || fail "a readable file was told: $(cat "$TEST_TMP/err")"
echo "PASS: export problems"
