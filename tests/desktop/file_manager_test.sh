#!/usr/bin/env bash
# file_manager_test.sh BUILD SOURCE MANAGER: Tabulant on the right-click menu
# of a real file manager (thunar, nemo, nautilus or dolphin). The build is installed for a
# private home (PREFIX ~/.local) and its action put in place as the README
# says; the manager opens a folder on a virtual X server with a private
# session bus; two of its three files are selected with the keyboard, the
# context menu is opened and its "Tabulant" item chosen with xdotool (a click
# where the accessibility bus places it; in Nautilus, whose menus report no
# positions, the keys that walk to Scripts > Tabulant, read back from the
# bus; in Dolphin, which is not on that bus at all, the keys that reach the
# item, second from the bottom where service menus stand); Tabulant's window
# must open on exactly those two files. Skips (exit 77) when the manager or the tools to
# drive it are not installed, or when the manager does not come up within
# its bound on a machine that busy.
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
# The desktop portal is kept off that bus: it would mount a file system in
# the test's runtime folder that no test may leave behind, and the managers
# work without it.
if [ -z "${TBT_PRIVATE_BUS:-}" ]; then
  bus=$(mktemp -d "${TMPDIR:-/tmp}/tbt-bus.XXXXXX")
  mkdir "$bus/services"
  for name in org.freedesktop.portal.Desktop org.freedesktop.portal.Documents; do
    printf '[D-BUS Service]\nName=%s\nExec=/bin/false\n' "$name" > "$bus/services/$name.service"
  done
  cat > "$bus/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <servicedir>$bus/services</servicedir>
  <include>/usr/share/dbus-1/session.conf</include>
</busconfig>
CONF
  exec env TBT_PRIVATE_BUS="$bus" dbus-run-session --config-file="$bus/session.conf" -- \
    bash "$0" "$@" 3>&2 2> /dev/null
fi
exec 2>&3 3>&-

# Every wait below is for an event (a window shown, a menu open, an item on
# the accessibility bus, Tabulant's window), bounded by the usual wait times
# how much slower than a quiet one this machine answers now.
source "$(dirname "$0")/../support/pace.sh"
PACE=$(machine_pace)
export TBT_TEST_WAIT_SECONDS=$((${TBT_TEST_WAIT_SECONDS:-20} * PACE))
source "$(dirname "$0")/lib.sh"
MANAGER_PID=""
# Besides what lib.sh cleans up: the manager and the bus's configuration.
stop_manager() {
  [ -z "$MANAGER_PID" ] || kill "$MANAGER_PID" 2> /dev/null || true
  rm -rf -- "$TBT_PRIVATE_BUS"
}
stop_all() {
  local rc=$?
  set +e
  stop_manager
  (exit "$rc")
  cleanup
}
trap stop_all EXIT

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
  dolphin)
    [ -x "$local_prefix/share/kio/servicemenus/tabulant.desktop" ] ||
      fail "the install put no executable service menu under ~/.local/share/kio/servicemenus"
    ;;
  nautilus)
    # Scripts are per user: the installed one linked in, as the README says.
    mkdir -p "$HOME/.local/share/nautilus/scripts"
    ln -s "$local_prefix/share/tabulant/nautilus/Tabulant" "$HOME/.local/share/nautilus/scripts/Tabulant"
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
  # GTK 4 draws with OpenGL, on a virtual X server Mesa's software renderer:
  # on a busy machine its frames (the loading spinner's) leave the folder no
  # time to load. Its Cairo renderer draws the same window at a fraction of
  # the cost.
  nautilus) GSK_RENDERER=cairo "$manager" --new-window "$dir" > "$TEST_TMP/manager.log" 2>&1 & ;;
  dolphin) "$manager" --new-window "$dir" > "$TEST_TMP/manager.log" 2>&1 & ;;
esac
MANAGER_PID=$!
manager_window() { xdotool search --onlyvisible --name 'pick' 2> /dev/null | head -1 | grep .; }
# Nautilus starts slowly; a manager still starting when the bound is over is
# too slow for this machine now, which says nothing about Tabulant.
start_bound=$WAIT_SECONDS
[ "$manager" != nautilus ] || start_bound=$((3 * WAIT_SECONDS))
if ! wait_until "$start_bound" manager_window > /dev/null; then
  kill -0 "$MANAGER_PID" 2> /dev/null ||
    fail "$manager ended without a window on $dir: $(tail -5 "$TEST_TMP/manager.log")"
  skip "$manager showed no window within ${start_bound}s (this machine answers ${PACE} times slower than a quiet one)"
fi

# Select the first two files with the keyboard, then open the context menu
# of the selection. The view may still be filling: retry until the item shows.
here=$(dirname "$0")
open_context_menu() {
  xdotool key Escape mousemove --sync 500 400 click 1 sleep 0.3 key Home shift+Right \
          sleep 0.3 key shift+F10
}
menu_item=""
find_tabulant_item() { menu_item=$(/usr/bin/python3 "$here/menu_item.py" where Tabulant); }
# The manager may still be reading the folder: retry until the menu holds
# the item, within three times the usual wait.
deadline=$((SECONDS + 3 * WAIT_SECONDS))
case "$manager" in
  nautilus)
    /usr/bin/python3 "$here/nautilus_menu.py" "$WAIT_SECONDS" "$MANAGER_PID" Scripts Tabulant \
      2> "$TEST_TMP/walk.log" || fail "nautilus's menu: $(tail -3 "$TEST_TMP/walk.log")"
    ;;
  dolphin)
    # Its icon view selects by typing a name's first letter; the menu key
    # opens the selection's menu with no item chosen, so Up picks the last
    # (Properties) and Up again the service menu above it. The export below
    # shows whether that was Tabulant on those files.
    # Dolphin is not on the accessibility bus, so what shows that the keys
    # took is the menu's own window (a second window of the process).
    dolphin_windows() { xdotool search --onlyvisible --pid "$MANAGER_PID" 2> /dev/null | wc -l; }
    menu_is_open() { [ "$(dolphin_windows)" -gt 1 ]; }
    sleep $((3 * PACE))
    until xdotool windowfocus --sync "$(manager_window)" &&
          xdotool key Escape mousemove --sync 500 400 click 1 sleep 0.5 type a &&
          xdotool sleep 1 key shift+Right sleep 0.5 key Menu &&
          wait_until $((3 * PACE)) menu_is_open; do
      [ "$SECONDS" -lt "$deadline" ] || fail "dolphin's context menu did not open"
    done
    xdotool key Up Up Return
    ;;
  *)
    until open_context_menu && wait_until $((3 * PACE)) find_tabulant_item; do
      [ "$SECONDS" -lt "$deadline" ] || fail "$manager's context menu shows no Tabulant item"
    done
    read -r x y <<< "$menu_item"
    xdotool mousemove --sync "$x" "$y" click 1
    ;;
esac

out="$TEST_TMP/export.tsv"
# A manager may have taken the keyboard focus for itself (Nautilus does);
# with no window manager to give it back on a click, it is handed to
# Tabulant's window as a window manager would.
xdotool windowfocus --sync "$(wait_for_window Tabulant)"
run_export_in_window "$out"
expected=$(printf '%s\n' "${names[0]}" "${names[1]}")
actual=$(filename_column "$out")
[ "$actual" = "$expected" ] ||
  fail "$manager opened Tabulant on other files:"$'\n'"expected:"$'\n'"$expected"$'\n'"actual:"$'\n'"$actual"
echo "PASS: $manager"
