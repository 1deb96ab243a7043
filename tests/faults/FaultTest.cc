/*
 * Builds a folder of real files for one test, runs the application on a second thread and drives
 * its window from the test's thread through the headless display. SetUp must have set the root
 * before files are made, and Open must have found the window before Export uses it. The two
 * threads share fEnded, which the loop thread sets once Run has returned and which Export and
 * TearDown wait for. TearDown stops the loop before it deletes the application, then undoes mounts
 * and permissions.
 */
#include "tests/faults/FaultTest.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/TabulantIdentity.h"
#include "platform/app/LaunchRole.h"
#include "platform/interface/headless/HeadlessDisplay.h"
#include "platform/storage/AttrLayout.h"
#include "platform/support/TypeConstants.h"
#include "tests/faults/SystemFaults.h"
#include "tests/support/RawXattr.h"
#include "tests/support/WaitUntil.h"

namespace fs = std::filesystem;

namespace {

// Generous: an export of a few hundred files takes moments.
constexpr auto kExportBound = std::chrono::seconds(20);

HeadlessDisplay& Display() { return HeadlessDisplay::Get(); }

}  // namespace

void FaultTest::SetUp() {
  ASSERT_NE("", fFolder.Path());
  fRoot = fFolder.Path();
  ASSERT_EQ(0, chmod(fRoot.c_str(), 0755));
  // The application's runtime folder, private to this test.
  ASSERT_EQ(0, setenv("XDG_RUNTIME_DIR", MakeFolder("run").c_str(), 1));
  // The XDG base directory specification asks for a runtime folder that only its owner can enter,
  // and the mode from MakeFolder depends on the umask.
  ASSERT_EQ(0, chmod(Path("run").c_str(), 0700));
}

// Also works when Open was never called: there is no thread to join, and deleting the null fApp
// does nothing. Otherwise the join must come before the delete, because the loop thread is still
// inside the object until Run returns.
void FaultTest::TearDown() {
  if (fLoop.joinable()) {
    if (!fEnded) fApp->PostMessage(B_QUIT_REQUESTED);
    if (!WaitUntil([this] { return fEnded.load(); }, kExportBound, std::chrono::milliseconds(5))) {
      ADD_FAILURE() << "the application did not end";
      std::abort();  // a loop that does not end cannot be joined
    }
    fLoop.join();
  }
  delete fApp;
  tbtApp = nullptr;
  // Comes before the walk below, since a folder still mounted read-only would refuse the chmod.
  UnmountAll();
  // Folders a test locked are opened again so that everything goes.
  std::error_code ignored;
  const auto options = fs::directory_options::skip_permission_denied;
  for (auto it = fs::recursive_directory_iterator(fRoot, options, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Runs before increment steps into the folder, so one locked at 0000 is open by the time its
    // entries are read. Links are passed over because chmod follows them and would change a folder
    // that may lie outside the root.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) chmod(it->path().c_str(), 0755);
  }
  chmod(fRoot.c_str(), 0755);
}

// Truncates a file that is already there. The check is an EXPECT because GoogleTest's ASSERT
// macros can't be used in a function that returns a value.
std::string FaultTest::MakeFile(const std::string& leaf, std::string_view content) {
  const std::string path = Path(leaf);
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
  EXPECT_TRUE(fs::exists(path)) << path;
  return path;
}

std::string FaultTest::MakeFolder(const std::string& leaf) {
  const std::string path = Path(leaf);
  fs::create_directories(path);
  return path;
}

// The target is stored as given and need not exist, so dangling links can be made; a relative one
// resolves from the link's own folder.
std::string FaultTest::MakeLink(const std::string& leaf, const std::string& target) {
  const std::string path = Path(leaf);
  fs::create_directories(fs::path(path).parent_path());
  fs::create_symlink(target, path);
  return path;
}

void FaultTest::SetXattr(const std::string& path, const std::string& xattr,
                         std::string_view value) {
  SetRawXattr(path, xattr, value);
}

void FaultTest::SetString(const std::string& path, const std::string& name,
                          std::string_view text) {
  std::string bytes(text);
  bytes.push_back('\0');
  SetXattr(path, attr_layout::XattrNameFor(name),
           attr_layout::JoinTypedValue(B_STRING_TYPE, bytes));
}

void FaultTest::Open(const std::vector<std::string>& selection) {
  SetProgramIdentity(TabulantIdentity());
  SetLaunchRoleForTesting(LaunchRole::kInProcess);
  fApp = new mytbtApp();
  tbtApp = fApp;
  fLoop = std::thread([this] {
    fApp->Run();
    // Set after Run returns, so true means that the loop is over, not merely that quitting was
    // asked for.
    fEnded = true;
  });
  BMessage refs(B_REFS_RECEIVED);
  for (const std::string& path : selection) {
    entry_ref ref(path);
    refs.AddRef("refs", &ref);
  }
  ASSERT_EQ(B_OK, fApp->PostMessage(&refs));
  fWindow = Display().WaitForWindow("Tabulant");
  // A failed ASSERT leaves only Open, not the test that called it. The thread is already stored in
  // fLoop, so TearDown still ends it.
  ASSERT_NE(0u, fWindow) << "no window opened";
}

std::vector<AlertState> FaultTest::Export(const std::string& outfile, Format format) {
  EXPECT_EQ(B_OK, Display().EnterText(fWindow, "outfileTxtCtrl", outfile.c_str()));
  if (format == Format::kHtml) {
    EXPECT_EQ(B_OK, Display().Click(fWindow, "htmlRBtn"));
  }
  EXPECT_EQ(B_OK, Display().Sync(fWindow));

  // Text buffered before the capture is written out now, so that it doesn't end up in
  // exportOutput.
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  EXPECT_EQ(B_OK, Display().Click(fWindow, "goButton"));
  std::vector<AlertState> alerts =
      AnswerAlertsUntil([this] { return fEnded.load(); }, kExportBound);
  std::fflush(stdout);
  // Also ends the capture, so it has to run even when the wait fails: GoogleTest allows one stdout
  // capture at a time.
  exportOutput = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(fEnded) << "the export did not end the application";
  return alerts;
}

// Puts separators between cells and rows only, with none at the end: {{"a", "b"}, {"c", " "}}
// gives "a\tb\nc\t ". Cells go in unquoted, just as given.
std::string SeparatedTable(const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  for (size_t r = 0; r < rows.size(); r++) {
    if (r > 0) text += '\n';
    for (size_t k = 0; k < rows[r].size(); k++) {
      if (k > 0) text += '\t';
      text += rows[r][k];
    }
  }
  return text;
}
