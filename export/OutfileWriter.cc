// The outfile writer: the table, framed by the export texts, into one file,
// then the file's type attribute.
//
// The format shows in outfileType: with "text/html" every cell text is
// escaped, values too; the empty-field text that stands for a missing value
// is markup like the other export texts; otherwise each field is quoted when it must be, so that
// no outside text can break the rows or columns. A write that fails is
// reported once everything has been tried; what was written stays.

#include <string>
#include <string_view>

#include "app/mytbtApp.h"
#include "export/Escaping.h"
#include "export/OutfileBuffer.h"
#include "platform/interface/BAlert.h"
#include "platform/storage/BFile.h"
#include "platform/support/TypeConstants.h"

namespace {

constexpr char kTypeAttribute[] = "BEOS:TYPE";
constexpr char kHtmlType[] = "text/html";

void ShowFailureAlert(const char* title, const char* text) {
  auto* alert = new BAlert(title, text, "Hm...", nullptr, nullptr, B_WIDTH_AS_USUAL,
                           B_OFFSET_SPACING, B_WARNING_ALERT);
  alert->Go();
}

// Puts one cell into the output in the active format.
class CellWriter {
 public:
  CellWriter(bool html, const BString& separator, const BString& emptyField)
      : fHtml(html), fSeparator(separator.Std()), fEmptyField(emptyField.Std()) {}

  // A cell of the header row or of the file-name column: always outside text.
  void Text(std::string& out, std::string_view text) const {
    if (fHtml) {
      AppendHtmlEscaped(out, text);
    } else {
      AppendSeparatedField(out, text, fSeparator);
    }
  }

  // A value cell; null for a missing value. The empty-field text that
  // stands for it is the user's own (markup in an HTML table) and goes in as
  // it is there; a value is outside text, whatever it holds.
  void Value(std::string& out, const BString* cell) const {
    if (cell != nullptr) {
      Text(out, cell->Std());
    } else if (fHtml) {
      out.append(fEmptyField);
    } else {
      Text(out, fEmptyField);
    }
  }

 private:
  bool fHtml;
  std::string_view fSeparator;
  std::string_view fEmptyField;
};

// Whether a failed Sync means lost data: special files such as /dev/null
// cannot be synced, and say so.
bool SyncLostData(status_t status) {
  return status != B_OK && status != B_BAD_VALUE && status != B_NOT_SUPPORTED;
}

}  // namespace

void mytbtApp::CopyVectorToOutfile() {
  BFile file(outfilePath.Path(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
  if (file.InitCheck() != B_OK) {
    ShowFailureAlert("outfile_create_fail", "File could not be created");
    return;
  }

  const CellWriter cells(outfileType == kHtmlType, sepChars, emptyChars);
  const size_t rowCount = attrVector.empty() ? 0 : attrVector[0].size();
  const size_t firstColumn = listFilenames ? 0 : 1;
  const size_t columnCount = attrVector.size();

  OutfileBuffer out(&file);
  out.Append(headerString.Std());
  for (size_t r = 0; r < rowCount; r++) {
    std::string& text = out.Text();
    for (size_t k = firstColumn; k < columnCount; k++) {
      const std::vector<BString*>& column = attrVector[k];
      const BString* cell = r < column.size() ? column[r] : nullptr;
      if (r == 0 || k == 0) {
        cells.Text(text, cell != nullptr ? std::string_view(cell->Std()) : std::string_view());
      } else {
        cells.Value(text, cell);
      }
      if (k + 1 < columnCount) text.append(sepChars.Std());
    }
    if (r + 1 < rowCount) text.append(rowSepChars.Std());
    out.FlushIfFull();
  }
  out.Append(footerString.Std());
  out.Flush();

  // Not every file system keeps user attributes; the text is complete without it.
  file.WriteAttr(kTypeAttribute, B_STRING_TYPE, 0, outfileType.String(),
                 static_cast<size_t>(outfileType.Length()) + 1);

  bool complete = out.Status() == B_OK;
  if (SyncLostData(file.Sync())) complete = false;
  if (file.Close() != B_OK) complete = false;
  if (!complete) ShowFailureAlert("outfile_write_fail", "File could not be written completely");
}
