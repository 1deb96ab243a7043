// A test's application: a mytbtApp running its loop on a thread of its own,
// over a temporary folder of real files with real extended attributes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/mytbtApp.h"
#include "platform/interface/headless/HeadlessDisplay.h"
#include "tests/support/TempFolder.h"

// The test's temporary folder, whose files carry typed attributes.
class AppFolder : public TempFolder {
 public:
  AppFolder() : TempFolder("tbt-app") {}
  // Makes a file (and its folders) with typed attributes NAME=VALUE of type CSTR.
  std::string File(const std::string& leaf,
                   const std::vector<std::pair<std::string, std::string>>& attributes = {});
};

// Writes a typed attribute in the file system's layout, without the kit.
void SetTypedXattr(const std::string& path, const std::string& name, type_code type,
                   const std::string& bytes);

// A refs message selecting these paths.
BMessage RefsMessage(const std::vector<std::string>& paths);

// The texts of a list of BString*.
std::vector<std::string> Texts(BList* list);
// The leaf names of a list of BEntry*.
std::vector<std::string> LeafNames(BList* list);

// A stand-in for the desktop's opener, first on PATH while it lives, that
// records what it is asked to open; and a help page where the help path
// leads (TABULANT_DOC_DIR).
class StandInOpener {
 public:
  explicit StandInOpener(const TempFolder& folder);
  ~StandInOpener();
  StandInOpener(const StandInOpener&) = delete;
  StandInOpener& operator=(const StandInOpener&) = delete;

  // What the opener was asked to open, one argument a line; waits (bounded)
  // for the first call.
  std::string Opened() const;
  const std::string& HelpPage() const { return fHelpPage; }

 private:
  std::string fRecord, fOldPath, fHelpPage;
};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the application's loop on a thread of its own.
  void StartLoop();
  // Waits until Run() has returned; false when it does not within the bound.
  bool WaitForLoopEnd();

  HeadlessDisplay& display() { return HeadlessDisplay::Get(); }

  mytbtApp* app = nullptr;
  AppFolder folder;

 private:
  std::thread fLoop;
  std::atomic<bool> fLoopEnded{false};
};
