#!/usr/bin/env bash
# file_manager_test.sh BUILD SOURCE MANAGER: Tabulant on the right-click menu
# of a real file manager (thunar or nemo). The build is installed for a
# private home (PREFIX ~/.local) and its action put in place as the README
# says; the manager opens a folder on a virtual X server with a private
# session bus; two of its three files are selected with the keyboard, the
# context menu is opened and its "Tabulant" item clicked (found through the
# accessibility bus, clicked with xdotool); Tabulant's window must open on
# exactly those two files. Skips (exit 77) when the manager or the tools to
# drive it are not installed.
set -euo pipefail
build=$(readlink -f "$1") source_dir=$(readlink -f "$2") manager=$3

skip() {
  echo "SKIP: $*"
  exit 77
}
command -v "$manager" > /dev/null || skip "$manager is not installed (Debian package $manager)"
command -v dbus-run-session > /dev/null || skip "dbus-run-session is missing (Debian package dbus-daemon)"
/usr/bin/python3 -c 'import pyatspi' 2> /dev/null ||
  skip "the accessibility bindings are missing (Debian package python3-pyatspi)"

# The whole test runs on a session bus of its own, which ends with it. The
# bus and the services it starts talk on the standard error it is given:
# that goes to /dev/null, the test's own (kept on descriptor 3) to ctest.
if [ -z "${TBT_PRIVATE_BUS:-}" ]; then
  exec env TBT_PRIVATE_BUS=1 dbus-run-session -- bash "$0" "$@" 3>&2 2> /dev/null
fi
exec 2>&3 3>&-

source "$(dirname "$0")/lib.sh"
MANAGER_PID=""
# Besides what lib.sh cleans up: the manager, and the document portal's
# mount in the runtime folder, which the bus may have started.
stop_manager() {
  [ -z "$MANAGER_PID" ] || kill "$MANAGER_PID" 2> /dev/null || true
  if mountpoint -q "${XDG_RUNTIME_DIR:-/nonexistent}/doc" 2> /dev/null; then
    fusermount3 -u -z "${XDG_RUNTIME_DIR:-/nonexistent}/doc" 2> /dev/null || fusermount -u -z "${XDG_RUNTIME_DIR:-/nonexistent}/doc" 2> /dev/null || true
  fi
}
trap 'rc=$?; stop_manager; (exit $rc); cleanup' EXIT

use_private_session
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_DATA_DIRS XDG_CONFIG_DIRS
start_xvfb
dbus-update-activation-environment DISPLAY HOME XDG_RUNTIME_DIR PATH 2> /dev/null || true

# Installed for this home alone, as a user without root would.
local_prefix="$HOME/.local"
bash "$source_dir/scripts/install" "$build" "" "$local_prefix" > "$TEST_TMP/install.log" 2>&1 ||
  fail "install failed: $(cat "$TEST_TMP/install.log")"
rm -f -- "$build/install-manifests/$(bash "$source_dir/scripts/uninstall" --record-name "$local_prefix")"
export PATH="$local_prefix/bin:$PATH"
case "$manager" in
  thunar)
    # A user without custom actions copies the installed file in place.
    mkdir -p "$HOME/.config/Thunar"
    cp "$local_prefix/share/tabulant/thunar/thunar-uca.xml" "$HOME/.config/Thunar/uca.xml"
    ;;
  nemo)
    [ -f "$local_prefix/share/nemo/actions/tabulant.nemo_action" ] ||
      fail "the install put no Nemo action under ~/.local/share/nemo/actions"
    ;;
  *) fail "unknown manager $manager" ;;
esac

# Three files, named so that every manager sorts them this way; the first
# two are picked. The names hold what a command line must not split or
# expand.
dir="$TEST_TMP/pick"
mkdir -p "$dir"
names=("a one's song.ogg" 'b [odd] *name* $HOME & co.txt' "c not picked.txt")
for name in "${names[@]}"; do
  printf 'x\n' > "$dir/$name"
  "$local_prefix/bin/tbt-attr" set "$dir/$name" Test:Name CSTR "$name" || fail "tbt-attr set failed"
done

case "$manager" in
  thunar) "$manager" "$dir" > "$TEST_TMP/manager.log" 2>&1 & ;;
  nemo) "$manager" --no-desktop "$dir" > "$TEST_TMP/manager.log" 2>&1 & ;;
esac
MANAGER_PID=$!
manager_window() { xdotool search --onlyvisible --name 'pick' 2> /dev/null | head -1 | grep .; }
wait_until "$WAIT_SECONDS" manager_window > /dev/null ||
  fail "$manager showed no window on $dir: $(tail -5 "$TEST_TMP/manager.log")"

# Select the first two files with the keyboard, then open the context menu
# of the selection. The view may still be filling: retry until the item shows.
menu_item=""
find_tabulant_item() { menu_item=$(/usr/bin/python3 "$(dirname "$0")/find_menu_item.py" Tabulant); }
deadline=$((SECONDS + WAIT_SECONDS))
until
  xdotool key Escape mousemove --sync 500 400 click 1 sleep 0.3 key Home shift+Right \
          sleep 0.3 key shift+F10
  wait_until 3 find_tabulant_item
do
  [ "$SECONDS" -lt "$deadline" ] || fail "$manager's context menu shows no Tabulant item"
done
read -r x y <<< "$menu_item"
xdotool mousemove --sync "$x" "$y" click 1

out="$TEST_TMP/export.tsv"
run_export_in_window "$out"
expected=$(printf '%s\n' "${names[0]}" "${names[1]}")
actual=$(filename_column "$out")
[ "$actual" = "$expected" ] ||
  fail "$manager opened Tabulant on other files:"$'\n'"expected:"$'\n'"$expected"$'\n'"actual:"$'\n'"$actual"
echo "PASS: $manager"
