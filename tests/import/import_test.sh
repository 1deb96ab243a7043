#!/usr/bin/env bash
# import_test.sh BUILD SOURCE CASE: `tbt-attr import` on real media made
# here with sox, lame, mutagen, ImageMagick, exiv2, ghostscript, ffmpeg,
# LibreOffice and libgsf (office packages and books from make-package),
# each file read back with `tbt-attr list` and `tbt-attr get`.
#   kinds      songs, photos, a document and a text file: names, types, values
#   mime       every kind of file a collection holds typed as the desktop's
#              file managers type it (`gio info`), the reader chosen by it
#   tags       every tag field of each audio format, several values in one
#              field, RIFF INFO in a WAV file, dates in the forms tags hold,
#              ratings in each format's scale
#   photos     EXIF, XMP and IPTC captions, XMP or IPTC only, EXIF ahead of
#              XMP, HEIC and AVIF images
#   documents  a PDF's every entry, each date form PDFs use, and encrypted
#              PDFs with and without a password to open them
#   documents-xmp  PDFs whose metadata is XMP: without any document
#              information, with some (it wins), with a malformed packet;
#              in the listing and in an export
#   video      clips in each container ffmpeg writes: size, duration, frame
#              rate, codecs; damaged ones reported, the rest imported; the
#              containers' title, artist, date, album, genre and track, read
#              back in an import's dry run and in an export
#   office     office documents: ODF packages made here, LibreOffice's DOCX,
#              XLSX, PPTX, DOC, XLS and PPT of them, an OLE2 file of libgsf's
#              writer: every field, in the listing and in an export
#   ebooks     EPUB 3 and EPUB 2 books made here: every field, the ISBN
#              among the identifiers, in the listing and in an export
#   office-damaged  cut, garbage and malformed office documents and books
#              (XML that does not parse, a part without its header, a
#              scrambled property set), and a zip entry that claims 3 GiB:
#              each reported with one line, the rest imported
#   existing   values already there are kept, --overwrite replaces them,
#              --dry-run lists what it would write and writes nothing
#   damaged    a truncated and a garbage file of each kind: one line each,
#              the rest imported, exit status 1, the summary line
#   folders    a folder one level deep, and the whole tree with --recursive;
#              links named on the command line followed, links inside passed over
#   deep       a tree deeper than the system's path limit, imported whole
#   closed     standard input, output or error closed: the run still ends
#   hostile    files that make a library allocate gigabytes: each fails at
#              once on the readers' shared memory budget (not in sanitizer
#              builds, whose readers run without one)
#   zeros      zero-filled media, as downloads are laid out: refused at once
#   tilde      a folder named "~" is that folder, for every subcommand
#   usage      exit status 2 for misuse
#   no-xattrs  a file system without extended attributes (vfat, else ramfs)
#   read-only  a read-only medium
#   no-access  a file the user may not read, and one the user may not change
#   export     the imported tags in a real export through Tabulant's window
#   printing   every line printed stays one line of plain text (control
#              characters in names, tags and errors escaped), a file given
#              twice counts once, a lost standard output fails, Ctrl-C
#              prints the summary of what was listed
# Cases that need a mount or another user are skipped (status 77) where
# those cannot be had.
source "$(dirname "$0")/../desktop/lib.sh"
build=$(readlink -f "$1") source_dir=$(readlink -f "$2") case_name=$3
source "$source_dir/scripts/media-lib.sh"
tool="$build/tools/tbt-attr"
readonly SKIP=77

work="$TEST_TMP/files"
mkdir -p "$work"

# type_of FILE NAME: the attribute's type code, or nothing.
type_of() { "$tool" list "$1" | awk -F'\t' -v n="$2" '$1 == n { print $2 }'; }

# expect FILE NAME TYPE VALUE: the attribute is there with that type and
# value ("+" for any positive number).
expect() {
  local file=$1 name=$2 type=$3 value=$4 got_type got
  got_type=$(type_of "$file" "$name")
  [ "$got_type" = "$type" ] || fail "$(basename "$file"): $name is of type '$got_type', not $type"
  got=$("$tool" get "$file" "$name") || fail "$(basename "$file"): $name cannot be read"
  if [ "$value" = + ]; then
    [[ "$got" =~ ^[1-9][0-9]*$ ]] || fail "$(basename "$file"): $name is '$got', not a positive number"
  else
    [ "$got" = "$value" ] || fail "$(basename "$file"): $name is '$got', not '$value'"
  fi
}

# expect_near FILE NAME VALUE TOLERANCE: a DBLE attribute within TOLERANCE
# of VALUE.
expect_near() {
  local file=$1 name=$2 value=$3 tolerance=$4 got
  [ "$(type_of "$file" "$name")" = DBLE ] || fail "$(basename "$file"): $name is not a DBLE"
  got=$("$tool" get "$file" "$name")
  awk -v a="$got" -v b="$value" -v t="$tolerance" 'BEGIN { d = a - b; exit !(d <= t && -d <= t) }' ||
    fail "$(basename "$file"): $name is '$got', not $value (within $tolerance)"
}

# expect_none FILE NAME...: none of the attributes is there.
expect_none() {
  local file=$1 name
  shift
  for name in "$@"; do
    [ -z "$(type_of "$file" "$name")" ] || fail "$(basename "$file"): $name is there but should not be"
  done
}

# run_import EXPECTED-STATUS ARG...: runs the import, keeping its output in
# $TEST_TMP/out and $TEST_TMP/err.
run_import() {
  local want=$1 status=0
  shift
  "$tool" import "$@" > "$TEST_TMP/out" 2> "$TEST_TMP/err" || status=$?
  [ "$status" -eq "$want" ] ||
    fail "import $* ended with $status, not $want:"$'\n'"$(cat "$TEST_TMP/out" "$TEST_TMP/err")"
}

expect_summary() {
  local summary
  summary=$(tail -1 "$TEST_TMP/out")
  [ "$summary" = "$1" ] || fail "the summary is '$summary', not '$1'"
}

# listed FILE NAME: "TYPE<TAB>VALUE" of the dry run's line for FILE and NAME
# in $TEST_TMP/out, or nothing.
listed() { awk -F'\t' -v f="$1" -v n="$2" '$1 == f && $2 == n { print $3 "\t" $4 }' "$TEST_TMP/out"; }

# expect_listed FILE NAME TYPE VALUE: the dry run listed that value.
expect_listed() {
  local got
  got=$(listed "$1" "$2")
  [ "$got" = "$3"$'\t'"$4" ] || fail "$(basename "$1"): $2 is listed as '$got', not '$3 $4'"
}

# expect_export_matches_listing FOLDER: imports FOLDER for real, exports
# it with tbt-attr export and finds each value the dry run just listed in
# that file's cell of that column.
expect_export_matches_listing() {
  local folder=$1 listing="$TEST_TMP/listing" table="$TEST_TMP/table.tsv" wrong
  sed '$d' "$TEST_TMP/out" > "$listing"
  [ -s "$listing" ] || fail "the dry run listed nothing"
  run_import 0 "$folder"
  "$tool" export "$folder" > "$table" || fail "the export of $folder failed"
  wrong=$(awk -F'\t' '
    NR == FNR { file = $1; sub(/.*\//, "", file); want[file, $2] = $4; next }
    FNR == 1 { for (i = 1; i <= NF; i++) column[$i] = i; next }
    { row[$1] = $0 }
    END {
      for (key in want) {
        split(key, part, SUBSEP)
        if (!(part[1] in row) || !(part[2] in column)) { print part[1] " " part[2] ": not exported"; continue }
        split(row[part[1]], cell, "\t")
        if (cell[column[part[2]]] != want[key]) print part[1] " " part[2] ": " cell[column[part[2]]]
      }
    }' "$listing" "$table")
  [ -z "$wrong" ] || fail "the export differs from the listing:"$'\n'"$wrong"
}

# convert_office FORMAT FILE...: LibreOffice's FORMAT of each FILE, beside it.
convert_office() {
  local format=$1 file
  shift
  for file in "$@"; do
    soffice -env:UserInstallation="file://$TEST_TMP/lo-profile" --headless --convert-to "$format" \
      --outdir "$(dirname "$file")" "$file" > "$TEST_TMP/soffice.log" 2>&1 ||
      fail "LibreOffice could not convert $(basename "$file") to $format: $(cat "$TEST_TMP/soffice.log")"
    [ -s "${file%.*}.$format" ] || fail "LibreOffice wrote no ${file%.*}.$format: $(cat "$TEST_TMP/soffice.log")"
  done
}

packager="$source_dir/tests/import/make-package"
office_meta=(title="Nöel Harbour Report" subject=Harbours description="A report on the harbour"
             initial-creator="Zoë Writer" creator="Max Editor" keyword=harbour keyword=lights
             creation-date=2024-03-01T12:00:00 date=2024-03-02T13:30:15.25 language=de-DE
             generator=TestWriter/1.0 page-count=3 word-count=42)

song_tags=(artist="The Quiet Tides" album="Salt & Stone" title="Harbour Lights" genre=Folk
           date=1998 tracknumber=3/12)
photo_exif=(Exif.Image.Make=Canon "Exif.Image.Model=Canon EOS 5D"
            "Exif.Photo.DateTimeOriginal=2023:06:01 14:30:05" Exif.Photo.OffsetTimeOriginal=+02:00
            Exif.Photo.ExposureTime=1/250 Exif.Photo.FNumber=28/10 Exif.Photo.ISOSpeedRatings=400
            Exif.Photo.FocalLength=50/1 Exif.Image.Orientation=6
            "Exif.GPSInfo.GPSLatitude=51/1 30/1 0/1" Exif.GPSInfo.GPSLatitudeRef=N
            "Exif.GPSInfo.GPSLongitude=0/1 7/1 30/1" Exif.GPSInfo.GPSLongitudeRef=W)

case "$case_name" in
  kinds)
    for format in ogg opus flac mp3; do make_song "$work/song.$format" 3 "${song_tags[@]}"; done
    make_song "$work/tone.wav" 2
    make_photo "$work/photo.jpg" 64x48 "${photo_exif[@]}"
    make_photo "$work/shot.png" 30x20 Exif.Image.Make=Nikon
    for format in tif webp; do make_photo "$work/plain.$format" 20x10; done
    make_document "$work/report.pdf" 3 "Quarterly (Report)" "Ada Lindqvist" "Numbers" \
                  "D:20210304050607+01'00'"
    printf 'just text\n' > "$work/notes.txt"
    run_import 0 "$work"
    # The PDF's creator comes from ghostscript's XMP packet.
    expect_summary "imported 11 files, 98 attributes; 0 failed"
    [ ! -s "$TEST_TMP/err" ] || fail "a clean import wrote to standard error: $(cat "$TEST_TMP/err")"

    expect "$work/song.ogg" BEOS:TYPE MIMS audio/x-vorbis+ogg
    expect "$work/song.flac" BEOS:TYPE MIMS audio/flac
    expect "$work/song.mp3" BEOS:TYPE MIMS audio/mpeg
    expect "$work/song.opus" BEOS:TYPE MIMS audio/x-opus+ogg
    expect "$work/song.opus" Audio:SampleRate ULNG 48000
    for format in ogg opus flac mp3; do
      file="$work/song.$format"
      expect "$file" Audio:Artist CSTR "The Quiet Tides"
      expect "$file" Audio:Album CSTR "Salt & Stone"
      expect "$file" Audio:Title CSTR "Harbour Lights"
      expect "$file" Audio:Genre CSTR Folk
      expect "$file" Audio:Year LONG 1998
      expect "$file" Audio:Track LONG 3
      expect "$file" Audio:TrackTotal LONG 12
      expect "$file" Audio:Date CSTR 1998
      expect "$file" Audio:Length CSTR 0:00:03
      [ "$format" = mp3 ] || expect "$file" Media:Duration DBLE 3
      expect "$file" Audio:Bitrate ULNG +
      [ "$format" = opus ] || expect "$file" Audio:SampleRate ULNG 44100
      expect "$file" Audio:Channels LONG 2
    done
    expect "$work/tone.wav" Audio:Length CSTR 0:00:02
    expect "$work/tone.wav" Media:Duration DBLE 2
    expect "$work/tone.wav" Audio:Bitrate ULNG +
    expect "$work/tone.wav" Audio:SampleRate ULNG 44100
    expect_none "$work/tone.wav" Audio:Artist Audio:Year Audio:Track

    file="$work/photo.jpg"
    expect "$file" BEOS:TYPE MIMS image/jpeg
    expect "$file" Media:Width LONG 64
    expect "$file" Media:Height LONG 48
    expect "$file" Photo:Make CSTR Canon
    expect "$file" Photo:Model CSTR "Canon EOS 5D"
    expect "$file" Photo:Taken CSTR 2023-06-01T14:30:05+02:00
    expect "$file" Photo:Exposure DBLE 0.004
    expect "$file" Photo:FNumber DBLE 2.8
    expect "$file" Photo:ISO LONG 400
    expect "$file" Photo:FocalLength DBLE 50
    expect "$file" Photo:Orientation LONG 6
    expect "$file" Photo:Latitude DBLE 51.5
    expect "$file" Photo:Longitude DBLE -0.125
    expect "$work/shot.png" BEOS:TYPE MIMS image/png
    expect "$work/shot.png" Media:Width LONG 30
    expect "$work/shot.png" Photo:Make CSTR Nikon
    expect "$work/plain.tif" BEOS:TYPE MIMS image/tiff
    expect "$work/plain.webp" BEOS:TYPE MIMS image/webp
    for format in tif webp; do
      expect "$work/plain.$format" Media:Width LONG 20
      expect "$work/plain.$format" Media:Height LONG 10
      expect_none "$work/plain.$format" Photo:Make Photo:Taken Photo:Latitude
    done

    file="$work/report.pdf"
    expect "$file" BEOS:TYPE MIMS application/pdf
    expect "$file" Document:Title CSTR "Quarterly (Report)"
    expect "$file" Document:Author CSTR "Ada Lindqvist"
    expect "$file" Document:Subject CSTR Numbers
    expect "$file" Document:Pages LONG 3
    expect "$file" Document:Created CSTR 2021-03-04T05:06:07+01:00
    expect "$file" Document:Creator CSTR UnknownApplication

    expect "$work/notes.txt" BEOS:TYPE MIMS text/plain
    [ "$("$tool" list "$work/notes.txt" | wc -l)" -eq 1 ] || fail "a text file got more than its type"
    ;;

  mime)
    # One file of each kind, some named so that only their bytes tell.
    for format in ogg opus flac mp3 m4a wav aiff; do make_song "$work/song.$format" 1 title=Typed; done
    ffmpeg -nostdin -v error -y -i "$work/song.wav" -c:a wavpack "$work/song.wv" ||
      fail "ffmpeg could not make a WavPack file"
    ffmpeg -nostdin -v error -y -i "$work/song.wav" -c:a libvorbis "$work/sound.mka" ||
      fail "ffmpeg could not make a Matroska audio file"
    cp "$work/song.mp3" "$work/untitled"
    for format in jpg png tif webp heic avif; do make_photo "$work/photo.$format" 64x48; done
    cp "$work/photo.jpg" "$work/jpeg-named.png"
    make_document "$work/report.pdf" 1 Title Author Subject
    cp "$work/report.pdf" "$work/report"
    make_clip "$work/clip.mp4" 1 64x48 24 libx264 aac
    make_clip "$work/clip.mkv" 1 64x48 24 mpeg4 libmp3lame
    make_clip "$work/clip.webm" 1 64x48 24 libvpx-vp9 libopus
    printf '# Notes\n\n- one\n' > "$work/notes.md"
    printf 'name,year\nTides,1998\n' > "$work/table.csv"
    printf 'just text\n' > "$work/notes.txt"
    printf 'line one\nline two\n' > "$work/README-like"
    printf '\x01\x02\x03\xfe\xff%.0s' $(seq 400) > "$work/unknown.bin"
    printf '\x01\x02\x03\xfe\xff%.0s' $(seq 400) > "$work/unknown"
    : > "$work/empty"
    run_import 0 --dry-run "$work"
    # file: the type `gio info` gives it, and the dry run's.
    for file in "$work"/*; do
      want=$(gio info -a standard::content-type "$file" | awk '$1 == "standard::content-type:" { print $2 }')
      [ -n "$want" ] || fail "gio info gives no type for $(basename "$file")"
      got=$(awk -F'\t' -v f="$file" '$1 == f && $2 == "BEOS:TYPE" { print $4 }' "$TEST_TMP/out")
      [ "$got" = "$want" ] || fail "$(basename "$file"): BEOS:TYPE is '$got', the file managers say '$want'"
    done
    # The reader follows the type: each file got what its kind's library reads.
    while IFS='|' read -r file name value; do
      grep -qxF "$work/$file"$'\t'"$name"$'\t'"$value" <(cut -f1,2,4 "$TEST_TMP/out") ||
        fail "$file: no $name '$value' in:"$'\n'"$(grep -F "$work/$file"$'\t' "$TEST_TMP/out")"
    done <<'TABLE'
song.opus|BEOS:TYPE|audio/x-opus+ogg
song.opus|Audio:Title|Typed
song.ogg|Audio:Title|Typed
song.m4a|BEOS:TYPE|audio/mp4
song.m4a|Audio:Title|Typed
song.wv|BEOS:TYPE|audio/x-wavpack
song.wv|Audio:Length|0:00:01
sound.mka|BEOS:TYPE|audio/x-matroska
sound.mka|Audio:Codec|Vorbis
untitled|BEOS:TYPE|audio/mpeg
jpeg-named.png|Media:Width|64
photo.heic|Media:Width|64
report|Document:Pages|1
clip.mkv|Video:Codec|MPEG-4 Visual
notes.md|BEOS:TYPE|text/markdown
table.csv|BEOS:TYPE|text/csv
unknown|BEOS:TYPE|application/octet-stream
TABLE
    ;;

  tags)
    full_tags=(artist="坂本龍一" artist="David Sylvian" genre=Electronic genre="Trip Hop"
               title="Forbidden Colours" album="Sweet Revenge" albumartist="Various Artists"
               composer="Ryuichi Sakamoto" comment="first take; second mix" date=2003-05-17
               tracknumber=4/11 discnumber=2/3)
    formats=(ogg opus flac mp3 aiff)
    for format in "${formats[@]}"; do make_song "$work/song.$format" 2 "${full_tags[@]}"; done
    make_song "$work/info.wav" 2
    tag_riff_info "$work/info.wav" INAM="Forbidden Colours" "IART=坂本龍一" IPRD="Sweet Revenge" \
                  IGNR=Electronic ICRD=2003-05-17 ITRK=4 ICMT="first take; second mix"
    run_import 0 "$work"
    for format in "${formats[@]}" wav; do
      file="$work/song.$format"
      [ "$format" = wav ] && file="$work/info.wav"
      expect "$file" Audio:Title CSTR "Forbidden Colours"
      expect "$file" Audio:Album CSTR "Sweet Revenge"
      expect "$file" Audio:Comment CSTR "first take; second mix"
      expect "$file" Audio:Date CSTR 2003-05-17
      expect "$file" Audio:Year LONG 2003
      expect "$file" Audio:Track LONG 4
      [ "$format" = wav ] && continue
      expect "$file" Audio:Artist CSTR "坂本龍一; David Sylvian"
      expect "$file" Audio:Genre CSTR "Electronic; Trip Hop"
      expect "$file" Audio:AlbumArtist CSTR "Various Artists"
      expect "$file" Audio:Composer CSTR "Ryuichi Sakamoto"
      expect "$file" Audio:TrackTotal LONG 11
      expect "$file" Audio:Disc LONG 2
      expect "$file" Audio:DiscTotal LONG 3
    done
    expect "$work/info.wav" Audio:Artist CSTR "坂本龍一"
    expect "$work/info.wav" Audio:Genre CSTR Electronic

    # The year of each date form, in Vorbis comments and RIFF INFO (an ID3
    # tag's date is an ISO time stamp, mutagen writes no other form).
    rm -f "$work"/*
    dates=(2003 2003-05-17 17/05/2003 05/17/2003)
    for i in "${!dates[@]}"; do
      make_song "$work/date-$i.ogg" 1 date="${dates[$i]}"
      make_song "$work/date-$i.wav" 1
      tag_riff_info "$work/date-$i.wav" ICRD="${dates[$i]}"
    done
    for kbits in 128 192 320; do make_cbr_mp3 "$work/cbr-$kbits.mp3" 3 "$kbits"; done
    run_import 0 "$work"
    for i in "${!dates[@]}"; do
      for format in ogg wav; do
        expect "$work/date-$i.$format" Audio:Year LONG 2003
        expect "$work/date-$i.$format" Audio:Date CSTR "${dates[$i]}"
      done
    done
    for kbits in 128 192 320; do expect "$work/cbr-$kbits.mp3" Audio:Bitrate ULNG "$kbits"; done

    # A rating in each format's own scale, read as stars: file, rating as
    # written (POPM 0-255 for ID3, else text), stars ("-": none).
    rm -f "$work"/*
    ratings=(rated.mp3:196:4 rated.aiff:255:5 low.mp3:1:1 rated.ogg:80:4 rated.flac:3:3
             rated.opus:100:5 rated.m4a:40:2 unrated.mp3:0:- unrated.ogg:0:-)
    for rating in "${ratings[@]}"; do
      IFS=: read -r name written stars <<< "$rating"
      make_song "$work/$name" 1 title=Rated rating="$written" 2> /dev/null
    done
    run_import 0 "$work"
    for rating in "${ratings[@]}"; do
      IFS=: read -r name written stars <<< "$rating"
      if [ "$stars" = - ]; then
        expect_none "$work/$name" Audio:Rating
      else
        expect "$work/$name" Audio:Rating LONG "$stars"
      fi
    done
    ;;

  photos)
    make_photo "$work/full.jpg" 40x30 "Exif.Image.Artist=Ada Lindqvist" "Exif.Image.Copyright=(c) 2024 Ada" \
               "Exif.Image.ImageDescription=From the pier" "Exif.Photo.LensModel=EF 50mm f/1.8" \
               Exif.GPSInfo.GPSAltitude=1234/10 Exif.GPSInfo.GPSAltitudeRef=1 Exif.Image.Rating=3 \
               "Xmp.dc.description=Not this one" "Xmp.dc.creator=XmpSeq Not this one" \
               "Xmp.dc.title=Harbour at dusk" "Xmp.dc.subject=XmpBag beach" "Xmp.dc.subject=XmpBag dusk"
    make_photo "$work/xmp.jpg" 40x30 Xmp.tiff.Make=Fujifilm Xmp.tiff.Model=X-T4 Xmp.exif.FNumber=56/10 \
               "Xmp.dc.title=Salt marsh" "Xmp.dc.description=Low tide" "Xmp.dc.creator=XmpSeq 坂本龍一" \
               "Xmp.dc.creator=XmpSeq David Sylvian" "Xmp.dc.subject=XmpBag marsh" \
               "Xmp.dc.subject=XmpBag birds; gulls" "Xmp.dc.rights=CC BY 4.0" Xmp.xmp.Rating=5 \
               "Xmp.aux.Lens=XF 23mm" Xmp.exif.GPSAltitude=88/1 Xmp.exif.GPSAltitudeRef=0
    make_photo "$work/iptc.jpg" 40x30 "Iptc.Application2.ObjectName=String Pier" \
               "+Iptc.Application2.Keywords=String sea" "+Iptc.Application2.Keywords=String rope" \
               "Iptc.Application2.Byline=String Ada Lindqvist" "Iptc.Application2.Caption=String Old rope" \
               "Iptc.Application2.Copyright=String Ada"
    make_photo "$work/unrated.jpg" 40x30 Xmp.xmp.Rating=0 "Xmp.dc.subject=XmpBag x"
    for format in heic avif; do make_photo "$work/photo.$format" 640x480; done
    run_import 0 "$work"
    [ ! -s "$TEST_TMP/err" ] || fail "a clean import wrote to standard error: $(cat "$TEST_TMP/err")"
    # file name type value: EXIF comes first, XMP and IPTC fill in what it lacks.
    while IFS='|' read -r file name type value; do
      expect "$work/$file" "$name" "$type" "$value"
    done <<'TABLE'
full.jpg|Photo:Artist|CSTR|Ada Lindqvist
full.jpg|Photo:Copyright|CSTR|(c) 2024 Ada
full.jpg|Photo:Description|CSTR|From the pier
full.jpg|Photo:Lens|CSTR|EF 50mm f/1.8
full.jpg|Photo:Altitude|DBLE|-123.4
full.jpg|Photo:Rating|LONG|3
full.jpg|Photo:Title|CSTR|Harbour at dusk
full.jpg|Photo:Keywords|CSTR|beach; dusk
xmp.jpg|BEOS:TYPE|MIMS|image/jpeg
xmp.jpg|Photo:Make|CSTR|Fujifilm
xmp.jpg|Photo:Model|CSTR|X-T4
xmp.jpg|Photo:FNumber|DBLE|5.6
xmp.jpg|Photo:Title|CSTR|Salt marsh
xmp.jpg|Photo:Description|CSTR|Low tide
xmp.jpg|Photo:Artist|CSTR|坂本龍一; David Sylvian
xmp.jpg|Photo:Keywords|CSTR|marsh; birds; gulls
xmp.jpg|Photo:Copyright|CSTR|CC BY 4.0
xmp.jpg|Photo:Rating|LONG|5
xmp.jpg|Photo:Lens|CSTR|XF 23mm
xmp.jpg|Photo:Altitude|DBLE|88
iptc.jpg|Photo:Title|CSTR|Pier
iptc.jpg|Photo:Keywords|CSTR|sea; rope
iptc.jpg|Photo:Artist|CSTR|Ada Lindqvist
iptc.jpg|Photo:Description|CSTR|Old rope
iptc.jpg|Photo:Copyright|CSTR|Ada
unrated.jpg|Photo:Keywords|CSTR|x
photo.heic|BEOS:TYPE|MIMS|image/heif
photo.heic|Media:Width|LONG|640
photo.heic|Media:Height|LONG|480
photo.avif|BEOS:TYPE|MIMS|image/avif
photo.avif|Media:Width|LONG|640
photo.avif|Media:Height|LONG|480
TABLE
    expect_none "$work/unrated.jpg" Photo:Rating
    expect_none "$work/photo.heic" Photo:Make Photo:Rating
    ;;

  documents)
    make_document "$work/full.pdf" 2 "Quarterly (Report)" "Ada Lindqvist" Numbers \
                  "D:20261225155554Z'" "Keywords=budget; 2026" "Creator=LibreOffice Writer" \
                  "ModDate=D:20270102030405-07'00"
    run_import 0 --dry-run "$work/full.pdf"
    while IFS=$'\t' read -r name type value; do
      grep -qxF "$work/full.pdf"$'\t'"$name"$'\t'"$type"$'\t'"$value" "$TEST_TMP/out" ||
        fail "full.pdf: no $name $type '$value' in:"$'\n'"$(cat "$TEST_TMP/out")"
    done <<EOF
BEOS:TYPE	MIMS	application/pdf
Document:Title	CSTR	Quarterly (Report)
Document:Author	CSTR	Ada Lindqvist
Document:Subject	CSTR	Numbers
Document:Keywords	CSTR	budget; 2026
Document:Creator	CSTR	LibreOffice Writer
Document:Producer	CSTR	GPL Ghostscript $(gs --version)
Document:Pages	LONG	2
Document:Created	CSTR	2026-12-25T15:55:54Z
Document:Modified	CSTR	2027-01-02T03:04:05-07:00
EOF
    if grep -q $'\tDocument:Encrypted\t' "$TEST_TMP/out"; then fail "a plain PDF is said to be encrypted"; fi

    # Each zone form, as the creation date.
    zones=("Z" "Z'" "Z00'00'" "+02'00'" "-07'00" "")
    isos=("Z" "Z" "Z" "+02:00" "-07:00" "")
    for i in "${!zones[@]}"; do
      make_document "$work/zone-$i.pdf" 1 Zone Author Subject "D:20210304050607${zones[$i]}"
    done
    # Locked by a user password, and one only its owner's rights restrict.
    encrypt_document "$work/full.pdf" "$work/locked.pdf" secret owner
    encrypt_document "$work/full.pdf" "$work/restricted.pdf" "" owner
    run_import 0 "$work"
    for i in "${!zones[@]}"; do
      expect "$work/zone-$i.pdf" Document:Created CSTR "2021-03-04T05:06:07${isos[$i]}"
    done
    expect "$work/locked.pdf" BEOS:TYPE MIMS application/pdf
    expect "$work/locked.pdf" Document:Encrypted BOOL true
    expect_none "$work/locked.pdf" Document:Title Document:Pages
    expect "$work/restricted.pdf" Document:Encrypted BOOL true
    expect "$work/restricted.pdf" Document:Pages LONG 2
    expect "$work/restricted.pdf" Document:Title CSTR "Quarterly (Report)"
    ;;

  documents-xmp)
    # xmp_packet FILE PROPERTIES: an XMP packet with one rdf:Description,
    # its attributes the text before "|" and its elements the text after.
    xmp_packet() {
      local attributes=${2%%|*} inner=${2#*|}
      printf '%s' '<?xpacket begin="'$'\xEF\xBB\xBF''" id="W5M0MpCehiHzreSzNTczkc9d"?>' \
        '<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">' \
        '<rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/"' \
        ' xmlns:xmp="http://ns.adobe.com/xap/1.0/" xmlns:pdf="http://ns.adobe.com/pdf/1.3/"' \
        " $attributes>$inner</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>" > "$1"
    }
    # Every field, the title's x-default alternative not written first,
    # two creators in order, the keywords as a bag.
    xmp_packet "$TEST_TMP/full.xmp" 'pdf:Producer="XMP Producer 1.0"|<dc:title><rdf:Alt><rdf:li xml:lang="de">Hafenbericht</rdf:li><rdf:li xml:lang="x-default">Harbour Report</rdf:li></rdf:Alt></dc:title><dc:creator><rdf:Seq><rdf:li>Zoë Öberg</rdf:li><rdf:li>Bo Lind</rdf:li></rdf:Seq></dc:creator><dc:description><rdf:Alt><rdf:li xml:lang="x-default">Harbours &amp; lights</rdf:li></rdf:Alt></dc:description><dc:subject><rdf:Bag><rdf:li>sea</rdf:li><rdf:li>lights</rdf:li></rdf:Bag></dc:subject><xmp:CreatorTool>Writer ✓ 7</xmp:CreatorTool><xmp:CreateDate>2024-03-01T12:00:00+01:00</xmp:CreateDate><xmp:ModifyDate>2024-06-01T10:00:00.25Z</xmp:ModifyDate>'
    make_bare_document "$work/xmp-only.pdf" "$TEST_TMP/full.xmp"
    # Written by ghostscript (its stream compressed): the document
    # information's title, subject, producer and dates win; pdf:Keywords
    # comes before the bag of subjects.
    xmp_packet "$TEST_TMP/second.xmp" 'xmp:CreatorTool="Attribute Tool" pdf:Keywords="budget, 2026"|<dc:title><rdf:Alt><rdf:li xml:lang="x-default">Lost Title</rdf:li></rdf:Alt></dc:title><dc:creator><rdf:Seq><rdf:li>Ann Author</rdf:li></rdf:Seq></dc:creator><dc:description><rdf:Alt><rdf:li xml:lang="x-default">Lost Subject</rdf:li></rdf:Alt></dc:description><dc:subject><rdf:Bag><rdf:li>unused</rdf:li></rdf:Bag></dc:subject><pdf:Producer>Lost Producer</pdf:Producer><xmp:CreateDate>1999-01-01T00:00:00Z</xmp:CreateDate>'
    make_xmp_document "$work/both.pdf" "$TEST_TMP/second.xmp" "Title=Info Title" "Subject=Info Subject" \
      "CreationDate=D:20261225155554Z'"
    # A packet that does not parse: the document information stays.
    printf '<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF><dc:title>' > "$TEST_TMP/broken.xmp"
    make_xmp_document "$work/malformed.pdf" "$TEST_TMP/broken.xmp" "Title=Still Read" "Author=Ada Lindqvist"
    run_import 0 --dry-run "$work"
    while IFS=$'\t' read -r file name type value; do
      expect_listed "$work/$file" "$name" "$type" "$value"
    done <<EOF
xmp-only.pdf	BEOS:TYPE	MIMS	application/pdf
xmp-only.pdf	Document:Title	CSTR	Harbour Report
xmp-only.pdf	Document:Author	CSTR	Zoë Öberg; Bo Lind
xmp-only.pdf	Document:Subject	CSTR	Harbours & lights
xmp-only.pdf	Document:Keywords	CSTR	sea; lights
xmp-only.pdf	Document:Creator	CSTR	Writer ✓ 7
xmp-only.pdf	Document:Producer	CSTR	XMP Producer 1.0
xmp-only.pdf	Document:Pages	LONG	1
xmp-only.pdf	Document:Created	CSTR	2024-03-01T12:00:00+01:00
xmp-only.pdf	Document:Modified	CSTR	2024-06-01T10:00:00Z
both.pdf	Document:Title	CSTR	Info Title
both.pdf	Document:Author	CSTR	Ann Author
both.pdf	Document:Subject	CSTR	Info Subject
both.pdf	Document:Keywords	CSTR	budget, 2026
both.pdf	Document:Creator	CSTR	Attribute Tool
both.pdf	Document:Producer	CSTR	GPL Ghostscript $(gs --version)
both.pdf	Document:Created	CSTR	2026-12-25T15:55:54Z
malformed.pdf	BEOS:TYPE	MIMS	application/pdf
malformed.pdf	Document:Title	CSTR	Still Read
malformed.pdf	Document:Author	CSTR	Ada Lindqvist
malformed.pdf	Document:Pages	LONG	1
EOF
    expect_export_matches_listing "$work"
    ;;

  video)
    # FILE SECONDS SIZE RATE VIDEO-CODEC AUDIO-CODEC MIME VIDEO-FORMAT AUDIO-FORMAT
    clips=("clip.mp4 2 320x240 25 libx264 aac video/mp4 AVC AAC"
           "clip.webm 2 160x90 30000/1001 libvpx-vp9 libopus video/webm VP9 Opus"
           "clip.mkv 1.5 64x48 24 mpeg4 libmp3lame video/x-matroska MPEG-4_Visual MPEG_Audio"
           "clip.mov 1 96x64 30 mpeg4 aac video/quicktime MPEG-4_Visual AAC"
           "clip.avi 1 64x48 24 mjpeg - video/x-msvideo JPEG -")
    for clip in "${clips[@]}"; do
      read -r name seconds size rate video audio mime vformat aformat <<< "$clip"
      make_clip "$work/$name" "$seconds" "$size" "$rate" "$video" "${audio#-}"
    done
    head -c 100 "$work/clip.mp4" > "$work/cut.mp4"
    make_garbage "$work/junk.mkv"
    run_import 1 "$work"
    expect_summary "imported 5 files, 34 attributes; 2 failed"
    for file in cut.mp4 junk.mkv; do
      grep -qF "tbt-attr: $work/$file: " "$TEST_TMP/err" || fail "$file is not reported: $(cat "$TEST_TMP/err")"
    done
    for clip in "${clips[@]}"; do
      read -r name seconds size rate video audio mime vformat aformat <<< "$clip"
      file="$work/$name"
      expect "$file" BEOS:TYPE MIMS "$mime"
      expect "$file" Media:Width LONG "${size%x*}"
      expect "$file" Media:Height LONG "${size#*x}"
      expect_near "$file" Media:Duration "$seconds" 0.05
      expect_near "$file" Video:FrameRate "$(awk "BEGIN { printf \"%.9f\", $rate }")" 0.000001
      expect "$file" Video:Codec CSTR "${vformat//_/ }"
      if [ "$aformat" = - ]; then
        expect_none "$file" Audio:Codec
      else
        expect "$file" Audio:Codec CSTR "${aformat//_/ }"
      fi
      expect_none "$file" Media:Title Media:Artist Media:Date Audio:Title Audio:Album
    done

    # The containers' tags, in a dry run and then stored and exported.
    rm -f "$work"/*
    tags=(title="Harbour Film" artist="Ada Lindqvist" date=2024-05-18 album="Salt & Stone"
          genre=Documentary track=3/12)
    make_clip "$work/tagged.mp4" 1 64x48 24 libx264 aac "${tags[@]}"
    make_clip "$work/tagged.mkv" 1 64x48 24 mpeg4 libmp3lame "${tags[@]}"
    make_clip "$work/tagged.webm" 1 64x48 24 libvpx-vp9 libopus "${tags[@]}"
    make_clip "$work/stamped.mp4" 1 64x48 24 libx264 aac creation_time=2024-05-18T10:11:12Z
    make_clip "$work/stamped.mkv" 1 64x48 24 mpeg4 "" creation_time=2024-05-18T10:11:12Z
    make_song "$work/tone.wav" 1
    ffmpeg -nostdin -v error -y -i "$work/tone.wav" -c:a libvorbis -metadata title="Tide Song" \
           -metadata artist="The Quiet Tides" -metadata date=1998 -metadata album="Salt & Stone" \
           "$work/sound.mka" || fail "ffmpeg could not make a Matroska audio file"
    rm "$work/tone.wav"
    # file|name|type|value: a video's under the names every kind shares, a
    # container of sound only under the songs' names.
    expected=()
    for format in mp4 mkv webm; do
      expected+=("tagged.$format|Media:Title|CSTR|Harbour Film" "tagged.$format|Media:Artist|CSTR|Ada Lindqvist"
                 "tagged.$format|Media:Date|CSTR|2024-05-18" "tagged.$format|Audio:Album|CSTR|Salt & Stone"
                 "tagged.$format|Audio:Genre|CSTR|Documentary" "tagged.$format|Audio:Track|LONG|3"
                 "tagged.$format|Audio:TrackTotal|LONG|12")
    done
    expected+=("stamped.mp4|Media:Date|CSTR|2024-05-18T10:11:12Z" "stamped.mkv|Media:Date|CSTR|2024-05-18T10:11:12Z"
               "sound.mka|Audio:Title|CSTR|Tide Song" "sound.mka|Audio:Artist|CSTR|The Quiet Tides"
               "sound.mka|Audio:Date|CSTR|1998" "sound.mka|Audio:Year|LONG|1998"
               "sound.mka|Audio:Album|CSTR|Salt & Stone" "sound.mka|Audio:Codec|CSTR|Vorbis")
    run_import 0 --dry-run "$work"
    for line in "${expected[@]}"; do
      IFS='|' read -r file name type value <<< "$line"
      grep -qxF "$work/$file"$'\t'"$name"$'\t'"$type"$'\t'"$value" "$TEST_TMP/out" ||
        fail "$file: no $name $type '$value' in the dry run:"$'\n'"$(grep -F "$work/$file"$'\t' "$TEST_TMP/out")"
    done
    if grep -qE $'\t(Media:Title|Media:Artist|Audio:Title)\t' <(grep -F "$work/stamped." "$TEST_TMP/out"); then
      fail "an untagged clip got a title or an artist"
    fi
    run_import 0 "$work"
    "$tool" export -a Media:Title -a Media:Artist -a Media:Date -a Audio:Title -a Audio:Artist \
      -a Audio:Date -a Audio:Year -a Audio:Album -a Audio:Genre -a Audio:Track -a Audio:TrackTotal \
      -a Audio:Codec "$work" > "$TEST_TMP/table.tsv" || fail "the export failed"
    for line in "${expected[@]}"; do
      IFS='|' read -r file name type value <<< "$line"
      got=$(awk -F'\t' -v name="$name" -v file="$file" '
        NR == 1 { for (i = 1; i <= NF; i++) if ($i == name) k = i; next }
        $1 == file { print $k }' "$TEST_TMP/table.tsv")
      [ "$got" = "$value" ] || fail "export: $file's $name is '$got', not '$value'"
    done
    ;;

  office)
    command -v soffice > /dev/null || { echo "SKIP: no LibreOffice (soffice) to convert the documents"; exit $SKIP; }
    for kind in odt ods odp; do "$packager" "$kind" "$work/report.$kind" "${office_meta[@]}"; done
    convert_office docx "$work/report.odt"
    convert_office doc "$work/report.odt"
    convert_office xlsx "$work/report.ods"
    convert_office xls "$work/report.ods"
    convert_office pptx "$work/report.odp"
    convert_office ppt "$work/report.odp"
    "$build/tests/import/make_ole2_document" "$work/counted.doc" title="Counted Pages" author="Ada Lindqvist" \
      keywords="budget, 2026" comments="Counted by Word" generator="Microsoft Office Word" pages=7 \
      words=1234 created=1709294400
    run_import 0 --dry-run "$work"
    expect_summary "dry run: would import 10 files, 105 attributes; 0 failed"
    # FILE MIME KEYWORDS CREATED MODIFIED ("_" for a space)
    documents=("report.odt application/vnd.oasis.opendocument.text harbour;_lights 2024-03-01T12:00:00 2024-03-02T13:30:15"
               "report.ods application/vnd.oasis.opendocument.spreadsheet harbour;_lights 2024-03-01T12:00:00 2024-03-02T13:30:15"
               "report.odp application/vnd.oasis.opendocument.presentation harbour;_lights 2024-03-01T12:00:00 2024-03-02T13:30:15"
               "report.docx application/vnd.openxmlformats-officedocument.wordprocessingml.document harbour_lights 2024-03-01T12:00:00Z 2024-03-02T13:30:15Z"
               "report.xlsx application/vnd.openxmlformats-officedocument.spreadsheetml.sheet harbour_lights 2024-03-01T12:00:00Z 2024-03-02T13:30:15Z"
               "report.pptx application/vnd.openxmlformats-officedocument.presentationml.presentation harbour_lights 2024-03-01T12:00:00Z 2024-03-02T13:30:15Z"
               "report.doc application/msword harbour,_lights 2024-03-01T12:00:00Z 2024-03-02T13:30:15Z"
               "report.xls application/vnd.ms-excel harbour,_lights 2024-03-01T12:00:00Z 2024-03-02T13:30:15Z"
               "report.ppt application/vnd.ms-powerpoint harbour,_lights 2024-03-01T12:00:00Z 2024-03-02T13:30:15Z")
    for document in "${documents[@]}"; do
      read -r name mime keywords created modified <<< "$document"
      file="$work/$name"
      expect_listed "$file" BEOS:TYPE MIMS "$mime"
      expect_listed "$file" Document:Title CSTR "Nöel Harbour Report"
      expect_listed "$file" Document:Author CSTR "Zoë Writer"
      expect_listed "$file" Document:Subject CSTR Harbours
      expect_listed "$file" Document:Description CSTR "A report on the harbour"
      expect_listed "$file" Document:Keywords CSTR "${keywords//_/ }"
      expect_listed "$file" Document:Created CSTR "$created"
      expect_listed "$file" Document:Modified CSTR "$modified"
      case "$name" in
        *.od?)
          expect_listed "$file" Document:Language CSTR de-DE
          expect_listed "$file" Document:Creator CSTR TestWriter/1.0
          expect_listed "$file" Document:Pages LONG 3
          expect_listed "$file" Document:Words LONG 42 ;;
        *x)
          # LibreOffice names itself as the program and carries the counts over.
          expect_listed "$file" Document:Language CSTR de-DE
          [[ "$(listed "$file" Document:Creator)" == CSTR$'\t'LibreOffice/* ]] ||
            fail "$name: Document:Creator is listed as '$(listed "$file" Document:Creator)'"
          expect_listed "$file" Document:Pages LONG 3
          expect_listed "$file" Document:Words LONG 42 ;;
      esac
    done
    file="$work/counted.doc"
    expect_listed "$file" BEOS:TYPE MIMS application/msword
    expect_listed "$file" Document:Title CSTR "Counted Pages"
    expect_listed "$file" Document:Author CSTR "Ada Lindqvist"
    expect_listed "$file" Document:Keywords CSTR "budget, 2026"
    expect_listed "$file" Document:Description CSTR "Counted by Word"
    expect_listed "$file" Document:Creator CSTR "Microsoft Office Word"
    expect_listed "$file" Document:Created CSTR 2024-03-01T12:00:00Z
    expect_listed "$file" Document:Pages LONG 7
    expect_listed "$file" Document:Words LONG 1234
    expect_export_matches_listing "$work"
    expect_summary "imported 10 files, 105 attributes; 0 failed"
    ;;

  ebooks)
    "$packager" epub "$work/book3.epub" title="Harbour Lights" creator="Ann Öberg" creator="Bo Lind" \
      language=sv publisher="Quay Press" date=2024-03-01 identifier=urn:uuid:1b4e28ba-2fa1-11d2-883f-0016d3cca427 \
      isbn=978-0-306-40615-7 subject=Sea subject=Lights description="A book of the sea" \
      modified=2024-06-01T10:00:00Z
    "$packager" epub "$work/book2.epub" version=2 title="Old Quay" creator="Cy Old" language=en \
      identifier=urn:isbn:0-306-40615-2 date=1999
    # A book some tool zipped without its mimetype: known by its name.
    "$packager" epub "$work/plain.zip" title="Plain Zip"
    /usr/bin/python3 - "$work/plain.zip" "$work/nameless.epub" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as source, zipfile.ZipFile(sys.argv[2], "w") as target:
    for item in source.infolist():
        if item.filename != "mimetype":
            target.writestr(item, source.read(item))
PY
    rm "$work/plain.zip"
    run_import 0 --dry-run "$work"
    expect_summary "dry run: would import 3 files, 20 attributes; 0 failed"
    while IFS=$'\t' read -r name type value; do
      expect_listed "$work/book3.epub" "$name" "$type" "$value"
    done <<EOF
BEOS:TYPE	MIMS	application/epub+zip
Document:Title	CSTR	Harbour Lights
Document:Author	CSTR	Ann Öberg; Bo Lind
Document:Language	CSTR	sv
Document:Publisher	CSTR	Quay Press
Document:Date	CSTR	2024-03-01
Document:Identifier	CSTR	urn:uuid:1b4e28ba-2fa1-11d2-883f-0016d3cca427
Document:ISBN	CSTR	9780306406157
Document:Keywords	CSTR	Sea; Lights
Document:Description	CSTR	A book of the sea
Document:Modified	CSTR	2024-06-01T10:00:00Z
EOF
    while IFS=$'\t' read -r name type value; do
      expect_listed "$work/book2.epub" "$name" "$type" "$value"
    done <<EOF
BEOS:TYPE	MIMS	application/epub+zip
Document:Title	CSTR	Old Quay
Document:Author	CSTR	Cy Old
Document:Language	CSTR	en
Document:Date	CSTR	1999
Document:Identifier	CSTR	urn:isbn:0-306-40615-2
Document:ISBN	CSTR	0306406152
EOF
    expect_listed "$work/nameless.epub" Document:Title CSTR "Plain Zip"
    # libmagic sees a zip, shared-mime-info goes by the name.
    case "$(listed "$work/nameless.epub" BEOS:TYPE)" in
      MIMS$'\t'application/zip | MIMS$'\t'application/epub+zip) ;;
      *) fail "nameless.epub: BEOS:TYPE is listed as '$(listed "$work/nameless.epub" BEOS:TYPE)'" ;;
    esac
    expect_export_matches_listing "$work"
    ;;

  office-damaged)
    "$packager" odt "$work/good.odt" title="Still Read"
    "$packager" epub "$work/good.epub" title="Still Read"
    "$build/tests/import/make_ole2_document" "$work/good.doc" title="Still Read"
    for file in good.odt good.epub good.doc; do
      head -c 300 "$work/$file" > "$work/cut-$file"
      make_garbage "$work/junk-$file"
    done
    "$packager" broken "$work/broken.odt"
    "$packager" hostile "$work/claims-3g.odt"
    # Parts listed in the zip's directory whose local header is gone: at
    # the top, and inside a folder.
    for part in "odt meta.xml" "epub OEBPS/content.opf"; do
      read -r kind name <<< "$part"
      /usr/bin/python3 - "$work/good.$kind" "$work/no-header.$kind" "$name" <<'PY'
import sys
data, name = bytearray(open(sys.argv[1], "rb").read()), sys.argv[3].encode()
at = data.find(b"PK\x03\x04")
while at >= 0:
    if data[at + 30:at + 30 + len(name)] == name:
        data[at:at + 4] = b"XXXX"
    at = data.find(b"PK\x03\x04", at + 4)
open(sys.argv[2], "wb").write(bytes(data))
PY
    done
    # An OLE2 file whose property set is scrambled after its format id.
    /usr/bin/python3 - "$work/good.doc" "$work/scrambled.doc" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
at = data.find(bytes.fromhex("e0859ff2f94f6810ab9108002b27b3d9")) + 16
for i in range(at, min(at + 200, len(data))):
    data[i] ^= 0x5A
open(sys.argv[2], "wb").write(bytes(data))
PY
    # A zip with the EPUB mimetype but no container.
    /usr/bin/python3 -c 'import sys, zipfile
zipfile.ZipFile(sys.argv[1], "w").writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip")' "$work/empty.epub"
    run_import 1 "$work"
    expect_summary "imported 3 files, 6 attributes; 12 failed"
    # The libraries' own messages stay out: one line for each file.
    [ "$(wc -l < "$TEST_TMP/err")" -eq 12 ] || fail "not one line per failed file:"$'\n'"$(cat "$TEST_TMP/err")"
    for file in good.odt good.epub good.doc; do expect "$work/$file" Document:Title CSTR "Still Read"; done
    for file in cut-good.odt cut-good.epub cut-good.doc junk-good.odt junk-good.epub junk-good.doc; do
      grep -q "^tbt-attr: $work/$file: ." "$TEST_TMP/err" || fail "$file is not reported with a reason:"$'\n'"$(cat "$TEST_TMP/err")"
      [ -z "$("$tool" list "$work/$file")" ] || fail "$file got attributes although it failed"
    done
    grep -qxF "tbt-attr: $work/broken.odt: its part meta.xml is not well-formed XML" "$TEST_TMP/err" ||
      fail "the malformed meta.xml's reason: $(cat "$TEST_TMP/err")"
    grep -qxF "tbt-attr: $work/claims-3g.odt: its part meta.xml claims 3072 MiB, more than the 8 MiB a metadata part may hold" \
      "$TEST_TMP/err" || fail "the entry claiming 3 GiB is not refused for its claim: $(cat "$TEST_TMP/err")"
    grep -qxF "tbt-attr: $work/empty.epub: no META-INF/container.xml (not an EPUB book)" "$TEST_TMP/err" ||
      fail "the book without a container: $(cat "$TEST_TMP/err")"
    grep -qxF "tbt-attr: $work/no-header.odt: its part meta.xml cannot be read (damaged?)" "$TEST_TMP/err" ||
      fail "the part without its header: $(cat "$TEST_TMP/err")"
    grep -qxF "tbt-attr: $work/no-header.epub: its part OEBPS/content.opf cannot be read (damaged?)" \
      "$TEST_TMP/err" || fail "the part in a folder without its header: $(cat "$TEST_TMP/err")"
    grep -qxF "tbt-attr: $work/scrambled.doc: its property set SummaryInformation cannot be read (damaged?)" \
      "$TEST_TMP/err" || fail "the scrambled property set: $(cat "$TEST_TMP/err")"
    ;;

  existing)
    make_song "$work/song.ogg" 2 "${song_tags[@]}"
    "$tool" set "$work/song.ogg" Audio:Artist CSTR "my own spelling"
    "$tool" set "$work/song.ogg" Audio:Year LONG 2001
    before=$(getfattr -d -m - --absolute-names "$work/song.ogg")
    run_import 0 --dry-run "$work/song.ogg"
    [ "$(getfattr -d -m - --absolute-names "$work/song.ogg")" = "$before" ] ||
      fail "--dry-run changed the file's attributes"
    grep -qxF "$work/song.ogg"$'\tAudio:Title\tCSTR\tHarbour Lights' "$TEST_TMP/out" ||
      fail "--dry-run does not list the title it would write: $(cat "$TEST_TMP/out")"
    if grep -q $'\tAudio:Artist\t' "$TEST_TMP/out"; then fail "--dry-run would replace a value of the user's"; fi
    expect_summary "dry run: would import 1 file, 13 attributes; 0 failed"

    checksum=$(sha256sum < "$work/song.ogg")
    run_import 0 "$work/song.ogg"
    expect "$work/song.ogg" Audio:Artist CSTR "my own spelling"
    expect "$work/song.ogg" Audio:Year LONG 2001
    expect "$work/song.ogg" Audio:Title CSTR "Harbour Lights"
    expect_summary "imported 1 file, 13 attributes; 0 failed"
    run_import 0 "$work/song.ogg"
    expect_summary "imported 1 file, 0 attributes; 0 failed"

    run_import 0 --overwrite "$work/song.ogg"
    expect "$work/song.ogg" Audio:Artist CSTR "The Quiet Tides"
    expect "$work/song.ogg" Audio:Year LONG 1998
    expect_summary "imported 1 file, 15 attributes; 0 failed"
    [ "$(sha256sum < "$work/song.ogg")" = "$checksum" ] || fail "the import changed the song's contents"
    ;;

  damaged)
    make_song "$work/song.ogg" 2 "${song_tags[@]}"
    make_song "$work/song.flac" 2 "${song_tags[@]}"
    make_photo "$work/photo.jpg" 64x48 "${photo_exif[@]}"
    make_document "$work/doc.pdf" 1 Title Author Subject
    for file in song.ogg song.flac photo.jpg doc.pdf; do
      head -c 100 "$work/$file" > "$work/cut-$file"
      make_garbage "$work/junk-$file"
    done
    make_garbage "$work/junk.mp3"
    printf 'not a picture at all\n' > "$work/text.jpg"
    run_import 1 "$work"
    # doc.pdf's creator comes from ghostscript's XMP packet.
    expect_summary "imported 4 files, 52 attributes; 10 failed"
    [ "$(wc -l < "$TEST_TMP/err")" -eq 10 ] || fail "not one line per failed file:"$'\n'"$(cat "$TEST_TMP/err")"
    for file in cut-song.ogg cut-song.flac cut-photo.jpg cut-doc.pdf junk-song.ogg junk-song.flac \
                junk-photo.jpg junk-doc.pdf junk.mp3 text.jpg; do
      grep -q "^tbt-attr: $work/$file: ." "$TEST_TMP/err" || fail "$file is not reported with a reason:"$'\n'"$(cat "$TEST_TMP/err")"
      [ -z "$("$tool" list "$work/$file")" ] || fail "$file got attributes although it failed"
    done
    grep -qF "$work/cut-photo.jpg: not an image Exiv2 can read" "$TEST_TMP/err" || fail "the cut photo's reason: $(cat "$TEST_TMP/err")"
    grep -qF "$work/cut-doc.pdf: not a PDF document poppler can read" "$TEST_TMP/err" || fail "the cut document's reason"
    grep -qF "$work/junk.mp3: no audio stream found" "$TEST_TMP/err" || fail "the garbage song's reason"
    expect "$work/song.ogg" Audio:Title CSTR "Harbour Lights"
    expect "$work/photo.jpg" Photo:Make CSTR Canon
    expect "$work/doc.pdf" Document:Pages LONG 1
    ;;

  printing)
    make_song "$work/evil.ogg" 1 title=$'evil\e]0;pwned\a\tTAB\nLF' artist='back\slash'
    cp "$work/evil.ogg" "$work/"$'odd\tname\n.ogg'
    make_garbage "$work/"$'bad\e[31m.ogg'
    run_import 1 --dry-run "$work/evil.ogg" "$work" "$work/evil.ogg"
    expect_summary "dry run: would import 2 files, 18 attributes; 1 failed"
    if grep -q $'\e' "$TEST_TMP/out" "$TEST_TMP/err"; then fail "an escape character was printed raw"; fi
    awk -F'\t' 'NF != 4 { bad = 1 } END { exit bad }' <(sed '$d' "$TEST_TMP/out") ||
      fail "a listed line is not four fields:"$'\n'"$(cat "$TEST_TMP/out")"
    grep -qxF "$work/evil.ogg"$'\tAudio:Title\tCSTR\t''evil\e]0;pwned\x07\tTAB\nLF' "$TEST_TMP/out" ||
      fail "the title is not shown escaped:"$'\n'"$(cat "$TEST_TMP/out")"
    grep -qxF "$work/evil.ogg"$'\tAudio:Artist\tCSTR\t''back\\slash' "$TEST_TMP/out" ||
      fail "a backslash is not shown doubled"
    grep -qF "$work/"'odd\tname\n.ogg'$'\tBEOS:TYPE' "$TEST_TMP/out" || fail "the odd name is not escaped"
    [ "$(wc -l < "$TEST_TMP/err")" -eq 1 ] && grep -q "^tbt-attr: $work/bad\\\\e\[31m.ogg: ." "$TEST_TMP/err" ||
      fail "the failed file's line is not one escaped line: $(cat "$TEST_TMP/err")"

    status=0
    "$tool" import --dry-run "$work/evil.ogg" > /dev/full 2> "$TEST_TMP/err" || status=$?
    [ "$status" -eq 1 ] || fail "a listing lost on a full disk ended with $status"
    grep -qxF "tbt-attr: standard output: could not be written: No space left on device" "$TEST_TMP/err" ||
      fail "no line about the lost listing: $(cat "$TEST_TMP/err")"

    # Ctrl-C: the listing goes into a pipe read only once the signal is
    # sent, so the run is sure to be under way and not yet done.
    mkdir "$work/many"
    for i in $(seq 1000 1999); do cp "$work/evil.ogg" "$work/many/s$i.ogg"; done
    mkfifo "$TEST_TMP/pipe"
    # Ctrl-C ends the process at once from its handler, with the reading
    # threads still running: under ThreadSanitizer that is meant, not a leak.
    interrupt_env=()
    [ "${TBT_SANITIZE:-}" != thread ] ||
      interrupt_env=(env "TSAN_OPTIONS=${TSAN_OPTIONS:+$TSAN_OPTIONS:}report_thread_leaks=0")
    "${interrupt_env[@]}" "$tool" import --dry-run "$work/many" > "$TEST_TMP/pipe" 2> "$TEST_TMP/err" & pid=$!
    exec 3< "$TEST_TMP/pipe"
    IFS= read -r first <&3 || fail "the import listed nothing"
    kill -INT "$pid"
    { printf '%s\n' "$first"; cat <&3; } > "$TEST_TMP/out"
    exec 3<&-
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 130 ] || fail "the interrupted import ended with $status, not 130"
    summary=$(tail -1 "$TEST_TMP/out")
    [[ "$summary" =~ ^"interrupted; dry run: would import "([0-9]+)" file"s?", "([0-9]+)" attribute"s?"; 0 failed"$ ]] ||
      fail "the last line is not the summary so far: '$summary'"
    listed=$(sed '$d' "$TEST_TMP/out" | cut -f1 | sort -u | wc -l)
    lines=$(sed '$d' "$TEST_TMP/out" | wc -l)
    [ "${BASH_REMATCH[1]}" -eq "$listed" ] && [ "${BASH_REMATCH[2]}" -eq "$lines" ] ||
      fail "the summary '$summary' does not count the $listed files and $lines lines listed"
    [ "$listed" -lt 1000 ] || fail "the import ran to its end before the signal"
    ;;

  folders)
    mkdir -p "$work/top/sub/deeper" "$work/top/empty"
    printf 'a\n' > "$work/top/a.txt"
    make_song "$work/top/sub/song.ogg" 1 title=Deep
    printf 'b\n' > "$work/top/sub/deeper/b.txt"
    ln -s a.txt "$work/top/link.txt"
    ln -s sub "$work/top/link-to-sub"
    run_import 0 "$work/top"
    expect_summary "imported 1 file, 1 attribute; 0 failed"
    expect_none "$work/top/sub/song.ogg" BEOS:TYPE
    run_import 0 --recursive "$work/top"
    expect_summary "imported 3 files, 9 attributes; 0 failed"
    expect "$work/top/sub/song.ogg" Audio:Title CSTR Deep
    expect "$work/top/sub/deeper/b.txt" BEOS:TYPE MIMS text/plain
    # Named itself, a link is followed, to a file or to a folder; found in a
    # folder, it is passed over (above: each file counted once).
    printf 'c\n' > "$work/c.txt"
    make_song "$work/linked.ogg" 1 title=Linked
    mkdir "$work/links"
    ln -s ../c.txt "$work/links/to-file"
    ln -s ../top/sub "$work/links/to-folder"
    ln -s "$work/linked.ogg" "$work/links/song-link.ogg"
    ln -s nowhere "$work/links/dangling"
    run_import 1 -r "$work/links/to-file" "$work/links/to-folder" "$work/links/song-link.ogg" \
               "$work/links/dangling" "$work/top/missing"
    expect "$work/c.txt" BEOS:TYPE MIMS text/plain
    expect "$work/linked.ogg" Audio:Title CSTR Linked
    expect_summary "imported 4 files, 9 attributes; 2 failed"
    grep -qxF "tbt-attr: $work/links/dangling: No such file or folder" "$TEST_TMP/err" ||
      fail "the dangling link is not reported: $(cat "$TEST_TMP/err")"
    grep -qxF "tbt-attr: $work/top/missing: No such file or folder" "$TEST_TMP/err" ||
      fail "the missing file is not reported: $(cat "$TEST_TMP/err")"
    [ "$(wc -l < "$TEST_TMP/err")" -eq 2 ] || fail "more than the two failures: $(cat "$TEST_TMP/err")"
    ;;

  deep)
    # top/shallow.txt, then a chain of folders whose path runs past the
    # system's limit, with a file at its end, and a file after the chain.
    mkdir "$work/top"
    printf 's\n' > "$work/top/shallow.txt"
    printf 'z\n' > "$work/top/zz-after.txt"
    /usr/bin/python3 - "$work/top" <<'PY'
import os, sys
level = os.open(sys.argv[1], os.O_RDONLY | os.O_DIRECTORY)
for _ in range(500):
    os.mkdir("deeper-dir", dir_fd=level)
    inner = os.open("deeper-dir", os.O_RDONLY | os.O_DIRECTORY, dir_fd=level)
    os.close(level)
    level = inner
file = os.open("deep.txt", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=level)
os.write(file, b"deep\n")
PY
    run_import 0 --recursive "$work/top"
    expect_summary "imported 3 files, 3 attributes; 0 failed"
    expect "$work/top/zz-after.txt" BEOS:TYPE MIMS text/plain
    # The deep file is reached as the walk reached it, a folder at a time.
    (
      cd "$work/top"
      for _ in $(seq 500); do cd deeper-dir; done
      expect deep.txt BEOS:TYPE MIMS text/plain
    )
    ;;

  closed)
    # As some file managers start programs: one standard descriptor closed.
    # Should the run hang, the test's time limit ends it.
    printf 'x\n' > "$work/in.txt"
    printf 'y\n' > "$work/out.txt"
    printf 'z\n' > "$work/err.txt"
    "$tool" import "$work/in.txt" <&- > "$TEST_TMP/out" || fail "import with standard input closed failed"
    "$tool" import "$work/out.txt" >&- 2> "$TEST_TMP/err" || fail "import with standard output closed failed"
    "$tool" import "$work/err.txt" 2>&- > "$TEST_TMP/out" || fail "import with standard error closed failed"
    for file in in out err; do expect "$work/$file.txt" BEOS:TYPE MIMS text/plain; done
    # A failure line with standard output closed still reaches standard error.
    status=0
    "$tool" import "$work/missing" >&- 2> "$TEST_TMP/err" || status=$?
    [ "$status" -eq 1 ] || fail "a failed import with standard output closed ended with $status"
    grep -qxF "tbt-attr: $work/missing: No such file or folder" "$TEST_TMP/err" ||
      fail "the failure went elsewhere: $(cat "$TEST_TMP/err")"
    ;;

  hostile)
    # Four MP4 files of 3 GB, sparse (a few KB on disk), each with a tag atom
    # that claims nearly all of it, so the audio library reads it whole, and
    # a real song beside them.
    [ -z "${TBT_SANITIZE:-}" ] || { echo "SKIP: sanitizer builds run their readers without a memory limit"; exit $SKIP; }
    mkdir "$work/hostile"
    for n in 1 2 3 4; do
      /usr/bin/python3 - "$work/hostile/claims-3g-$n.m4a" <<'PY'
import struct, sys
size = 3 << 30
def atom(name, payload=b"", length=None):
    return struct.pack(">I", length if length is not None else 8 + len(payload)) + name + payload
item = size - 200
ilst = atom(b"ilst", atom(b"\xa9nam", length=item), length=item + 8)
meta = atom(b"meta", b"\0\0\0\0" + ilst, length=item + 20)
moov = atom(b"moov", atom(b"udta", meta, length=item + 28), length=item + 36)
with open(sys.argv[1], "wb") as out:
    out.write(atom(b"ftyp", b"M4A \0\0\2\0M4A isomiso2") + moov)
    out.truncate(size)
PY
    done
    make_song "$work/hostile/real.ogg" 1 title=Real
    run_import 1 "$work/hostile"
    expect_summary "imported 1 file, 8 attributes; 4 failed"
    expect "$work/hostile/real.ogg" Audio:Title CSTR Real
    for n in 1 2 3 4; do
      grep -qE "^tbt-attr: $work/hostile/claims-3g-$n.m4a: reading it needs more memory than a reader may use \([0-9]+ MiB\)$" \
        "$TEST_TMP/err" || fail "claims-3g-$n.m4a is not stopped by the memory budget: $(cat "$TEST_TMP/err")"
    done
    ;;

  zeros)
    # A zero-filled MP3 of 200 MB and sparse zero-filled files of 2 GB, as
    # downloads are laid out before they arrive, and a real song beside them.
    mkdir "$work/zeros"
    head -c 200M /dev/zero > "$work/zeros/zeros-200m.mp3"
    for format in mp3 m4a flac jpg pdf; do truncate -s 2G "$work/zeros/sparse-2g.$format"; done
    make_song "$work/zeros/real.ogg" 1 title=Real
    run_import 1 "$work/zeros"
    expect_summary "imported 1 file, 8 attributes; 6 failed"
    expect "$work/zeros/real.ogg" Audio:Title CSTR Real
    for file in zeros-200m.mp3 sparse-2g.mp3 sparse-2g.m4a sparse-2g.flac sparse-2g.jpg sparse-2g.pdf; do
      grep -qxF "tbt-attr: $work/zeros/$file: the file begins with zero bytes only, no header (an unfinished download?)" \
        "$TEST_TMP/err" || fail "$file is not refused for its zero bytes: $(cat "$TEST_TMP/err")"
    done
    ;;

  tilde)
    # In the working folder a folder named "~" holds a.txt, and so does the
    # home folder: each subcommand works on the one in the working folder.
    export HOME="$TEST_TMP/home"
    mkdir -p "$HOME" "$work/~"
    printf 'home\n' > "$HOME/a.txt"
    printf 'here\n' > "$work/~/a.txt"
    cd "$work"
    "$tool" set '~/a.txt' Test:Note CSTR here || fail "set on ~/a.txt failed"
    [ "$("$tool" get '~/a.txt' Test:Note)" = here ] || fail "get does not read ~/a.txt of the working folder"
    "$tool" list '~/a.txt' | grep -q $'^Test:Note\tCSTR\t' || fail "list does not list ~/a.txt of the working folder"
    "$tool" export -a Test:Note -o '~/out.tsv' '~' || fail "export of ~ failed"
    grep -q $'^a.txt\there$' '~/out.tsv' || fail "export did not write ~/out.tsv of the working folder"
    run_import 0 '~'
    expect "$work/~/a.txt" BEOS:TYPE MIMS text/plain
    "$tool" remove '~/a.txt' Test:Note || fail "remove on ~/a.txt failed"
    [ -z "$(getfattr -d -m - --absolute-names "$HOME/a.txt")" ] || fail "the home folder's file got attributes"
    [ ! -e "$HOME/out.tsv" ] || fail "the export went into the home folder"
    expect_none "$work/~/a.txt" Test:Note
    ;;

  usage)
    for args in "" "--bogus $work" "--dry-run" "-x $work" "''"; do
      eval "set -- $args"
      run_import 2 "$@"
      grep -q "^usage: tbt-attr import" "$TEST_TMP/err" || fail "'import $args' shows no usage"
    done
    # After "--" a name that looks like an option is a path.
    printf 'x\n' > "$work/--dry-run"
    (cd "$work" && "$tool" import -- --dry-run > "$TEST_TMP/out") || fail "import -- --dry-run failed"
    expect "$work/--dry-run" BEOS:TYPE MIMS text/plain
    ;;

  no-xattrs|read-only)
    mountpoint="$TEST_TMP/mount"
    source "$(dirname "$0")/mounts.sh"
    if [ "$case_name" = no-xattrs ]; then
      mount_for_test "$mountpoint" no-xattrs
      make_song "$mountpoint/song.ogg" 1 title=Song
      printf 'x\n' > "$mountpoint/notes.txt"
      run_import 1 "$mountpoint" "$work"
      grep -qxF "tbt-attr: $mountpoint/notes.txt: cannot write BEOS:TYPE: the file system keeps no extended attributes" "$TEST_TMP/err" ||
        fail "the file system's refusal is not reported: $(cat "$TEST_TMP/err")"
      expect_summary "imported 0 files, 0 attributes; 2 failed"
    else
      mount_for_test "$mountpoint" tmpfs
      make_song "$mountpoint/song.ogg" 1 title=Song
      printf 'x\n' > "$work/elsewhere.txt"
      mount -o remount,ro "$mountpoint" || fail "the tmpfs cannot be made read-only"
      run_import 1 "$mountpoint/song.ogg" "$work/elsewhere.txt"
      grep -qxF "tbt-attr: $mountpoint/song.ogg: cannot write BEOS:TYPE: Read-only file system" "$TEST_TMP/err" ||
        fail "the read-only medium is not reported: $(cat "$TEST_TMP/err")"
      expect "$work/elsewhere.txt" BEOS:TYPE MIMS text/plain
      expect_summary "imported 1 file, 1 attribute; 1 failed"
    fi
    ;;

  no-access)
    # As another user: root may read and change every file.
    as_user=()
    if [ "$(id -u)" -eq 0 ]; then
      command -v setpriv > /dev/null || { echo "SKIP: no setpriv to run as another user"; exit $SKIP; }
      as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    chmod 0755 "$TEST_TMP" "$work"
    make_song "$work/secret.ogg" 1 title=Secret
    make_song "$work/theirs.ogg" 1 title=Theirs
    printf 'x\n' > "$work/open.txt"
    chmod 0000 "$work/secret.ogg"
    chmod 0444 "$work/theirs.ogg"
    chmod 0666 "$work/open.txt"
    status=0
    "${as_user[@]}" "$tool" import "$work/secret.ogg" "$work/theirs.ogg" "$work/open.txt" \
      > "$TEST_TMP/out" 2> "$TEST_TMP/err" || status=$?
    [ "$status" -eq 1 ] || fail "the import ended with $status: $(cat "$TEST_TMP/err")"
    grep -qxF "tbt-attr: $work/secret.ogg: Permission denied" "$TEST_TMP/err" ||
      fail "the unreadable file is not reported: $(cat "$TEST_TMP/err")"
    grep -qxF "tbt-attr: $work/theirs.ogg: cannot write BEOS:TYPE: Permission denied" "$TEST_TMP/err" ||
      fail "the file that may not be changed is not reported: $(cat "$TEST_TMP/err")"
    expect "$work/open.txt" BEOS:TYPE MIMS text/plain
    ;;

  export)
    use_private_session
    start_xvfb
    make_song "$work/harbour.ogg" 2 "${song_tags[@]}"
    make_photo "$work/photo.jpg" 64x48 "${photo_exif[@]}"
    make_document "$work/report.pdf" 2 "Quarterly Report" "Ada Lindqvist" "Numbers"
    run_import 0 "$work"
    paced_timeout 10 "$build/tabulant" "$work" > "$TEST_TMP/launch.log" 2>&1 ||
      fail "Tabulant could not be started: $(cat "$TEST_TMP/launch.log")"
    out="$TEST_TMP/export.tsv"
    run_export_in_window "$out"
    # column NAME ROW-FILE: the field of that column in that file's row.
    column() {
      awk -F'\t' -v name="$1" -v file="$2" '
        NR == 1 { for (i = 1; i <= NF; i++) if ($i == name) k = i; next }
        $1 == file { print $k }' "$out"
    }
    [ "$(column Audio:Title harbour.ogg)" = "Harbour Lights" ] || fail "export: Audio:Title is '$(column Audio:Title harbour.ogg)'"
    [ "$(column Audio:Year harbour.ogg)" = 1998 ] || fail "export: Audio:Year"
    [ "$(column Audio:Length harbour.ogg)" = 0:00:02 ] || fail "export: Audio:Length"
    [ "$(column Photo:Model photo.jpg)" = "Canon EOS 5D" ] || fail "export: Photo:Model"
    [ "$(column Photo:Latitude photo.jpg)" = 51.5 ] || fail "export: Photo:Latitude is '$(column Photo:Latitude photo.jpg)'"
    [ "$(column Media:Width photo.jpg)" = 64 ] || fail "export: Media:Width"
    [ "$(column Document:Pages report.pdf)" = 2 ] || fail "export: Document:Pages"
    [ "$(column BEOS:TYPE report.pdf)" = application/pdf ] || fail "export: BEOS:TYPE"
    [ "$(column Audio:Title photo.jpg)" = " " ] || fail "export: a photo has a song title"
    ;;

  *) fail "unknown case $case_name" ;;
esac
echo "PASS: $case_name"
