// FileExtras: what a read of a file's contents adds to its row, beside the
// attributes stored on it: values that are shown in place of a stored
// attribute of the same name (or where it has none), and stored names whose
// value is shown as missing (a value an import wrote for a tag the file no
// longer holds). Plain values, thread-safe.
#pragma once

#include <string>
#include <vector>

#include "import/TypedAttribute.h"

struct FileExtras {
  TypedAttributes values;
  std::vector<std::string> hidden;

  // The value shown under name; null when the stored attribute is read.
  const TypedAttribute* ValueOf(const char* name) const {
    for (const TypedAttribute& value : values) {
      if (value.name == name) return &value;
    }
    return nullptr;
  }
  bool Hides(const char* name) const {
    for (const std::string& hiddenName : hidden) {
      if (hiddenName == name) return true;
    }
    return false;
  }
};
