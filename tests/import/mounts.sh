# Mounts for the tests that read media where nothing may be written: a file
# system without extended attributes and a tmpfs to make read-only. Sourced
# after tests/desktop/lib.sh; each function exits the test with status 77
# (skipped) when the mount cannot be had, and the mount is undone at exit.

# mount_for_test MOUNTPOINT no-xattrs|tmpfs: as root, a vfat image (else
# ramfs) without user xattrs, or a small tmpfs, at MOUNTPOINT.
mount_for_test() {
  local mountpoint=$1 kind=$2
  mkdir -p "$mountpoint"
  [ "$(id -u)" -eq 0 ] || { echo "SKIP: mounting needs root"; exit 77; }
  MOUNTED_FOR_TEST=$mountpoint
  trap 'umount "$MOUNTED_FOR_TEST" 2>/dev/null || true; cleanup' EXIT
  if [ "$kind" = tmpfs ]; then
    mount -t tmpfs -o size=16m none "$mountpoint" 2> /dev/null || { echo "SKIP: tmpfs cannot be mounted here"; exit 77; }
    return
  fi
  truncate -s 8M "$TEST_TMP/vfat.img"
  mkfs.vfat -n TBT "$TEST_TMP/vfat.img" > /dev/null 2>&1 || fail "mkfs.vfat failed"
  if mount -o loop "$TEST_TMP/vfat.img" "$mountpoint" 2> /dev/null; then
    echo "on a vfat image"
  elif mount -t ramfs none "$mountpoint" 2> /dev/null; then
    echo "vfat cannot be mounted here; on ramfs, which keeps no extended attributes"
  else
    echo "SKIP: neither vfat nor ramfs can be mounted here"
    exit 77
  fi
}
