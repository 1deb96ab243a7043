#!/usr/bin/env bash
# nautilus_script_test.sh BUILD SOURCE MODE: runs the Nautilus script as
# Nautilus does, from the user's scripts folder (a link to the installed
# script) in the folder shown, with NAUTILUS_SCRIPT_SELECTED_FILE_PATHS set and
# the selection as arguments.
#   arguments  a stand-in image records the arguments the script passes on
#   window     the real image under Xvfb: the export covers exactly the selection
source "$(dirname "$0")/lib.sh"
build=$(readlink -f "$1") source_dir=$(readlink -f "$2") mode=$3

use_private_session

# The installed layout: PREFIX/share/tabulant/nautilus/Tabulant beside
# PREFIX/bin/tabulant, linked from the user's scripts folder as README.md says.
prefix="$TEST_TMP/prefix"
mkdir -p "$prefix/bin" "$prefix/share/tabulant/nautilus" "$HOME/.local/share/nautilus/scripts"
cp "$source_dir/desktop/Tabulant" "$prefix/share/tabulant/nautilus/Tabulant"
ln -s "$prefix/share/tabulant/nautilus/Tabulant" "$HOME/.local/share/nautilus/scripts/Tabulant"
script="$HOME/.local/share/nautilus/scripts/Tabulant"

# run_script DIR PATHS-TEXT [ARG...]: the script as Nautilus runs it.
run_script() {
  local dir=$1 paths=$2
  shift 2
  (cd "$dir" && NAUTILUS_SCRIPT_SELECTED_FILE_PATHS="$paths" paced_timeout 10 "$script" "$@")
}

case "$mode" in
  arguments)
    # The stand-in writes each argument it gets, NUL-terminated.
    cat > "$prefix/bin/tabulant" <<STANDIN
#!/usr/bin/env bash
printf '%s\\0' "\$@" > "$TEST_TMP/args"
STANDIN
    chmod +x "$prefix/bin/tabulant"
    mkdir -p "$TEST_TMP/pick"
    names=("a b.txt" "*.txt" "  lead and trail  " "it's" 'say "hi"' "back\\slash" "-n")
    paths=()
    for name in "${names[@]}"; do paths+=("$TEST_TMP/pick/$name"); done

    # Each case: the variable as Nautilus fills it, the script's own
    # arguments, and the arguments the image must receive.
    check_case() {
      local title=$1 text=$2
      shift 2
      local -a own=() want=()
      while [ $# -gt 0 ] && [ "$1" != -- ]; do own+=("$1"); shift; done
      shift
      want=("$@")
      rm -f "$TEST_TMP/args"
      run_script "$TEST_TMP/pick" "$text" "${own[@]}" || fail "$title: the script failed"
      local -a got=()
      mapfile -d '' got < "$TEST_TMP/args"
      [ "${#got[@]}" -eq "${#want[@]}" ] ||
        fail "$title: ${#got[@]} arguments, expected ${#want[@]}: $(printf '[%s] ' "${got[@]}")"
      local i
      for i in "${!want[@]}"; do
        [ "${got[i]}" = "${want[i]}" ] || fail "$title: argument $i is [${got[i]}], expected [${want[i]}]"
      done
    }
    # Nautilus ends the list with a line feed; no empty argument comes of it.
    check_case "one path a line" "$(printf '%s\n' "${paths[@]}")"$'\n' -- "${paths[@]}"
    check_case "a single path" "${paths[0]}"$'\n' -- "${paths[0]}"
    # Remote folders leave the variable empty and pass names as arguments.
    check_case "names as arguments" "" "a b.txt" "*.txt" -- "a b.txt" "*.txt"
    # Nautilus passes local files as arguments too: they win over the
    # variable, whose lines cannot carry a name that holds a line feed.
    feed="$TEST_TMP/pick/two"$'\n'"lines"
    check_case "arguments over the variable" "$(printf '%s\n' "$feed" "${paths[0]}")"$'\n' \
      "$feed" "${paths[0]}" -- "$feed" "${paths[0]}"
    echo "PASS: arguments"
    ;;
  window)
    ln -s "$build/tabulant" "$prefix/bin/tabulant"
    start_xvfb
    make_selection "$build/tools/tbt-attr"
    run_script "$SELECTION_DIR" "$(printf '%s\n' "${PICKED[@]}")"$'\n' > "$TEST_TMP/launch.log" 2>&1 ||
      fail "the script failed: $(cat "$TEST_TMP/launch.log")"
    out="$TEST_TMP/export.tsv"
    run_export_in_window "$out"
    check_export_of_selection "$out"
    echo "PASS: window"
    ;;
  *) fail "unknown mode $mode" ;;
esac
