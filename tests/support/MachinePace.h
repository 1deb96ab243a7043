// MachinePace: how many times slower than a quiet machine this one answers
// now, 1 to 20, from the measure every test group shares (pace.sh beside
// this file, run as a child process each time it is asked); 1 when that
// measure cannot be run. Thread-safe. It costs a short process start, so the
// waits ask for it only once their usual bound has run out.
#pragma once

int MachinePace();
