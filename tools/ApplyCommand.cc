// Apply reads the whole table, loads every listed file's xattrs, works out
// each file's changes (a file with a cell that does not parse changes
// nothing), prints the plan, asks (or takes --yes), saves the undo journal
// and then writes file by file.
#include "tools/ApplyCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "export/ValueFormatting.h"
#include "platform/support/TypeConstants.h"
#include "tools/AttributeValueText.h"
#include "tools/FileXattrs.h"
#include "tools/JsonTableReader.h"
#include "tools/SeparatedTableReader.h"
#include "tools/SheetTableReader.h"
#include "tools/ToolText.h"
#include "tools/UndoApply.h"
#include "tools/UndoJournal.h"

// Turns a table into attribute writes in two stages, so that nothing is written before the whole
// plan is known. Planner loads each row's file into a LoadedRow, settles a type for each column
// across those files, then compares cell by cell; the resulting Changes are gathered per file in a
// FilePlan beside the raw values from before. RunApplyCommand shows the plans, turns them into
// journal entries and only then hands the new raw values to FileXattrs::Put. One failure count
// runs through both stages and decides the exit status.
const char kApplyUsage[] =
    "usage: tbt-attr apply [--dry-run] [--yes] [--remove-empty] [--in DIR] TABLE\n"
    "       tbt-attr apply [--dry-run] --undo JOURNAL\n"
    "Writes the cells of TABLE (as tbt-attr export writes it: TAB- or otherwise\n"
    "separated values, CSV, JSON, .xlsx or .ods) into the attributes of the files\n"
    "of its File column, where they differ. An attribute keeps its type; a new one takes the\n"
    "type its column has on another file of the table, else CSTR (a name such\n"
    "as user.xdg.comment: a plain xattr). A file with a cell that does not read\n"
    "as its type is left as it is. The changes are shown first, one per line;\n"
    "on a terminal you are asked once, elsewhere --yes is needed.\n"
    "  --dry-run        show the changes, write nothing\n"
    "  -y, --yes        write without asking\n"
    "  --remove-empty   an empty cell removes the attribute (else it is kept)\n"
    "  --in DIR         the folder relative paths of the File column are in\n"
    "                   (default: the current folder)\n"
    "  --sep TEXT       the field separator (default: read off the heading)\n"
    "  --empty TEXT     a cell of this text is empty too (export's --empty)\n"
    "  --undo JOURNAL   put back what an apply changed, as its journal keeps it\n"
    "Before writing, the undo journal is saved under $XDG_STATE_HOME/tabulant\n"
    "(~/.local/state/tabulant) and its path shown. --undo refuses, naming the\n"
    "files, when an attribute changed since.\n"
    "From a spreadsheet every sheet Table 1, Table 2, ... is read; a cell that\n"
    "shows what the sheet made of the value now (a date without its offset, a\n"
    "text cut short or with bytes that are not UTF-8 replaced) changes nothing.\n"
    "Exit status: 0 when every change was written, 1 when a cell or file\n"
    "failed (the rest written), 2 for a usage error.\n";

namespace {

constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";  // U+FFFD

// Once ParseOptions lets the command go on, exactly one of undo and table is set. An empty folder
// leaves relative paths as they are, and an unset separator or emptyText means the option was not
// given.
struct Options {
  bool dryRun = false;
  bool yes = false;
  bool removeEmpty = false;
  std::string folder;
  std::optional<std::string> separator;
  std::optional<std::string> emptyText;
  std::optional<std::string> undo;
  std::optional<std::string> table;
};

int UsageError(const std::string& problem) {
  return PrintUsageError("apply", problem, kApplyUsage);
}

// Returns the exit status to stop with, 0 after --help, or nullopt to go on. Scanning starts at
// index 0, so argv must begin with the command's first argument, not with a program name.
std::optional<int> ParseOptions(int argc, char** argv, Options* options) {
  bool optionsEnded = false;
  for (int i = 0; i < argc; i++) {
    const std::string_view arg = argv[i];
    // A lone "-" and an empty argument count as the TABLE, and after "--" so does anything else,
    // so a table named "-x.tsv" can be given as "-- -x.tsv".
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      if (options->table) return UsageError("one TABLE only");
      options->table = std::string(arg);
      continue;
    }
    // Moves the loop's own index on, so the value is not read again as an option or as the TABLE.
    // It gives nullopt when the option is the last argument.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      std::fputs(kApplyUsage, stdout);
      return 0;
    } else if (arg == "--dry-run") {
      options->dryRun = true;
    } else if (arg == "-y" || arg == "--yes") {
      options->yes = true;
    } else if (arg == "--remove-empty") {
      options->removeEmpty = true;
    } else if (arg == "--empty") {
      // Unlike --in, --sep and --undo below, this option accepts an empty text; only a missing
      // value is an error.
      std::optional<std::string> text = value();
      if (!text) return UsageError("--empty needs a value");
      options->emptyText = *text;
    } else if (arg == "--in" || arg == "--sep" || arg == "--undo") {
      std::optional<std::string> text = value();
      if (!text || text->empty()) return UsageError(std::string(arg) + " needs a value");
      if (arg == "--in") options->folder = *text;
      if (arg == "--sep") options->separator = *text;
      if (arg == "--undo") options->undo = *text;
    } else {
      return UsageError("unknown option: " + std::string(arg));
    }
  }
  // Checked after the loop, so the order of --undo and TABLE on the command line makes no
  // difference.
  if (options->undo && options->table) return UsageError("--undo takes no TABLE");
  if (!options->undo && !options->table) return UsageError("no TABLE given");
  return std::nullopt;
}

bool ReadWholeFile(const std::string& path, std::string* text) {
  // Binary mode keeps the line ends and NUL bytes as they are in the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Only the first character that is not white space counts. A file that is empty or all blanks is
// not JSON and goes to the separated-values reader.
bool LooksLikeJson(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '[';
}

// The value's text as the export shows it whole: a text up to its NUL,
// binary bytes as "0x" and hex.
std::string WholeText(type_code type, std::string_view bytes) {
  // A raw value is binary whatever it holds; a plain xattr only when its present bytes are, so the
  // same attribute can be text on one file and hex on another.
  const bool binary =
      type == B_RAW_TYPE || (type == B_XATTR_TYPE && IsBinaryPlainValue(bytes.data(), bytes.size()));
  if (binary) {
    std::string text;
    AppendHexBytes(text, bytes);
    return text;
  }
  if (FixedTypeSize(type) != 0) return FormatAttributeValue(type, bytes.data(), bytes.size()).Std();
  // Without a NUL, find gives npos and substr keeps everything; "ab", a NUL and "cd" give "ab".
  return std::string(bytes.substr(0, bytes.find('\0')));
}

// A text with every CR LF and lone CR as LF (an .ods cell keeps only LF).
std::string WithLineFeeds(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    // Turns "a\r\nb\rc" into "a\nb\nc": a CR before LF is dropped because the LF is copied on the
    // next turn, and a lone CR, also at the very end, becomes an LF.
    if (text[i] != '\r') {
      out.push_back(text[i]);
    } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
      out.push_back('\n');
    }
  }
  return out;
}

// Whether a cell shows the value the file holds, as any format writes it;
// from a spreadsheet, also as the sheet shows it (what the sheet dropped,
// such as a date's offset, is no change).
bool ShowsValue(const FoundAttribute& found, std::string_view cell, bool fromSheet) {
  if (cell == WholeText(found.type, found.bytes) ||
      cell == FormatAttributeValue(found.type, found.bytes.data(), found.bytes.size()).Std()) {
    return true;
  }
  if (!fromSheet) return false;
  // Builds the cell a sheet would show for the file's present value and compares with that, line
  // ends evened out on both sides. The cell is never parsed here, so what the sheet lost cannot
  // turn into a change.
  ValueReader value;
  value.Take(found.type, found.bytes, true);
  return WithLineFeeds(cell) == WithLineFeeds(SheetCellText(TypeSheetCell(value)));
}

// The bytes a cell gives for a value of type; nullopt with *problem set.
// A plain xattr that holds binary bytes is read from "0x" and hex, as the
// export shows it; any other plain value is its text.
std::optional<std::string> CellBytes(type_code type, bool binaryPlain, std::string_view cell,
                                     std::string* problem) {
  // The text of a plain value is its bytes, so this case cannot fail.
  if (type == B_XATTR_TYPE && !binaryPlain) return std::string(cell);
  if (type == B_XATTR_TYPE || type == B_RAW_TYPE) {
    // The prefix is required for a plain xattr but optional for a raw attribute: "0x0aff" and
    // "0aff" both reach the raw reader as "0aff" for the latter.
    if (!cell.starts_with("0x") && type == B_XATTR_TYPE) {
      *problem = "a binary value is written as 0x and hex: " + std::string(cell);
      return std::nullopt;
    }
    if (cell.starts_with("0x")) cell.remove_prefix(2);
    return ValueBytes(B_RAW_TYPE, cell, problem);
  }
  return ValueBytes(type, cell, problem);
}

// One attribute to write or remove. The two texts are for the printed plan; newRaw is what gets
// written, and it is nullopt exactly when newText is. name is the column's heading, xattrName the
// name the value is stored under.
struct Change {
  std::string name;
  std::string xattrName;
  std::optional<std::string> oldText;  // nullopt: the file lacks it
  std::optional<std::string> newText;  // nullopt: removed
  std::optional<std::string> newRaw;
};

// changes and before run in step: before[i] is the stored value that changes[i] replaces. The
// journal pairs them by index, so both must grow together.
struct FilePlan {
  std::string path;
  std::vector<Change> changes;
  std::vector<std::optional<std::string>> before;  // raw, one per change
};

// Points into the ReadTable instead of copying the row, so the table must stay alive and unchanged
// while the plan is made. path already has the --in folder in front.
struct LoadedRow {
  const ReadTable::Row* row;
  std::string path;
  FileXattrs xattrs;
};

// Everything the table asks to change, file by file; error lines printed.
class Planner {
 public:
  Planner(const ReadTable& table, const Options& options) : fTable(table), fOptions(options) {}

  // Works in passes: load all files, settle the column types, then compare the cells. The types
  // need every file loaded first, because a file may take the type of its new attribute from one
  // further down the table. *failed is added to, not reset.
  std::vector<FilePlan> Plan(const std::string& tablePath, size_t* failed) {
    struct stat tableStat {};
    const bool tableKnown = stat(tablePath.c_str(), &tableStat) == 0;
    std::vector<LoadedRow> loaded;
    std::set<std::string> seen;
    for (const ReadTable::Row& row : fTable.rows) {
      std::string path = PathOf(row.file);
      struct stat info {};
      // Has to come before lstat: with --in DIR an empty name becomes "DIR/", which exists and
      // would pass as the folder itself.
      if (row.file.empty()) {
        PrintProblem("line " + std::to_string(row.line), "no file named");
        ++*failed;
        continue;
      }
      if (lstat(path.c_str(), &info) != 0) {
        PrintProblem(path, ReasonText(errno));
        ++*failed;
        continue;
      }
      // The table's own row (exported into the folder it lists) shows its
      // type attribute, which the table never rewrites.
      if (tableKnown && info.st_dev == tableStat.st_dev && info.st_ino == tableStat.st_ino) {
        continue;
      }
      std::error_code error;
      // Makes "b.txt", "./b.txt" and "a/../b.txt" the same key. The comparison is on the path's
      // text only, so two links to one file count as two files.
      const std::string key = std::filesystem::absolute(path, error).lexically_normal().string();
      // The first row for a file wins. A second one would be compared with the same old values and
      // could plan a conflicting write to the same attribute.
      if (!seen.insert(key).second) {
        PrintProblem(path, "listed again: this row left out");
        ++*failed;
        continue;
      }
      LoadedRow entry{&row, path, {}};
      if (status_t status = entry.xattrs.Load(path); status != B_OK) {
        PrintProblem(path, StatusReason(status));
        ++*failed;
        continue;
      }
      loaded.push_back(std::move(entry));
    }
    // The first loaded file, in table order, that has the attribute decides. If a.txt lacks it,
    // b.txt has it as an integer and c.txt as text, a new value on a.txt becomes an integer; c.txt
    // keeps its own type.
    std::vector<std::optional<type_code>> columnTypes(fTable.names.size());
    for (size_t c = 0; c < fTable.names.size(); c++) {
      for (const LoadedRow& entry : loaded) {
        if (auto found = entry.xattrs.Find(fTable.names[c])) {
          columnTypes[c] = found->type;
          break;
        }
      }
    }
    // A sheet shows bytes of a name that are not UTF-8 as U+FFFD: such a
    // name that no file has is not a new attribute but one the sheet lost.
    std::vector<bool> lostNames(fTable.names.size());
    for (size_t c = 0; c < fTable.names.size() && fTable.fromSheet; c++) {
      if (!columnTypes[c] && fTable.names[c].find(kReplacementCharacter) != std::string::npos) {
        PrintProblem(fTable.names[c], "the sheet replaced bytes of this name: column left out");
        lostNames[c] = true;
        // Counted once for the column, however many files have a cell in it.
        ++*failed;
      }
    }
    std::vector<FilePlan> plans;
    for (const LoadedRow& entry : loaded) {
      FilePlan plan{entry.path, {}, {}};
      size_t problems = 0;
      for (size_t c = 0; c < fTable.names.size(); c++) {
        if (lostNames[c]) continue;
        std::string problem;
        // Has three outcomes: a change, nothing to do (nullopt with problem still empty), or a
        // cell that does not read (problem set). The index needs each row to have a cell for every
        // name of the table.
        std::optional<Change> change =
            CellChange(fTable.names[c], entry.row->cells[c], entry.xattrs, columnTypes[c], &problem);
        if (!problem.empty()) {
          PrintProblem(entry.path + ": " + fTable.names[c], problem);
          problems++;
        } else if (change) {
          // Must come before the next line, which moves the change away together with the
          // xattrName read here.
          plan.before.push_back(entry.xattrs.Raw(change->xattrName));
          plan.changes.push_back(std::move(*change));
        }
      }
      // One bad cell drops the file's good changes too. Each bad cell counts: a file with two of
      // them adds 2 to *failed.
      if (problems > 0) {
        PrintProblem(entry.path, "nothing of this file written");
        *failed += problems;
        continue;
      }
      // Files with nothing to change get no plan, so an empty result means there is nothing to
      // write.
      if (!plan.changes.empty()) plans.push_back(std::move(plan));
    }
    return plans;
  }

 private:
  std::string PathOf(const std::string& file) const {
    if (file.starts_with('/') || fOptions.folder.empty()) return file;
    return fOptions.folder + (fOptions.folder.ends_with('/') ? "" : "/") + file;
  }

  // Settles the cheap cases first: an empty cell, then a cell that already shows the value. Only
  // what is left is parsed, and the bytes are compared once more at the end.
  std::optional<Change> CellChange(const std::string& name, const std::optional<std::string>& cell,
                                   const FileXattrs& xattrs, std::optional<type_code> columnType,
                                   std::string* problem) const {
    const std::optional<FoundAttribute> found = xattrs.Find(name);
    // The cell is known to be set when it is compared with emptyText, so an emptyText that was not
    // given can never match.
    if (!cell || cell->empty() || cell == fOptions.emptyText) {
      if (!fOptions.removeEmpty || !found) return std::nullopt;
      return Change{name, found->xattrName, WholeText(found->type, found->bytes), std::nullopt,
                    std::nullopt};
    }
    // Compared as text before any parsing, because a displayed form need not read back as the same
    // bytes.
    if (found && ShowsValue(*found, *cell, fTable.fromSheet)) return std::nullopt;
    // The file's own type comes first, then the column's. With neither, a name such as
    // user.xdg.comment becomes a plain xattr and any other name a string.
    const type_code type = found ? found->type
                           : columnType ? *columnType
                           : HasXattrNamespace(name) ? B_XATTR_TYPE
                                                     : B_STRING_TYPE;
    const bool binaryPlain = found && type == B_XATTR_TYPE &&
                             IsBinaryPlainValue(found->bytes.data(), found->bytes.size());
    std::optional<std::string> bytes = CellBytes(type, binaryPlain, *cell, problem);
    if (!bytes) return std::nullopt;
    // Catches another spelling of the same value: raw bytes shown as "0x0aff" and typed as "0aff"
    // are no change.
    if (found && *bytes == found->bytes) return std::nullopt;
    Change change;
    change.name = name;
    // An attribute that exists keeps the name it is stored under; only a new one has its name
    // derived from the heading and the type.
    change.xattrName = found ? found->xattrName : FileXattrs::XattrNameFor(name, type);
    if (found) change.oldText = WholeText(found->type, found->bytes);
    change.newText = *cell;
    change.newRaw = FileXattrs::RawValueFor(type, *bytes);
    return change;
  }

  const ReadTable& fTable;
  const Options& fOptions;
};

// Gives lines such as "a.txt: Rating: 3 -> 5", with "(none)" on the left for a new attribute and
// "(removed)" on the right for one taken away.
std::string ChangeLine(const std::string& path, const Change& change) {
  return TerminalText(path) + ": " + TerminalText(change.name) + ": " +
         (change.oldText ? TerminalText(*change.oldText) : "(none)") + " -> " +
         (change.newText ? TerminalText(*change.newText) : "(removed)");
}

// Asks once on the terminal; true for an answer beginning with y.
bool UserAgrees(size_t changes, size_t files) {
  // The question goes to stderr, so redirected standard output holds only the plan and the
  // results.
  std::fprintf(stderr, "Write %zu changes to %zu files? [y/N] ", changes, files);
  std::fflush(stderr);
  char answer[64] = {};
  // End of input counts as no, and so does a bare Enter, whose answer begins with the line feed.
  if (std::fgets(answer, sizeof answer, stdin) == nullptr) return false;
  return answer[0] == 'y' || answer[0] == 'Y';
}

}  // namespace

int RunApplyCommand(int argc, char** argv) {
  Options options;
  if (std::optional<int> status = ParseOptions(argc, argv, &options)) return *status;
  if (options.undo) return UndoApply(*options.undo, options.dryRun);
  const std::string& tablePath = *options.table;
  ReadTable table;
  std::string problem;
  bool read = false;
  if (IsSheetTablePath(tablePath)) {
    // Tested beforehand so that an unreadable file is reported with the system's reason and
    // kExitFailure. A file that opens but does not read as a table ends with kExitUsage further
    // down.
    if (access(tablePath.c_str(), R_OK) != 0) {
      PrintProblem(tablePath, ReasonText(errno));
      return kExitFailure;
    }
    read = ReadSheetTable(tablePath, &table, &problem);
    // Lets the planner accept cells that show only what the sheet kept of a value, and leave out
    // columns whose names the sheet damaged.
    table.fromSheet = true;
  } else {
    std::string text;
    if (!ReadWholeFile(tablePath, &text)) {
      PrintProblem(tablePath, ReasonText(errno));
      return kExitFailure;
    }
    // The content decides between JSON and separated values, not the file's extension; --sep
    // matters only for the latter.
    read = LooksLikeJson(text) ? ReadJsonTable(text, &table, &problem)
                               : ReadSeparatedTable(text, options.separator, &table, &problem);
  }
  if (!read) {
    PrintProblem(tablePath, problem);
    return kExitUsage;
  }

  // Starts with the planning failures and goes on counting during the writes, so a row left out
  // earlier still makes the exit status 1 when all writes succeed.
  size_t failed = 0;
  const std::vector<FilePlan> plans = Planner(table, options).Plan(tablePath, &failed);
  size_t changeCount = 0;
  for (const FilePlan& plan : plans) {
    for (const Change& change : plan.changes) {
      std::printf("%s\n", ChangeLine(plan.path, change).c_str());
      changeCount++;
    }
  }
  // Pushes the plan out before the question appears on stderr; otherwise buffered lines could show
  // up after it.
  std::fflush(stdout);
  // An empty plan ends here too, before any question or journal, and reports "changed 0 values in
  // 0 files".
  if (options.dryRun || plans.empty()) {
    std::printf("%s %zu values in %zu files; %zu failed\n",
                options.dryRun ? "would change" : "changed", changeCount, plans.size(), failed);
    return failed > 0 ? kExitFailure : 0;
  }
  if (!options.yes) {
    // Standard input is tested because the answer is read from there; a pipe could otherwise
    // supply it by accident.
    if (isatty(STDIN_FILENO) != 1) {
      std::fprintf(stderr, "tbt-attr apply: not asked on a terminal: give --yes to write\n");
      return kExitUsage;
    }
    if (!UserAgrees(changeCount, plans.size())) {
      std::printf("changed 0 values in 0 files; nothing written\n");
      return kExitFailure;
    }
  }

  std::vector<JournalEntry> journal;
  for (const FilePlan& plan : plans) {
    std::error_code error;
    // Stored as an absolute path so that the journal still names the right file when --undo is run
    // from another folder.
    const std::string absolute = std::filesystem::absolute(plan.path, error).string();
    for (size_t i = 0; i < plan.changes.size(); i++) {
      journal.push_back({absolute, plan.changes[i].xattrName, plan.before[i], plan.changes[i].newRaw});
    }
  }
  // Holds every planned change and is saved before the first write, so a run that breaks off
  // midway still leaves the old values on disk. If saving fails, nothing is written.
  const std::optional<std::string> journalPath = SaveJournal(journal, &problem);
  if (!journalPath) {
    std::fprintf(stderr, "tbt-attr: the undo journal cannot be saved, nothing written: %s\n",
                 problem.c_str());
    return kExitFailure;
  }
  std::printf("undo journal: %s\n", journalPath->c_str());

  size_t changedValues = 0, changedFiles = 0;
  for (const FilePlan& plan : plans) {
    bool any = false;
    for (const Change& change : plan.changes) {
      // A newRaw of nullopt asks for removal. A failure here skips only this attribute: with three
      // changes and the second failing, the file counts 2 changed values, 1 changed file and 1
      // failure.
      if (status_t status = FileXattrs::Put(plan.path, change.xattrName, change.newRaw);
          status != B_OK) {
        PrintProblem(plan.path + ": " + change.name, StatusReason(status));
        failed++;
        continue;
      }
      changedValues++;
      any = true;
    }
    if (any) changedFiles++;
  }
  std::printf("changed %zu values in %zu files; %zu failed\n", changedValues, changedFiles, failed);
  return failed > 0 ? kExitFailure : 0;
}
