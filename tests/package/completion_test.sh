#!/usr/bin/env bash
# completion_test.sh SOURCE BUILD: the bash completion of tbt-attr and
# tabulant, run through bash-completion's own functions as bash runs them on
# Tab: the line is split into COMP_WORDS as bash splits it (a colon is a word
# of its own), the cursor is at its end, and COMPREPLY is compared with what
# the case expects. The files on the lines are real, with real xattrs.
set -euo pipefail
source_dir=$(readlink -f "$1") build=$(readlink -f "$2")
framework=/usr/share/bash-completion/bash_completion
[ -f "$framework" ] || { echo "SKIP: bash-completion is not installed"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tbt-completion.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
tool="$build/tools/tbt-attr"
mkdir -p "$work/album" "$work/bin"
ln -s "$tool" "$work/bin/tbt-attr"
ln -s "$build/tabulant" "$work/bin/tabulant"
export PATH="$work/bin:$PATH" HOME="$work"
: > "$work/song.ogg"
tbt-attr set "$work/song.ogg" Audio:Title CSTR "Harbour Lights"
tbt-attr set "$work/song.ogg" "Audio:Sub Title" CSTR "(live)"
setfattr -n user.xdg.comment -v "first single" "$work/song.ogg"
: > "$work/album/a.ogg"
: > "$work/album/b.ogg"
tbt-attr set "$work/album/a.ogg" Audio:Album CSTR "Night Trains"
tbt-attr set "$work/album/b.ogg" Media:Rating LONG 4
: > "$work/notes.txt"

# shellcheck disable=SC1090
source "$framework"
source "$source_dir/desktop/completion/tbt-attr"
source "$source_dir/desktop/completion/tabulant"

failures=0
# complete_line LINE: COMPREPLY for Tab at the end of LINE, one a line, sorted
# (the words as bash splits them: at blanks, and around each colon).
complete_line() {
  local line=$1
  read -r -a COMP_WORDS <<< "${line//:/ : }"
  [ "${line: -1}" = " " ] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line COMP_POINT=${#line}
  COMPREPLY=()
  local function
  function=$(complete -p "${COMP_WORDS[0]}" | sed -E 's/.*-F ([^ ]+).*/\1/')
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}

# check LINE EXPECTED...: Tab at the end of LINE offers exactly EXPECTED.
check() {
  local line=$1
  shift
  local got want
  got=$(complete_line "$line")
  want=$(printf '%s\n' "$@" | sed '/^$/d' | sort)
  if [ "$got" != "$want" ]; then
    echo "FAIL: '$line' offers:"$'\n'"$got"$'\n'"expected:"$'\n'"$want" >&2
    failures=$((failures + 1))
  fi
}

w=$work
types=(BYTE UBYT SHRT USHT LONG ULNG LLNG ULLG APPF FLOT DBLE BOOL CSTR MIME MIMS RAWT)
check "tbt-attr " list get set remove import export apply help
check "tbt-attr ex" export
check "tbt-attr set $w/song.ogg Audio:Year " "${types[@]}"
check "tbt-attr set $w/song.ogg Audio:Year L" LONG LLNG
check "tbt-attr get $w/song.ogg " Audio:Title 'Audio:Sub\ Title' user.xdg.comment
# after a colon, bash replaces only the part after it
check "tbt-attr get $w/song.ogg Audio:" Title 'Sub\ Title'
check "tbt-attr remove $w/song.ogg user." user.xdg.comment
check "tbt-attr set $w/song.ogg Au" Audio:Title 'Audio:Sub\ Title'
# -a: the names of every file on the line, a folder's entries included
check "tbt-attr export $w/album $w/song.ogg -a " Audio:Album Media:Rating Audio:Title \
  'Audio:Sub\ Title' user.xdg.comment
check "tbt-attr export --csv $w/album -a Audio:Title -a M" Media:Rating
check "tbt-attr export -a " # no file on the line yet: nothing to offer
check "tbt-attr export --j" --json
check "tbt-attr export --no" --no-names
check "tbt-attr import --" --dry-run --overwrite --recursive
check "tbt-attr import -" --dry-run --overwrite -r --recursive
check "tbt-attr export --f" --full-paths
check "tbt-attr export --c" --contents --csv
check "tbt-attr export --b" --bom
check "tbt-attr apply --" --dry-run --yes --remove-empty --in --sep --empty --undo
check "tbt-attr apply --in $w/al" "$w/album"
check "tbt-attr apply --in $w/" "$w/album" "$w/bin" # folders only
check "tbt-attr apply --sep " # a separator: nothing to offer
check "tbt-attr apply $w/no" "$w/notes.txt"
check "tbt-attr list $w/no" "$w/notes.txt"
check "tbt-attr export -o $w/al" "$w/album"
check "tabulant --" --contents --recursive --full-paths --choose-files --help --version
check "tabulant -" --contents -r --recursive --full-paths --choose-files --help --version
# --help and --version alone; the others before the files, each once
check "tabulant --contents --" --recursive --full-paths --choose-files
check "tabulant -r -" --contents --full-paths --choose-files
check "tabulant --recursive --contents -" --full-paths --choose-files
check "tabulant --choose-files --full-paths --recursive --contents -" # each given already
check "tabulant --contents $w/s" "$w/song.ogg"
check "tabulant $w/s" "$w/song.ogg"
check "tabulant $w/song.ogg --" # an option only alone
[ "$failures" -eq 0 ] || exit 1
echo "PASS: completion"
