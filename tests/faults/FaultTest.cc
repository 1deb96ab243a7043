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

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
// Generous: an export of a few hundred files takes moments.
constexpr auto kExportBound = std::chrono::seconds(20);

HeadlessDisplay& Display() { return HeadlessDisplay::Get(); }

}  // namespace

void FaultTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "tbt-faults-XXXXXX").string();
  ASSERT_NE(nullptr, mkdtemp(pattern.data()));
  fRoot = pattern;
  ASSERT_EQ(0, chmod(fRoot.c_str(), 0755));
  // The application's runtime folder, private to this test.
  ASSERT_EQ(0, setenv("XDG_RUNTIME_DIR", MakeFolder("run").c_str(), 1));
  ASSERT_EQ(0, chmod(Path("run").c_str(), 0700));
}

void FaultTest::TearDown() {
  if (fLoop.joinable()) {
    if (!fEnded) fApp->PostMessage(B_QUIT_REQUESTED);
    const auto deadline = Clock::now() + kExportBound;
    while (!fEnded && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!fEnded) {
      ADD_FAILURE() << "the application did not end";
      std::abort();  // a loop that does not end cannot be joined
    }
    fLoop.join();
  }
  delete fApp;
  tbtApp = nullptr;
  UnmountAll();
  // Folders a test locked are opened again so that everything goes.
  std::error_code ignored;
  const auto options = fs::directory_options::skip_permission_denied;
  for (auto it = fs::recursive_directory_iterator(fRoot, options, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) chmod(it->path().c_str(), 0755);
  }
  chmod(fRoot.c_str(), 0755);
  fs::remove_all(fRoot, ignored);
}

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

std::string FaultTest::MakeLink(const std::string& leaf, const std::string& target) {
  const std::string path = Path(leaf);
  fs::create_directories(fs::path(path).parent_path());
  fs::create_symlink(target, path);
  return path;
}

void FaultTest::SetXattr(const std::string& path, const std::string& xattr,
                         std::string_view value) {
  ASSERT_EQ(0, lsetxattr(path.c_str(), xattr.c_str(), value.data(), value.size(), 0))
      << xattr << " on " << path << ": " << std::strerror(errno);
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
    fEnded = true;
  });
  BMessage refs(B_REFS_RECEIVED);
  for (const std::string& path : selection) {
    entry_ref ref(path);
    refs.AddRef("refs", &ref);
  }
  ASSERT_EQ(B_OK, fApp->PostMessage(&refs));
  fWindow = Display().WaitForWindow("Tabulant");
  ASSERT_NE(0u, fWindow) << "no window opened";
}

std::vector<AlertState> FaultTest::Export(const std::string& outfile, Format format) {
  std::vector<AlertState> alerts;
  EXPECT_EQ(B_OK, Display().EnterText(fWindow, "outfileTxtCtrl", outfile.c_str()));
  if (format == Format::kHtml) {
    EXPECT_EQ(B_OK, Display().Click(fWindow, "htmlRBtn"));
  }
  EXPECT_EQ(B_OK, Display().Sync(fWindow));

  std::fflush(stdout);
  testing::internal::CaptureStdout();
  EXPECT_EQ(B_OK, Display().Click(fWindow, "goButton"));
  const auto deadline = Clock::now() + kExportBound;
  while (!fEnded && Clock::now() < deadline) {
    AlertState alert;
    if (Display().WaitForAlert(&alert, 20000)) {
      alerts.push_back(alert);
      EXPECT_EQ(B_OK, Display().AnswerAlert(alert.id, 0));
    }
  }
  std::fflush(stdout);
  exportOutput = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(fEnded) << "the export did not end the application";
  return alerts;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ExpectWriterAlert(const std::vector<AlertState>& alerts, const char* title) {
  if (title == nullptr) {
    EXPECT_TRUE(alerts.empty()) << alerts.front().title;
    return;
  }
  ASSERT_EQ(1u, alerts.size());
  EXPECT_EQ(title, alerts[0].title);
  EXPECT_EQ(std::string(title) == "outfile_create_fail" ? "File could not be created"
                                                         : "File could not be written completely",
            alerts[0].text);
  EXPECT_EQ(std::vector<std::string>{"Hm..."}, alerts[0].buttons);
}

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
