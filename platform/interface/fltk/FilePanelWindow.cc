/*
 * Lays out a file panel from the top down and keeps its field, list and status line on one folder.
 * A panel's parts must be added before Start, which ends the widget group, writes to the folder
 * field and asks for the first listing through Enter. Later moves to another folder go through
 * Enter too, and its answer updates the folder, field and list together. Close hides the panel and
 * tells the owner at most once.
 */
#include "platform/interface/fltk/FilePanelWindow.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/interface/fltk/EntryList.h"
#include "platform/interface/fltk/Look.h"
#include "platform/interface/fltk/WindowNames.h"

namespace fs = std::filesystem;

namespace {

// The panels up now, for the place of the next one.
int gOpenPanels = 0;

int Px(int units) { return look::Px(units); }

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? std::string(home) : std::string("/");
}

}  // namespace

FilePanelWindow::FilePanelWindow(const FilePanelState& state, FolderReader& reader,
                                 const char* dialog, std::function<void()> closed)
    : Fl_Double_Window(Px(kWidth), Px(kHeight)),
      fState(state),
      fReader(reader),
      fClosed(std::move(closed)) {
  // The label is copied because the title may be a temporary that ends with this statement.
  copy_label(fState.title.empty() ? window_names::DialogTitle(dialog).c_str()
                                  : fState.title.c_str());
  window_names::ApplyClass(this);
  color(look::ToFlColor(look::kPanel));
}

FilePanelWindow::~FilePanelWindow() {
  *fAlive = false;
  --gOpenPanels;
}

void FilePanelWindow::AddFolderAndEntries(int* y, int rowsBelow, bool several,
                                          Fl_Callback* picked) {
  fFolderField = new Fl_Input(Px(kMargin + kLabelWidth), Px(*y),
                              Px(kWidth - 2 * kMargin - kLabelWidth), Px(kRow), "Folder:");
  fFolderField->when(FL_WHEN_ENTER_KEY_ALWAYS);
  fFolderField->callback(&FilePanelWindow::FolderEntered, this);
  *y += kRow + kMargin;
  // Two rows and three margins are kept for the status line, the buttons and the gaps. With *y at
  // 44 and no rows below, the list gets 380 - 44 - 48 - 30 = 258 units, and *y moves on to 312.
  const int listHeight = kHeight - *y - (rowsBelow + 2) * kRow - (rowsBelow + 3) * kMargin;
  fEntries = new EntryList(Px(kMargin), Px(*y), Px(kWidth - 2 * kMargin), Px(listHeight), several);
  fEntries->color(look::ToFlColor(look::kDocument));
  fEntries->when(FL_WHEN_CHANGED | FL_WHEN_NOT_CHANGED);
  fEntries->callback(picked, this);
  *y += listHeight + kMargin;
}

void FilePanelWindow::AddStatusAndButtons(int y, const char* action, Fl_Callback* act,
                                          Fl_Callback* cancel) {
  fStatus = new Fl_Box(Px(kMargin), Px(y), Px(kWidth - 2 * kMargin), Px(kRow));
  fStatus->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  fStatus->labelcolor(fl_rgb_color(176, 0, 0));
  y += kRow + kMargin / 2;
  fCancel = new Fl_Button(Px(kWidth - 2 * kMargin - 160), Px(y), Px(75), Px(kRow), "Cancel");
  fCancel->callback(cancel, this);
  fDefault = new Fl_Return_Button(Px(kWidth - kMargin - 85), Px(y), Px(85), Px(kRow), action);
  fDefault->callback(act, this);
  callback(cancel, this);  // Escape and the close box cancel, as the button does
}

void FilePanelWindow::Start() {
  end();
  size_range(w(), h(), w(), h());
  // The destructor takes this count back. The first panel sits at 120,80, the third at 168,128,
  // and with eight already up the next starts again at 120,80.
  int shift = 24 * (gOpenPanels++ % 8);
  position(Px(120 + shift), Px(80 + shift));
  const std::string start = fState.startFolder.empty() ? HomeFolder() : fState.startFolder;
  // What is asked before the listing comes is done in the start folder.
  fFolder = fs::path(start).lexically_normal().string();
  fFolderField->value(fFolder.c_str());
  Enter(start, [this] { Enter(HomeFolder()); });
}

void FilePanelWindow::Enter(const std::string& folder, std::function<void()> missing) {
  const int asked = ++fListings;
  fListing = true;
  Say("Reading \"" + folder + "\" ...");
  std::shared_ptr<bool> alive = fAlive;
  fReader.List(folder, [this, alive, asked, folder, missing](const FolderListing& listing) {
    // The flag must be tested first: it is held by the callback itself, while fListings is gone
    // once the panel is deleted.
    if (!*alive || asked != fListings) return;
    fListing = false;
    if (!listing.isFolder) {
      Say("There is no folder \"" + folder + "\".");
      // missing may call Enter again, as Start's does for the home folder. That sets fListing
      // again, so Listed below waits for the second answer.
      if (missing) missing();
    } else {
      fFolder = listing.folder;
      fFolderField->value(fFolder.c_str());
      fEntries->ShowLines(fFolder != "/" ? kParentEntry : nullptr, listing.entries);
      Say("");
    }
    if (!fListing) Listed();
  });
}

void FilePanelWindow::Say(const std::string& message) {
  fStatusText = message;
  // label() keeps only the pointer, so the text has to live in fStatusText.
  fStatus->label(fStatusText.c_str());
  fStatus->redraw();
}

void FilePanelWindow::FolderEntered(Fl_Widget*, void* self) {
  auto* panel = static_cast<FilePanelWindow*>(self);
  panel->Enter(panel->fFolderField->value());
}

bool FilePanelWindow::IsFolderLine(const std::string& line) {
  return !line.empty() && line.back() == '/';
}

// Expects a line that IsFolderLine accepts, and cuts its final slash: in "/srv/data", "old/" gives
// "/srv/data/old" and "../" gives "/srv".
std::string FilePanelWindow::FolderOfLine(const std::string& line) const {
  const fs::path target = line == kParentEntry ? fs::path(fFolder).parent_path()
                                               : fs::path(fFolder) / line.substr(0, line.size() - 1);
  return target.string();
}

void FilePanelWindow::Close() {
  Hiding();
  hide();
  if (!fClosedOnce) {
    fClosedOnce = true;
    if (fClosed) fClosed();
  }
}

void FilePanelWindow::Withdraw() {
  // Setting the flag first keeps Close from calling fClosed, which would erase the panel from the
  // display's map while its teardown is still walking it.
  fClosedOnce = true;  // the owner asked: it knows
  Close();
}
