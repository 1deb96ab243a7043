// BPath: holds a path text.
//
// SetTo keeps the text as given (joined with a leaf when one is passed);
// with normalize true, "." and ".." and repeated slashes are resolved
// lexically. Path() is null when no path is held. Relative texts are kept
// relative. Not thread-safe.
#pragma once

#include <string>

#include "platform/storage/EntryRef.h"
#include "platform/support/SupportDefs.h"

class BPath {
 public:
  BPath() = default;
  BPath(const char* dir, const char* leaf = nullptr, bool normalize = false);
  explicit BPath(const entry_ref* ref);

  // B_BAD_VALUE for a null or empty path, or a leaf that is absolute.
  status_t SetTo(const char* path, const char* leaf = nullptr, bool normalize = false);
  status_t SetTo(const entry_ref* ref);
  void Unset();
  status_t InitCheck() const { return fStatus; }

  const char* Path() const;  // null when none
  const char* Leaf() const;  // null when none
  status_t GetParent(BPath* parent) const;
  status_t Append(const char* leaf, bool normalize = false);

 private:
  std::string fPath;
  status_t fStatus = B_NO_INIT;
};
