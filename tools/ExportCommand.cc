// The export subcommand: parses the options, checks the paths, then streams
// the table to standard output or to a file, with a progress line on a
// terminal once a run takes longer than a second.
#include "tools/ExportCommand.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/AttributeCatalogue.h"
#include "export/ExportStream.h"
#include "export/FormatTexts.h"
#include "export/InputWalk.h"
#include "export/OutputFile.h"
#include "export/RowFormat.h"
#include "export/SheetOutput.h"
#include "platform/storage/BEntry.h"
#include "platform/storage/StorageDefs.h"

const char kExportUsage[] =
    "usage: tbt-attr export [options] PATH...\n"
    "Writes one table of the attributes of the files given: a file stands for\n"
    "itself, a folder for the entries in it (one level down).\n"
    "  -r, --recursive   every file and folder below each folder given\n"
    "  -a NAME           a column for the attribute NAME; repeat for more, in\n"
    "                    the order wanted (default: every name found, in the\n"
    "                    order first found, as the window lists them)\n"
    "  --no-names        no file-name column\n"
    "  --tsv             TAB-separated values, as the window writes (default)\n"
    "  --csv             comma-separated values (RFC 4180)\n"
    "  --html            the window's HTML table\n"
    "  --json            a JSON array with one object per file\n"
    "  --xlsx, --ods     a typed spreadsheet (Excel, OpenDocument); needs -o.\n"
    "                    Numbers, booleans, dates, date-times and lengths\n"
    "                    (M:SS, H:MM:SS) are typed cells; a date-time keeps\n"
    "                    the local time as written, its offset dropped\n"
    "  --bom             a UTF-8 byte-order mark first (--tsv, --csv)\n"
    "  --sep TEXT        the field separator of --tsv or --csv\n"
    "  --empty TEXT      the text for a missing value in --tsv or --csv\n"
    "  -o FILE           write to FILE (typed by its BEOS:TYPE attribute)\n"
    "                    instead of standard output\n"
    "Exit status: 0 when the table was written whole, 1 when a path is missing\n"
    "or unreadable or the output could not be written, 2 for a usage error.\n";

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

enum class Format { kTsv, kCsv, kHtml, kJson, kXlsx, kOds };

struct Options {
  bool recursive = false;
  bool listNames = true;
  bool bom = false;
  std::optional<Format> format;
  std::optional<std::string> separator;
  std::optional<std::string> emptyText;
  std::optional<std::string> output;
  std::vector<std::string> names;
  std::vector<std::string> paths;
};

int UsageError(const std::string& problem) {
  std::fprintf(stderr, "tbt-attr export: %s\n%s", problem.c_str(), kExportUsage);
  return kExitUsage;
}

void Complain(const std::string& subject, const std::string& reason) {
  std::fprintf(stderr, "tbt-attr: %s: %s\n", subject.c_str(), reason.c_str());
}

std::string StatusText(status_t status) {
  if (status < 0 && status > B_ERROR) return std::strerror(-status);
  return "error " + std::to_string(status);
}

// Parses argv into options; returns an exit status when it should end here
// (help or a usage error).
std::optional<int> ParseOptions(int argc, char** argv, Options* options) {
  bool optionsEnded = false;
  for (int i = 0; i < argc; i++) {
    const std::string_view arg = argv[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      options->paths.emplace_back(arg);
      continue;
    }
    // The option's value: the next argument, or the text after '='.
    std::optional<std::string> inlineValue;
    std::string_view option = arg;
    if (arg.starts_with("--") && arg.find('=') != std::string_view::npos) {
      option = arg.substr(0, arg.find('='));
      inlineValue = std::string(arg.substr(arg.find('=') + 1));
    }
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    auto setFormat = [&](Format format) -> bool {
      if (options->format && *options->format != format) return false;
      options->format = format;
      return true;
    };
    const bool takesValue = option == "-a" || option == "--attribute" || option == "-o" ||
                            option == "--output" || option == "--sep" || option == "--empty";
    if (inlineValue && !takesValue) return UsageError("option takes no value: " + std::string(arg));
    if (option == "--") {
      optionsEnded = true;
    } else if (option == "-h" || option == "--help") {
      std::fputs(kExportUsage, stdout);
      return 0;
    } else if (option == "-r" || option == "--recursive") {
      options->recursive = true;
    } else if (option == "--no-names") {
      options->listNames = false;
    } else if (option == "--bom") {
      options->bom = true;
    } else if (option == "--tsv" || option == "--csv" || option == "--html" ||
               option == "--json" || option == "--xlsx" || option == "--ods") {
      const Format format = option == "--tsv"    ? Format::kTsv
                            : option == "--csv"  ? Format::kCsv
                            : option == "--html" ? Format::kHtml
                            : option == "--xlsx" ? Format::kXlsx
                            : option == "--ods"  ? Format::kOds
                                                 : Format::kJson;
      if (!setFormat(format)) return UsageError("choose one format");
    } else if (takesValue) {
      std::optional<std::string> text = value();
      if (!text) return UsageError(std::string(option) + " needs a value");
      if (option == "-a" || option == "--attribute") {
        if (text->empty()) return UsageError("empty attribute name");
        if (text->size() > B_ATTR_NAME_LENGTH - 1) {
          return UsageError("attribute name longer than " +
                            std::to_string(B_ATTR_NAME_LENGTH - 1) + " bytes");
        }
        options->names.push_back(*text);
      } else if (option == "-o" || option == "--output") {
        if (text->empty()) return UsageError("empty output path");
        options->output = *text;
      } else if (option == "--sep") {
        if (text->empty()) return UsageError("empty separator");
        options->separator = *text;
      } else {
        options->emptyText = *text;
      }
    } else {
      return UsageError("unknown option: " + std::string(arg));
    }
  }
  if (options->paths.empty()) return UsageError("no PATH given");
  const Format format = options->format.value_or(Format::kTsv);
  if ((options->separator || options->emptyText) && format != Format::kTsv &&
      format != Format::kCsv) {
    return UsageError("--sep and --empty go with --tsv or --csv only");
  }
  if (options->bom && format != Format::kTsv && format != Format::kCsv) {
    return UsageError("--bom goes with --tsv or --csv only");
  }
  if ((format == Format::kXlsx || format == Format::kOds) &&
      (!options->output || *options->output == "-")) {
    return UsageError("--xlsx and --ods need -o FILE");
  }
  return std::nullopt;
}

std::optional<SheetFormat> SheetFormatOf(const Options& options) {
  const Format format = options.format.value_or(Format::kTsv);
  if (format == Format::kXlsx) return SheetFormat::kXlsx;
  if (format == Format::kOds) return SheetFormat::kOds;
  return std::nullopt;
}

std::unique_ptr<RowFormat> NewFormat(const Options& options) {
  const Format format = options.format.value_or(Format::kTsv);
  if (format == Format::kJson) return NewJsonRowFormat(options.listNames);
  if (SheetFormatOf(options)) return NewSheetRowFormat(options.listNames);
  ExportTexts texts;
  if (format == Format::kHtml) {
    texts = HtmlTableTexts(options.output.value_or(""));
  } else {
    texts = format == Format::kCsv ? CommaSeparatedTexts() : SeparatedValuesTexts();
    if (options.separator) texts.separator = *options.separator;
    if (options.emptyText) texts.emptyField = *options.emptyText;
  }
  // Unix tools read a last line only when it ends.
  if (!texts.footer.ends_with('\n')) texts.footer += '\n';
  return NewTableRowFormat(texts, options.listNames);
}

const char* MimeTypeOf(Format format) {
  switch (format) {
    case Format::kXlsx: return SheetMimeType(SheetFormat::kXlsx);
    case Format::kOds: return SheetMimeType(SheetFormat::kOds);
    case Format::kCsv: return "text/csv";
    case Format::kHtml: return "text/html";
    case Format::kJson: return "application/json";
    default: return "text/plain";
  }
}

// Leaves the output file out of the input when it lies in a folder being
// exported: only entries of its leaf name are compared, by identity.
void SkipOutputFile(InputWalk& walk, const std::optional<std::string>& output) {
  if (!output || *output == "-") return;
  const std::string leaf = std::filesystem::path(*output).filename().string();
  walk.SkipWhen([path = *output, leaf](const BEntry& entry, const char* entryLeaf) {
    if (leaf != entryLeaf) return false;
    std::error_code error;
    return std::filesystem::equivalent(entry.PathText(), path, error);
  });
}

class StandardOutput : public ByteSink {
 public:
  ssize_t Write(const void* bytes, size_t size) override {
    const size_t written = std::fwrite(bytes, 1, size, stdout);
    if (written == 0 && size > 0) return B_IO_ERROR;
    return static_cast<ssize_t>(written);
  }
};

// A line on standard error saying how far the run is, shown once it has
// taken a second and only on a terminal; cleared at the end.
class ProgressLine {
 public:
  ProgressLine() : fTerminal(isatty(STDERR_FILENO) == 1), fStart(Clock::now()) {}
  ~ProgressLine() {
    if (fShown) std::fputs("\r\033[K", stderr);
  }

  void Show(const char* what, size_t files) {
    if (!fTerminal) return;
    const auto now = Clock::now();
    if (now - fStart < std::chrono::seconds(1) || now - fLast < std::chrono::milliseconds(100)) {
      return;
    }
    fLast = now;
    fShown = true;
    std::fprintf(stderr, "\r\033[Ktbt-attr export: %s%zu files", what, files);
    std::fflush(stderr);
  }

 private:
  using Clock = std::chrono::steady_clock;
  bool fTerminal;
  bool fShown = false;
  Clock::time_point fStart;
  Clock::time_point fLast{};
};

}  // namespace

int RunExportCommand(int argc, char** argv) {
  Options options;
  if (std::optional<int> status = ParseOptions(argc, argv, &options)) return *status;

  // Every path is checked before anything is written.
  bool missing = false;
  for (const std::string& path : options.paths) {
    if (!BEntry(path.c_str(), true).Exists()) {
      Complain(path, "no such file or folder");
      missing = true;
    }
  }
  if (missing) return kExitFailure;

  bool problems = false;
  std::unique_ptr<OutputFile> file;
  StandardOutput standardOutput;
  ByteSink* sink = &standardOutput;
  const std::string outputName = options.output.value_or("standard output");
  if (options.output && *options.output != "-") {
    file = std::make_unique<OutputFile>(options.output->c_str());
    if (!file->Created()) {
      Complain(*options.output, "cannot be created");
      return kExitFailure;
    }
    sink = file.get();
  }

  ProgressLine progress;
  std::vector<std::string> names = options.names;
  if (names.empty()) {
    // The columns are every name found: one pass over the files for them.
    InputWalk walk(options.paths, options.recursive);
    SkipOutputFile(walk, options.output);
    AttributeCatalogue catalogue;
    EntryBatch batch;
    size_t listed = 0;
    while (walk.NextBatch(&batch, kStreamBatchFiles)) {
      catalogue.AddFilesOf(batch.files);
      listed += batch.Count();
      progress.Show("listing names, ", listed);
    }
    names = catalogue.Names();
  }

  InputWalk walk(options.paths, options.recursive, [&](const std::string& path, status_t status) {
    Complain(path, StatusText(status));
    problems = true;
  });
  SkipOutputFile(walk, options.output);
  for (const std::string& path : options.paths) {
    BEntry selected(path.c_str(), true);
    if (!selected.IsFile() && !selected.IsDirectory()) {
      Complain(path, "not a file or folder: left out");
      problems = true;
    }
  }
  const std::unique_ptr<RowFormat> format = NewFormat(options);
  std::unique_ptr<SheetOutput> sheet;
  if (const std::optional<SheetFormat> sheetFormat = SheetFormatOf(options)) {
    sheet = std::make_unique<SheetOutput>(*sheetFormat);
  }
  OutfileBuffer out(sheet ? sheet.get() : sink);
  if (options.bom) out.Append("\xEF\xBB\xBF");
  StreamOptions stream;
  stream.progress = [&](size_t done) { progress.Show("", done); };
  stream.vanished = [&](const std::string& name) { Complain(name, "vanished while read"); };
  StreamExport(walk, names, *format, out, stream);

  status_t written = out.Status();
  if (sheet && written == B_OK) written = sheet->Finish(*sink);
  bool complete = written == B_OK;
  if (file) {
    complete = file->Finish(MimeTypeOf(options.format.value_or(Format::kTsv)), written);
  } else if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    complete = false;
  }
  if (!complete) {
    Complain(outputName, "could not be written completely");
    return kExitFailure;
  }
  return problems ? kExitFailure : 0;
}
