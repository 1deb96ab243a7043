// A temporary folder of real files with real attributes, an in-process
// application object and the headless display, for tests of the export.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/mytbtApp.h"
#include "platform/interface/DisplayState.h"
#include "platform/support/SupportDefs.h"
#include "tests/support/TempFolder.h"

class ExportTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new empty file in the temporary folder; returns its path.
  std::string MakeFile(const std::string& name);
  void SetTyped(const std::string& path, const char* name, type_code type, std::string_view bytes);
  void SetString(const std::string& path, const char* name, std::string_view text);  // with its NUL
  void SetPlainXattr(const std::string& path, const char* xattr, std::string_view value);

  // The input list, in this order, and the chosen attribute names.
  void UseFiles(const std::vector<std::string>& paths);
  void Choose(const std::vector<std::string>& names);

  // Both table operations, in the order the table's callers run them.
  void FillTable();
  // The text of cell row of column as it is written (the empty-field text
  // for a missing value); fails the test outside the table.
  std::string Cell(size_t column, size_t row) const;
  // Whether the cell is marked as a missing value.
  bool IsMissing(size_t column, size_t row) const;

  // Runs the writer on a thread of its own, as the window's thread would,
  // answering each alert it shows with its first button. Returns the alerts.
  std::vector<AlertState> WriteOutfile();
  // The same for the one-pass export "Go!" runs (StreamTableToOutfile).
  std::vector<AlertState> StreamOutfile();
  void SetOutfile(const std::string& path);
  // Runs work as WriteOutfile runs the writer.
  std::vector<AlertState> RunAnsweringAlerts(std::function<void()> work);

  TempFolder folder_{"tbt-export"};
  TempFolder runtimeFolder_{"tbt-export-run"};
  std::string dir_;  // the folder's path
  std::string runtimeDir_;
  mytbtApp* app_ = nullptr;
};
