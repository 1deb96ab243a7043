#!/usr/bin/env bash
# install_deps_test.sh SOURCE: make run installs the run list of
# scripts/install-deps, which holds every tool the sample run calls and none
# of the test packages; make test installs the whole list.
set -euo pipefail
source_dir=$(readlink -f "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
list() { bash "$source_dir/scripts/install-deps" --list "$1"; }

run=$(list run) || fail "install-deps --list run failed"
all=$(list all) program=$(list program)
missing=$(comm -23 <(sort -u <<< "$program") <(sort -u <<< "$run"))
[ -z "$missing" ] || fail "the run list lacks the program's packages: $missing"
missing=$(comm -23 <(sort -u <<< "$run") <(sort -u <<< "$all"))
[ -z "$missing" ] || fail "the full list lacks packages of the run list: $missing"

# Test packages that make run does not need.
for package in libgtest-dev orca nautilus dolphin thunar nemo clang lintian debhelper \
               xdg-desktop-portal; do
  ! grep -qx "$package" <<< "$run" || fail "the run list holds the test package $package"
done
# A package of the run list, or one that such a package depends on (convert
# comes from imagemagick-6.q16, which imagemagick pulls in).
provided=$( (cat <<< "$run"
  # shellcheck disable=SC2086
  dpkg-query -W -f='${Depends}, ${Pre-Depends}\n' $run 2>/dev/null | tr ',|' '\n\n' | sed -E 's/^ *([^ :]+).*/\1/') |
  sort -u)
# The programs the sample run calls (scripts/run-sample, make-sample and the
# media it makes), each from a package of the run list. A program missing here
# is one the test cannot check.
for program in Xvfb xdotool xdpyinfo setfattr sox opusenc exiv2 ps2pdf convert python3; do
  path=/usr/bin/$program
  [ -e "$path" ] || fail "$path is not installed"
  # The link's package (python3), else its target's (convert, an alternative).
  package=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null) ||
    fail "no package holds $path"
  package=$(head -1 <<< "$package" | cut -d: -f1)
  grep -qx "$package" <<< "$provided" || fail "$program comes from $package, which the run list lacks"
done
module=$(/usr/bin/python3 -c 'import mutagen; print(mutagen.__file__)') || fail "mutagen is not installed"
package=$(dpkg -S "$(dirname "$module")" | head -1 | cut -d: -f1)
grep -qx "$package" <<< "$provided" || fail "mutagen comes from $package, which the run list lacks"

# make run asks for the run list, make test (through make build) for all.
recipe=$(make -C "$source_dir" -n run BUILD=/nonexistent 2>/dev/null)
grep -q 'install-deps run' <<< "$recipe" || fail "make run does not install the run list:"$'\n'"$recipe"
! grep -q 'install-deps all' <<< "$recipe" || fail "make run installs every package"
recipe=$(make -C "$source_dir" -n test BUILD=/nonexistent 2>/dev/null)
grep -q 'install-deps all' <<< "$recipe" || fail "make test does not install every package"
echo "PASS: install-deps lists"
