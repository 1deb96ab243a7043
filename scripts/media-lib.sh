# Makes real media files with real tools, for the sample folder, the tests
# and the benchmark: songs (a tone from sox, tagged with mutagen through
# tag-audio), photos (ImageMagick, EXIF data set with the exiv2 tool) and
# PDF documents (PostScript through ghostscript's ps2pdf, and bare ones
# written here). Sourced; every function fails loudly with what went wrong.

MEDIA_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

media_fail() { echo "media: $*" >&2; return 1; }

# make_song FILE SECONDS [KEY=VALUE...]: a tone of SECONDS (sox, and opusenc
# for .opus, ffmpeg for .m4a; the format from FILE's extension: .ogg .opus .flac .mp3 .wav
# ...), tagged with the easy
# tags given (artist= album= title= genre= date= tracknumber= albumartist=
# discnumber= composer= comment=, rating= in the format's own scale; a key
# given twice gets both values).
make_song() {
  local file=$1 seconds=$2
  shift 2
  if [ "${file##*.}" = opus ]; then
    # sox writes no Opus: a WAV through opusenc.
    sox -q -n -r 48000 -c 2 -b 16 "$file.wav" synth "$seconds" sine 440 fade 0.1 "$seconds" 0.1 &&
      opusenc --quiet "$file.wav" "$file" || { rm -f -- "$file.wav"; media_fail "could not make $file"; return 1; }
    rm -f -- "$file.wav"
  elif [ "${file##*.}" = m4a ]; then
    # sox writes no AAC: a WAV through ffmpeg.
    sox -q -n -r 44100 -c 2 -b 16 "$file.wav" synth "$seconds" sine 440 fade 0.1 "$seconds" 0.1 &&
      ffmpeg -nostdin -v error -y -i "$file.wav" -c:a aac "$file" ||
      { rm -f -- "$file.wav"; media_fail "could not make $file"; return 1; }
    rm -f -- "$file.wav"
  else
    sox -q -n -r 44100 -c 2 "$file" synth "$seconds" sine 440 fade 0.1 "$seconds" 0.1 ||
      media_fail "sox could not make $file" || return 1
  fi
  if [ $# -gt 0 ]; then
    /usr/bin/python3 "$MEDIA_LIB_DIR/tag-audio" "$file" "$@" || media_fail "could not tag $file" || return 1
  fi
}

# make_cbr_mp3 FILE SECONDS KBITS: a tone as a constant-bit-rate MP3 from
# lame, with the "Info" header lame writes (sox writes none), untagged.
make_cbr_mp3() {
  local file=$1 seconds=$2 kbits=$3
  sox -q -n -r 44100 -c 2 -b 16 "$file.wav" synth "$seconds" sine 440 fade 0.1 "$seconds" 0.1 &&
    lame --quiet --cbr -b "$kbits" "$file.wav" "$file" || { rm -f -- "$file.wav"; media_fail "could not make $file"; return 1; }
  rm -f -- "$file.wav"
}

# make_clip FILE SECONDS WIDTHxHEIGHT RATE VIDEO-CODEC [AUDIO-CODEC
# [KEY=VALUE...]]: a test picture (and a tone, unless AUDIO-CODEC is empty)
# from ffmpeg, in the container FILE's extension names, at RATE frames per
# second ("25", "30000/1001"), with the container tags given (title=,
# artist=, date=, album=, genre=, track=, creation_time=).
make_clip() {
  local file=$1 seconds=$2 size=$3 rate=$4 video=$5 audio=${6:-} pair
  local inputs=(-f lavfi -i "testsrc=size=$size:rate=$rate") codecs=(-c:v "$video" -pix_fmt yuv420p)
  shift 6 2> /dev/null || shift $#
  if [ -n "$audio" ]; then
    inputs+=(-f lavfi -i "sine=frequency=440:sample_rate=48000")
    codecs+=(-c:a "$audio")
  fi
  for pair in "$@"; do codecs+=(-metadata "$pair"); done
  ffmpeg -nostdin -v error -y "${inputs[@]}" -t "$seconds" "${codecs[@]}" "$file" ||
    media_fail "ffmpeg could not make $file"
}

# tag_riff_info FILE ID=VALUE...: RIFF INFO fields (INAM=title, IART=artist,
# ICRD=date, ...) appended to a WAV file.
tag_riff_info() {
  /usr/bin/python3 "$MEDIA_LIB_DIR/tag-riff-info" "$@" || media_fail "could not tag $1"
}

# make_photo FILE WIDTHxHEIGHT [KEY=VALUE...]: an image of that size
# (ImageMagick; the format from FILE's extension), with each EXIF, XMP or
# IPTC tag set by exiv2 ("Exif.Image.Make=Canon", "Xmp.xmp.Rating=4", a type
# before the value where exiv2 wants one: "Xmp.dc.subject=XmpBag beach"
# adds to the bag). A key led by "+" adds a dataset beside those already
# there ("+Iptc.Application2.Keywords=String beach").
make_photo() {
  local file=$1 size=$2 pair
  shift 2
  convert -size "$size" gradient:skyblue-navy "$file" || media_fail "ImageMagick could not make $file" || return 1
  local edits=()
  for pair in "$@"; do
    if [ "${pair:0:1}" = + ]; then
      pair=${pair:1}
      edits+=("-M" "add ${pair%%=*} ${pair#*=}")
    else
      edits+=("-M" "set ${pair%%=*} ${pair#*=}")
    fi
  done
  if [ ${#edits[@]} -gt 0 ]; then
    exiv2 -q "${edits[@]}" "$file" || media_fail "exiv2 could not set the metadata of $file" || return 1
  fi
}

# ps_text TEXT: TEXT as a PostScript string, its backslashes and
# parentheses escaped.
ps_text() {
  local text=${1//\\/\\\\}
  text=${text//(/\\(}
  text=${text//)/\\)}
  printf '(%s)' "$text"
}

# make_document FILE PAGES TITLE AUTHOR SUBJECT [CREATED [KEY=VALUE...]]: a
# PDF of PAGES pages with that document information (ps2pdf); CREATED is a
# PDF date ("D:20210304050607+01'00'"), the time of making when left out or
# empty; each KEY=VALUE is one more entry (Keywords=, Creator=, ModDate=;
# ghostscript names itself the Producer).
make_document() {
  local file=$1 pages=$2 title=$3 author=$4 subject=$5 created=${6:-} page ps pair extra=""
  shift $(($# < 6 ? $# : 6))
  for pair in "$@"; do extra+=" /${pair%%=*} $(ps_text "${pair#*=}")"; done
  ps=$(mktemp "${TMPDIR:-/tmp}/media-XXXXXX.ps")
  {
    echo '%!PS'
    echo "[ /Title $(ps_text "$title") /Author $(ps_text "$author") /Subject $(ps_text "$subject")" \
         "${created:+/CreationDate $(ps_text "$created")}$extra /DOCINFO pdfmark"
    echo '/Helvetica findfont 24 scalefont setfont'
    for ((page = 1; page <= pages; page++)); do
      echo "72 700 moveto $(ps_text "$title, page $page") show showpage"
    done
  } > "$ps"
  ps2pdf "$ps" "$file" || { rm -f -- "$ps"; media_fail "ps2pdf could not make $file"; return 1; }
  rm -f -- "$ps"
}

# make_xmp_document FILE XMP-FILE [KEY=VALUE...]: a one-page PDF (ps2pdf)
# whose catalog carries the bytes of XMP-FILE as its metadata stream; the
# document information holds only the entries given (Title=, Author=, ...)
# and what ghostscript writes itself (Producer, CreationDate, ModDate).
make_xmp_document() {
  local file=$1 xmp=$2 pair info="" ps
  shift 2
  for pair in "$@"; do info+=" /${pair%%=*} $(ps_text "${pair#*=}")"; done
  ps=$(mktemp "${TMPDIR:-/tmp}/media-XXXXXX.ps")
  {
    echo '%!PS'
    echo '[ /_objdef {xmp} /type /stream /OBJ pdfmark'
    echo "[ {xmp} $(ps_text "$(cat "$xmp")") /PUT pdfmark"
    echo '[ {xmp} << /Type /Metadata /Subtype /XML >> /PUT pdfmark'
    echo '[ {Catalog} << /Metadata {xmp} >> /PUT pdfmark'
    [ -z "$info" ] || echo "[$info /DOCINFO pdfmark"
    echo '/Helvetica findfont 24 scalefont setfont 72 700 moveto (XMP) show showpage'
  } > "$ps"
  ps2pdf "$ps" "$file" || { rm -f -- "$ps"; media_fail "ps2pdf could not make $file"; return 1; }
  rm -f -- "$ps"
}

# make_bare_document FILE XMP-FILE: a one-page PDF written byte by byte,
# without any document information, whose catalog carries the bytes of
# XMP-FILE as its (uncompressed) metadata stream.
make_bare_document() {
  /usr/bin/python3 - "$1" "$2" <<'PY' || media_fail "could not write $1"
import sys
xmp = open(sys.argv[2], "rb").read()
objects = [b"<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>",
           b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
           b"<< /Type /Metadata /Subtype /XML /Length %d >>\nstream\n" % len(xmp) + xmp + b"\nendstream"]
out, offsets = bytearray(b"%PDF-1.7\n"), []
for number, body in enumerate(objects, 1):
    offsets.append(len(out))
    out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
open(sys.argv[1], "wb").write(out)
PY
}

# encrypt_document IN OUT USER-PASSWORD OWNER-PASSWORD: IN rewritten by
# ghostscript as an encrypted PDF; an empty USER-PASSWORD opens it without
# one (only the owner's rights are restricted).
encrypt_document() {
  local options=(-sOwnerPassword="$4")
  [ -n "$3" ] && options+=(-sUserPassword="$3")
  gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite "${options[@]}" -sOutputFile="$2" "$1" ||
    media_fail "ghostscript could not encrypt $1"
}

# make_garbage FILE: 4000 bytes of noise, the same for the same file name on
# every run (fresh random bytes now and then look like some known type).
make_garbage() {
  /usr/bin/python3 -c 'import os, random, sys
random.seed(os.path.basename(sys.argv[1]))
open(sys.argv[1], "wb").write(random.randbytes(4000))' "$1" || media_fail "could not write $1"
}
