// The spreadsheet reader of `tbt-attr apply`, for any XML in a package made
// here: the first byte chooses .xlsx (the rest, split at "@@", is the
// sheet, its shared strings and its styles under a fixed workbook naming
// one sheet Table 1) or .ods (the rest is content.xml). Beyond not
// crashing: a table read has one cell per name in every row, and reading
// it again gives the same table.
#include <unistd.h>
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzInput.h"
#include "tools/SheetTableReader.h"

namespace {

constexpr char kWorkbook[] =
    "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Table 1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
constexpr char kRelations[] =
    "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>";

std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> parts;
  for (size_t at; parts.size() < 2 && (at = text.find("@@")) != std::string_view::npos;) {
    parts.push_back(text.substr(0, at));
    text.remove_prefix(at + 2);
  }
  parts.push_back(text);
  parts.resize(3);
  return parts;
}

bool AddPart(zip_t* archive, const char* name, std::string_view bytes) {
  zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
  if (source == nullptr) return false;
  if (zip_file_add(archive, name, source, ZIP_FL_OVERWRITE) < 0) {
    zip_source_free(source);
    return false;
  }
  return true;
}

bool SameTables(const ReadTable& a, const ReadTable& b) {
  if (a.names != b.names || a.rows.size() != b.rows.size()) return false;
  for (size_t r = 0; r < a.rows.size(); r++) {
    if (a.rows[r].file != b.rows[r].file || a.rows[r].cells != b.rows[r].cells) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/tbt-sheet-fuzz-" + std::to_string(getpid()) + ".zip";
  FuzzInput input(data, size);
  const bool xlsx = input.Byte() % 2 == 0;
  const std::string_view rest = input.Rest();
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) return 0;
  bool made = true;
  if (xlsx) {
    const std::vector<std::string_view> parts = Split(rest);
    made = AddPart(archive, "xl/workbook.xml", kWorkbook) &&
           AddPart(archive, "xl/_rels/workbook.xml.rels", kRelations) &&
           AddPart(archive, "xl/worksheets/sheet1.xml", parts[0]) &&
           AddPart(archive, "xl/sharedStrings.xml", parts[1]) &&
           AddPart(archive, "xl/styles.xml", parts[2]);
  } else {
    made = AddPart(archive, "content.xml", rest);
  }
  if (!made || zip_close(archive) != 0) {
    zip_discard(archive);
    unlink(path.c_str());
    return 0;
  }
  ReadTable table, again;
  std::string problem;
  if (ReadSheetTable(path, &table, &problem)) {
    for (const ReadTable::Row& row : table.rows) {
      Check(row.cells.size() == table.names.size(), "every row has one cell per name");
    }
    Check(ReadSheetTable(path, &again, &problem), "a sheet read once reads again");
    Check(SameTables(table, again), "a sheet reads the same twice");
  }
  unlink(path.c_str());
  return 0;
}
