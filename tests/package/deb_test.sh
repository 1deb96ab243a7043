#!/usr/bin/env bash
# deb_test.sh SOURCE BUILD: `make deb`'s package, from end to end on this
# machine: built (lintian clean) from a copy of the tree, it holds exactly the
# files the package is meant to hold, installs with apt, and the programs run
# from /usr: tabulant --version, tbt-attr --help, an export with tbt-attr and
# one through the window on a virtual X server, bash-completion finds the
# completion. Purged again, nothing of it is left. Needs root and apt, and a
# machine where neither the package nor any of its files is installed yet;
# skips (77) otherwise. The other tests run the build tree's programs, so
# the package's programs in /usr meet none of them.
source "$(dirname "$0")/../desktop/lib.sh"
source_dir=$(readlink -f "$1")
skip() { echo "SKIP: $*"; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
for tool in apt-get dpkg-buildpackage dh lintian Xvfb xdotool flock; do
  command -v "$tool" > /dev/null || skip "$tool is not installed"
done

JOBS=4 bash "$source_dir/scripts/make-deb" "$source_dir" "$TEST_TMP/out" > "$TEST_TMP/make-deb.log" 2>&1 ||
  fail "make-deb failed:"$'\n'"$(cat "$TEST_TMP/make-deb.log")"
debs=("$TEST_TMP"/out/tabulant_*_"$(dpkg --print-architecture)".deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "make-deb made no tabulant_VERSION_ARCH.deb: $(ls "$TEST_TMP/out")"

expected=(
  /usr/bin/tabulant /usr/bin/tbt-attr /usr/bin/tbt-alert
  /usr/bin/tabulant-setup
  /usr/share/applications/tabulant.desktop
  /usr/share/metainfo/org.tabulant.Tabulant.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/tabulant.svg
  /usr/share/bash-completion/completions/tabulant /usr/share/bash-completion/completions/tbt-attr
  /usr/share/doc/tabulant/Tabulant.html /usr/share/doc/tabulant/README.md.gz
  /usr/share/doc/tabulant/changelog.gz /usr/share/doc/tabulant/copyright
  /usr/share/doc-base/tabulant.tabulant
  /usr/share/kio/servicemenus/tabulant.desktop /usr/share/kservices5/ServiceMenus/tabulant.desktop
  /usr/share/nemo/actions/tabulant.nemo_action /usr/share/nemo/actions/tabulant-with-tags.nemo_action
  /usr/share/man/man1/tabulant.1.gz /usr/share/man/man1/tbt-attr.1.gz
  /usr/share/man/man1/tbt-alert.1.gz
  /usr/share/man/man1/tabulant-setup.1.gz
  "/usr/share/tabulant/nautilus/Tabulant" "/usr/share/tabulant/nautilus/Tabulant (with file tags)"
  /usr/share/tabulant/thunar/thunar-uca.xml /usr/share/tabulant/Tabulant.rdef
)
contents=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./|/|; /[^/]$/p' | sort)
want=$(printf '%s\n' "${expected[@]}" | sort)
[ "$contents" = "$want" ] ||
  fail "the package's files differ from the list:"$'\n'"$(diff <(echo "$want") <(echo "$contents"))"

# The build above is this run's own. Installing, running and purging use the
# machine's one package database and /usr: two runs at once (two checkouts
# tested on one machine) take turns there, each holding the machine's lock,
# and wait at most half an hour for the other. The lock is let go explicitly,
# as the programs started below inherit it.
exec 9> /tmp/tabulant-deb-test.lock
flock -w 1800 9 || fail "another run's package test held /tmp/tabulant-deb-test.lock for half an hour"
if dpkg-query -W -f='${Status}' tabulant 2>/dev/null | grep -q 'installed'; then
  skip "the tabulant package is installed already; this test leaves it alone"
fi
for file in "${expected[@]}"; do
  [ ! -e "$file" ] || skip "$file is on this machine already (make install to /usr?); left alone"
done

installed=no
purge() {
  apt-get -o DPkg::Lock::Timeout=900 purge -y -qq tabulant > "$TEST_TMP/purge.log" 2>&1
}
# On a failure the package goes too; the test's status stays what it was.
trap 'status=$?; if [ "$installed" = yes ]; then purge || true; fi; flock -u 9; (exit $status); cleanup' EXIT
export DEBIAN_FRONTEND=noninteractive
installed=yes
apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "$deb" > "$TEST_TMP/apt.log" 2>&1 ||
  fail "apt-get install failed:"$'\n'"$(cat "$TEST_TMP/apt.log")"

[ "$(/usr/bin/tabulant --version)" = "Tabulant 1.0beta" ] || fail "/usr/bin/tabulant --version: $(/usr/bin/tabulant --version 2>&1)"
/usr/bin/tbt-attr --help > "$TEST_TMP/help" || fail "/usr/bin/tbt-attr --help failed"
grep -q '^usage: tbt-attr' "$TEST_TMP/help" || fail "tbt-attr --help printed: $(cat "$TEST_TMP/help")"
[ "$(/usr/bin/tbt-attr get /usr/bin/tabulant BEOS:APP_SIG)" = application/x-vnd.zq-tbt ] ||
  fail "the installed image carries no signature"
bash -c 'source /usr/share/bash-completion/bash_completion && _completion_loader tbt-attr;
         complete -p tbt-attr' | grep -q _tbt_attr || fail "bash-completion does not find the tbt-attr completion"

# The export, headless and through the window, from /usr alone.
use_private_session
make_selection /usr/bin/tbt-attr
/usr/bin/tbt-attr export -o "$TEST_TMP/cli.tsv" "${PICKED[@]}" || fail "tbt-attr export from /usr failed"
check_export_of_selection "$TEST_TMP/cli.tsv"
start_xvfb
(cd / && /usr/bin/tabulant "${PICKED[@]}") || fail "/usr/bin/tabulant did not start"
run_export_in_window "$TEST_TMP/window.tsv"
check_export_of_selection "$TEST_TMP/window.tsv"
[ "$(/usr/bin/tbt-attr get "$TEST_TMP/window.tsv" BEOS:TYPE)" = text/plain ] || fail "the window's export is not typed text/plain"

purge || fail "apt-get purge failed:"$'\n'"$(cat "$TEST_TMP/purge.log")"
installed=no
! dpkg-query -W tabulant > /dev/null 2>&1 || fail "dpkg still knows tabulant after the purge: $(dpkg -l tabulant | tail -1)"
for file in "${expected[@]}" /usr/share/tabulant /usr/share/doc/tabulant; do
  [ ! -e "$file" ] || fail "$file is left after the purge"
done
echo "PASS: the package builds, installs, runs from /usr and purges cleanly"
