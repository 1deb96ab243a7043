/*
 * Opens a document's container with libgsf, trying zip first and then OLE2, and hands out its
 * parts as strings of limited length. Open yields the object that owns the root folder; Has and
 * Read both go through Find, which walks down the path from that root. Find keeps an absent part
 * apart from one that is listed but cannot be opened, and Has and Read build their answers on that
 * difference.
 */
#include "import/PackageArchive.h"

#include <algorithm>

namespace {

void Quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}
void QuietPrint(const gchar*) {}

// Starts libgsf and mutes what it logs and prints about damaged files
// (its warnings have no log domain of their own; the zip reader prints the
// headers it expected): the reason goes into the outcome instead.
void SetUpGsf() {
  // Runs once per process, on the first Open, even when threads race for it. The handlers are
  // process-wide, so g_print output of other code is swallowed too.
  static const bool set = [] {
    gsf_init();
    const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                                    G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO |
                                                    G_LOG_LEVEL_DEBUG);
    for (const char* domain : {static_cast<const char*>(nullptr), "libgsf"}) {
      g_log_set_handler(domain, levels, Quiet, nullptr);
    }
    g_set_print_handler(QuietPrint);
    g_set_printerr_handler(QuietPrint);
    return true;
  }();
  (void)set;
}

// Rounds up, so a size just past a whole MiB does not read as equal to it: 8 MiB and one byte
// gives (8388609 + 1048575) >> 20 = 9.
std::string MiB(gsf_off_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB"; }

}  // namespace

std::optional<PackageArchive> PackageArchive::Open(const std::string& path, bool allowOle2,
                                                   std::string* error) {
  SetUpGsf();
  GError* failure = nullptr;
  InputPtr input(gsf_input_stdio_new(path.c_str(), &failure));
  if (!input) {
    *error = std::string("cannot open the file: ") + (failure ? failure->message : "unknown error");
    if (failure) g_error_free(failure);
    return std::nullopt;
  }
  if (InfilePtr zip{gsf_infile_zip_new(input.get(), &failure)}) {
    return PackageArchive(Kind::kZip, std::move(zip));
  }
  // A GError has to be null again before another call may fill it; clearing it here also frees it
  // when OLE2 is not tried.
  g_clear_error(&failure);
  // The zip attempt may have moved the read position, and the OLE2 reader needs it back at the
  // start. gsf_input_seek returns TRUE on failure, hence the test for FALSE.
  if (allowOle2 && gsf_input_seek(input.get(), 0, G_SEEK_SET) == FALSE) {
    if (InfilePtr ole2{gsf_infile_msole_new(input.get(), &failure)}) {
      return PackageArchive(Kind::kOle2, std::move(ole2));
    }
    g_clear_error(&failure);
  }
  *error = allowOle2 ? "neither a zip package nor an OLE2 file libgsf can open (damaged?)"
                     : "not a zip package libgsf can open (damaged?)";
  return std::nullopt;
}

PackageArchive::InputPtr PackageArchive::Find(std::string_view partPath, bool* damaged) const {
  *damaged = false;
  InputPtr current;
  GsfInfile* folder = fRoot.get();
  size_t start = 0;
  // For "docProps/core.xml" the first round takes "docProps" and sets start to 9, the second takes
  // "core.xml" and sets start to 18, past the size of 17. Empty names are skipped, so a leading or
  // doubled slash changes nothing.
  while (start <= partPath.size()) {
    size_t slash = partPath.find('/', start);
    if (slash == std::string_view::npos) slash = partPath.size();
    const std::string name(partPath.substr(start, slash - start));
    start = slash + 1;
    if (name.empty()) continue;
    if (!folder) return nullptr;
    // The folder is current's (or the root): it lives until child takes over.
    InputPtr child(gsf_infile_child_by_name(folder, name.c_str()));
    if (!child) {
      // Listed in the directory but not to be had: its header is damaged.
      for (int i = 0; i < gsf_infile_num_children(folder) && !*damaged; i++) {
        const char* listed = gsf_infile_name_by_index(folder, i);
        *damaged = listed && name == listed;
      }
      return nullptr;
    }
    current = std::move(child);
    folder = GSF_IS_INFILE(current.get()) ? GSF_INFILE(current.get()) : nullptr;
  }
  return current;
}

bool PackageArchive::Has(std::string_view partPath) const {
  bool damaged = false;
  return Find(partPath, &damaged) != nullptr || damaged;
}

std::optional<std::string> PackageArchive::Read(std::string_view partPath, std::string* error) const {
  bool damaged = false;
  const InputPtr part = Find(partPath, &damaged);
  // A missing part leaves *error untouched, so a caller can tell it from a damaged one only if
  // *error was empty before the call.
  if (!part) {
    if (damaged) *error = "its part " + std::string(partPath) + " cannot be read (damaged?)";
    return std::nullopt;
  }
  const gsf_off_t size = gsf_input_size(part.get());
  if (size < 0 || static_cast<unsigned long long>(size) > kMaxPartLength) {
    *error = "its part " + std::string(partPath) + " claims " + MiB(size) +
             ", more than the " + MiB(kMaxPartLength) + " a metadata part may hold";
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(size));
  constexpr gsf_off_t kChunk = 64 * 1024;
  // With a null buffer gsf_input_read returns libgsf's own memory, which the next read may
  // overwrite, so each chunk is copied at once. 100000 bytes come as 65536 and then 34464.
  while (gsf_input_remaining(part.get()) > 0) {
    const gsf_off_t count = std::min(kChunk, gsf_input_remaining(part.get()));
    const guint8* data = gsf_input_read(part.get(), static_cast<size_t>(count), nullptr);
    if (!data) {
      *error = "its part " + std::string(partPath) + " cannot be read (damaged?)";
      return std::nullopt;
    }
    bytes.append(reinterpret_cast<const char*>(data), static_cast<size_t>(count));
  }
  return bytes;
}
