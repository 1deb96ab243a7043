#include "export/OutputFile.h"

#include <string>

#include "platform/support/TypeConstants.h"

namespace {

constexpr char kTypeAttribute[] = "BEOS:TYPE";

// Whether a failed Sync means lost data: special files such as /dev/null
// cannot be synced, and say so.
bool SyncLostData(status_t status) {
  return status != B_OK && status != B_BAD_VALUE && status != B_NOT_SUPPORTED;
}

}  // namespace

OutputFile::OutputFile(const char* path) : fTarget(path), fFile(path) {
  fTarget.AddWritten(fFile);
}

bool OutputFile::Finish(std::string_view type, status_t writtenStatus) {
  const std::string text(type);
  fFile.WriteAttr(kTypeAttribute, B_STRING_TYPE, 0, text.c_str(), text.size() + 1);
  bool complete = writtenStatus == B_OK;
  if (SyncLostData(fFile.Sync())) complete = false;
  if (!complete) {
    fFile.Abandon();
    return false;
  }
  return fFile.Commit() == B_OK;
}
