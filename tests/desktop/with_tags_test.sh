#!/usr/bin/env bash
# with_tags_test.sh BUILD SOURCE LAUNCHER: runs the "Tabulant (with file
# tags)" action of one launcher file as its file manager would, on a
# selection of real media (a tagged song, a photo with EXIF data, a folder
# holding a song a level down) and one damaged song, under Xvfb: Tabulant
# opens on every file of the selection, folders whole, shows an alert that
# names the damaged song, and an export through its window has the tags
# read from inside the files, while nothing was written to them.
#   desktop  desktop/tabulant.desktop, [Desktop Action contents], with file:// URIs
#   nemo     desktop/tabulant-with-tags.nemo_action, with paths
#   dolphin  desktop/tabulant-servicemenu.desktop, [Desktop Action contents]
#   thunar   desktop/thunar-uca.xml, the second <command>
#   nautilus the Nautilus script "Tabulant (with file tags)", installed
#   handover the desktop entry's action handed to a Tabulant already open on
#            the same files without it: the newest selection is read as its
#            own command asked
source "$(dirname "$0")/lib.sh"
build=$(readlink -f "$1") source_dir=$(readlink -f "$2") launcher=$3
source "$source_dir/scripts/media-lib.sh"

use_private_session
start_xvfb

# The selection: names with a space and a quote, a damaged song among them,
# a folder whose song lies a level down.
pick="$TEST_TMP/pick"
mkdir -p "$pick/an album/disc 1"
make_song "$pick/harbour lights.ogg" 2 artist="The Quiet Tides" title="Harbour Lights" date=1998
make_photo "$pick/it's a photo.jpg" 40x30 Exif.Image.Make=Canon "Exif.Image.Model=EOS R5"
make_garbage "$pick/broken song.mp3"
make_song "$pick/an album/disc 1/deep.flac" 1 title="Deep Down"
selected=("$pick/harbour lights.ogg" "$pick/it's a photo.jpg" "$pick/broken song.mp3" "$pick/an album")
before=$(find "$pick" -type f -print0 | sort -z | xargs -0 sh -c 'for f; do sha256sum "$f"; stat -c "%Z %Y" "$f"; getfattr -d -m - --absolute-names "$f"; done' sh)

# The tools as installed: every one on PATH.
bin="$TEST_TMP/bin"
mkdir -p "$bin"
ln -s "$build/tabulant" "$bin/tabulant"
ln -s "$build/tools/tbt-attr" "$bin/tbt-attr"
export PATH="$bin:$PATH"

case "$launcher" in
  desktop|handover) command_line=$(exec_of "$source_dir/desktop/tabulant.desktop" "Desktop Action contents") ;;
  nemo) command_line=$(exec_of "$source_dir/desktop/tabulant-with-tags.nemo_action" "Nemo Action") ;;
  dolphin) command_line=$(exec_of "$source_dir/desktop/tabulant-servicemenu.desktop" \
                                  "Desktop Action contents") ;;
  thunar) command_line=$(sed -n 's:.*<command>\(.*\)</command>.*:\1:p' \
                             "$source_dir/desktop/thunar-uca.xml" | grep -F -- --contents) ;;
  nautilus) command_line="" ;;
  *) fail "unknown launcher $launcher" ;;
esac

if [ "$launcher" = handover ]; then
  # Open already, on the same files, without reading what they hold.
  (cd "$pick" && paced_timeout 10 tabulant "${selected[@]}") > "$TEST_TMP/first.log" 2>&1 ||
    fail "the first Tabulant could not be started: $(cat "$TEST_TMP/first.log")"
  wait_for_window Tabulant > /dev/null
fi

if [ "$launcher" = nautilus ]; then
  # The installed layout, linked from the user's scripts folder.
  prefix="$TEST_TMP/prefix"
  mkdir -p "$prefix/share/tabulant/nautilus" "$HOME/.local/share/nautilus/scripts"
  cp "$source_dir/desktop/Tabulant" "$source_dir/desktop/Tabulant (with file tags)" \
     "$prefix/share/tabulant/nautilus/"
  ln -s "$prefix/share/tabulant/nautilus/Tabulant (with file tags)" \
        "$HOME/.local/share/nautilus/scripts/Tabulant (with file tags)"
  argv=("$HOME/.local/share/nautilus/scripts/Tabulant (with file tags)")
  export NAUTILUS_SCRIPT_SELECTED_FILE_PATHS
  NAUTILUS_SCRIPT_SELECTED_FILE_PATHS="$(printf '%s\n' "${selected[@]}")"$'\n'
else
  [ -n "$command_line" ] || fail "$launcher: no with-tags command line found"
  read -r -a words <<< "$command_line"
  argv=()
  for word in "${words[@]}"; do
    case "$word" in
      %F)
        for path in "${selected[@]}"; do
          if [ "$launcher" = desktop ] || [ "$launcher" = handover ]; then
            argv+=("$(uri_for "$path")")
          else
            argv+=("$path")
          fi
        done
        ;;
      *%*) fail "$launcher: unexpected field code in '$command_line'" ;;
      *) argv+=("$word") ;;
    esac
  done
  [ "${words[*]}" = "tabulant --contents --recursive %F" ] ||
    fail "$launcher: runs '$command_line', not tabulant --contents --recursive %F"
fi

(cd "$pick" && paced_timeout 10 "${argv[@]}") > "$TEST_TMP/action.log" 2>&1 ||
  fail "the action failed: $(cat "$TEST_TMP/action.log")"
alert=$(wait_for_window contents_read_fail)
xdotool windowfocus --sync "$alert" key Return
wait_until "$WAIT_SECONDS" eval '! window_named contents_read_fail' || fail "the alert stays"

out="$TEST_TMP/export.tsv"
run_export_in_window "$out"
after=$(find "$pick" -type f -print0 | sort -z | xargs -0 sh -c 'for f; do sha256sum "$f"; stat -c "%Z %Y" "$f"; getfattr -d -m - --absolute-names "$f"; done' sh)
[ "$after" = "$before" ] || fail "the action wrote to the selection"
header=$(head -1 "$out" | tr '\t' '\n')
for name in BEOS:TYPE Audio:Artist Audio:Title Audio:Year Photo:Make Media:Width; do
  grep -qxF "$name" <<< "$header" || fail "the export has no column $name: $(head -1 "$out")"
done
[ "$(filename_column "$out" | sort)" = "$(printf '%s\n' "broken song.mp3" "disc 1/deep.flac" "harbour lights.ogg" "it's a photo.jpg")" ] ||
  fail "the export's rows are not the selection: $(filename_column "$out")"
grep -q "Harbour Lights" "$out" || fail "the export lacks the song's title"
grep -q "Deep Down" "$out" || fail "the export lacks the title of the song in the folder"
echo "PASS: $launcher"
