#!/usr/bin/env bash
# exec_line_test.sh BUILD SOURCE LAUNCHER: runs the command line of one
# launcher file as its file manager would (the selection put in place of %F)
# and checks that Tabulant opens on exactly the selected files.
#   desktop  desktop/tabulant.desktop, Exec=, with file:// URIs (GIO, "Open With")
#   nemo     desktop/tabulant.nemo_action, Exec=, with paths
#   dolphin  desktop/tabulant-servicemenu.desktop, [Desktop Action tabulant] Exec=, with paths
#   thunar   desktop/thunar-uca.xml, <command>, with paths
source "$(dirname "$0")/lib.sh"
build=$(readlink -f "$1") source_dir=$(readlink -f "$2") launcher=$3

case "$launcher" in
  desktop) command_line=$(exec_of "$source_dir/desktop/tabulant.desktop" "Desktop Entry") ;;
  nemo) command_line=$(exec_of "$source_dir/desktop/tabulant.nemo_action" "Nemo Action") ;;
  dolphin) command_line=$(exec_of "$source_dir/desktop/tabulant-servicemenu.desktop" \
                                  "Desktop Action tabulant") ;;
  thunar) command_line=$(sed -n 's:.*<command>\(.*\)</command>.*:\1:p' \
                             "$source_dir/desktop/thunar-uca.xml" | head -1) ;;
  *) fail "unknown launcher $launcher" ;;
esac
[ -n "$command_line" ] || fail "$launcher: no command line found"

use_private_session
start_xvfb
make_selection "$build/tools/tbt-attr"

# The launcher finds "tabulant" on PATH, as it would once installed.
mkdir -p "$TEST_TMP/bin"
ln -s "$build/tabulant" "$TEST_TMP/bin/tabulant"
export PATH="$TEST_TMP/bin:$PATH"

selection=()
for path in "${PICKED[@]}"; do
  if [ "$launcher" = desktop ]; then selection+=("$(uri_for "$path")"); else selection+=("$path"); fi
done

# Field codes: %F, the whole selection as separate arguments, is the only one
# that opens one window on every selected file; any other code fails here.
read -r -a words <<< "$command_line"
argv=()
for word in "${words[@]}"; do
  case "$word" in
    %F) argv+=("${selection[@]}") ;;
    *%*) fail "$launcher: unexpected field code in '$command_line'" ;;
    *) argv+=("$word") ;;
  esac
done
[ "${argv[0]}" = tabulant ] || fail "$launcher: runs '${argv[0]}', not tabulant"

(cd "$SELECTION_DIR" && paced_timeout 10 "${argv[@]}") > "$TEST_TMP/launch.log" 2>&1 ||
  fail "$launcher: '$command_line' failed: $(cat "$TEST_TMP/launch.log")"

out="$TEST_TMP/export.tsv"
run_export_in_window "$out"
check_export_of_selection "$out"
echo "PASS: $launcher"
