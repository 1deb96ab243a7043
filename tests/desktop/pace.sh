# machine_pace: how many times slower than a quiet machine this one answers
# now, as a whole number, 1 at least (at most 20): a fixed piece of work
# (Debian's Python starting with the accessibility bindings, then counting)
# timed against the tenth of a second it takes on a quiet machine. Bounds
# that wait for a slow program (a file manager's start and its menus) are
# multiplied by it; sourced before lib.sh, which takes TBT_TEST_WAIT_SECONDS.
machine_pace() {
  local start end took
  start=$(date +%s%N)
  /usr/bin/python3 -c 'import pyatspi; sum(range(2000000))' 2> /dev/null || true
  end=$(date +%s%N)
  took=$(((end - start) / 1000000))
  local pace=$(((took + 99) / 100))
  [ "$pace" -ge 1 ] || pace=1
  [ "$pace" -le 20 ] || pace=20
  echo "$pace"
}
