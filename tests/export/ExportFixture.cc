/*
 * Sets up what an export test works on: real files with real attributes, an in-process application
 * object and the list of chosen names. A test makes files, hands them over with UseFiles, picks
 * columns with Choose, then either fills the table and reads its cells or runs a writer on a
 * second thread while its own thread answers the alerts. The chosen names and tbtApp are globals,
 * so SetUp and TearDown reset them between tests.
 */
#include "tests/export/ExportFixture.h"


#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "platform/app/LaunchRole.h"
#include "platform/interface/headless/HeadlessDisplay.h"
#include "platform/storage/BEntry.h"
#include "platform/storage/BNode.h"
#include "platform/support/TypeConstants.h"
#include "tests/support/AlertExpectations.h"
#include "tests/support/RawXattr.h"

namespace {

void ClearActiveNames() {
  // Choose allocates these strings with new, so each is deleted before the list forgets its
  // pointer.
  for (int32 i = 0; i < activeTypesList->CountItems(); i++)
    delete static_cast<BString*>(activeTypesList->ItemAt(i));
  activeTypesList->MakeEmpty();
}

}  // namespace

void ExportTest::SetUp() {
  dir_ = folder_.Path();
  runtimeDir_ = runtimeFolder_.Path();
  // Set before the application object exists, so a lookup of the variable from here on finds this
  // test's own folder.
  setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
  SetLaunchRoleForTesting(LaunchRole::kInProcess);
  app_ = new mytbtApp();
  tbtApp = app_;
  ClearActiveNames();
}

// The application object keeps its table and input list for the life of the
// process; a test that makes many of them releases what it gave each.
void ReleaseTableAndInput(mytbtApp* app) {
  // A missing value is a null cell, which delete accepts.
  for (auto& column : app->attrVector)
    for (BString* cell : column) delete cell;
  app->attrVector.clear();
  if (app->fileList != nullptr) {
    for (int32 i = 0; i < app->fileList->CountItems(); i++)
      delete static_cast<BEntry*>(app->fileList->ItemAt(i));
    delete app->fileList;
    // UseFiles and TearDown both come through here; the null keeps the second call from deleting
    // the list again.
    app->fileList = nullptr;
  }
}

void ExportTest::TearDown() {
  ClearActiveNames();
  ReleaseTableAndInput(app_);
  delete app_;
  tbtApp = nullptr;
  std::error_code ignored;
  // A test may have taken rights away from the folder; the owner gets them back so its contents
  // can be removed. A failure is ignored.
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
}

std::string ExportTest::MakeFile(const std::string& name) {
  const std::string path = dir_ + "/" + name;
  std::ofstream(path, std::ios::binary).flush();
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  return path;
}

void ExportTest::SetTyped(const std::string& path, const char* name, type_code type,
                          std::string_view bytes) {
  BNode node(path.c_str());
  ASSERT_EQ(node.InitCheck(), B_OK) << path;
  // A short write fails too. A fatal assertion leaves only this helper, and the test itself runs
  // on.
  ASSERT_EQ(node.WriteAttr(name, type, 0, bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()))
      << name;
}

void ExportTest::SetString(const std::string& path, const char* name, std::string_view text) {
  std::string withNul(text);
  withNul.push_back('\0');
  SetTyped(path, name, B_STRING_TYPE, withNul);
}

void ExportTest::SetPlainXattr(const std::string& path, const char* xattr,
                               std::string_view value) {
  SetRawXattr(path, xattr, value);
}

void ExportTest::UseFiles(const std::vector<std::string>& paths) {
  auto* list = new BList(20);
  for (const std::string& path : paths) list->AddItem(new BEntry(path.c_str()));
  // The old table goes together with the old input, under one lock, so no holder of the lock sees
  // cells of files no longer listed.
  BAutolock lock(app_->sharedStateLock);
  ReleaseTableAndInput(app_);
  app_->fileList = list;
}

void ExportTest::Choose(const std::vector<std::string>& names) {
  for (const std::string& name : names) activeTypesList->AddItem(new BString(name.c_str()));
}

void ExportTest::FillTable() {
  app_->CopyFilenamesToVector();
  app_->CopyAttributesToVector();
}

std::string ExportTest::Cell(size_t column, size_t row) const {
  if (column >= app_->attrVector.size() || row >= app_->attrVector[column].size()) {
    ADD_FAILURE() << "no cell at column " << column << ", row " << row;
    return "<none>";
  }
  const BString* cell = app_->attrVector[column][row];
  return cell != nullptr ? cell->String() : app_->emptyChars.String();
}

bool ExportTest::IsMissing(size_t column, size_t row) const {
  // Outside the table the answer is false, where Cell would fail the test.
  return column < app_->attrVector.size() && row < app_->attrVector[column].size() &&
         app_->attrVector[column][row] == nullptr;
}

void ExportTest::SetOutfile(const std::string& path) {
  app_->outfilePath.SetTo(path.c_str(), nullptr, false);
}

std::vector<AlertState> ExportTest::WriteOutfile() {
  return RunAnsweringAlerts([this] { app_->CopyVectorToOutfile(); });
}

std::vector<AlertState> ExportTest::StreamOutfile() {
  return RunAnsweringAlerts([this] { app_->StreamTableToOutfile(nullptr); });
}

std::vector<AlertState> ExportTest::RunAnsweringAlerts(std::function<void()> work) {
  using namespace std::chrono_literals;
  std::packaged_task<void()> task(std::move(work));
  std::future<void> done = task.get_future();
  std::thread writer(std::move(task));
  // Each call waits up to 5 ms for the writer, so asking repeatedly does not spin.
  auto returned = [&] { return done.wait_for(5ms) == std::future_status::ready; };
  std::vector<AlertState> shown = AnswerAlertsUntil(returned, 20s);
  // Asked afresh, because the alerts may have stopped being answered at the 20 s limit.
  if (!returned()) {
    ADD_FAILURE() << "the writer did not return";
    std::abort();  // a blocked writer cannot be joined; end rather than hang
  }
  writer.join();
  return shown;
}
