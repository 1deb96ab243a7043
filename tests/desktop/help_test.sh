#!/usr/bin/env bash
# help_test.sh BUILD SOURCE CASE: Help asks the desktop's opener (a stand-in
# xdg-open on PATH that records its arguments) to open the help page, which
# must exist and be Tabulant's.
#   window     the "Help ..." button, image run from the build tree (build/docs)
#   alert      the no-selection alert's "I need help!" (its default button)
#   installed  the "Help ..." button, image in an installed layout
#              (PREFIX/bin/tabulant, PREFIX/share/doc/tabulant)
source "$(dirname "$0")/lib.sh"
build=$(readlink -f "$1") source_dir=$(readlink -f "$2") case_name=$3

use_private_session
start_xvfb

mkdir -p "$TEST_TMP/bin"
cat > "$TEST_TMP/bin/xdg-open" <<STANDIN
#!/usr/bin/env bash
printf '%s\\0' "\$@" > "$TEST_TMP/xdg-open.args.part"
mv "$TEST_TMP/xdg-open.args.part" "$TEST_TMP/xdg-open.args"
STANDIN
chmod +x "$TEST_TMP/bin/xdg-open"
export PATH="$TEST_TMP/bin:$PATH"
unset TABULANT_DOC_DIR

image="$build/tabulant"
if [ "$case_name" = installed ]; then
  prefix="$TEST_TMP/prefix"
  mkdir -p "$prefix/bin" "$prefix/share/doc/tabulant"
  cp "$build/tabulant" "$prefix/bin/tabulant"
  cp "$source_dir/docs/Tabulant.html" "$prefix/share/doc/tabulant/Tabulant.html"
  image="$prefix/bin/tabulant"
fi

opener_was_asked() { [ -f "$TEST_TMP/xdg-open.args" ]; }

case "$case_name" in
  window|installed)
    mkdir -p "$TEST_TMP/pick"
    printf 'x\n' > "$TEST_TMP/pick/song"
    paced_timeout 10 "$image" "$TEST_TMP/pick/song" > "$TEST_TMP/launch.log" 2>&1 ||
      fail "launch failed: $(cat "$TEST_TMP/launch.log")"
    wait_for_window Tabulant > /dev/null
    press_help
    ;;
  alert)
    paced_timeout 10 "$image" > "$TEST_TMP/launch.log" 2>&1 ||
      fail "launch failed: $(cat "$TEST_TMP/launch.log")"
    alert=$(wait_for_window noarg_alert)
    xdotool windowfocus --sync "$alert" key Return
    ;;
  *) fail "unknown case $case_name" ;;
esac

wait_until "$WAIT_SECONDS" opener_was_asked || fail "xdg-open was not run within ${WAIT_SECONDS}s"
mapfile -d '' args < "$TEST_TMP/xdg-open.args"
[ "${#args[@]}" -eq 1 ] || fail "xdg-open got ${#args[@]} arguments: $(printf '[%s] ' "${args[@]}")"
page=${args[0]}
page=${page#file://}
[ -f "$page" ] || fail "xdg-open was asked to open $page, which does not exist"
[ "$(basename "$page")" = Tabulant.html ] || fail "xdg-open was asked to open $page"
cmp -s "$page" "$source_dir/docs/Tabulant.html" || fail "$page is not Tabulant's help page"
if [ "$case_name" != installed ]; then
  [ "$(readlink -f "$page")" = "$build/docs/Tabulant.html" ] ||
    fail "the image in the build tree opened $page, not $build/docs/Tabulant.html"
else
  [ "$(readlink -f "$page")" = "$(readlink -f "$prefix/share/doc/tabulant/Tabulant.html")" ] ||
    fail "the installed image opened $page, not the installed help page"
fi
echo "PASS: $case_name"
