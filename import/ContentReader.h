// ContentReader: reads what one file holds (audio tags, photo data, document
// info, its file type) and gives it back as typed attributes.
//
// Read takes a path and only reads the file. It returns the attributes found
// (none is fine: a file may hold nothing worth keeping) or, for a file it
// cannot read (missing, unreadable, damaged, not what its type says), an
// error text that says why, with no attributes. Errors are values: Read
// never throws. Whether Read may run on several threads at once is stated
// by each implementation.
#pragma once

#include <string>

#include "import/TypedAttribute.h"

struct ReadOutcome {
  TypedAttributes attributes;
  std::string error;  // empty when the file was read

  bool Failed() const { return !error.empty(); }
  static ReadOutcome Failure(std::string reason) { return {{}, std::move(reason)}; }
};

class ContentReader {
 public:
  virtual ~ContentReader() = default;
  virtual ReadOutcome Read(const std::string& path) const = 0;
};
