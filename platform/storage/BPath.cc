/*
 * Builds a path from a folder and an optional leaf, and hands out its text, leaf and parent. The
 * setters clear the old text and status first, so after a failed SetTo the path reads as null.
 */
#include "platform/storage/BPath.h"

#include "platform/storage/PathText.h"

BPath::BPath(const char* dir, const char* leaf, bool normalize) { SetTo(dir, leaf, normalize); }

BPath::BPath(const entry_ref* ref) { SetTo(ref); }

status_t BPath::SetTo(const char* path, const char* leaf, bool normalize) {
  Unset();
  if (path == nullptr || path[0] == '\0') return fStatus = B_BAD_VALUE;
  if (leaf != nullptr && leaf[0] == '/') return fStatus = B_BAD_VALUE;
  std::string text = path_text::Join(path, leaf != nullptr ? leaf : "");
  fPath = normalize ? path_text::Normalized(text) : std::move(text);
  return fStatus = B_OK;
}

status_t BPath::SetTo(const entry_ref* ref) {
  if (ref == nullptr) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  return SetTo(ref->Path());
}

void BPath::Unset() {
  fPath.clear();
  fStatus = B_NO_INIT;
}

const char* BPath::Path() const { return fStatus == B_OK ? fPath.c_str() : nullptr; }

// Points into fPath, so the result lasts only until the path changes. "/boot/home" gives "home",
// and "/" gives an empty string.
const char* BPath::Leaf() const {
  if (fStatus != B_OK) return nullptr;
  size_t slash = fPath.rfind('/');
  return fPath.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

status_t BPath::GetParent(BPath* parent) const {
  if (parent == nullptr) return B_BAD_VALUE;
  if (fStatus != B_OK) return fStatus;
  std::string folder;
  if (!path_text::Parent(fPath, &folder)) return B_ENTRY_NOT_FOUND;
  return parent->SetTo(folder.c_str());
}

status_t BPath::Append(const char* leaf, bool normalize) {
  if (fStatus != B_OK) return fStatus;
  // SetTo clears fPath before it reads its arguments, so the old text is copied out first.
  std::string path = fPath;
  return SetTo(path.c_str(), leaf, normalize);
}
