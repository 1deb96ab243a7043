// ImportRun: reads each target with a ContentReader on a few threads and
// writes what it found as typed attributes through the storage kit (BNode),
// so that the import and the window see one attribute layout.
//
// Only the attributes are written; the file's contents are only read. Each
// file imported keeps a record of what import wrote to it (ImportRecord.h):
// a file whose size and modification time are still those of its record is
// not read again (unless overwrite or readUnchanged is set). An attribute
// the file already has is kept (the user's own value wins) unless it is
// still the value the record says import wrote, which the file's current
// value then replaces, or overwrite is set; a value import wrote for a tag
// the file no longer holds is removed, if nobody changed it. A file without
// a record keeps every value it has. A dry run writes nothing and reports
// what it would write and remove. A target that fails (it cannot be reached or read, or an attribute
// cannot be written) is reported with its reason and the run goes on; the
// attributes written before a failed write stay.
//
// RunImport calls report once per target, in the targets' order, on the
// calling thread, and progress (files finished, total) from time to time on
// the calling thread while it waits. The reader is called from several
// threads at once when threads > 1, so it must be thread-safe then
// (ForkedReader is). Returns when every target is done.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "import/ContentReader.h"
#include "import/ImportTargets.h"
#include "platform/support/SupportDefs.h"

struct ImportOptions {
  bool dryRun = false;
  bool overwrite = false;
  bool readUnchanged = false;  // read a file its record calls unchanged too
  size_t threads = 4;
};

struct FileReport {
  std::string path;
  std::string error;        // empty when every attribute was written
  TypedAttributes written;  // written, or to be written in a dry run
  TypedAttributes kept;     // already on the file, left as they were
  TypedAttributes same;     // those of kept the file holds with the value read
  std::vector<std::string> removed;  // import's values for tags now gone
  bool unchanged = false;   // not read: unchanged since its record
};

struct ImportSummary {
  size_t files = 0;       // targets done without a failure
  size_t attributes = 0;  // attributes written (or to be written)
  size_t failed = 0;      // targets reported with an error
};

using FileReportSink = std::function<void(const FileReport&)>;
using ProgressSink = std::function<void(size_t done, size_t total)>;

ImportSummary RunImport(const std::vector<ImportTarget>& targets, const ContentReader& reader,
                        const ImportOptions& options, const FileReportSink& report,
                        const ProgressSink& progress = nullptr);

// Why writing an attribute failed, for a status of the storage kit: the
// causes a user can act on in plain words ("the file system keeps no
// extended attributes"), else the system's text ("Read-only file system",
// "Permission denied").
std::string WriteFailureReason(status_t status);
