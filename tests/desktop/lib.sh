# Helpers for the desktop tests: a private home, runtime folder and virtual X
# server per test, bounded waits, and the clicks that drive Tabulant's window.
# Sourced by each test script; every test runs in parallel with the others.
#
# The window's content has its top-left corner at screen (100, 40) with no
# window manager; the coordinates below are those of its fixed layout.

set -euo pipefail

readonly WINDOW_LEFT=100 WINDOW_TOP=40
readonly WAIT_SECONDS=${TBT_TEST_WAIT_SECONDS:-20}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A private temporary folder, removed at exit; the cleanup also stops the
# virtual X server and any Tabulant instance this test started.
TEST_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tbt-desktop.XXXXXX")
XVFB_PID=""
cleanup() {
  local rc=$?
  stop_instances
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  rm -rf -- "$TEST_TMP"
  return $rc
}
trap cleanup EXIT

# HOME and XDG_RUNTIME_DIR of this test alone, so that the single-instance
# socket, the default output file and the settings of one test never meet
# another's.
use_private_session() {
  export HOME="$TEST_TMP/home"
  export XDG_RUNTIME_DIR="$TEST_TMP/run"
  mkdir -p "$HOME/Desktop"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
}

source "$(dirname "${BASH_SOURCE[0]}")/../support/pace.sh"

# wait_until SECONDS COMMAND...: runs COMMAND every tenth of a second until it
# succeeds; false once SECONDS have passed, on a busy machine SECONDS times
# its pace (measured when SECONDS have passed; 1 on a quiet machine). A test
# that measured PACE itself has scaled its bounds already. The bound is of
# time, not of tries: a COMMAND that itself takes seconds on a busy machine
# (a walk of the accessibility tree) does not stretch it. (The clock is bash's
# own, in microseconds; EPOCHREALTIME's separator is the locale's.)
wait_until() {
  local seconds=$1 paced=${PACE:-} deadline
  shift
  deadline=$((${EPOCHREALTIME//[!0-9]/} + seconds * 1000000))
  while ! "$@" 2>/dev/null; do
    if [ "${EPOCHREALTIME//[!0-9]/}" -ge "$deadline" ]; then
      [ -z "$paced" ] || return 1
      paced=$(machine_pace)
      deadline=$((deadline + seconds * (paced - 1) * 1000000))
    fi
    sleep 0.1
  done
}

file_is_nonempty() { [ -s "$1" ]; }

# paced_timeout SECONDS COMMAND...: COMMAND, ended (status 124) when it runs
# longer than SECONDS times the machine's pace, measured as it starts.
paced_timeout() {
  local seconds=$1
  shift
  timeout "$((seconds * ${PACE:-$(machine_pace)}))" "$@"
}

# Starts Xvfb on a display number it picks itself (-displayfd), so parallel
# tests never race for one; exports DISPLAY. Without auto-repeat (-r): on a
# busy machine the release of a key xdotool taps or types can come late, and
# a repeat would be a second press.
start_xvfb() {
  local fdfile="$TEST_TMP/xvfb.display"
  : > "$fdfile"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -r \
       3> "$fdfile" > "$TEST_TMP/xvfb.log" 2>&1 &
  XVFB_PID=$!
  wait_until 10 file_is_nonempty "$fdfile" || fail "Xvfb did not start: $(cat "$TEST_TMP/xvfb.log")"
  export DISPLAY=":$(tr -d '[:space:]' < "$fdfile")"
  wait_until 10 xdpyinfo > /dev/null || fail "display $DISPLAY does not answer"
}

# The process ids of the Tabulant instances started under this test's runtime
# folder (the launcher hands over to a detached instance, so its id is found
# by the environment it was given).
instance_pids() {
  local pid environ
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [ "$pid" = "$$" ] && continue
    if tr '\0' '\n' 2>/dev/null < "/proc/$pid/cmdline" | head -1 | grep -q 'tabulant$' &&
       tr '\0' '\n' 2>/dev/null < "$environ" | grep -qxF "XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/nonexistent}"; then
      echo "$pid"
    fi
  done
}

no_instance_runs() { [ -z "$(instance_pids)" ]; }

stop_instances() {
  [ -n "${XDG_RUNTIME_DIR:-}" ] || return 0
  local pid
  for pid in $(instance_pids); do
    kill "$pid" 2>/dev/null || true
  done
}

# The X window id of the top-level window called exactly NAME, once it shows:
# a window with a role (WM_WINDOW_ROLE: the program's alerts, "noarg_alert")
# by its role, any other by its title ("Tabulant"), so an alert titled
# "Tabulant" is never taken for the main window.
window_named() {
  local window names wanted
  for window in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    names=$(xprop -id "$window" -notype WM_WINDOW_ROLE WM_NAME 2>/dev/null) || continue
    if grep -q '^WM_WINDOW_ROLE = ' <<< "$names"; then
      wanted="WM_WINDOW_ROLE = \"$1\""
    else
      wanted="WM_NAME = \"$1\""
    fi
    if grep -qxF "$wanted" <<< "$names"; then
      echo "$window"
      return 0
    fi
  done
  return 1
}

wait_for_window() {
  wait_until "$WAIT_SECONDS" window_named "$1" > /dev/null ||
    fail "no window named '$1' appeared within ${WAIT_SECONDS}s times the machine's pace"
  window_named "$1"
}

# click_window X Y: a left click at (X, Y) of the main window's content.
click_window() {
  xdotool mousemove --sync $((WINDOW_LEFT + $1)) $((WINDOW_TOP + $2)) click 1
}

# Types PATH into the "Specify Outfile:" field, replacing its text, and
# commits it with Enter.
type_outfile() {
  click_window 225 430          # the field's text part: (95, 420)-(355, 440)
  xdotool key --delay 30 End shift+Home BackSpace
  xdotool type --delay 5 -- "$1"
  xdotool key Return
}

press_go() { click_window 215 500; }       # "Go!": (165, 490)-(265, 510)
press_help() { click_window 242 540; }     # "Help ...": (220, 530)-(265, 550)

# wait_for_export FILE: waits until the instance has written FILE and ended.
wait_for_export() {
  wait_until "$WAIT_SECONDS" file_is_nonempty "$1" ||
    fail "no output file $1 within ${WAIT_SECONDS}s times the machine's pace"
  wait_until "$WAIT_SECONDS" no_instance_runs || fail "Tabulant did not end after Go!"
}

# The first field of every row but the header of a tab-separated export.
filename_column() { tail -n +2 "$1" | cut -f1; }

# The Exec= value in the given group of a desktop-style file.
exec_of() {
  awk -v group="[$2]" '
    /^\[/ { in_group = ($0 == group) }
    in_group && /^Exec=/ { sub(/^Exec=/, ""); print; exit }' "$1"
}

# uri_for PATH [SCHEME]: a file URI for an absolute path, SCHEME (default
# "file://") then the path with every byte outside the unreserved set and "/"
# percent-encoded. "file:" gives the one-slash form "file:/path".
uri_for() {
  local LC_ALL=C path=$1 out=${2:-file://} i c
  for ((i = 0; i < ${#path}; i++)); do
    c=${path:i:1}
    case "$c" in
      [A-Za-z0-9._~/-]) out+=$c ;;
      *) printf -v c '%%%02X' "'$c"; out+=$c ;;
    esac
  done
  printf '%s\n' "$out"
}

# A folder of files to select: the names hold spaces, quotes and glob
# characters, each picked file carries the attribute Test:Picked, and one file
# that is never picked carries Test:Unpicked. Sets PICKED (absolute paths, in
# selection order) and PICKED_NAMES.
make_selection() {
  local tool=$1 dir="$TEST_TMP/pick" name
  mkdir -p "$dir"
  PICKED_NAMES=("one song.ogg" "[odd] *name*.txt" "it's here.txt" "  two  spaces")
  PICKED=()
  for name in "${PICKED_NAMES[@]}"; do
    printf 'x\n' > "$dir/$name"
    "$tool" set "$dir/$name" Test:Picked CSTR "yes" || fail "tbt-attr set failed on $dir/$name"
    PICKED+=("$dir/$name")
  done
  printf 'x\n' > "$dir/not picked.txt"
  "$tool" set "$dir/not picked.txt" Test:Unpicked CSTR "no" || fail "tbt-attr set failed"
  SELECTION_DIR=$dir
}

# Checks an export made by Go! with the defaults: a header naming
# Test:Picked and not Test:Unpicked, and one row per picked file, in order.
check_export_of_selection() {
  local out=$1
  head -1 "$out" | tr '\t' '\n' | grep -qxF Test:Picked ||
    fail "the export's header lacks Test:Picked: $(head -1 "$out")"
  if head -1 "$out" | tr '\t' '\n' | grep -qxF Test:Unpicked; then
    fail "the export lists an attribute of a file that was not picked: $(head -1 "$out")"
  fi
  local expected actual
  expected=$(printf '%s\n' "${PICKED_NAMES[@]}")
  actual=$(filename_column "$out")
  [ "$actual" = "$expected" ] ||
    fail "file-name column differs from the selection:"$'\n'"expected:"$'\n'"$expected"$'\n'"actual:"$'\n'"$actual"
}

# run_export_in_window OUT: with Tabulant's window showing, types OUT as the
# output file, presses Go! and waits for the export.
run_export_in_window() {
  wait_for_window Tabulant > /dev/null
  type_outfile "$1"
  press_go
  wait_for_export "$1"
}
