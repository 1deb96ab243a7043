#!/usr/bin/env bash
# subcommand_help_test.sh TBT-ATTR: every subcommand of tbt-attr takes
# --help and -h: its usage on standard output, nothing on standard error,
# exit status 0, and nothing done.
set -euo pipefail
tool=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/tbt-help.XXXXXX")
trap 'rm -rf -- "$work"' EXIT

# command, then the words its usage line begins with
cases=(
  "list|usage: tbt-attr list FILE"
  "get|usage: tbt-attr get FILE NAME"
  "set|usage: tbt-attr set FILE NAME TYPE VALUE"
  "remove|usage: tbt-attr remove FILE NAME"
  "import|usage: tbt-attr import [--dry-run] [--overwrite] [-r|--recursive] PATH..."
  "export|usage: tbt-attr export [options] PATH..."
  "apply|usage: tbt-attr apply [--dry-run] [--yes] [--remove-empty] [--in DIR] TABLE"
)
for entry in "${cases[@]}"; do
  command=${entry%%|*} usage=${entry#*|}
  for flag in --help -h; do
    status=0
    (cd "$work" && "$tool" "$command" "$flag") > "$work/out" 2> "$work/err" || status=$?
    [ "$status" -eq 0 ] || fail "$command $flag ended with $status: $(cat "$work/err")"
    [ ! -s "$work/err" ] || fail "$command $flag wrote to standard error: $(cat "$work/err")"
    [ "$(head -1 "$work/out")" = "$usage" ] || fail "$command $flag printed: $(cat "$work/out")"
  done
done
[ -z "$(ls -A "$work" | grep -v -x -e out -e err)" ] || fail "a help call made files: $(ls -A "$work")"
# The short form of --recursive, as export takes it.
mkdir -p "$work/tree/sub"
printf 'x\n' > "$work/tree/sub/f.txt"
"$tool" import -r "$work/tree" > "$work/out" || fail "import -r failed: $(cat "$work/out")"
[ "$("$tool" get "$work/tree/sub/f.txt" BEOS:TYPE)" = text/plain ] || fail "import -r did not go down the tree"
echo PASS
