# machine_pace: how many times slower than a quiet machine this one answers
# now, as a whole number, 1 at least (at most 20): a fixed piece of work
# (Debian's Python starting with the accessibility bindings, then counting)
# timed against the tenth of a second it takes on a quiet machine. Every
# group's bounded wait takes its usual bound on a quiet machine and that
# bound times this pace when it runs out on a busy one. Sourced by the shell
# tests; run as a script (bash pace.sh) it prints the pace, which is how the
# Python and C++ tests ask for it.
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

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  machine_pace
fi
