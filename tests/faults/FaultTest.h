// The world of one fault test: a temporary folder of real files with real
// extended attributes, and the in-process application with the headless
// display, driven through its window as a user drives it.
//
// The folder is open to every user (0755), so that a test can act as
// another user on it. The application is made only by Open, so a test can
// change the system first (a mount namespace needs a single thread).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/mytbtApp.h"
#include "platform/interface/DisplayState.h"
#include "platform/support/SupportDefs.h"
#include "tests/support/AlertExpectations.h"
#include "tests/support/TempFolder.h"

class FaultTest : public testing::Test {
 public:
  enum class Format { kSeparatedValues, kHtml };

  void SetUp() override;
  void TearDown() override;

  // A path in the folder, and things made there (parent folders included).
  std::string Path(const std::string& leaf) const { return fRoot + "/" + leaf; }
  std::string MakeFile(const std::string& leaf, std::string_view content = "content");
  std::string MakeFolder(const std::string& leaf);
  std::string MakeLink(const std::string& leaf, const std::string& target);
  // A raw xattr, not through the storage kit; fails the test if refused.
  void SetXattr(const std::string& path, const std::string& xattr, std::string_view value);
  // A typed 'CSTR' attribute holding text and its NUL.
  void SetString(const std::string& path, const std::string& name, std::string_view text);

  // Starts the application on a thread of its own with the selection and
  // waits for its window.
  void Open(const std::vector<std::string>& selection);
  // In the window: the format, the output path typed and committed, Go!.
  // Every alert is answered with its first button; returns them once the
  // application has ended. What the export wrote on standard output is
  // in exportOutput.
  std::vector<AlertState> Export(const std::string& outfile,
                                 Format format = Format::kSeparatedValues);
  bool Ended() const { return fEnded; }

  std::string exportOutput;

 private:
  TempFolder fFolder{"tbt-faults"};
  std::string fRoot;
  mytbtApp* fApp = nullptr;
  std::thread fLoop;
  std::atomic<bool> fEnded{false};
  display_id fWindow = 0;
};

// The table of a separated-values export with the default texts.
std::string SeparatedTable(const std::vector<std::vector<std::string>>& rows);
