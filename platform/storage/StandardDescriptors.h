// Standard input, output and error as a program may count on them.
//
// A program started with one of descriptors 0-2 closed (`<&-`, `>&-`,
// `2>&-`, as some file managers start programs) would get that number for
// its next open, socket or pipe, and then write its output into it or keep
// it open in a child that was to hold only the other end. Call
// OccupyStandardDescriptors first thing, before any descriptor is made: each
// closed one is opened on /dev/null (read-only for input, write-only for the
// others). Call it while one thread runs.
#pragma once

void OccupyStandardDescriptors();
