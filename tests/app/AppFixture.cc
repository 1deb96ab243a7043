/*
 * Builds the surroundings of the application tests: files with typed attributes, refs messages,
 * plain copies of BList contents, and a script that takes the place of xdg-open. For each test it
 * also creates a mytbtApp, which StartLoop can run on a second thread. TearDown ends and joins
 * that thread before it deletes the application. The type lists and the environment variables are
 * global to the process, so SetUp empties the former and StandInOpener puts its changes to the
 * latter back.
 */
#include "tests/app/AppFixture.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/TabulantIdentity.h"
#include "platform/app/LaunchRole.h"
#include "platform/storage/AttrLayout.h"
#include "tests/support/WaitUntil.h"

namespace fs = std::filesystem;

std::string AppFolder::File(const std::string& leaf,
                            const std::vector<std::pair<std::string, std::string>>& attributes) {
  std::string path = MakeFile(leaf, "content");
  // A string attribute is stored with its terminating NUL, so "x" is written as two bytes of
  // value.
  for (const auto& [name, value] : attributes)
    SetTypedXattr(path, name, B_STRING_TYPE, value + std::string(1, '\0'));
  return path;
}

void SetTypedXattr(const std::string& path, const std::string& name, type_code type,
                   const std::string& bytes) {
  std::string value = attr_layout::JoinTypedValue(type, bytes);
  // The l variant sets the attribute on a link itself, not on its target. A failed assertion
  // returns from this helper only; the calling test runs on, marked as failed.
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

// Polls the record because the opener may run after the caller's action returns. The result is the
// last text read, empty when nothing was recorded within five seconds.
std::string StandInOpener::Opened() const {
  std::string text;
  WaitUntil(
      [&] { return !(text = ReadWholeFile(fRecord)).empty(); },
      std::chrono::seconds(5));
  return text;
}

void AppTest::SetUp() {
  SetProgramIdentity(TabulantIdentity());
  SetLaunchRoleForTesting(LaunchRole::kInProcess);
  // These lists outlive each application, so names left by an earlier test would show up in this
  // one's catalogue.
  allTypesList->MakeEmpty();
  activeTypesList->MakeEmpty();
  app = new mytbtApp();
  tbtApp = app;
}

void AppTest::TearDown() {
  if (fLoop.joinable()) {
    // A loop that has already ended needs no quit message, but its thread must still be joined:
    // destroying a joinable std::thread terminates the process.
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
  return WaitUntil([this] { return fLoopEnded.load(); }, std::chrono::seconds(5),
                   std::chrono::milliseconds(5));
}
