// InPlaceRead: what files hold, read for the table without writing anything
// (not even an attribute): each file through a ContentReader, as `tbt-attr
// import` reads it, giving the same names, types and values, set against
// the attributes stored on the file.
//
// Where the file already has a stored attribute of a name read, the stored
// value is shown when a user set or changed it; a value an earlier import
// wrote and nobody changed since (its record says so) gives way to what the
// file holds now, and one whose tag the file no longer holds is shown as
// missing. A file that cannot be read gets no content values and its
// reason; its stored attributes are left to the table as they are.
//
// ReadInPlace reads the paths on a few threads (the reader must then be
// thread-safe, as ForkedReader is) and returns one result per path, in
// order; an empty path is not read (no extras, no error). progress, when
// set, is told the files done and the files in all, on the calling thread,
// from time to time. Thread-safe.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "export/FileExtras.h"
#include "import/ContentReader.h"
#include "platform/storage/BEntry.h"

struct InPlaceResult {
  FileExtras extras;
  std::string error;  // empty when the contents were read
};

std::vector<InPlaceResult> ReadInPlace(
    const std::vector<std::string>& paths, const ContentReader& reader, size_t threads,
    const std::function<void(size_t done, size_t total)>& progress = nullptr);

// The path to read an entry's contents at: its host path when it is a
// regular file, else "" (folders, links and special files hold no tags).
std::string InPlacePathOf(const BEntry& entry);
