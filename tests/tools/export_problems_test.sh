#!/usr/bin/env bash
# export_problems_test.sh TBT_ATTR: tbt-attr export as a user who may not
# read everything: a file whose attributes it may not read and a folder it
# may not list each get one line with the system's reason, their rows stay
# (a missing value each), the rest is written, and the run ends with 1.
source "$(dirname "$0")/../desktop/lib.sh"
tool=$1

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
expected_out=$'File\tuser.xdg.comment\nclosed\t \nopen\tone\nsecret\t '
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
