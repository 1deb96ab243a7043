#!/usr/bin/env bash
# read_tags_test.sh BUILD SOURCE LAUNCHER: runs the "Tabulant (read file tags
# first)" action of one launcher file as its file manager would, on a
# selection of real media (a tagged song, a photo with EXIF data) and one
# damaged song, under Xvfb: the alert names the damaged file, Tabulant then
# shows the imported tags, and an export through its window has them.
#   desktop  desktop/tabulant.desktop, [Desktop Action read-tags], with file:// URIs
#   nemo     desktop/tabulant-read-tags.nemo_action, with paths
#   dolphin  desktop/tabulant-servicemenu.desktop, [Desktop Action read-tags]
#   thunar   desktop/thunar-uca.xml, the second <command>
#   nautilus the Nautilus script "Tabulant (read file tags first)", installed
#   alert    the desktop entry's action with a stand-in alert that records its text
source "$(dirname "$0")/lib.sh"
build=$(readlink -f "$1") source_dir=$(readlink -f "$2") launcher=$3
source "$source_dir/scripts/media-lib.sh"

use_private_session
start_xvfb

# The selection: names with a space and a quote, a damaged song among them.
pick="$TEST_TMP/pick"
mkdir -p "$pick"
make_song "$pick/harbour lights.ogg" 2 artist="The Quiet Tides" title="Harbour Lights" date=1998
make_photo "$pick/it's a photo.jpg" 40x30 Exif.Image.Make=Canon "Exif.Image.Model=EOS R5"
make_garbage "$pick/broken song.mp3"
selected=("$pick/harbour lights.ogg" "$pick/it's a photo.jpg" "$pick/broken song.mp3")

# The tools as installed: every one on PATH.
bin="$TEST_TMP/bin"
mkdir -p "$bin"
ln -s "$build/tabulant" "$bin/tabulant"
ln -s "$build/tools/tbt-attr" "$bin/tbt-attr"
ln -s "$build/tools/tbt-alert" "$bin/tbt-alert"
ln -s "$source_dir/desktop/tabulant-read-tags" "$bin/tabulant-read-tags"
export PATH="$bin:$PATH"

case "$launcher" in
  desktop|alert) command_line=$(exec_of "$source_dir/desktop/tabulant.desktop" "Desktop Action read-tags") ;;
  nemo) command_line=$(exec_of "$source_dir/desktop/tabulant-read-tags.nemo_action" "Nemo Action") ;;
  dolphin) command_line=$(exec_of "$source_dir/desktop/tabulant-servicemenu.desktop" \
                                  "Desktop Action read-tags") ;;
  thunar) command_line=$(sed -n 's:.*<command>\(.*\)</command>.*:\1:p' \
                             "$source_dir/desktop/thunar-uca.xml" | grep -F read-tags) ;;
  nautilus) command_line="" ;;
  *) fail "unknown launcher $launcher" ;;
esac

if [ "$launcher" = alert ]; then
  # The stand-in writes its title and text, NUL-terminated, and answers.
  rm "$bin/tbt-alert"
  printf '#!/usr/bin/env bash\nprintf "%%s\\0" "$@" > "%s"\n' "$TEST_TMP/alert.args" > "$bin/tbt-alert"
  chmod +x "$bin/tbt-alert"
fi

if [ "$launcher" = nautilus ]; then
  # The installed layout, linked from the user's scripts folder.
  prefix="$TEST_TMP/prefix"
  mkdir -p "$prefix/share/tabulant/nautilus" "$HOME/.local/share/nautilus/scripts"
  cp "$source_dir/desktop/Tabulant" "$source_dir/desktop/Tabulant (read file tags first)" \
     "$prefix/share/tabulant/nautilus/"
  ln -s "$prefix/share/tabulant/nautilus/Tabulant (read file tags first)" \
        "$HOME/.local/share/nautilus/scripts/Tabulant (read file tags first)"
  argv=("$HOME/.local/share/nautilus/scripts/Tabulant (read file tags first)")
  export NAUTILUS_SCRIPT_SELECTED_FILE_PATHS
  NAUTILUS_SCRIPT_SELECTED_FILE_PATHS="$(printf '%s\n' "${selected[@]}")"$'\n'
else
  [ -n "$command_line" ] || fail "$launcher: no read-tags command line found"
  read -r -a words <<< "$command_line"
  argv=()
  for word in "${words[@]}"; do
    case "$word" in
      %F)
        for path in "${selected[@]}"; do
          if [ "$launcher" = desktop ]; then argv+=("$(uri_for "$path")"); else argv+=("$path"); fi
        done
        ;;
      *%*) fail "$launcher: unexpected field code in '$command_line'" ;;
      *) argv+=("$word") ;;
    esac
  done
  [ "${argv[0]}" = tabulant-read-tags ] || fail "$launcher: runs '${argv[0]}', not tabulant-read-tags"
fi

# The action waits on its alert; it runs in the background meanwhile.
(cd "$pick" && paced_timeout 60 "${argv[@]}") > "$TEST_TMP/action.log" 2>&1 &
action=$!

if [ "$launcher" = alert ]; then
  wait "$action" || fail "the action failed: $(cat "$TEST_TMP/action.log")"
  mapfile -d '' args < "$TEST_TMP/alert.args"
  [ "${args[0]}" = "Tabulant: read file tags" ] || fail "the alert is titled '${args[0]}'"
  [[ "${args[1]}" == *"$pick/broken song.mp3: no audio stream found"* ]] ||
    fail "the alert does not name the damaged song: ${args[1]}"
  [[ "${args[1]}" != *"harbour lights"* ]] || fail "the alert names a file that was read: ${args[1]}"
else
  alert=$(wait_for_window "Tabulant: read file tags")
  xdotool windowfocus --sync "$alert" key Return
  wait "$action" || fail "the action failed: $(cat "$TEST_TMP/action.log")"
fi

tool="$build/tools/tbt-attr"
[ "$("$tool" get "$pick/harbour lights.ogg" Audio:Title)" = "Harbour Lights" ] ||
  fail "the song's title was not imported"
[ "$("$tool" get "$pick/it's a photo.jpg" Photo:Model)" = "EOS R5" ] ||
  fail "the photo's camera model was not imported"

out="$TEST_TMP/export.tsv"
run_export_in_window "$out"
header=$(head -1 "$out" | tr '\t' '\n')
for name in BEOS:TYPE Audio:Artist Audio:Title Audio:Year Photo:Make Media:Width; do
  grep -qxF "$name" <<< "$header" || fail "the export has no column $name: $(head -1 "$out")"
done
[ "$(filename_column "$out" | sort)" = "$(printf '%s\n' "broken song.mp3" "harbour lights.ogg" "it's a photo.jpg")" ] ||
  fail "the export's rows are not the selection: $(filename_column "$out")"
grep -q "Harbour Lights" "$out" || fail "the export lacks the song's title"
echo "PASS: $launcher"
