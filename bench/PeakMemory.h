// The resident memory of this process, for measuring the peak of one phase:
// reset the kernel's high-water mark before the phase, read it after.
// Thread-safe (each call reads or writes /proc/self once).
#pragma once

// Sets the high-water mark (VmHWM) back to the current resident size; false
// where the kernel does not allow it, in which case PeakResidentKiB keeps
// reporting the peak since the process started.
bool ResetPeakResident();

// The high-water mark of the resident size since the start or the last
// successful reset, in KiB (getrusage's ru_maxrss when /proc is unreadable).
long PeakResidentKiB();

// The resident size now, in KiB; -1 when unknown.
long CurrentResidentKiB();
