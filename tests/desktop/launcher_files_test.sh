#!/usr/bin/env bash
# launcher_files_test.sh SOURCE: the desktop entry passes the freedesktop.org
# validator (a broken entry is silently left out of menus and "Open With"),
# the Thunar action snippet is well-formed XML that can be pasted into
# uca.xml, and the help page parses and loads nothing: no script, nothing
# from the network, since a browser opens it from the disk.
source "$(dirname "$0")/lib.sh"
source_dir=$(readlink -f "$1")

desktop-file-validate "$source_dir/desktop/tabulant.desktop" ||
  fail "desktop/tabulant.desktop does not validate"

# Pasted into a uca.xml, the snippet gives Thunar the two actions, Tabulant
# first.
uca="$TEST_TMP/uca.xml"
{ echo '<?xml version="1.0" encoding="UTF-8"?>'; echo '<actions>'
  cat "$source_dir/desktop/thunar-uca.xml"; echo '</actions>'; } > "$uca"
xmllint --noout "$uca" || fail "desktop/thunar-uca.xml pasted into uca.xml is not well-formed"
name=$(xmllint --xpath 'string(/actions/action[1]/name)' "$uca") || fail "uca.xml with the snippet does not parse"
[ "$name" = Tabulant ] || fail "the first Thunar action is named '$name'"
name=$(xmllint --xpath 'string(/actions/action[2]/name)' "$uca")
[ "$name" = "Tabulant (read file tags first)" ] || fail "the second Thunar action is named '$name'"
[ "$(xmllint --xpath 'count(/actions/action)' "$uca")" = 2 ] || fail "the snippet holds other than two actions"
page="$source_dir/docs/Tabulant.html"
xmllint --html --noout "$page" || fail "docs/Tabulant.html does not parse as HTML"
if grep -Eiq '<script|<link|<img|<iframe|src=|url\(|@import|href="[a-z]+:' "$page"; then
  fail "docs/Tabulant.html loads something: $(grep -Ein '<script|<link|<img|<iframe|src=|url\(|@import|href="[a-z]+:' "$page")"
fi
echo "PASS: launcher files and help page"
