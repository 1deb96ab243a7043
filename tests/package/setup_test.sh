#!/usr/bin/env bash
# setup_test.sh SOURCE BUILD: tabulant-setup, run from an install, puts the
# Nautilus scripts and the Thunar actions in place for one user, leaves what
# the user had alone, does nothing twice, and --remove takes out exactly what
# it put there.
set -euo pipefail
source_dir=$(readlink -f "$1") build=$(readlink -f "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/tbt-setup.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$work/install.log")"
setup="$prefix/bin/tabulant-setup"
ours="$prefix/share/tabulant/thunar/thunar-uca.xml"
export HOME="$work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
scripts="$HOME/.local/share/nautilus/scripts" uca="$HOME/.config/Thunar/uca.xml"
names() { xmllint --xpath '/actions/action/name/text()' "$uca" 2>/dev/null | sort; }
ours_names=$'Tabulant\nTabulant (with file tags)'

# A home without either: links to the installed scripts, our uca.xml.
mkdir -p "$HOME"
for round in first second; do
  "$setup" > "$work/out" || fail "$round run: $(cat "$work/out")"
  for script in "Tabulant" "Tabulant (with file tags)"; do
    [ "$(readlink "$scripts/$script")" = "$prefix/share/tabulant/nautilus/$script" ] ||
      fail "$round run: $scripts/$script is no link to the installed script"
  done
  [ "$(names)" = "$ours_names" ] || fail "$round run: uca.xml holds: $(names)"
done
"$setup" --remove > "$work/out" || fail "--remove: $(cat "$work/out")"
[ -z "$(ls -A "$scripts")" ] || fail "--remove left $(ls -A "$scripts")"
[ ! -e "$uca" ] || fail "--remove left the uca.xml it wrote"

# A home with the user's own actions and a script of the same name.
mkdir -p "$scripts" "$(dirname "$uca")"
printf '#!/bin/sh\necho mine\n' > "$scripts/Tabulant"
cat > "$uca" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<actions>
<action><icon>terminal</icon><name>Open Terminal Here</name><unique-id>1-1</unique-id><command>exo-open --launch TerminalEmulator</command><description></description><patterns>*</patterns><directories/></action>
</actions>
XML
"$setup" > "$work/out" && "$setup" > "$work/out" || fail "setup with a uca.xml: $(cat "$work/out")"
grep -q mine "$scripts/Tabulant" || fail "the user's own Nautilus script Tabulant was replaced"
[ -L "$scripts/Tabulant (with file tags)" ] || fail "the second script was not linked"
[ "$(names)" = "Open Terminal Here"$'\n'"$ours_names" ] || fail "uca.xml holds: $(names)"
"$setup" --remove > "$work/out" || fail "--remove: $(cat "$work/out")"
[ "$(names)" = "Open Terminal Here" ] || fail "after --remove uca.xml holds: $(names)"
grep -q mine "$scripts/Tabulant" || fail "--remove took the user's own script"
[ ! -e "$scripts/Tabulant (with file tags)" ] || fail "--remove left the link"
echo "PASS: tabulant-setup"
