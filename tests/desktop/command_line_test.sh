#!/usr/bin/env bash
# command_line_test.sh BUILD CASE: what `tabulant` answers on its own.
#   help      --help alone prints the usage, exits 0 and starts no instance
#   version   --version alone prints "Tabulant 1.0beta", exits 0
#   dotslash  a file really named "--help", given as ./--help, opens the
#             window on that file; "--help" beside another argument is a name
#   fullpaths --full-paths (alone or with -r), given relative paths, opens the
#             window with each file's absolute path in the file column
source "$(dirname "$0")/lib.sh"
build=$(readlink -f "$1") case=$2

use_private_session
image="$build/tabulant"

# answers WORD EXPECTED_FIRST_LINE: WORD alone prints text starting with that
# line on standard output, nothing on standard error, exits 0, and no
# instance starts (no display is even needed).
answers() {
  local rc=0
  env -u DISPLAY "$image" "$1" > "$TEST_TMP/out" 2> "$TEST_TMP/err" || rc=$?
  [ "$rc" -eq 0 ] || fail "tabulant $1 exited $rc: $(cat "$TEST_TMP/err")"
  [ "$(head -1 "$TEST_TMP/out")" = "$2" ] ||
    fail "tabulant $1 printed:"$'\n'"$(cat "$TEST_TMP/out")"
  [ ! -s "$TEST_TMP/err" ] || fail "tabulant $1 wrote on standard error: $(cat "$TEST_TMP/err")"
  no_instance_runs || fail "tabulant $1 started an instance"
  [ -z "$(ls -A "$XDG_RUNTIME_DIR")" ] || fail "tabulant $1 made $(ls -A "$XDG_RUNTIME_DIR")"
}

case "$case" in
  help)
    answers --help "usage: tabulant [--contents] [-r | --recursive] [--full-paths] [--choose-files]"
    grep -q -- '--version' "$TEST_TMP/out" || fail "the usage does not name --version"
    ;;
  version)
    answers --version "Tabulant 1.0beta"
    [ "$(wc -l < "$TEST_TMP/out")" -eq 1 ] || fail "--version printed more than one line"
    ;;
  dotslash)
    start_xvfb
    dir="$TEST_TMP/odd"
    mkdir -p "$dir"
    printf 'x\n' > "$dir/--help"
    "$build/tools/tbt-attr" set "$dir/--help" Test:Picked CSTR yes || fail "tbt-attr set failed"
    # opens_on_the_file ARG...: run in the file's folder, Tabulant opens its
    # window on the file --help alone.
    opens_on_the_file() {
      local out="$TEST_TMP/export.txt"
      rm -f -- "$out"
      (cd "$dir" && "$image" "$@") > "$TEST_TMP/out" 2> "$TEST_TMP/err" ||
        fail "tabulant $*: $(cat "$TEST_TMP/err")"
      ! grep -q usage "$TEST_TMP/out" || fail "tabulant $* printed the usage"
      run_export_in_window "$out"
      [ "$(filename_column "$out")" = "--help" ] ||
        fail "tabulant $* did not open the window on the file --help:"$'\n'"$(cat "$out")"
    }
    opens_on_the_file ./--help
    # Beside another argument the word is a name like any other.
    opens_on_the_file --help nothing-here
    grep -qxF "tabulant: no such file or folder: nothing-here" "$TEST_TMP/err" ||
      fail "tabulant --help nothing-here: $(cat "$TEST_TMP/err")"
    ;;
  fullpaths)
    start_xvfb
    dir="$TEST_TMP/top"
    mkdir -p "$dir/music/sub"
    printf 'x\n' > "$dir/music/song.txt"
    printf 'x\n' > "$dir/music/sub/deep.txt"
    # shows ROWS ARG...: run in $dir, the window's export lists ROWS.
    shows() {
      local want=$1 out="$TEST_TMP/export.txt"
      shift
      rm -f -- "$out"
      (cd "$dir" && "$image" "$@") > "$TEST_TMP/out" 2> "$TEST_TMP/err" ||
        fail "tabulant $*: $(cat "$TEST_TMP/err")"
      run_export_in_window "$out"
      [ "$(filename_column "$out")" = "$want" ] ||
        fail "tabulant $* gave the rows:"$'\n'"$(filename_column "$out")"
    }
    shows "$(printf '%s\n' "$dir/music/song.txt" "$dir/music/sub")" --full-paths music
    shows "$(printf '%s\n' "$dir/music/song.txt" "$dir/music/sub/deep.txt")" -r --full-paths ./music
    shows "$(printf '%s\n' song.txt sub/deep.txt)" -r music
    ;;
  *) fail "unknown case $case" ;;
esac
echo "PASS: $case"
