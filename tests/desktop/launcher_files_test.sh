#!/usr/bin/env bash
# launcher_files_test.sh SOURCE: the desktop entry passes the freedesktop.org
# validator (a broken entry is silently left out of menus and "Open With"),
# the Thunar action file is a well-formed uca.xml holding the one action, and the help page parses and loads nothing: no script, nothing
# from the network, since a browser opens it from the disk.
source "$(dirname "$0")/lib.sh"
source_dir=$(readlink -f "$1")

desktop-file-validate "$source_dir/desktop/tabulant.desktop" ||
  fail "desktop/tabulant.desktop does not validate"

# Copied as ~/.config/Thunar/uca.xml, the file gives Thunar the two actions,
# Tabulant first.
uca="$source_dir/desktop/thunar-uca.xml"
xmllint --noout "$uca" || fail "desktop/thunar-uca.xml is not well-formed"
[ "$(xmllint --xpath 'count(/actions/action)' "$uca")" = 2 ] || fail "thunar-uca.xml holds other than two actions"
name=$(xmllint --xpath 'string(/actions/action[1]/name)' "$uca") || fail "thunar-uca.xml does not parse"
[ "$name" = Tabulant ] || fail "the first Thunar action is named '$name'"
name=$(xmllint --xpath 'string(/actions/action[2]/name)' "$uca")
[ "$name" = "Tabulant (with file tags)" ] || fail "the second Thunar action is named '$name'"
# Every entry and action shows the program's own icon, which the install puts
# in the theme every desktop falls back to (hicolor): a square SVG.
icon="$source_dir/desktop/tabulant.svg"
xmllint --noout "$icon" || fail "desktop/tabulant.svg is not well-formed"
[ "$(xmllint --xpath 'local-name(/*)' "$icon")" = svg ] || fail "desktop/tabulant.svg is not an SVG"
read -r _ _ width height <<< "$(xmllint --xpath 'string(/*/@viewBox)' "$icon")"
[ -n "$width" ] && [ "$width" = "$height" ] || fail "desktop/tabulant.svg is not square: viewBox '$width x $height'"
for entry in tabulant.desktop tabulant-servicemenu.desktop tabulant.nemo_action tabulant-with-tags.nemo_action; do
  names=$(sed -n 's/^Icon\(-Name\)\?=//p' "$source_dir/desktop/$entry" | sort -u)
  [ "$names" = tabulant ] || fail "desktop/$entry names the icon '$names', not tabulant"
done
[ "$(xmllint --xpath 'count(/actions/action[icon="tabulant"])' "$uca")" = 2 ] ||
  fail "the Thunar actions do not name the icon tabulant"
page="$source_dir/docs/Tabulant.html"
xmllint --html --noout "$page" || fail "docs/Tabulant.html does not parse as HTML"
if grep -Eiq '<script|<link|<img|<iframe|src=|url\(|@import|href="[a-z]+:' "$page"; then
  fail "docs/Tabulant.html loads something: $(grep -Ein '<script|<link|<img|<iframe|src=|url\(|@import|href="[a-z]+:' "$page")"
fi
echo "PASS: launcher files and help page"
