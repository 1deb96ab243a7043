// The application object: the input files, the attribute table and the
// export settings of one run, and the operations that collect, build and
// write them.
//
// Threads: RefsReceived and the input collection run on the application's
// thread; the window's commands call the export operations and write the
// settings on the window's thread. sharedStateLock guards what both threads
// reach (the file list and the catalogue); see collection and export code.
// Once the run ends (runEnding), no window's command touches any of it, and
// a selection that still arrives opens no window.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ReadingWindow.h"
#include "export/FileExtras.h"
#include "export/KeptValues.h"
#include "import/ContentReader.h"

#include "platform/app/BApplication.h"
#include "platform/interface/BWindow.h"
#include "platform/storage/BEntry.h"
#include "platform/storage/BPath.h"
#include "platform/support/BList.h"
#include "platform/support/BLocker.h"
#include "platform/support/BString.h"

class BFilePanel;

// The launch option that, given no files, asks for them (the desktop
// entry's), and the title of what asks.
inline constexpr const char* kChooseFilesFlag = "choose-files";
inline constexpr const char* kChooseFilesTitle = "Tabulant: Choose files";

class mytbtApp : public BApplication {
 public:
  mytbtApp();
  ~mytbtApp() override;

  bool QuitRequested() override;
  void RefsReceived(BMessage* msg) override;
  void AboutRequested() override;
  void MessageReceived(BMessage* msg) override;

  void BuildGUI();
  void Help();
  void NoRefsAlert();
  // Asked for the files with none given (kChooseFilesFlag) where the
  // desktop's chooser could not ask: our own open panel, whose chosen files
  // and folders come as a selection with the launch's options; its Cancel
  // ends the run.
  void ChooseFilesInPanel(const BMessage& launch);
  // The output formats SetFormat takes; any other code changes nothing.
  static constexpr int kSeparatedValues = 1;
  static constexpr int kHtmlTable = 2;
  void SetFormat(int format);

  // Input collection. A refs message with "recursive" set takes every
  // regular file below each selected folder, each shown by its path below
  // that folder; "full-paths" shows every file by its absolute path
  // instead (with or without "recursive"); with "contents" set, ReadSelectionContents reads what each
  // file holds for the catalogue and the table, in a helper process started
  // from the image (InPlaceHelper.h), or through contentReader when set.
  // With a progress (may be null), each of the three tells it after every
  // batch of files how far the reading is, and ends early, leaving what it
  // has, once the progress is cancelled. RefsReceived runs them under a
  // progress that shows its window after readingWindowDelay.
  int32 CreateFileList(entry_ref dir_ref, BMessage* msg, ReadingProgress* progress = nullptr);
  void ReadSelectionContents(ReadingProgress* progress = nullptr);
  void CreateAllTypesList(ReadingProgress* progress = nullptr);
  std::chrono::milliseconds readingWindowDelay{1000};
  // The alert that lists the files whose contents could not be read, on the
  // window that shows the selection; nothing when every file was read.
  void ReportUnreadFiles(BWindow* window);
  bool IsTypeInList(char* name, BList* list);

  // The attribute table and the writer.
  void CopyFilenamesToVector();
  void CopyAttributesToVector();
  void CopyVectorToOutfile();
  // The three above in one pass, as "Go!" runs them: the table is written
  // block by block as its rows are read, so it is never whole in memory.
  // The output file, the lines printed and the alerts are those of the three
  // calls in turn; attrVector stays as it is. progress (may be empty) is
  // told the files done and the files in all after each batch of rows (and
  // once before the first when there are several), on the calling thread.
  void StreamTableToOutfile(const std::function<void(size_t done, size_t all)>& progress);
  // Whether outfilePath leads to one of the files of fileList, which the
  // writers refuse to replace.
  bool OutfileIsAnInput();

  BList* fileList = nullptr;                       // of BEntry*
  // Beside fileList, replaced with it, one per file or empty: the name each
  // row shows (else the entry's leaf name), and what a read of each file's
  // contents adds. unreadFiles: "path: reason" for each file whose contents
  // could not be read.
  std::vector<std::string> shownNames;
  std::vector<FileExtras> fileExtras;
  std::vector<std::string> unreadFiles;
  bool readContents = false;  // the newest selection asked for its contents
  // The stored values the catalogue read, kept for "Go!" (KeptValues.h):
  // made by CreateAllTypesList for keptValuesOf, the fileList of then; null
  // until then and once the list is replaced.
  std::unique_ptr<const KeptValues> keptValues;
  const BList* keptValuesOf = nullptr;
  // Reads what files hold in this process instead of the helper (a test's
  // application sets it); must be thread-safe. Null by default.
  const ContentReader* contentReader = nullptr;
  std::vector<std::vector<BString*>> attrVector;   // columns of cells
  BPath outfilePath;
  BString outfileString;
  BString outfileType;
  BString headerString;
  BString footerString;
  BString emptyChars;
  BString rowSepChars;
  BString sepChars;
  bool listFilenames = false;

  // Held while fileList is replaced or read across threads.
  BLocker sharedStateLock;
  // Set under sharedStateLock, and never cleared, when the first "Go!" of
  // any window begins or when the application accepts to quit. From then on
  // every window ignores its commands. Accepting the quit waits for a "Go!"
  // that is under way, so a command never runs after the quit began.
  bool runEnding = false;
  // runEnding, read under sharedStateLock.
  bool RunIsEnding();

 private:
  std::unique_ptr<BFilePanel> chooserPanel;  // application thread only
};

// To a window: show the alert whose "text" lists the files whose contents
// could not be read.
inline constexpr uint32 kUnreadFilesMessage = 'unrd';

extern mytbtApp* tbtApp;
extern BList* allTypesList;     // of BString*: every attribute name found, in order found
extern BList* activeTypesList;  // of BString*: the names chosen for export

// The file manager's add-on entry.
extern "C" void process_refs(entry_ref dir_ref, BMessage* msg, void*);
