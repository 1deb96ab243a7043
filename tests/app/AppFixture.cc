#include "tests/app/AppFixture.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/TabulantIdentity.h"
#include "platform/app/LaunchRole.h"
#include "platform/storage/AttrLayout.h"

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "tbt-app-XXXXXX").string();
  fPath = mkdtemp(pattern.data());
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  fs::remove_all(fPath, ignored);
}

std::string TempFolder::File(const std::string& leaf,
                             const std::vector<std::pair<std::string, std::string>>& attributes) {
  std::string path = *this / leaf;
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "content";
  for (const auto& [name, value] : attributes)
    SetTypedXattr(path, name, B_STRING_TYPE, value + std::string(1, '\0'));
  return path;
}

std::string TempFolder::Folder(const std::string& leaf) {
  std::string path = *this / leaf;
  fs::create_directories(path);
  return path;
}

std::string TempFolder::Link(const std::string& leaf, const std::string& target) {
  std::string path = *this / leaf;
  fs::create_symlink(target, path);
  return path;
}

void SetTypedXattr(const std::string& path, const std::string& name, type_code type,
                   const std::string& bytes) {
  std::string value = attr_layout::JoinTypedValue(type, bytes);
  ASSERT_EQ(0, lsetxattr(path.c_str(), attr_layout::XattrNameFor(name).c_str(), value.data(),
                         value.size(), 0))
      << path << " " << name;
}

BMessage RefsMessage(const std::vector<std::string>& paths) {
  BMessage message(B_REFS_RECEIVED);
  for (const auto& path : paths) {
    entry_ref ref(path);
    message.AddRef("refs", &ref);
  }
  return message;
}

std::vector<std::string> Texts(BList* list) {
  std::vector<std::string> texts;
  for (int32 i = 0; i < list->CountItems(); i++)
    texts.push_back(static_cast<BString*>(list->ItemAt(i))->String());
  return texts;
}

std::vector<std::string> LeafNames(BList* list) {
  std::vector<std::string> names;
  for (int32 i = 0; i < list->CountItems(); i++) {
    char name[B_FILE_NAME_LENGTH];
    static_cast<BEntry*>(list->ItemAt(i))->GetName(name);
    names.push_back(name);
  }
  return names;
}

StandInOpener::StandInOpener(const TempFolder& folder) {
  std::string bin = folder / "bin";
  fs::create_directories(bin);
  fRecord = folder / "opened";
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << fRecord
                                   << "'\n";
  chmod((bin + "/xdg-open").c_str(), 0755);
  fOldPath = getenv("PATH");
  setenv("PATH", (bin + ":" + fOldPath).c_str(), 1);
  std::string docs = folder / "docs";
  fs::create_directories(docs);
  fHelpPage = docs + "/Tabulant.html";
  std::ofstream(fHelpPage) << "<p>help</p>";
  setenv("TABULANT_DOC_DIR", docs.c_str(), 1);
}

StandInOpener::~StandInOpener() {
  setenv("PATH", fOldPath.c_str(), 1);
  unsetenv("TABULANT_DOC_DIR");
}

std::string StandInOpener::Opened() const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::string text;
  while (text.empty() && std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(fRecord);
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    if (text.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return text;
}

void AppTest::SetUp() {
  SetProgramIdentity(TabulantIdentity());
  SetLaunchRoleForTesting(LaunchRole::kInProcess);
  allTypesList->MakeEmpty();
  activeTypesList->MakeEmpty();
  app = new mytbtApp();
  tbtApp = app;
}

void AppTest::TearDown() {
  if (fLoop.joinable()) {
    if (!fLoopEnded) app->PostMessage(B_QUIT_REQUESTED);
    fLoop.join();
  }
  delete app;
  tbtApp = nullptr;
}

void AppTest::StartLoop() {
  fLoop = std::thread([this] {
    app->Run();
    fLoopEnded = true;
  });
}

bool AppTest::WaitForLoopEnd() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!fLoopEnded && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return fLoopEnded;
}
