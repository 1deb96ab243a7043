#!/usr/bin/env bash
# metadata_test.sh SOURCE: the software centre's entry validates under
# AppStream's own validator (without the network), launches the desktop entry
# the tree installs, and every desktop entry of the tree validates.
set -euo pipefail
source_dir=$(readlink -f "$1")
metainfo=("$source_dir"/desktop/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || { echo "FAIL: no metainfo in desktop/" >&2; exit 1; }
for file in "${metainfo[@]}"; do
  appstreamcli validate --no-net --explain "$file" ||
    { echo "FAIL: $file does not validate" >&2; exit 1; }
  launched=$(xmllint --xpath 'string(/component/launchable[@type="desktop-id"])' "$file")
  [ -f "$source_dir/desktop/$launched" ] ||
    { echo "FAIL: $file launches '$launched', which desktop/ does not hold" >&2; exit 1; }
done
# Application entries; the Dolphin service menu (Type=Service) is KDE's own
# format and no freedesktop.org entry.
for entry in "$source_dir"/desktop/*.desktop; do
  grep -qx 'Type=Application' "$entry" || continue
  desktop-file-validate "$entry" || { echo "FAIL: $entry does not validate" >&2; exit 1; }
done
echo "PASS: metainfo and desktop entries"
