#!/usr/bin/env bash
# install_test.sh BUILD SOURCE: installs the build as `make install` does
# (scripts/install) into a staging DESTDIR, checks that every file is in
# place and recorded, the binaries stripped and still working; installs a
# second time to another DESTDIR, whose record does not replace the first;
# then uninstalls both: no file is left, every folder the install created is
# gone, and a folder that was there before stays with what others put in it.
source "$(dirname "$0")/lib.sh"
build=$(readlink -f "$1") source_dir=$(readlink -f "$2")

prefix=/usr/local
first="$TEST_TMP/first" second="$TEST_TMP/second"

install_into() {
  bash "$source_dir/scripts/install" "$build" "$1" "$prefix" > "$TEST_TMP/install.log" 2>&1 ||
    fail "install into $1 failed: $(cat "$TEST_TMP/install.log")"
}
record_of() { printf '%s\n' "$build/install-manifests/$(bash "$source_dir/scripts/uninstall" --record-name "$1$prefix")"; }
uninstall_from() {
  bash "$source_dir/scripts/uninstall" "$build" "$1" "$prefix" > "$TEST_TMP/uninstall.log" 2>&1 ||
    fail "uninstall from $1 failed: $(cat "$TEST_TMP/uninstall.log")"
}

# A folder of the second install's tree that is there before, with a file of
# someone else's in it.
mkdir -p "$second$prefix/share/applications"
printf 'x\n' > "$second$prefix/share/applications/other.desktop"

install_into "$first"
root="$first$prefix"
record=$(record_of "$first")
[ -f "$record" ] || fail "install left no record at $record"

# What must be installed, and which of it must be executable.
expected=(
  "x bin/tabulant"
  "x bin/tbt-attr"
  "x bin/tbt-alert"
  "- share/doc/tabulant/Tabulant.html"
  "- share/applications/tabulant.desktop"
  "x share/tabulant/nautilus/Tabulant"
  "x share/tabulant/nautilus/Tabulant (with file tags)"
  "- share/tabulant/thunar/thunar-uca.xml"
  "- share/nemo/actions/tabulant.nemo_action"
  "- share/nemo/actions/tabulant-with-tags.nemo_action"
  "x share/kio/servicemenus/tabulant.desktop"
  "x share/kservices5/ServiceMenus/tabulant.desktop"
  "x bin/tabulant-setup"
  "- share/metainfo/org.tabulant.Tabulant.metainfo.xml"
  "- share/icons/hicolor/scalable/apps/tabulant.svg"
  "- share/bash-completion/completions/tabulant"
  "- share/bash-completion/completions/tbt-attr"
  "- share/man/man1/tabulant.1"
  "- share/man/man1/tbt-attr.1"
  "- share/man/man1/tbt-alert.1"
  "- share/man/man1/tabulant-setup.1"
)
for entry in "${expected[@]}"; do
  kind=${entry%% *} file=${entry#* }
  [ -f "$root/$file" ] || fail "install did not put $prefix/$file in place"
  if [ "$kind" = x ]; then
    [ -x "$root/$file" ] || fail "$prefix/$file is not executable"
  fi
done

# The record and the staged tree hold the same files and folders.
installed=$(find "$first" \( -type f -o -type l \) | sort)
recorded=$(sed -n 's/^f //p' "$record" | sort)
[ "$installed" = "$recorded" ] ||
  fail "installed files and record differ:"$'\n'"$(diff <(echo "$recorded") <(echo "$installed"))"
folders=$(find "$first" -type d | sort)
recorded=$(sed -n 's/^d //p' "$record" | sort)
[ "$folders" = "$recorded" ] ||
  fail "created folders and record differ:"$'\n'"$(diff <(echo "$recorded") <(echo "$folders"))"

# Stripped, yet the image keeps its add-on entry and its resources, and runs.
# (readelf's output is read whole: grep -q would end the pipe early, and
# pipefail would then count readelf's SIGPIPE as a failure.)
for binary in tabulant tbt-attr; do
  sections=$(readelf -S --wide "$root/bin/$binary")
  ! grep -q '\.symtab' <<< "$sections" || fail "the installed $binary is not stripped"
done
symbols=$(readelf --dyn-syms --wide "$root/bin/tabulant")
grep -qw process_refs <<< "$symbols" || fail "the stripped image lost its exported process_refs"
cmp -s "$root/share/doc/tabulant/Tabulant.html" "$source_dir/docs/Tabulant.html" ||
  fail "the installed help page is not docs/Tabulant.html"
signature=$("$root/bin/tbt-attr" get "$root/bin/tabulant" BEOS:APP_SIG) ||
  fail "the installed image carries no BEOS:APP_SIG"
[[ "$signature" == *application/x-vnd.zq-tbt* ]] ||
  fail "the installed image's BEOS:APP_SIG is '$signature'"
[ "$("$root/bin/tabulant" --version)" = "Tabulant 1.0beta" ] || fail "the installed image does not run"

# A second install elsewhere keeps the first one's record.
cp "$record" "$TEST_TMP/first-record"
install_into "$second"
cmp -s "$record" "$TEST_TMP/first-record" || fail "the second install changed the first one's record"
[ "$(sed -n "s:^f $second::p" "$(record_of "$second")")" = "$(sed -n "s:^f $first::p" "$record")" ] ||
  fail "the second install's files are not those of the first"

# A prefix that no install recorded removes nothing.
if bash "$source_dir/scripts/uninstall" "$build" "$first" /opt > "$TEST_TMP/wrong.log" 2>&1; then
  fail "uninstall accepted a prefix nothing was installed to: $(cat "$TEST_TMP/wrong.log")"
fi
for entry in "${expected[@]}"; do
  [ -f "$root/${entry#* }" ] || fail "uninstall with another prefix removed ${entry#* }"
done

uninstall_from "$first"
[ ! -e "$first" ] || fail "uninstall left behind:"$'\n'"$(find "$first")"
[ ! -e "$record" ] || fail "uninstall kept the record $record"

uninstall_from "$second"
left=$(cd "$second" && find . | sort)
expected_left=$(printf '%s\n' . ./usr ./usr/local ./usr/local/share ./usr/local/share/applications \
                ./usr/local/share/applications/other.desktop)
[ "$left" = "$expected_left" ] ||
  fail "uninstall from the second DESTDIR left:"$'\n'"$left"
echo "PASS: install and uninstall"
