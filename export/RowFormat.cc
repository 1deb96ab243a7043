/*
 * Turns rows of attribute values into text, either as a separated table framed by the export texts
 * or as a JSON array. Both formats hold only settings fixed at construction and append to the text
 * they are given, so rows can be built apart and joined in input order. What stands between two
 * rows is therefore written at the start of the later one, never from a remembered state.
 */
#include "export/RowFormat.h"

#include <utility>

#include "export/JsonText.h"
#include "export/ValueFormatting.h"
#include "platform/support/TypeConstants.h"

namespace {

class TableRowFormat : public RowFormat {
 public:
  TableRowFormat(ExportTexts texts, bool listFilenames)
      : fTexts(std::move(texts)), fCells(fTexts), fListFilenames(listFilenames) {}

  void AppendStart(std::string& out, const std::vector<std::string>& names) const override {
    out.append(fTexts.header);
    if (fListFilenames) fCells.AppendText(out, "File");
    for (size_t t = 0; t < names.size(); t++) {
      // With the file column shown, even the first name follows a cell; without it, the first name
      // opens the row and takes no separator.
      if (t > 0 || fListFilenames) fCells.AppendSeparator(out);
      fCells.AppendText(out, names[t]);
    }
  }

  void AppendRowStart(std::string& out, size_t, std::string_view fileName) const override {
    // The heading row always comes first, so every file's row can begin with a separator and none
    // is left after the last row.
    fCells.AppendRowSeparator(out);
    if (fListFilenames) fCells.AppendText(out, fileName);
  }

  void AppendValue(std::string& out, size_t column, std::string_view,
                   const ValueReader* value) const override {
    if (column > 0 || fListFilenames) fCells.AppendSeparator(out);
    if (value == nullptr) {
      fCells.AppendValue(out, std::nullopt);
    } else {
      fCells.AppendValue(out, value->Text().Std());
    }
  }

  void AppendRowEnd(std::string&) const override {}
  void AppendEnd(std::string& out, size_t) const override { out.append(fTexts.footer); }

 private:
  // Must stay declared before fCells: members are initialized in this order, and fCells is built
  // from fTexts, not from the moved-from parameter.
  ExportTexts fTexts;
  CellFormat fCells;
  bool fListFilenames;
};

void AppendHexString(std::string& out, std::string_view bytes) {
  out.push_back('"');
  AppendHexBytes(out, bytes);
  out.push_back('"');
}

// The value of an attribute as one JSON value.
void AppendJsonValue(std::string& out, const ValueReader& value) {
  const std::string_view bytes = value.Bytes();
  switch (value.Type()) {
    case B_INT8_TYPE:
    case B_UINT8_TYPE:
    case B_INT16_TYPE:
    case B_UINT16_TYPE:
    case B_INT32_TYPE:
    case B_UINT32_TYPE:
    case B_INT64_TYPE:
    case B_UINT64_TYPE:
    case B_BOOL_TYPE:
      out.append(value.Text().Std());
      return;
    case B_FLOAT_TYPE:
    case B_DOUBLE_TYPE: {
      const std::string text = value.Text().Std();
      // A finite number holds neither letter, even with an exponent as in 1e+20. JSON has no
      // number for the others, so they go out as strings.
      const bool finite = text.find_first_of("ni") == std::string::npos;  // "inf", "nan"
      if (finite) {
        out.append(text);
      } else {
        AppendJsonString(out, text);
      }
      return;
    }
    case B_RAW_TYPE:
      AppendHexString(out, bytes);
      return;
    case B_XATTR_TYPE:
      if (IsBinaryPlainValue(bytes.data(), bytes.size())) {
        AppendHexString(out, bytes);
      } else {
        // Without a NUL, find returns npos and substr keeps all the bytes.
        AppendJsonString(out, bytes.substr(0, bytes.find('\0')));
      }
      return;
    default:
      AppendJsonString(out, bytes.substr(0, bytes.find('\0')));
  }
}

class JsonRowFormat : public RowFormat {
 public:
  explicit JsonRowFormat(bool listFilenames) : fListFilenames(listFilenames) {}

  bool ReadsWholeValues() const override { return true; }

  void AppendStart(std::string& out, const std::vector<std::string>&) const override {
    out.push_back('[');
  }

  void AppendRowStart(std::string& out, size_t index, std::string_view fileName) const override {
    out.append(index == 0 ? "\n{" : ",\n{");
    if (fListFilenames) {
      out.append("\"file\": ");
      AppendJsonString(out, fileName);
      out.append(", ");
    }
    out.append("\"attributes\": {");
  }

  void AppendValue(std::string& out, size_t, std::string_view name,
                   const ValueReader* value) const override {
    if (value == nullptr) return;
    // The column number cannot tell whether a comma is due, since missing values are skipped: if
    // column 0 is missing, column 1 comes first. A finished value never ends in '{', so that
    // character means the attributes object is still empty.
    if (out.back() != '{') out.append(", ");
    AppendJsonString(out, name);
    out.append(": ");
    AppendJsonValue(out, *value);
  }

  void AppendRowEnd(std::string& out) const override { out.append("}}"); }

  void AppendEnd(std::string& out, size_t rowCount) const override {
    // Without rows the bracket closes at once, giving "[]".
    out.append(rowCount > 0 ? "\n]\n" : "]\n");
  }

 private:
  bool fListFilenames;
};

}  // namespace

std::unique_ptr<RowFormat> NewTableRowFormat(ExportTexts texts, bool listFilenames) {
  return std::make_unique<TableRowFormat>(std::move(texts), listFilenames);
}

std::unique_ptr<RowFormat> NewJsonRowFormat(bool listFilenames) {
  return std::make_unique<JsonRowFormat>(listFilenames);
}
