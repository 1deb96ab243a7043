// FolderReader: what the display's own save panel asks of the file system
// (a folder's entries, what a typed path names), answered away from the
// display thread.
//
// Each question runs on a thread of its own, so a folder on a hung mount
// keeps only that thread waiting; the answer is handed back through post,
// which runs it on the display thread (and drops it once the display has
// stopped). Answers come in the order the file system gives them, not
// necessarily the order asked. The file system's two readings are
// replaceable, for tests that stand a slow one in. Thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct FolderListing {
  bool isFolder = false;             // false: no such folder, or not a folder
  std::string folder;                // normalised, without a trailing "/" (but "/")
  std::vector<std::string> entries;  // sub-folders first (each with "/"), then files, each
                                     // sorted by name; hidden ones left out
};

struct PathFacts {
  bool isFolder = false;        // the path names a folder
  bool parentIsFolder = false;  // the folder it is in is there
  bool exists = false;          // something (a link too) is there under that name
};

// The real readings; they block for as long as the file system does.
FolderListing ListFolder(const std::string& folder);
PathFacts InspectPath(const std::string& path);

class FolderReader {
 public:
  using Post = std::function<bool(std::function<void()>)>;
  struct FileSystem {
    std::function<FolderListing(const std::string&)> list = ListFolder;
    std::function<PathFacts(const std::string&)> inspect = InspectPath;
  };

  explicit FolderReader(Post post);
  ~FolderReader();  // answers still on their way are dropped
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  void List(const std::string& folder, std::function<void(FolderListing)> done);
  void Inspect(const std::string& path, std::function<void(PathFacts)> done);
  // For tests: the readings used from the next question on.
  void SetFileSystem(FileSystem fileSystem);

 private:
  // Where the askers' threads hand their answers; outlives the reader.
  struct Outbox {
    std::mutex lock;
    Post post;  // null once the reader is gone
  };

  FileSystem Current() const;
  void Ask(std::function<std::function<void()>()> question);

  std::shared_ptr<Outbox> fOutbox;
  mutable std::mutex fLock;
  FileSystem fFileSystem;  // guarded by fLock
};
