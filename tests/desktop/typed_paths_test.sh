#!/usr/bin/env bash
# typed_paths_test.sh BUILD CASE: paths as people type them and as file
# managers and browsers hand them over, through the real window.
#   tilde    "~/page.html" typed as the output file lands in the home folder,
#            and the page's title shows the text as typed
#   desktop  the default output goes to the desktop folder that
#            ~/.config/user-dirs.dirs names (here ~/Schreibtisch)
#   uri      arguments "file:/path" and "FILE:///path" are the files they name
source "$(dirname "$0")/lib.sh"
build=$(readlink -f "$1") case=$2

use_private_session
start_xvfb
make_selection "$build/tools/tbt-attr"
image="$build/tabulant"

case "$case" in
  tilde)
    "$image" "${PICKED[@]}" > "$TEST_TMP/launch.log" 2>&1 || fail "launch: $(cat "$TEST_TMP/launch.log")"
    wait_for_window Tabulant > /dev/null
    type_outfile "~/page.html"
    click_window 50 360          # "HTML table": (20, 350)-(110, 370)
    press_go
    wait_for_export "$HOME/page.html"
    [ ! -e "$HOME/~" ] || fail "a folder named ~ was made in the home folder"
    grep -qF "<TITLE>~/page.html</TITLE>" "$HOME/page.html" ||
      fail "the title is not the text as typed: $(head -3 "$HOME/page.html")"
    ;;
  desktop)
    rm -rf -- "$HOME/Desktop"
    mkdir -p "$HOME/.config" "$HOME/Schreibtisch"
    cat > "$HOME/.config/user-dirs.dirs" <<'DIRS'
# This file is written by xdg-user-dirs-update
XDG_DESKTOP_DIR="$HOME/Schreibtisch"
XDG_DOWNLOAD_DIR="$HOME/Downloads"
DIRS
    "$image" "${PICKED[@]}" > "$TEST_TMP/launch.log" 2>&1 || fail "launch: $(cat "$TEST_TMP/launch.log")"
    wait_for_window Tabulant > /dev/null
    press_go
    wait_for_export "$HOME/Schreibtisch/Tbt Outfile"
    check_export_of_selection "$HOME/Schreibtisch/Tbt Outfile"
    [ ! -e "$HOME/Desktop" ] || fail "the export made ~/Desktop"
    ;;
  uri)
    arguments=()
    for i in "${!PICKED[@]}"; do
      if [ $((i % 2)) -eq 0 ]; then
        arguments+=("$(uri_for "${PICKED[i]}" file:)")
      else
        arguments+=("$(uri_for "${PICKED[i]}" FILE://)")
      fi
    done
    "$image" "${arguments[@]}" > "$TEST_TMP/launch.log" 2>&1 ||
      fail "launch with ${arguments[*]}: $(cat "$TEST_TMP/launch.log")"
    [ ! -s "$TEST_TMP/launch.log" ] || fail "the launch complained: $(cat "$TEST_TMP/launch.log")"
    out="$TEST_TMP/export.tsv"
    run_export_in_window "$out"
    check_export_of_selection "$out"
    ;;
  *) fail "unknown case $case" ;;
esac
echo "PASS: $case"
