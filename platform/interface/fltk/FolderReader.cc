/*
 * Answers folder and path questions on detached threads. List and Inspect take a copy of the
 * current reading function, bind it to the caller's callback and give Ask the resulting question;
 * Ask runs it on a new thread and posts the answer it returns. A thread shares ownership of the
 * Outbox and holds no pointer to the reader, so the reader can be destroyed while a reading still
 * blocks.
 */
#include "platform/interface/fltk/FolderReader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Names that differ only in case tie once lowered, so the raw bytes decide: "README" sorts before
// "readme". Without this the two would count as equal and std::sort could leave them in either
// order.
bool LessByName(const std::string& a, const std::string& b) {
  auto lower = [](std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // UTF-8 bytes give where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
  };
  std::string la = lower(a), lb = lower(b);
  return la != lb ? la < lb : a < b;
}

}  // namespace

FolderListing ListFolder(const std::string& folder) {
  FolderListing listing;
  std::error_code error;
  fs::path path = fs::path(folder).lexically_normal();
  if (path.empty() || !fs::is_directory(path, error)) return listing;
  listing.isFolder = true;
  listing.folder = path.string();
  // lexically_normal keeps a trailing slash, so "/tmp/x/.." arrives as "/tmp/" and leaves as
  // "/tmp". The size test spares the root.
  if (listing.folder.size() > 1 && listing.folder.back() == '/') listing.folder.pop_back();
  std::vector<std::string> folders, files;
  // An error ends the loop but keeps the entries read so far, and isFolder stays true.
  for (fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    // A separate error code, so an entry whose kind can't be read is listed as a file and doesn't
    // stop the loop.
    std::error_code kindError;
    if (it->is_directory(kindError)) {
      folders.push_back(name + "/");
    } else {
      files.push_back(name);
    }
  }
  std::sort(folders.begin(), folders.end(), LessByName);
  std::sort(files.begin(), files.end(), LessByName);
  listing.entries = std::move(folders);
  listing.entries.insert(listing.entries.end(), files.begin(), files.end());
  return listing;
}

PathFacts InspectPath(const std::string& path) {
  PathFacts facts;
  std::error_code error;
  fs::path full(path);
  facts.isFolder = fs::is_directory(full, error);
  std::string parent = full.parent_path().string();
  facts.parentIsFolder = !parent.empty() && fs::is_directory(parent, error);
  // symlink_status doesn't follow the link, so a dangling one still counts as existing.
  facts.exists = fs::exists(fs::symlink_status(full, error));
  return facts;
}

FolderReader::FolderReader(Post post) : fOutbox(std::make_shared<Outbox>()) {
  fOutbox->post = std::move(post);
}

FolderReader::~FolderReader() {
  // Waits for a post in progress; later answers find post null.
  std::lock_guard<std::mutex> hold(fOutbox->lock);
  fOutbox->post = nullptr;
}

void FolderReader::SetFileSystem(FileSystem fileSystem) {
  std::lock_guard<std::mutex> hold(fLock);
  fFileSystem = std::move(fileSystem);
}

FolderReader::FileSystem FolderReader::Current() const {
  std::lock_guard<std::mutex> hold(fLock);
  return fFileSystem;
}

void FolderReader::List(const std::string& folder, std::function<void(FolderListing)> done) {
  auto list = Current().list;
  Ask([list, folder, done] {
    FolderListing listing = list(folder);
    return std::function<void()>([done, listing = std::move(listing)] { done(listing); });
  });
}

void FolderReader::Inspect(const std::string& path, std::function<void(PathFacts)> done) {
  auto inspect = Current().inspect;
  Ask([inspect, path, done] {
    PathFacts facts = inspect(path);
    return std::function<void()>([done, facts] { done(facts); });
  });
}

void FolderReader::Ask(std::function<std::function<void()>()> question) {
  std::shared_ptr<Outbox> outbox = fOutbox;
  try {
    std::thread([outbox, question = std::move(question)] {
      // Runs before the lock is taken, so a slow reading doesn't hold up the destructor or other
      // answers.
      std::function<void()> answer = question();
      std::lock_guard<std::mutex> hold(outbox->lock);
      if (outbox->post) outbox->post(std::move(answer));
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the question is not answered, as on a hung mount.
  }
}
