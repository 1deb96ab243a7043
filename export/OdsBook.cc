// The OpenDocument writer: content.xml written as the rows come into a ZIP
// package ("mimetype" first and stored, as the format wants), with the data
// styles the typed cells show in; the frozen header and the autofilters,
// which name every sheet, follow the rows.
#include <charconv>
#include <cstdio>

#include "export/Escaping.h"
#include "export/SheetBook.h"
#include "export/StreamedZip.h"

namespace {

// The root entry of kManifest names the same type, so the two change together.
constexpr char kOdsMimeType[] = "application/vnd.oasis.opendocument.spreadsheet";
// Text gathered before it goes to the compressor.
constexpr size_t kChunkSize = 256 * 1024;
// A character of the default font, and the room beside the text, in inches.
constexpr double kCharacterWidth = 0.085;
constexpr double kColumnPadding = 0.05;

// Fixed text, because the parts of the package are known beforehand; a part added in the
// constructor of OdsBook needs its entry here too.
constexpr char kManifest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
    " manifest:version=\"1.2\">\n"
    " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\""
    " manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>\n"
    " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
    " <manifest:file-entry manifest:full-path=\"settings.xml\" manifest:media-type=\"text/xml\"/>\n"
    "</manifest:manifest>\n";

// Ends inside the automatic styles, which StartSheet closes after adding the column styles. The
// cell styles at the end point to the number styles by name (Nd, Ndt, Nlen, Nb), and AppendCell
// and StartSheet use the cell styles by name, so a renamed style must change in both places. Nlen
// does not truncate on overflow, so a length of 25 hours shows as 25:00:00 and does not start
// again at 1.
constexpr char kContentStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document-content"
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
    " office:version=\"1.2\">\n"
    "<office:automatic-styles>\n"
    "<number:date-style style:name=\"Nd\"><number:year number:style=\"long\"/>"
    "<number:text>-</number:text><number:month number:style=\"long\"/>"
    "<number:text>-</number:text><number:day number:style=\"long\"/></number:date-style>\n"
    "<number:date-style style:name=\"Ndt\"><number:year number:style=\"long\"/>"
    "<number:text>-</number:text><number:month number:style=\"long\"/>"
    "<number:text>-</number:text><number:day number:style=\"long\"/>"
    "<number:text> </number:text><number:hours number:style=\"long\"/>"
    "<number:text>:</number:text><number:minutes number:style=\"long\"/>"
    "<number:text>:</number:text><number:seconds number:style=\"long\"/></number:date-style>\n"
    "<number:time-style style:name=\"Nlen\" number:truncate-on-overflow=\"false\">"
    "<number:hours/><number:text>:</number:text><number:minutes number:style=\"long\"/>"
    "<number:text>:</number:text><number:seconds number:style=\"long\"/></number:time-style>\n"
    "<number:boolean-style style:name=\"Nb\"><number:boolean/></number:boolean-style>\n"
    "<style:style style:name=\"head\" style:family=\"table-cell\">"
    "<style:text-properties fo:font-weight=\"bold\"/></style:style>\n"
    "<style:style style:name=\"date\" style:family=\"table-cell\" style:data-style-name=\"Nd\"/>\n"
    "<style:style style:name=\"datetime\" style:family=\"table-cell\""
    " style:data-style-name=\"Ndt\"/>\n"
    "<style:style style:name=\"length\" style:family=\"table-cell\""
    " style:data-style-name=\"Nlen\"/>\n"
    "<style:style style:name=\"bool\" style:family=\"table-cell\" style:data-style-name=\"Nb\"/>\n";

// to_chars writes the shortest digits that read back as the same double and ignores the locale, so
// the decimal sign is a point; 0.1 gives "0.1". The longest such text is 24 characters, which fits
// the buffer.
void AppendNumber(std::string& out, double number) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

// "A", ..., "Z", "AA", ...: a column's name in a cell address.
std::string ColumnLetters(size_t column) {
  std::string letters;
  // Counts in base 26 without a zero digit, hence the n - 1: column 25 gives "Z", column 26 "AA",
  // and column 27 starts with n = 28, gives 'B', goes on with n = 1 and gives 'A', so "AB".
  for (size_t n = column + 1; n > 0; n = (n - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return letters;
}

// "PT1H05M03S" for 3903 seconds.
void AppendDuration(std::string& out, double seconds) {
  // The fraction is cut off, not rounded. Hours are not folded into days: 90000 seconds give
  // "PT25H00M00S".
  const auto whole = static_cast<long long>(seconds);
  char text[48];
  std::snprintf(text, sizeof text, "PT%lldH%02lldM%02lldS", whole / 3600, whole / 60 % 60,
                whole % 60);
  out.append(text);
}

// Line breaks count as well, so a space next to one is seen as standing at the end of its
// paragraph.
bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Cell text as paragraphs: a line break starts a new one; a space that XML
// readers would fold or drop (at either end, beside another) is an element
// of its own.
void AppendParagraphs(std::string& out, std::string_view text) {
  // The first paragraph is opened before any text is looked at, so an empty text still gives one
  // empty paragraph.
  out.append("<text:p>");
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // CR LF is one break: "a\r\nb" gives two paragraphs, while "a\n\nb" gives three with an
      // empty one between.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') i++;
      out.append("</text:p><text:p>");
    } else if (c == '\t') {
      out.push_back('\t');  // Calc keeps the character but drops a <text:tab/> in a cell
    } else if (c == ' ') {
      // In "a b" the space has text on both sides and stays a character; in "a  b" each space sees
      // the other, so both become elements.
      const bool inner = i > 0 && !IsWhiteSpace(text[i - 1]) && i + 1 < text.size() &&
                         !IsWhiteSpace(text[i + 1]);
      out.append(inner ? " " : "<text:s/>");
    } else {
      // A run of other characters is escaped in one call. It holds at least the current character,
      // so end is past i, and end - 1 lets the loop's own step land on the character after the
      // run.
      const size_t plain = text.find_first_of("\r\n\t ", i);
      const size_t end = plain == std::string_view::npos ? text.size() : plain;
      AppendHtmlEscaped(out, text.substr(i, end - i));
      i = end - 1;
    }
  }
  out.append("</text:p>");
}

// Gathers the text of content.xml in fText and passes it to the package in chunks, so the rows are
// never all in memory. Only the sheet names and row counts are kept to the end, for the filter
// ranges Close writes and for SettingsText. The calls come in order: StartSheet, its AddRow calls
// and EndSheet for each sheet, then Close once.
class OdsBook : public SheetBook {
 public:
  explicit OdsBook(const std::string& path) : fZip(path) {
    // The order of the calls puts "mimetype" first, and a part that fails keeps the later ones
    // from being added. settings.xml is handed over as a function because the sheet names it lists
    // are not known yet; that function holds this, so the book must stay where it was built.
    fOpen = fZip.AddStored("mimetype", kOdsMimeType) &&
            fZip.AddDeflated("META-INF/manifest.xml", kManifest) &&
            fZip.AddStreamed("content.xml") &&
            fZip.AddLater("settings.xml", [this] { return SettingsText(); });
    if (fOpen) fZip.Start();
    // AppendRow sends only after a whole row, so the text runs past the chunk size; the second
    // half takes that overrun without a new allocation.
    fText.reserve(2 * kChunkSize);
  }

  void StartSheet(const std::string& name, const std::vector<double>& widths,
                  const std::vector<SheetCell>& header) override {
    // Only the first sheet writes the document's start and the column styles, which must stand
    // before the body. Later sheets use the same styles and column count and their widths are not
    // read, so all sheets need the same columns. The test relies on the name being stored further
    // down.
    if (fSheetNames.empty()) {
      fText.append(kContentStart);
      for (size_t c = 0; c < widths.size(); c++) {
        char style[160];
        // A width is counted in characters: 10 gives 10 * 0.085 + 0.05, written as "0.900in".
        std::snprintf(style, sizeof style,
                      "<style:style style:name=\"co%zu\" style:family=\"table-column\">"
                      "<style:table-column-properties style:column-width=\"%.3fin\"/>"
                      "</style:style>\n",
                      c, widths[c] * kCharacterWidth + kColumnPadding);
        fText.append(style);
      }
      fText.append("</office:automatic-styles>\n<office:body>\n<office:spreadsheet>\n");
      fColumns = widths.size();
    }
    fSheetNames.push_back(name);
    fText.append("<table:table table:name=\"");
    AppendHtmlEscaped(fText, name);
    fText.append("\">\n");
    for (size_t c = 0; c < fColumns; c++) {
      fText.append("<table:table-column table:style-name=\"co" + std::to_string(c) + "\"/>");
    }
    // Marks the first row as the table's header rows, with the bold "head" style for its text
    // cells.
    fText.append("\n<table:table-header-rows>");
    AppendRow(header, " table:style-name=\"head\"");
    fText.append("</table:table-header-rows>\n");
  }

  void AddRow(const std::vector<SheetCell>& row) override { AppendRow(row, ""); }

  // The row count goes straight into the range address as the number of the last row. Close reads
  // one count for each started sheet, so every StartSheet needs its EndSheet before Close.
  void EndSheet(size_t rows, size_t) override {
    fText.append("</table:table>\n");
    fSheetRows.push_back(rows);
    Send();
  }

  status_t Close() override {
    // The closing tags may be written only once, so a second call changes nothing and returns
    // B_ERROR.
    if (fClosed) return B_ERROR;
    fClosed = true;
    fText.append("<table:database-ranges>\n");
    // Without columns there is no last column to name, so no range is written. A sheet "Files"
    // with three columns and 10 as its row count gets 'Files'.A1:'Files'.C10.
    for (size_t s = 0; s < fSheetNames.size() && fColumns > 0; s++) {
      const std::string sheet = "'" + fSheetNames[s] + "'.";
      // The sheet's index at the end keeps the range names apart.
      fText.append("<table:database-range table:name=\"__Anonymous_Sheet_DB__" +
                   std::to_string(s) + "\" table:target-range-address=\"");
      AppendHtmlEscaped(fText, sheet + "A1:" + sheet + ColumnLetters(fColumns - 1) +
                                   std::to_string(fSheetRows[s]));
      fText.append("\" table:display-filter-buttons=\"true\"/>\n");
    }
    fText.append("</table:database-ranges>\n</office:spreadsheet>\n</office:body>\n"
                 "</office:document-content>\n");
    // Forces out the rest, which may be smaller than a chunk, before the package is finished.
    Send(true);
    const status_t status = fZip.Finish();
    // Finish is called even after an earlier failure, and its own error is passed on first. If it
    // reports success although a part could not be added or a write failed, the caller still gets
    // B_IO_ERROR.
    if (!fOpen || !fSent) return status == B_OK ? B_IO_ERROR : status;
    return status;
  }

 private:
  void AppendRow(const std::vector<SheetCell>& row, std::string_view headStyle) {
    fText.append("<table:table-row>");
    for (const SheetCell& cell : row) AppendCell(cell, headStyle);
    fText.append("</table:table-row>\n");
    // Checked between rows, so the memory held stays near one chunk plus the longest row.
    if (fText.size() >= kChunkSize) Send();
  }

  // Typed cells carry just their value as an attribute and no paragraph, so what is shown comes
  // from the data style. The given headStyle reaches only text cells; a header cell of another
  // kind would not be bold.
  void AppendCell(const SheetCell& cell, std::string_view headStyle) {
    switch (cell.kind) {
      case SheetCellKind::kEmpty:
        fText.append("<table:table-cell/>");
        return;
      case SheetCellKind::kText:
        fText.append("<table:table-cell");
        fText.append(headStyle);
        fText.append(" office:value-type=\"string\">");
        AppendParagraphs(fText, cell.text);
        fText.append("</table:table-cell>");
        return;
      case SheetCellKind::kNumber:
        fText.append("<table:table-cell office:value-type=\"float\" office:value=\"");
        AppendNumber(fText, cell.number);
        fText.append("\"/>");
        return;
      case SheetCellKind::kBoolean:
        fText.append("<table:table-cell table:style-name=\"bool\""
                     " office:value-type=\"boolean\" office:boolean-value=\"");
        // Any number but zero counts as true.
        fText.append(cell.number != 0 ? "true\"/>" : "false\"/>");
        return;
      case SheetCellKind::kDate:
      case SheetCellKind::kDateTime:
        fText.append(cell.kind == SheetCellKind::kDate ? "<table:table-cell table:style-name=\"date\""
                                                       : "<table:table-cell table:style-name=\"datetime\"");
        fText.append(" office:value-type=\"date\" office:date-value=\"");
        // Written as it stands, without escaping, so the text must already be in the form the
        // date-value attribute takes, and free of quotes and markup characters.
        fText.append(cell.text);
        fText.append("\"/>");
        return;
      case SheetCellKind::kDuration:
        fText.append("<table:table-cell table:style-name=\"length\""
                     " office:value-type=\"time\" office:time-value=\"");
        // The cell's number is a length in seconds.
        AppendDuration(fText, cell.number);
        fText.append("\"/>");
        return;
    }
  }

  // Sends the text gathered to the compressor once it is a chunk, or when
  // all is told.
  void Send(bool last = false) {
    if (fText.size() < kChunkSize && !last) return;
    // A failed write is only remembered here; the rows go on coming and Close reports the failure.
    if (!fZip.Write(std::move(fText))) fSent = false;
    // A moved-from string has no promised content, so a new one is set before the next text is
    // gathered.
    fText = std::string();
    fText.reserve(2 * kChunkSize);
  }

  // The view settings: every sheet's header row frozen.
  std::string SettingsText() const {
    // Lists the sheets known at the time of the call, so it gives the full settings only after the
    // last StartSheet.
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-settings"
        " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\""
        " office:version=\"1.2\">\n<office:settings>\n"
        "<config:config-item-set config:name=\"ooo:view-settings\">\n"
        "<config:config-item-map-indexed config:name=\"Views\">\n<config:config-item-map-entry>\n"
        "<config:config-item config:name=\"ViewId\" config:type=\"string\">view1"
        "</config:config-item>\n<config:config-item-map-named config:name=\"Tables\">\n";
    for (const std::string& name : fSheetNames) {
      text.append("<config:config-item-map-entry config:name=\"");
      AppendHtmlEscaped(text, name);
      text.append("\">\n");
      // Every sheet gets the same items, each unpacked in the member order of SettingItem.
      for (const auto& [item, type, value] : kFrozenHeader) {
        text.append(std::string("<config:config-item config:name=\"") + item +
                    "\" config:type=\"" + type + "\">" + value + "</config:config-item>\n");
      }
      text.append("</config:config-item-map-entry>\n");
    }
    text.append("</config:config-item-map-named>\n</config:config-item-map-entry>\n"
                "</config:config-item-map-indexed>\n</config:config-item-set>\n"
                "</office:settings>\n</office:document-settings>\n");
    return text;
  }

  // The value is kept as text whatever its type says, because it is pasted between the tags
  // unescaped.
  struct SettingItem {
    const char* name;
    const char* type;
    const char* value;
  };
  static constexpr SettingItem kFrozenHeader[] = {
      {"HorizontalSplitMode", "short", "0"}, {"VerticalSplitMode", "short", "2"},
      {"HorizontalSplitPosition", "int", "0"}, {"VerticalSplitPosition", "int", "1"},
      {"ActiveSplitRange", "short", "2"},     {"PositionLeft", "int", "0"},
      {"PositionRight", "int", "0"},          {"PositionTop", "int", "0"},
      {"PositionBottom", "int", "1"},
  };

  StreamedZip fZip;
  // Whether all parts could be added to the package; if not, Close cannot return B_OK.
  bool fOpen = false;
  // Cleared by a failed write and never set again, so one lost chunk is enough to fail the whole
  // book.
  bool fSent = true;
  bool fClosed = false;
  std::string fText;
  // Set by the first sheet and used for the columns and filter range of every sheet.
  size_t fColumns = 0;
  std::vector<std::string> fSheetNames;
  // Runs parallel to fSheetNames: the same index is the same sheet.
  std::vector<size_t> fSheetRows;
};

}  // namespace

// Never returns null: a package that could not be begun is not told here but by the status of
// Close.
std::unique_ptr<SheetBook> NewOdsBook(const std::string& path) {
  return std::make_unique<OdsBook>(path);
}
