#!/usr/bin/env bash
# install_test.sh BUILD SOURCE: installs the build into a staging DESTDIR,
# checks that every file is in place and recorded in the manifest, that
# uninstall refuses a prefix the manifest does not match, and that uninstall
# then leaves no file behind.
#
# The install is that of `make install` restricted to the default component,
# so that cmake records it in install_manifest_Unspecified.txt and leaves the
# user's install_manifest.txt (which `make uninstall` reads) untouched.
source "$(dirname "$0")/lib.sh"
build=$(readlink -f "$1") source_dir=$(readlink -f "$2")

stage="$TEST_TMP/stage"
prefix=/usr/local
manifest="$build/install_manifest_Unspecified.txt"
root="$stage$prefix"

DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" --component Unspecified \
  > "$TEST_TMP/install.log" 2>&1 || fail "install failed: $(cat "$TEST_TMP/install.log")"

# What must be installed, and which of it must be executable.
expected=(
  "x bin/tabulant"
  "x bin/tbt-attr"
  "x bin/tbt-alert"
  "x bin/tabulant-read-tags"
  "- share/doc/tabulant/Tabulant.html"
  "- share/applications/tabulant.desktop"
  "x share/tabulant/nautilus/Tabulant"
  "x share/tabulant/nautilus/Tabulant (read file tags first)"
  "- share/tabulant/thunar/thunar-uca.xml"
  "- share/nemo/actions/tabulant.nemo_action"
  "- share/nemo/actions/tabulant-read-tags.nemo_action"
  "x share/kio/servicemenus/tabulant.desktop"
  "x share/kservices5/ServiceMenus/tabulant.desktop"
)
for entry in "${expected[@]}"; do
  kind=${entry%% *} file=${entry#* }
  [ -f "$root/$file" ] || fail "install did not put $prefix/$file in place"
  if [ "$kind" = x ]; then
    [ -x "$root/$file" ] || fail "$prefix/$file is not executable"
  fi
  grep -qxF "$prefix/$file" "$manifest" || fail "the manifest does not record $prefix/$file"
done

# The manifest and the staged tree hold the same files: uninstall can only
# remove what the manifest records.
installed=$(cd "$stage" && find . \( -type f -o -type l \) | sed 's:^\.::' | sort)
recorded=$(sort "$manifest")
[ "$installed" = "$recorded" ] ||
  fail "installed files and manifest differ:"$'\n'"$(diff <(echo "$recorded") <(echo "$installed"))"

cmp -s "$root/share/doc/tabulant/Tabulant.html" "$source_dir/docs/Tabulant.html" ||
  fail "the installed help page is not docs/Tabulant.html"
signature=$("$build/tools/tbt-attr" get "$root/bin/tabulant" BEOS:APP_SIG) ||
  fail "the installed image carries no BEOS:APP_SIG"
[[ "$signature" == *application/x-vnd.zq-tbt* ]] ||
  fail "the installed image's BEOS:APP_SIG is '$signature'"

# A prefix that the manifest does not match removes nothing.
if bash "$source_dir/scripts/uninstall" "$build" "$stage" /opt "$manifest" > "$TEST_TMP/wrong.log" 2>&1; then
  fail "uninstall accepted a manifest of another prefix"
fi
for entry in "${expected[@]}"; do
  [ -f "$root/${entry#* }" ] || fail "uninstall with another prefix removed ${entry#* }"
done

bash "$source_dir/scripts/uninstall" "$build" "$stage" "$prefix" "$manifest" > "$TEST_TMP/uninstall.log" 2>&1 ||
  fail "uninstall failed: $(cat "$TEST_TMP/uninstall.log")"
left=$(cd "$stage" && find . \( -type f -o -type l \))
[ -z "$left" ] || fail "uninstall left files behind:"$'\n'"$left"
for dir in share/tabulant share/doc/tabulant; do
  [ ! -e "$root/$dir" ] || fail "uninstall left the folder $prefix/$dir"
done
echo "PASS: install and uninstall"
