// tbt-bench-gen: writes the benchmark's folders of files with extended
// attributes, straight through fsetxattr (not through the storage kit, so a
// fault there cannot shape its own input).
//
//   tbt-bench-gen workload FOLDER N
//     N files, each with 8 typed attributes of mixed types and 2 plain
//     "user.xdg." xattrs: 10 attribute names in all.
//   tbt-bench-gen catalogue FOLDER N NAMES
//     N files, each with 10 typed text attributes drawn in turn from a pool of
//     NAMES names of equal length, so that the folder carries NAMES distinct
//     names (NAMES >= 10) while every file holds the same amount of data.
//
// The folder is built beside FOLDER and renamed into place once complete, so
// a folder that exists is whole. FOLDER must not exist yet. Exit status 0 on
// success, 1 on any failure (with a message on stderr).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t FourCC(const char (&code)[5]) {
  return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
         (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

// One xattr to write: its full name and raw value.
struct Xattr {
  std::string name;
  std::string value;
};

// The raw value of a typed attribute: the type code in host order, then the bytes.
std::string Typed(uint32_t type, const void* bytes, size_t length) {
  std::string value(sizeof type, '\0');
  std::memcpy(value.data(), &type, sizeof type);
  value.append(static_cast<const char*>(bytes), length);
  return value;
}

template <typename T>
Xattr TypedNumber(const char* name, uint32_t type, T number) {
  return {std::string("user.haiku.") + name, Typed(type, &number, sizeof number)};
}

Xattr TypedText(const std::string& name, uint32_t type, const std::string& text) {
  std::string bytes = text + '\0';
  return {"user.haiku." + name, Typed(type, bytes.data(), bytes.size())};
}

// The attributes of file i of the everyday workload: a music library.
std::vector<Xattr> WorkloadAttributes(uint64_t i) {
  char artist[64];
  std::snprintf(artist, sizeof artist, "Artist %llu", static_cast<unsigned long long>(i % 997));
  char url[96];
  std::snprintf(url, sizeof url, "https://example.org/track/%llu",
                static_cast<unsigned long long>(i));
  return {
      TypedText("Audio:Artist", FourCC("CSTR"), artist),
      TypedNumber("Audio:Track", FourCC("LONG"), int32_t(i % 30) + 1),
      TypedNumber("Audio:Year", FourCC("ULNG"), uint32_t(1950 + i % 75)),
      TypedNumber("Media:Length", FourCC("LLNG"), int64_t(i) * 1000003),
      TypedNumber("Audio:Gain", FourCC("DBLE"), -6.0 + double(i % 120) / 10.0),
      TypedNumber("Audio:Rating", FourCC("FLOT"), float(i % 11) / 2.0f),
      TypedNumber("Media:Favourite", FourCC("BOOL"), uint8_t(i % 3 == 0)),
      TypedText("BEOS:TYPE", FourCC("MIME"), "audio/x-vorbis"),
      {"user.xdg.comment", "ripped from the shelf, disc " + std::to_string(i % 40)},
      {"user.xdg.origin.url", url},
  };
}

constexpr int kCatalogueAttrsPerFile = 10;

// The attributes of file i of a catalogue folder with `names` distinct names.
std::vector<Xattr> CatalogueAttributes(uint64_t i, uint64_t names) {
  std::vector<Xattr> attrs;
  for (int j = 0; j < kCatalogueAttrsPerFile; j++) {
    char name[48];
    std::snprintf(name, sizeof name, "Stress:name-%06llu",
                  static_cast<unsigned long long>((i * kCatalogueAttrsPerFile + j) % names));
    attrs.push_back(TypedText(name, FourCC("CSTR"), "value " + std::to_string(i)));
  }
  return attrs;
}

bool WriteFile(const std::string& folder, uint64_t i, const std::vector<Xattr>& attrs) {
  char leaf[48];
  std::snprintf(leaf, sizeof leaf, "/file-%07llu", static_cast<unsigned long long>(i));
  std::string path = folder + leaf;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::fprintf(stderr, "tbt-bench-gen: %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = true;
  for (const Xattr& attr : attrs) {
    if (fsetxattr(fd, attr.name.c_str(), attr.value.data(), attr.value.size(), 0) != 0) {
      std::fprintf(stderr, "tbt-bench-gen: %s %s: %s\n", path.c_str(), attr.name.c_str(),
                   std::strerror(errno));
      ok = false;
      break;
    }
  }
  close(fd);
  return ok;
}

bool ParseCount(const char* text, uint64_t* count) {
  char* end = nullptr;
  errno = 0;
  unsigned long long value = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value == 0) return false;
  *count = value;
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: tbt-bench-gen workload FOLDER N\n"
               "       tbt-bench-gen catalogue FOLDER N NAMES\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  std::string kind = argv[1];
  std::string folder = argv[2];
  uint64_t count = 0;
  uint64_t names = 0;
  if (!ParseCount(argv[3], &count)) return Usage();
  if (kind == "workload") {
    if (argc != 4) return Usage();
  } else if (kind == "catalogue") {
    if (argc != 5 || !ParseCount(argv[4], &names) || names < kCatalogueAttrsPerFile)
      return Usage();
  } else {
    return Usage();
  }

  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::exists(folder, error)) {
    std::fprintf(stderr, "tbt-bench-gen: %s exists already\n", folder.c_str());
    return 1;
  }
  std::string partial = folder + ".partial";
  fs::remove_all(partial, error);
  if (!fs::create_directories(partial, error)) {
    std::fprintf(stderr, "tbt-bench-gen: %s: %s\n", partial.c_str(), error.message().c_str());
    return 1;
  }

  // Creating files in one folder serialises in the kernel, but the xattr
  // writes of different files run side by side.
  unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::atomic<uint64_t> next{0};
  std::atomic<bool> failed{false};
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; w++) {
    threads.emplace_back([&] {
      constexpr uint64_t kBatch = 256;
      while (!failed) {
        uint64_t first = next.fetch_add(kBatch);
        if (first >= count) break;
        uint64_t last = std::min(count, first + kBatch);
        for (uint64_t i = first; i < last && !failed; i++) {
          auto attrs = kind == "workload" ? WorkloadAttributes(i) : CatalogueAttributes(i, names);
          if (!WriteFile(partial, i, attrs)) failed = true;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  if (failed) return 1;

  fs::rename(partial, folder, error);
  if (error) {
    std::fprintf(stderr, "tbt-bench-gen: rename to %s: %s\n", folder.c_str(),
                 error.message().c_str());
    return 1;
  }
  return 0;
}
