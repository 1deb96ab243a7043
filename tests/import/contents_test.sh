#!/usr/bin/env bash
# contents_test.sh BUILD SOURCE CASE: what files hold, read in place by
# `tbt-attr export --contents` and `tabulant --contents`, on real media made
# here, with nothing written: every file's bytes, attributes and change time
# are compared before and after.
#   export     each kind's values through tbt-attr export, a damaged file among
#              good ones (one line on standard error, exit status 1, the table
#              whole), a value the user set wins over the file's
#   window     the same folder through Tabulant's window: the alert that lists
#              the damaged file, then the export with the files' values
#   read-only  a read-only medium
#   no-xattrs  a file system that keeps no extended attributes
#   not-mine   files the user may read but not change
#   follow     tbt-attr import keeps a record of what it wrote: a retagged
#              song's values are refreshed, a value set by hand is kept, a
#              value for a tag now gone is removed, a file imported before
#              records existed keeps its values; the record shows nowhere;
#              read in place, an imported value gives way to a retag
#   tree       -r on a nested tree with a link loop, a FIFO and a folder the
#              user may not read: every regular file below, shown by its path
#              below the folder given, in path order, through tbt-attr export
#              and the window; without -r one level, folders and links as rows
# Cases that need a mount or another user are skipped (status 77) where
# those cannot be had.
source "$(dirname "$0")/../desktop/lib.sh"
build=$(readlink -f "$1") source_dir=$(readlink -f "$2") case_name=$3
source "$source_dir/scripts/media-lib.sh"
tool="$build/tools/tbt-attr"
readonly SKIP=77

work="$TEST_TMP/files"
mkdir -p "$work"

# state_of FOLDER...: every file's checksum, change and modification time,
# and every attribute, in one text.
state_of() {
  local file
  find "$@" -type f -print0 | sort -z | while IFS= read -r -d '' file; do
    printf '%s %s\n' "$(sha256sum < "$file")" "$(stat -c '%Z.%z %Y' "$file")"
    getfattr -d -m - -e hex --absolute-names "$file" 2>/dev/null || true
  done
}

# field TABLE NAME FILE: the field of column NAME in FILE's row.
field() {
  awk -F'\t' -v name="$2" -v file="$3" '
    NR == 1 { for (i = 1; i <= NF; i++) if ($i == name) k = i; next }
    $1 == file { print (k ? $k : "(no column)") }' "$1"
}

# expect_fields TABLE FILE NAME=VALUE...
expect_fields() {
  local table=$1 file=$2 pair got
  shift 2
  for pair in "$@"; do
    got=$(field "$table" "${pair%%=*}" "$file")
    [ "$got" = "${pair#*=}" ] || fail "$file: ${pair%%=*} is '$got', not '${pair#*=}':"$'\n'"$(cat "$table")"
  done
}

# run_export EXPECTED-STATUS ARG...: tbt-attr export, its table in
# $TEST_TMP/table and its standard error in $TEST_TMP/err.
run_export() {
  local want=$1 status=0
  shift
  "$tool" export "$@" > "$TEST_TMP/table" 2> "$TEST_TMP/err" || status=$?
  [ "$status" -eq "$want" ] ||
    fail "export $* ended with $status, not $want:"$'\n'"$(cat "$TEST_TMP/err")"
}

song_tags=(artist="The Quiet Tides" album="Salt & Stone" title="Harbour Lights" genre=Folk
           date=1998 tracknumber=3/12)

# The media every case reads: a song of each of three formats, a photo, a
# document, a text file.
make_media() {
  local folder=$1
  for format in ogg flac mp3; do make_song "$folder/song.$format" 2 "${song_tags[@]}"; done
  make_photo "$folder/photo.jpg" 64x48 Exif.Image.Make=Canon "Exif.Image.Model=Canon EOS 5D" \
             Exif.Photo.ISOSpeedRatings=400
  make_document "$folder/report.pdf" 2 "Quarterly Report" "Ada Lindqvist" "Numbers"
  printf 'just text\n' > "$folder/notes.txt"
}

# expect_media_values TABLE: the values of make_media's files in TABLE.
expect_media_values() {
  local table=$1 format
  for format in ogg flac mp3; do
    expect_fields "$table" "song.$format" "Audio:Artist=The Quiet Tides" Audio:Year=1998 Audio:Track=3 Audio:Length=0:00:02 Audio:Channels=2
  done
  expect_fields "$table" song.ogg BEOS:TYPE=audio/x-vorbis+ogg
  expect_fields "$table" song.flac "Audio:Title=Harbour Lights"
  expect_fields "$table" photo.jpg BEOS:TYPE=image/jpeg Media:Width=64 Media:Height=48 \
                Photo:Make=Canon "Photo:Model=Canon EOS 5D" Photo:ISO=400 "Audio:Title= "
  expect_fields "$table" report.pdf BEOS:TYPE=application/pdf "Document:Title=Quarterly Report" \
                "Document:Author=Ada Lindqvist" Document:Pages=2
  expect_fields "$table" notes.txt BEOS:TYPE=text/plain
}

# The same values as tbt-attr import's dry run gives them, for FILE.
expect_import_values() {
  local table=$1 file=$2 name type value
  while IFS=$'\t' read -r _ name type value; do
    expect_fields "$table" "$(basename "$file")" "$name=$value"
  done < <("$tool" import --dry-run "$file" | head -n -1)
}

case "$case_name" in
  export)
    make_media "$work"
    make_garbage "$work/broken.mp3"
    head -c 100 "$work/photo.jpg" > "$work/cut.jpg"
    "$tool" set "$work/song.ogg" Audio:Title CSTR "my own title"
    setfattr -n user.xdg.comment -v "kept as it is" "$work/song.flac"
    before=$(state_of "$work")
    run_export 1 --contents "$work"
    [ "$(state_of "$work")" = "$before" ] || fail "reading in place changed a file or its attributes"
    table="$TEST_TMP/table"
    expect_media_values "$table"
    expect_fields "$table" song.ogg "Audio:Title=my own title"
    expect_fields "$table" song.flac "user.xdg.comment=kept as it is"
    for file in song.mp3 photo.jpg report.pdf; do expect_import_values "$table" "$work/$file"; done
    # The damaged files: a line each, their rows still there.
    [ "$(wc -l < "$TEST_TMP/err")" -eq 2 ] || fail "not one line per damaged file:"$'\n'"$(cat "$TEST_TMP/err")"
    grep -qF "tbt-attr: $work/broken.mp3: no audio stream found" "$TEST_TMP/err" ||
      fail "the damaged song is not reported: $(cat "$TEST_TMP/err")"
    grep -q "^tbt-attr: $work/cut.jpg: ." "$TEST_TMP/err" || fail "the cut photo is not reported"
    [ "$(filename_column "$table" | tr '\n' ' ')" = "broken.mp3 cut.jpg notes.txt photo.jpg report.pdf song.flac song.mp3 song.ogg " ] ||
      fail "the table lacks rows: $(filename_column "$table")"
    # Without --contents only the stored attributes show; with -a the
    # columns named.
    run_export 0 "$work"
    [ "$(head -1 "$TEST_TMP/table")" = $'File\tuser.xdg.comment\tAudio:Title' ] ||
      fail "without --contents the columns are $(head -1 "$TEST_TMP/table")"
    run_export 0 --contents -a Audio:Year -a Document:Pages "$work/song.mp3" "$work/report.pdf"
    [ "$(cat "$TEST_TMP/table")" = $'File\tAudio:Year\tDocument:Pages\nsong.mp3\t1998\t \nreport.pdf\t \t2' ] ||
      fail "export -a --contents: $(cat "$TEST_TMP/table")"
    [ "$(state_of "$work")" = "$before" ] || fail "reading in place changed a file or its attributes"
    ;;

  window)
    use_private_session
    start_xvfb
    make_media "$work"
    make_garbage "$work/broken.mp3"
    "$tool" set "$work/song.ogg" Audio:Title CSTR "my own title"
    # Imported, then retagged: the window shows what the file holds now.
    "$tool" import "$work/song.mp3" > /dev/null || fail "the import failed"
    /usr/bin/python3 "$source_dir/scripts/tag-audio" "$work/song.mp3" title="Retagged" || fail "could not retag"
    before=$(state_of "$work")
    paced_timeout 10 "$build/tabulant" --contents "$work" > "$TEST_TMP/launch.log" 2>&1 ||
      fail "Tabulant could not be started: $(cat "$TEST_TMP/launch.log")"
    wait_for_window Tabulant > /dev/null
    alert=$(wait_for_window contents_read_fail)
    xdotool windowfocus --sync "$alert" key Return
    wait_until "$WAIT_SECONDS" eval '! window_named contents_read_fail' || fail "the alert stays"
    out="$TEST_TMP/export.tsv"
    run_export_in_window "$out"
    [ "$(state_of "$work")" = "$before" ] || fail "reading in place changed a file or its attributes"
    expect_media_values "$out"
    expect_fields "$out" song.ogg "Audio:Title=my own title"
    expect_fields "$out" song.mp3 "Audio:Title=Retagged"
    expect_fields "$out" broken.mp3 "BEOS:TYPE= " "Audio:Title= "
    # The window's table is the command line's, byte for byte.
    "$tool" export --contents "$work" > "$TEST_TMP/command-line.tsv" 2> /dev/null || true
    cmp -s <(cat "$out"; echo) "$TEST_TMP/command-line.tsv" ||
      fail "the window's table differs from tbt-attr export --contents:"$'\n'"$(diff "$out" "$TEST_TMP/command-line.tsv")"
    ;;

  read-only|no-xattrs)
    mountpoint="$TEST_TMP/mount"
    source "$(dirname "$0")/mounts.sh"
    if [ "$case_name" = no-xattrs ]; then
      mount_for_test "$mountpoint" no-xattrs
      if setfattr -n user.probe -v 1 "$mountpoint" 2> /dev/null; then
        echo "SKIP: the mounted file system keeps extended attributes"
        exit $SKIP
      fi
      make_media "$mountpoint"
    else
      mount_for_test "$mountpoint" tmpfs
      make_media "$mountpoint"
      "$tool" set "$mountpoint/song.ogg" Audio:Title CSTR "my own title"
      mount -o remount,ro "$mountpoint" || fail "the tmpfs cannot be made read-only"
    fi
    before=$(state_of "$mountpoint")
    run_export 0 --contents "$mountpoint"
    [ ! -s "$TEST_TMP/err" ] || fail "reading in place reported: $(cat "$TEST_TMP/err")"
    expect_media_values "$TEST_TMP/table"
    if [ "$case_name" = read-only ]; then
      expect_fields "$TEST_TMP/table" song.ogg "Audio:Title=my own title"
    else
      expect_fields "$TEST_TMP/table" song.ogg "Audio:Title=Harbour Lights"
    fi
    [ "$(state_of "$mountpoint")" = "$before" ] || fail "reading in place changed the medium"
    ;;

  not-mine)
    # Files of one user, read by another who may read but not change them.
    [ "$(id -u)" -eq 0 ] || { echo "SKIP: another user's files need root"; exit $SKIP; }
    command -v setpriv > /dev/null || { echo "SKIP: no setpriv to run as another user"; exit $SKIP; }
    chmod 0755 "$TEST_TMP" "$work"
    make_media "$work"
    "$tool" set "$work/song.ogg" Audio:Title CSTR "the owner's title"
    chmod 0644 "$work"/*
    before=$(state_of "$work")
    status=0
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$tool" export --contents "$work" \
      > "$TEST_TMP/table" 2> "$TEST_TMP/err" || status=$?
    [ "$status" -eq 0 ] || fail "the export ended with $status: $(cat "$TEST_TMP/err")"
    expect_media_values "$TEST_TMP/table"
    expect_fields "$TEST_TMP/table" song.ogg "Audio:Title=the owner's title"
    [ "$(state_of "$work")" = "$before" ] || fail "reading in place changed a file"
    ;;

  follow)
    song="$work/song.ogg"
    make_song "$song" 2 "${song_tags[@]}"
    retag() { /usr/bin/python3 "$source_dir/scripts/tag-audio" "$song" "$@" || fail "could not retag"; }
    untag() {
      /usr/bin/python3 -c 'import mutagen, sys
audio = mutagen.File(sys.argv[1], easy=True)
del audio[sys.argv[2]]
audio.save()' "$song" "$1" || fail "could not remove the tag $1"
    }
    get() { "$tool" get "$song" "$1" 2> /dev/null || echo "(none)"; }
    "$tool" import "$song" > /dev/null || fail "the first import failed"
    # The record is the import's own: no list, no column shows it.
    "$tool" list "$song" | grep -q "ImportRecord" && fail "tbt-attr list shows the import's record"
    getfattr -d -m - --absolute-names "$song" | grep -q 'user.haiku.Tabulant:ImportRecord' ||
      fail "the import left no record on the file"
    run_export 0 "$song"
    head -1 "$TEST_TMP/table" | grep -q "ImportRecord" && fail "the export has the record as a column"

    # Retagged, then imported again: the new values.
    retag title="Harbour Lights (2024 mix)" date=2024
    "$tool" import "$song" > "$TEST_TMP/out" || fail "the import after the retag failed"
    [ "$(get Audio:Title)" = "Harbour Lights (2024 mix)" ] || fail "the retagged title was not taken: $(get Audio:Title)"
    [ "$(get Audio:Year)" = 2024 ] || fail "the retagged year was not taken"
    # Unchanged since: not read again, nothing written.
    before=$(state_of "$work")
    "$tool" import "$song" > "$TEST_TMP/out" || fail "the import of an unchanged file failed"
    [ "$(tail -1 "$TEST_TMP/out")" = "imported 1 file, 0 attributes; 0 failed" ] || fail "$(cat "$TEST_TMP/out")"
    [ "$(state_of "$work")" = "$before" ] || fail "importing an unchanged file wrote to it"

    # Set by hand, then retagged: the hand value stays, the others follow.
    "$tool" set "$song" Audio:Title CSTR "my own title"
    retag title="Third Title" artist="New Artist"
    "$tool" import "$song" > /dev/null || fail "the import after the hand edit failed"
    [ "$(get Audio:Title)" = "my own title" ] || fail "the hand-set title was replaced: $(get Audio:Title)"
    [ "$(get Audio:Artist)" = "New Artist" ] || fail "the retagged artist was not taken"

    # A tag removed from the file: import's value goes, the hand value stays.
    untag genre
    untag title
    "$tool" import "$song" > /dev/null || fail "the import after removing tags failed"
    [ "$(get Audio:Genre)" = "(none)" ] || fail "the removed genre is still there: $(get Audio:Genre)"
    [ "$(get Audio:Title)" = "my own title" ] || fail "the hand-set title went with its tag"

    # Read in place: a value import wrote gives way to a retag since, a hand
    # value wins, and a value for a tag now gone shows as missing.
    "$tool" set "$song" Audio:Album CSTR "hand album"
    retag date=2030
    untag artist
    run_export 0 --contents -a Audio:Year -a Audio:Album -a Audio:Artist -a Audio:Title "$song"
    [ "$(tail -1 "$TEST_TMP/table")" = $'song.ogg\t2030\thand album\t \tmy own title' ] ||
      fail "read in place after the retag: $(tail -1 "$TEST_TMP/table")"
    [ "$(get Audio:Year)" = 2024 ] || fail "reading in place wrote the year"

    # Imported before records existed: the values stay unless --overwrite.
    setfattr -x user.haiku.Tabulant:ImportRecord "$song"
    retag date=2040 genre=Jazz
    "$tool" import "$song" > /dev/null || fail "the import without a record failed"
    [ "$(get Audio:Year)" = 2024 ] || fail "a value of an import without a record was replaced"
    [ "$(get Audio:Genre)" = Jazz ] || fail "a new tag was not imported"
    "$tool" import --overwrite "$song" > /dev/null || fail "the import --overwrite failed"
    [ "$(get Audio:Year)" = 2040 ] || fail "--overwrite did not replace the year"
    # --overwrite replaces a hand value too, and then removes what it wrote
    # once the tag is gone.
    retag title=Back
    "$tool" import --overwrite "$song" > /dev/null || fail "the import --overwrite failed"
    [ "$(get Audio:Title)" = Back ] || fail "--overwrite did not replace the hand-set title"
    untag title
    "$tool" import --overwrite "$song" > /dev/null || fail "the import --overwrite failed"
    [ "$(get Audio:Title)" = "(none)" ] || fail "--overwrite kept a title whose tag is gone"
    ;;

  tree)
    top="$work/top"
    mkdir -p "$top/Björk/Homogenic" "$top/z/deep/deeper" "$top/private"
    make_song "$top/Björk/Homogenic/03 Jóga.flac" 1 title=Jóga artist=Björk
    make_photo "$top/Björk/Homogenic/cover.jpg" 20x20
    printf 'a\n' > "$top/a.txt"
    printf 'deep\n' > "$top/z/deep/deeper/file.txt"
    printf 'secret\n' > "$top/private/secret.txt"
    ln -s . "$top/loop"
    ln -s ../a.txt "$top/z/link.txt"
    mkfifo "$top/pipe"
    make_song "$work/single.ogg" 1 title=Single
    # The private folder is closed to the user who reads: as root, nobody.
    as_user=()
    if [ "$(id -u)" -eq 0 ]; then
      command -v setpriv > /dev/null || { echo "SKIP: no setpriv to run as another user"; exit $SKIP; }
      as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
      chmod -R a+rX "$TEST_TMP"
    fi
    chmod 0700 "$top/private"
    chmod 0000 "$top/private" 2> /dev/null || true
    status=0
    paced_timeout 60 "${as_user[@]}" "$tool" export -r --contents -a Audio:Title "$top" "$work/single.ogg" \
      > "$TEST_TMP/table" 2> "$TEST_TMP/err" || status=$?
    [ "$status" -eq 1 ] || fail "export -r ended with $status: $(cat "$TEST_TMP/err")"
    want=$'File\tAudio:Title\nBjörk/Homogenic/03 Jóga.flac\tJóga\nBjörk/Homogenic/cover.jpg\t \na.txt\t \nz/deep/deeper/file.txt\t \nsingle.ogg\tSingle'
    [ "$(cat "$TEST_TMP/table")" = "$want" ] || fail "export -r gave:"$'\n'"$(cat "$TEST_TMP/table")"
    grep -qF "tbt-attr: $top/private: " "$TEST_TMP/err" || fail "the closed folder is not reported: $(cat "$TEST_TMP/err")"
    [ "$(wc -l < "$TEST_TMP/err")" -eq 1 ] || fail "more than the closed folder reported: $(cat "$TEST_TMP/err")"

    # Without -r: one level, its folders, links and the FIFO as rows.
    run_export 0 -a Audio:Title "$top"
    [ "$(filename_column "$TEST_TMP/table" | tr '\n' ' ')" = "Björk a.txt loop pipe private z " ] ||
      fail "export without -r gave rows $(filename_column "$TEST_TMP/table")"

    # The window, opened as the file manager's action opens it.
    use_private_session
    start_xvfb
    rm -rf "$top/private"
    paced_timeout 10 "$build/tabulant" --contents --recursive "$top" "$work/single.ogg" > "$TEST_TMP/launch.log" 2>&1 ||
      fail "Tabulant could not be started: $(cat "$TEST_TMP/launch.log")"
    out="$TEST_TMP/export.tsv"
    run_export_in_window "$out"
    [ "$(filename_column "$out")" = "$(printf '%s\n' "Björk/Homogenic/03 Jóga.flac" Björk/Homogenic/cover.jpg a.txt z/deep/deeper/file.txt single.ogg)" ] ||
      fail "the window's rows: $(filename_column "$out")"
    expect_fields "$out" "Björk/Homogenic/03 Jóga.flac" Audio:Title=Jóga Audio:Artist=Björk
    expect_fields "$out" "Björk/Homogenic/cover.jpg" BEOS:TYPE=image/jpeg
    ;;

  *) fail "unknown case $case_name" ;;
esac
echo "PASS: $case_name"
