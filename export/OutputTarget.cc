/*
 * Collects the identities of the files an export touches and checks entries against them. Each is
 * kept with its leaf name, so that Is can rule an entry out by name before it pays for a stat.
 */
#include "export/OutputTarget.h"

#include <sys/stat.h>

#include "platform/storage/BPath.h"

namespace {

std::string LeafOf(const std::string& path) {
  const BPath held(path.c_str());
  return held.Leaf() != nullptr ? held.Leaf() : "";
}

}  // namespace

OutputTarget::OutputTarget(const char* path) {
  if (path == nullptr || path[0] == '\0') return;
  const BEntry target(path, true);
  struct stat info;
  // A device or a folder is not recorded, just like a path that leads nowhere.
  if (target.GetStat(&info) != B_OK || !S_ISREG(info.st_mode)) return;
  fFiles.push_back({FileIdentity::Of(info), LeafOf(target.PathText()), info.st_nlink > 1});
}

void OutputTarget::AddWritten(const ReplacementFile& file) {
  if (file.InitCheck() != B_OK || file.InPlace()) return;
  fFiles.push_back({file.Written(), LeafOf(file.TemporaryPath()), false});
}

bool OutputTarget::Is(const BEntry& entry, const char* leaf) const {
  bool mayBe = false;
  // A hard-linked file may turn up under an unrelated leaf, so manyNames forces the identity
  // check.
  for (const Known& known : fFiles) mayBe = mayBe || known.manyNames || known.leaf == leaf;
  if (!mayBe) return false;
  struct stat info;
  if (entry.GetStat(&info) != B_OK) return false;
  for (const Known& known : fFiles) {
    if (known.identity == FileIdentity::Of(info)) return true;
  }
  return false;
}
