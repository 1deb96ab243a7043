// The export subcommand: parses the options, checks the paths, then streams
// the table to standard output or to a file, with a progress line on a
// terminal once a run takes longer than a second.
#include "tools/ExportCommand.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "export/AttributeCatalogue.h"
#include "export/ExportStream.h"
#include "export/FormatTexts.h"
#include "export/InputWalk.h"
#include "export/OutputFile.h"
#include "export/OutputTarget.h"
#include "export/RowFormat.h"
#include "import/ForkedReader.h"
#include "import/InPlaceRead.h"
#include "import/LibraryReader.h"
#include "import/ProgressLine.h"
#include "export/SheetOutput.h"
#include "platform/storage/BEntry.h"
#include "platform/storage/HostPath.h"
#include "platform/storage/StorageDefs.h"
#include "tools/ToolText.h"

const char kExportUsage[] =
    "usage: tbt-attr export [options] PATH...\n"
    "Writes one table of the attributes of the files given: a file stands for\n"
    "itself, a folder for the entries in it (one level down).\n"
    "  -r, --recursive   every regular file below each folder given, at any\n"
    "                    depth (links and special files passed over)\n"
    "  --contents        also what each file holds (audio tags, photo data,\n"
    "                    document info, file type), read in place as\n"
    "                    `tbt-attr import` reads it; nothing is written\n"
    "  -a NAME           a column for the attribute NAME; repeat for more, in\n"
    "                    the order wanted (default: every name found, in the\n"
    "                    order first found, as the window lists them)\n"
    "  --no-names        no file-name column\n"
    "  --full-paths      the file-name column holds each file's absolute path\n"
    "  --tsv             TAB-separated values, as the window writes (default)\n"
    "  --csv             comma-separated values (RFC 4180)\n"
    "  --html            the window's HTML table\n"
    "  --json            a JSON array with one object per file\n"
    "  --xlsx, --ods     a typed spreadsheet (Excel, OpenDocument); needs -o.\n"
    "                    Numbers, booleans, dates, date-times and lengths\n"
    "                    (M:SS, H:MM:SS) are typed cells; a date-time keeps\n"
    "                    the local time as written, its offset dropped\n"
    "  --bom             a UTF-8 byte-order mark first (--tsv, --csv)\n"
    "  --sep TEXT        the field separator of --tsv or --csv: not empty, no\n"
    "                    line break, and for --csv no double quote\n"
    "  --empty TEXT      the text for a missing value in --tsv or --csv\n"
    "  -o FILE           write to FILE (typed by its BEOS:TYPE attribute)\n"
    "                    instead of standard output (- or /dev/stdout: that)\n"
    "A path that is missing, a folder or file that cannot be read, a file whose\n"
    "contents cannot be read (with --contents) and a file that vanishes\n"
    "meanwhile each get a line on standard error; the rest of the table is\n"
    "written all the same.\n"
    "Exit status: 0 when the table was written whole, 1 when something was\n"
    "told on standard error (the table then lacks it) or the output could not\n"
    "be written, 2 for a usage error.\n";

namespace {

enum class Format { kTsv, kCsv, kHtml, kJson, kXlsx, kOds };

struct Options {
  bool recursive = false;
  bool contents = false;
  bool listNames = true;
  bool fullPaths = false;
  bool bom = false;
  std::optional<Format> format;
  std::optional<std::string> separator;
  std::optional<std::string> emptyText;
  std::optional<std::string> output;
  std::vector<std::string> names;
  std::vector<std::string> paths;
};

int UsageError(const std::string& problem) {
  return PrintUsageError("export", problem, kExportUsage);
}

// Why a separator would make a table no reader can split, if it would: a
// line break ends a row, and in CSV a double quote opens a quoted field.
std::optional<std::string> SeparatorProblem(const std::string& separator, Format format) {
  if (separator.empty()) return "--sep: the separator may not be empty";
  if (separator.find_first_of("\n\r") != std::string::npos) {
    return "--sep: the separator may not hold a line break";
  }
  if (format == Format::kCsv && separator.find('"') != std::string::npos) {
    return "--sep: the separator of --csv may not hold a double quote";
  }
  return std::nullopt;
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
    } else if (option == "--contents") {
      options->contents = true;
    } else if (option == "--no-names") {
      options->listNames = false;
    } else if (option == "--full-paths") {
      options->fullPaths = true;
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
  if (options->separator) {
    if (std::optional<std::string> problem = SeparatorProblem(*options->separator, format)) {
      return UsageError(*problem);
    }
  }
  if (options->bom && format != Format::kTsv && format != Format::kCsv) {
    return UsageError("--bom goes with --tsv or --csv only");
  }
  if ((format == Format::kXlsx || format == Format::kOds) &&
      (!options->output || *options->output == "-" || *options->output == "/dev/stdout")) {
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

// Whether the table goes to standard output: no -o, "-o -" or
// "-o /dev/stdout" (a file name for standard output that opening by name
// would refuse on a pipe or a terminal).
bool ToStandardOutput(const std::optional<std::string>& output) {
  return !output || *output == "-" || *output == "/dev/stdout";
}

// Leaves the output file, and the new file that is to replace it, out of
// the input when they lie in a folder being exported.
void SkipOutputFile(InputWalk& walk, const OutputFile* file) {
  if (file == nullptr) return;
  walk.SkipWhen([file](const BEntry& entry, const char* entryLeaf) {
    return file->Is(entry, entryLeaf);
  });
}

// The file given as a PATH that the output would replace, if any.
const std::string* InputAtOutput(const Options& options) {
  if (ToStandardOutput(options.output)) return nullptr;
  const OutputTarget target(options.output->c_str());
  if (!target.Exists()) return nullptr;
  for (const std::string& path : options.paths) {
    const BEntry entry(path.c_str(), true);
    char leaf[B_FILE_NAME_LENGTH];
    if (entry.GetName(leaf) == B_OK && target.Is(entry, leaf)) return &path;
  }
  return nullptr;
}

// The unfinished output file while there is one: an interrupted run
// removes it and leaves the previous file as it was. Read by the handler.
const char* volatile gUnfinishedOutput = nullptr;

void RemoveUnfinishedOutputAndStop(int signal) {
  if (const char* path = gUnfinishedOutput) unlink(path);
  // The handler was reset on entry: the signal now ends the run as usual.
  raise(signal);
}

// While it lives, SIGINT, SIGTERM and SIGHUP remove the unfinished file
// before they end the process.
class UnfinishedOutputGuard {
 public:
  explicit UnfinishedOutputGuard(const std::string& path) : fPath(path) {
    if (fPath.empty()) return;
    gUnfinishedOutput = fPath.c_str();
    struct sigaction action {};
    action.sa_handler = RemoveUnfinishedOutputAndStop;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; i++) sigaction(kSignals[i], &action, &fPrevious[i]);
  }
  ~UnfinishedOutputGuard() {
    if (fPath.empty()) return;
    for (int i = 0; i < kSignalCount; i++) sigaction(kSignals[i], &fPrevious[i], nullptr);
    gUnfinishedOutput = nullptr;
  }
  UnfinishedOutputGuard(const UnfinishedOutputGuard&) = delete;
  UnfinishedOutputGuard& operator=(const UnfinishedOutputGuard&) = delete;

 private:
  static constexpr int kSignalCount = 3;
  static constexpr int kSignals[kSignalCount] = {SIGINT, SIGTERM, SIGHUP};
  const std::string fPath;
  struct sigaction fPrevious[kSignalCount];
};

// While it lives, the calling thread holds SIGINT, SIGTERM and SIGHUP back
// (they stay pending and arrive when it ends): between the making of the new
// file and its guard, one of them would end the run and leave the file.
class InterruptionsHeld {
 public:
  InterruptionsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &fPrevious);
  }
  ~InterruptionsHeld() { pthread_sigmask(SIG_SETMASK, &fPrevious, nullptr); }
  InterruptionsHeld(const InterruptionsHeld&) = delete;
  InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

 private:
  sigset_t fPrevious;
};

class StandardOutput : public ByteSink {
 public:
  ssize_t Write(const void* bytes, size_t size) override {
    errno = 0;
    const size_t written = std::fwrite(bytes, 1, size, stdout);
    if (written == 0 && size > 0) return errno != 0 ? -errno : B_IO_ERROR;
    return static_cast<ssize_t>(written);
  }
};

// Whether standard error and standard output are the same terminal: then a
// progress line would run into the table and its clearing erase a line of it.
bool TableOnTheProgressTerminal() {
  struct stat out, err;
  if (isatty(STDOUT_FILENO) != 1 || fstat(STDOUT_FILENO, &out) != 0 ||
      fstat(STDERR_FILENO, &err) != 0) {
    return false;
  }
  return out.st_rdev == err.st_rdev;
}

// The export's progress line: on standard error when it is a terminal that
// the table does not go to.
bool ProgressOnStandardError(bool tableToStandardOutput) {
  return isatty(STDERR_FILENO) == 1 && !(tableToStandardOutput && TableOnTheProgressTerminal());
}

// Shows "tbt-attr export: WHAT N files" when the line is due.
void ShowExportProgress(ProgressLine& progress, const char* what, size_t files) {
  if (progress.Due()) {
    progress.Show(std::string("tbt-attr export: ") + what + CountText(files, "file", "files"));
  }
}

// Whether a path names something, and the system's reason when it does not.
std::optional<std::string> MissingReason(const std::string& path) {
  struct stat info;
  if (stat(HostPathFor(path.c_str()).c_str(), &info) == 0) return std::nullopt;
  return ReasonText(errno);
}

// Reads what the files of each batch hold, in walk order, for both passes
// of an export: the values a batch's first read found are kept for the
// second pass, so each file is read once and reported once.
class ContentsOfBatches {
 public:
  using Complaint = std::function<void(const std::string& subject, const std::string& reason)>;

  ContentsOfBatches(const ContentReader& reader, ProgressLine& progress, Complaint complain)
      : fReader(reader), fProgress(progress), fComplain(std::move(complain)) {}

  // Reads (or takes from the first pass) the extras of the batch whose
  // first file is file `first` of the walk.
  void Read(const EntryBatch& batch, size_t first, std::vector<FileExtras>* extras) {
    extras->assign(batch.Count(), FileExtras());
    std::vector<std::string> paths(batch.Count());
    for (size_t f = 0; f < batch.Count(); f++) {
      const size_t index = first + f;
      const std::string path = InPlacePathOf(batch.entries[f]);
      if (index < fPaths.size() && fPaths[index] == path) {
        (*extras)[f] = std::move(fKept[index]);
      } else {
        paths[f] = path;
      }
    }
    std::vector<InPlaceResult> results =
        ReadInPlace(paths, fReader, kThreads,
                    [&](size_t done, size_t) { ShowExportProgress(fProgress, "reading contents, ", first + done); });
    for (size_t f = 0; f < batch.Count(); f++) {
      if (paths[f].empty()) continue;
      if (!results[f].error.empty()) {
        fComplain(batch.entries[f].PathText(), results[f].error);
      }
      (*extras)[f] = std::move(results[f].extras);
    }
  }

  // Keeps a batch's extras for the second pass.
  void Keep(const EntryBatch& batch, std::vector<FileExtras>& extras) {
    for (size_t f = 0; f < batch.Count(); f++) {
      fPaths.push_back(InPlacePathOf(batch.entries[f]));
      fKept.push_back(std::move(extras[f]));
    }
  }

 private:
  // Files read at once, as the import reads them.
  static constexpr size_t kThreads = 4;
  const ContentReader& fReader;
  ProgressLine& fProgress;
  Complaint fComplain;
  std::vector<std::string> fPaths;
  std::vector<FileExtras> fKept;
};

}  // namespace

int RunExportCommand(int argc, char** argv) {
  Options options;
  if (std::optional<int> status = ParseOptions(argc, argv, &options)) return *status;

  ProgressLine progress(stderr, ProgressOnStandardError(ToStandardOutput(options.output)));
  bool problems = false;
  auto complain = [&](const std::string& subject, const std::string& reason) {
    progress.Clear();
    PrintProblem(subject, reason);
    problems = true;
  };

  // A path that is not there is told and left out; the others are written.
  std::vector<std::string> paths;
  for (const std::string& path : options.paths) {
    if (std::optional<std::string> reason = MissingReason(path)) {
      complain(path, *reason);
    } else {
      paths.push_back(path);
    }
  }
  if (paths.empty()) return kExitFailure;

  if (const std::string* input = InputAtOutput(options)) {
    complain(*options.output,
             "the output is one of the files to export (" + *input + "): nothing written");
    return kExitFailure;
  }

  // The libraries are set up, and their reader processes' spawner started,
  // while this process runs one thread.
  std::optional<LibraryReader> libraries;
  std::optional<ForkedReader> contentReader;
  std::optional<ContentsOfBatches> contents;
  if (options.contents) {
    libraries.emplace();
    if (!libraries->InitError().empty()) {
      complain("--contents", libraries->InitError());
      return kExitFailure;
    }
    contentReader.emplace(*libraries);
    contents.emplace(*contentReader, progress, complain);
  }

  // Declared first, so that it lets go only after the file is gone.
  std::optional<UnfinishedOutputGuard> guard;
  std::unique_ptr<OutputFile> file;
  StandardOutput standardOutput;
  ByteSink* sink = &standardOutput;
  const std::string outputName =
      ToStandardOutput(options.output) ? "standard output" : *options.output;
  if (!ToStandardOutput(options.output)) {
    const InterruptionsHeld held;
    file = std::make_unique<OutputFile>(options.output->c_str());
    if (!file->Created()) {
      complain(*options.output, "cannot be created: " + StatusReason(file->CreateStatus()));
      return kExitFailure;
    }
    sink = file.get();
    guard.emplace(file->UnfinishedPath());
  }

  // A file whose attributes cannot be read is told once, whichever pass
  // meets it first.
  std::unordered_set<std::string> unreadable;
  auto complainUnreadable = [&](const std::string& name, status_t status) {
    if (unreadable.insert(name).second) {
      complain(name, "attributes cannot be read: " + StatusReason(status));
    }
  };

  std::vector<std::string> names = options.names;
  if (names.empty()) {
    // The columns are every name found: one pass over the files for them.
    InputWalk walk(paths, options.recursive);
    SkipOutputFile(walk, file.get());
    AttributeCatalogue catalogue;
    EntryBatch batch;
    std::vector<FileExtras> extras;
    size_t listed = 0;
    while (walk.NextBatch(&batch, kStreamBatchFiles)) {
      if (contents) {
        contents->Read(batch, listed, &extras);
        catalogue.AddFilesOf(batch.files, &extras, [&](size_t index, status_t status) {
          complainUnreadable(batch.shownNames[index], status);
        });
        contents->Keep(batch, extras);
      } else {
        catalogue.AddFilesOf(batch.files, nullptr, [&](size_t index, status_t status) {
          complainUnreadable(batch.shownNames[index], status);
        });
      }
      listed += batch.Count();
      ShowExportProgress(progress, "listing names, ", listed);
    }
    names = catalogue.Names();
  }

  InputWalk walk(paths, options.recursive, [&](const std::string& path, status_t status) {
    complain(path, StatusReason(status));
  });
  SkipOutputFile(walk, file.get());
  if (options.fullPaths) walk.ShowFullPaths();
  for (const std::string& path : paths) {
    BEntry selected(path.c_str(), true);
    if (!selected.IsFile() && !selected.IsDirectory()) {
      complain(path, "not a file or folder: left out");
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
  stream.progress = [&](size_t done) { ShowExportProgress(progress, "", done); };
  stream.vanished = [&](const std::string& name) { complain(name, "vanished while read"); };
  stream.unreadable = complainUnreadable;
  size_t streamed = 0;
  if (contents) {
    stream.readExtras = [&](const EntryBatch& batch, std::vector<FileExtras>* extras) {
      contents->Read(batch, streamed, extras);
      streamed += batch.Count();
    };
  }
  StreamExport(walk, names, *format, out, stream);
  progress.Clear();

  status_t written = out.Status();
  if (sheet && written == B_OK) written = sheet->Finish(*sink);
  bool complete = written == B_OK;
  if (file) {
    complete = file->Finish(MimeTypeOf(options.format.value_or(Format::kTsv)), written);
  } else if (complete && !StandardOutputWritten()) {
    return kExitFailure;
  }
  if (!complete) {
    const std::string reason = out.Status() != B_OK
                                   ? StatusReason(out.Status())
                                   : "the file system did not take it whole";
    complain(outputName, "could not be written completely: " + reason);
    return kExitFailure;
  }
  return problems ? kExitFailure : 0;
}
