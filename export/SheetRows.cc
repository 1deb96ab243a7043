/*
 * Turns cells into byte records on the stream's side and back into cells on the reader's side.
 * AppendCell and DecodeFrom are mirror images and must change together. The decoder keeps finished
 * cells in fCells and the bytes of an unfinished record in fPending, so a row may span many calls
 * of Feed.
 */
#include "export/SheetRows.h"

#include <cstring>

namespace {

// Must differ from every SheetCellKind value (0 to 6), as it stands where a record's kind byte
// would. The same byte inside a number or a text does no harm: the decoder looks for it only at
// the start of a record.
constexpr char kRowEnd = '\xFF';

// Decides the record's layout for both writing and reading; a new number kind left out here would
// be written as an empty text and lose its number.
bool IsNumberKind(SheetCellKind kind) {
  return kind == SheetCellKind::kNumber || kind == SheetCellKind::kBoolean ||
         kind == SheetCellKind::kDuration;
}

template <typename T>
void AppendBytesOf(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void AppendCell(std::string& out, const SheetCell& cell) {
  out.push_back(static_cast<char>(cell.kind));
  if (cell.kind == SheetCellKind::kEmpty) return;
  if (IsNumberKind(cell.kind)) {
    AppendBytesOf(out, cell.number);
  } else {
    AppendBytesOf(out, static_cast<uint32_t>(cell.text.size()));
    out.append(cell.text);
  }
}

class SheetRowFormat : public RowFormat {
 public:
  explicit SheetRowFormat(bool listFilenames) : fListFilenames(listFilenames) {}

  bool ReadsWholeValues() const override { return true; }

  void AppendStart(std::string& out, const std::vector<std::string>& names) const override {
    if (fListFilenames) AppendCell(out, SheetTextCell("File"));
    for (const std::string& name : names) AppendCell(out, SheetTextCell(name));
    out.push_back(kRowEnd);
  }

  void AppendRowStart(std::string& out, size_t, std::string_view fileName) const override {
    if (fListFilenames) AppendCell(out, SheetTextCell(fileName));
  }

  void AppendValue(std::string& out, size_t, std::string_view,
                   const ValueReader* value) const override {
    // A missing value still writes its one-byte empty record, which keeps the later cells in their
    // columns.
    AppendCell(out, value == nullptr ? SheetCell{} : TypeSheetCell(*value));
  }

  void AppendRowEnd(std::string& out) const override { out.push_back(kRowEnd); }
  void AppendEnd(std::string&, size_t) const override {}

 private:
  bool fListFilenames;
};

}  // namespace

std::unique_ptr<RowFormat> NewSheetRowFormat(bool listFilenames) {
  return std::make_unique<SheetRowFormat>(listFilenames);
}

void SheetRowDecoder::Feed(std::string_view bytes) {
  // With nothing pending, the records are decoded in place and only the unfinished tail is copied.
  if (fPending.empty()) {
    const size_t used = DecodeFrom(bytes);
    fPending.assign(bytes.substr(used));
    return;
  }
  fPending.append(bytes);
  const size_t used = DecodeFrom(fPending);
  fPending.erase(0, used);
}

size_t SheetRowDecoder::DecodeFrom(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == kRowEnd) {
      // The callback gets the decoder's own vector, which is cleared right after, so it must copy
      // what it keeps.
      fRow(fCells);
      fCells.clear();
      at++;
      continue;
    }
    SheetCell cell;
    cell.kind = static_cast<SheetCellKind>(text[at]);
    size_t next = at + 1;
    if (IsNumberKind(cell.kind)) {
      // Each break leaves at on the record's kind byte, so the whole record is decoded again once
      // more bytes are there. The text "Hi" takes 1 + 4 + 2 = 7 bytes; after 6 of them nothing is
      // used and all 6 stay pending.
      if (next + sizeof(double) > text.size()) break;
      std::memcpy(&cell.number, text.data() + next, sizeof(double));
      next += sizeof(double);
    } else if (cell.kind != SheetCellKind::kEmpty) {
      uint32_t length;
      if (next + sizeof length > text.size()) break;
      std::memcpy(&length, text.data() + next, sizeof length);
      next += sizeof length;
      if (next + length > text.size()) break;
      cell.text.assign(text.substr(next, length));
      next += length;
    }
    fCells.push_back(std::move(cell));
    at = next;
  }
  return at;
}
