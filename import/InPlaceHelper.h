// InPlaceHelper: reading in place for a process that runs many threads (the
// window's instance). A ForkedReader must be made while its process runs one
// thread, so the reads run in a helper process started fresh from an image
// (posix_spawn, which any thread may call): the image, seeing
// kInPlaceHelperVariable in its environment, calls ServeInPlaceReads first
// thing in main, which sets up the libraries and their reader processes and
// reads every path it is given with ReadInPlace, as `tbt-attr export
// --contents` does.
//
// The helper reads frames until its input ends, then answers one frame pair
// per path, in order. A frame is a 4-byte little-endian length and that many
// bytes: a path ("" for one not to read); its answer an OutcomeWire outcome
// (the values shown, or the error) and the hidden names, each followed by a
// NUL. Both sides are thread-safe; the client blocks until the helper ends.
#pragma once

#include <string>
#include <vector>

#include "import/InPlaceRead.h"

inline constexpr const char* kInPlaceHelperVariable = "TBT_IN_PLACE_HELPER";

// The helper's side, on descriptors in and out; returns its exit status.
int ServeInPlaceReads(int in, int out);

// Runs image as the helper on paths; one result per path. When the helper
// cannot be run or ends early, every path not answered gets *problem as its
// error (problem: why).
std::vector<InPlaceResult> ReadInPlaceInHelper(const std::string& image,
                                               const std::vector<std::string>& paths);
