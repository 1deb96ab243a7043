#!/usr/bin/env bash
# file_manager_test.sh BUILD SOURCE MANAGER ITEM: Tabulant on the right-click
# menu of a real file manager (thunar, nemo, nautilus or dolphin), one of its
# two items:
#   plain      "Tabulant" on two of three plain files: the window opens on
#              exactly those two
#   with_tags  "Tabulant (with file tags)" on a folder (a tagged song two
#              levels down) and a tagged song: the window opens on both
#              songs, with the tags read from inside them, and nothing is
#              written to any file (contents, attributes, change times)
# The build is installed for a
# private home (PREFIX ~/.local) and its action put in place as the README
# says; the manager opens a folder on a virtual X server with a private
# session bus; two of its three files are selected with the keyboard, the
# context menu is opened and its "Tabulant" item chosen with xdotool (a click
# where the accessibility bus places it; in Nautilus, whose menus report no
# positions, the keys that walk to Scripts > Tabulant, read back from the
# bus; in Dolphin, which is not on that bus at all, the keys that reach the
# item, second (third) from the bottom where service menus stand). Skips (exit 77) when the manager or the tools to
# drive it are not installed, or when the manager does not come up within
# its bound on a machine that busy.
set -euo pipefail
build=$(readlink -f "$1") source_dir=$(readlink -f "$2") manager=$3 item=$4
case "$item" in
  plain) label=Tabulant ;;
  with_tags) label="Tabulant (with file tags)" ;;
  *) echo "FAIL: unknown item $item" >&2; exit 1 ;;
esac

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
    # Scripts are per user: the installed ones linked in, as the README says.
    mkdir -p "$HOME/.local/share/nautilus/scripts"
    for script in Tabulant "Tabulant (with file tags)"; do
      ln -s "$local_prefix/share/tabulant/nautilus/$script" "$HOME/.local/share/nautilus/scripts/$script"
    done
    ;;
  *) fail "unknown manager $manager" ;;
esac

# Three entries, named so that every manager sorts them this way (folders
# first); the first two are picked. The names hold what a command line must
# not split or expand. ROWS is what the window's file column must hold.
dir="$TEST_TMP/pick"
mkdir -p "$dir"
case "$item" in
  plain)
    names=("a one's song.ogg" 'b [odd] *name* $HOME & co.txt' "c not picked.txt")
    for name in "${names[@]}"; do
      printf 'x\n' > "$dir/$name"
      "$local_prefix/bin/tbt-attr" set "$dir/$name" Test:Name CSTR "$name" || fail "tbt-attr set failed"
    done
    picked=("${names[0]}" "${names[1]}")
    rows=("${picked[@]}")
    ;;
  with_tags)
    source "$source_dir/scripts/media-lib.sh"
    album='a [live] album $HOME & co'
    mkdir -p "$dir/$album/disc 1"
    make_song "$dir/$album/disc 1/deep.flac" 1 artist="The Quiet Tides" title="Deep Down" date=2001
    make_song "$dir/b harbour's lights.ogg" 1 artist="The Quiet Tides" title="Harbour Lights" date=1998
    printf 'x\n' > "$dir/c not picked.txt"
    "$local_prefix/bin/tbt-attr" set "$dir/b harbour's lights.ogg" Test:Name CSTR "mine" ||
      fail "tbt-attr set failed"
    picked=("$album" "b harbour's lights.ogg")
    rows=("b harbour's lights.ogg" "disc 1/deep.flac")
    ;;
esac
# What every file holds and when it last changed, attributes and all.
state_of_files() {
  find "$dir" -type f -print0 | sort -z | xargs -0 sh -c \
    'for f; do sha256sum "$f"; stat -c "%Z %Y" "$f"; getfattr -d -m - --absolute-names "$f"; done' sh
}
before=$(state_of_files)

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
# A busy manager may take the keys before its view has the focus: the menu
# opens only once the view shows both entries selected.
picked_both() { /usr/bin/python3 "$here/menu_item.py" selected "${picked[@]}"; }
open_context_menu() {
  xdotool key Escape mousemove --sync 500 400 click 1 sleep 0.3 key Home shift+Right &&
    wait_until $((3 * PACE)) picked_both && xdotool key shift+F10
}
menu_item=""
find_tabulant_item() { menu_item=$(/usr/bin/python3 "$here/menu_item.py" where "$label"); }
# The manager may still be reading the folder: retry until the menu holds
# the item, within three times the usual wait.
deadline=$((SECONDS + 3 * WAIT_SECONDS))
case "$manager" in
  nautilus)
    /usr/bin/python3 "$here/nautilus_menu.py" "$WAIT_SECONDS" "$MANAGER_PID" Scripts "$label" \
      2> "$TEST_TMP/walk.log" || fail "nautilus's menu: $(tail -3 "$TEST_TMP/walk.log")"
    ;;
  dolphin)
    # Its icon view selects by typing a name's first letter; the menu key
    # opens the selection's menu with no item chosen, so Up picks the last
    # (Properties) and Up again the service menu above it, "Tabulant"; the
    # menu lists "Tabulant (with file tags)" just above. The export below
    # shows whether that was the item asked for on those files.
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
    if [ "$item" = plain ]; then xdotool key Up Up Return; else xdotool key Up Up Up Return; fi
    ;;
  *)
    until open_context_menu && wait_until $((3 * PACE)) find_tabulant_item; do
      [ "$SECONDS" -lt "$deadline" ] || fail "$manager's context menu shows no item $label"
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
expected=$(printf '%s\n' "${rows[@]}")
actual=$(filename_column "$out")
[ "$item" = plain ] || actual=$(sort <<< "$actual")
[ "$actual" = "$expected" ] ||
  fail "$manager's $label opened Tabulant on other files:"$'\n'"expected:"$'\n'"$expected"$'\n'"actual:"$'\n'"$actual"
if [ "$item" = with_tags ]; then
  # The tags, read in place: columns of the catalogue, each song's own values.
  header=$(head -1 "$out" | tr '\t' '\n')
  for name in Test:Name Audio:Artist Audio:Title Audio:Year; do
    grep -qxF "$name" <<< "$header" || fail "$manager's $label: the export has no column $name: $(head -1 "$out")"
  done
  for song in "b harbour's lights.ogg	Harbour Lights	1998" "disc 1/deep.flac	Deep Down	2001"; do
    IFS=$'\t' read -r file title year <<< "$song"
    row=$(awk -F'\t' -v f="$file" '$1 == f' "$out")
    grep -qF "$title" <<< "$row" && grep -qF "$year" <<< "$row" ||
      fail "$manager's $label: the row of $file lacks $title or $year: $row"
  done
  [ "$(state_of_files)" = "$before" ] || fail "$manager's $label wrote to the selection"
fi
echo "PASS: $manager $item"
