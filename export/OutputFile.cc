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

OutputFile::OutputFile(const char* path)
    : fFile(path, B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE) {}

bool OutputFile::Finish(std::string_view type, status_t writtenStatus) {
  const std::string text(type);
  fFile.WriteAttr(kTypeAttribute, B_STRING_TYPE, 0, text.c_str(), text.size() + 1);
  bool complete = writtenStatus == B_OK;
  if (SyncLostData(fFile.Sync())) complete = false;
  if (fFile.Close() != B_OK) complete = false;
  return complete;
}
