// File panels: a save sends the panel's message with "directory" and "name"
// to its target; several panels may be open, and the last save wins. An open
// sends it with the chosen entries as "refs".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/app/AppDefs.h"
#include "platform/app/BMessenger.h"
#include "platform/interface/BFilePanel.h"
#include "platform/interface/SaveFolder.h"
#include "platform/storage/HostPath.h"
#include "tests/interface/WindowFixture.h"
#include "tests/support/TempFolder.h"

namespace {

// Message code the save panels carry, so a received message can be matched to them.
constexpr uint32 kSaved = 'fpof';

// Adds to the base fixture's window a temporary folder with two subfolders, "first" and "second".
// Two destinations are needed because several tests must tell one save's folder from another's.
class FilePanelTest : public WindowFixture {
 protected:
  // An empty folder path fails here and gtest then skips the test body. Going on would make root
  // empty too, and "first" and "second" would be created in the working directory.
  void SetUp() override {
    WindowFixture::SetUp();
    ASSERT_NE(folder.Path(), "");
    root = folder.Path();
    std::filesystem::create_directory(root / "first");
    std::filesystem::create_directory(root / "second");
  }

  void TearDown() override {
    WindowFixture::TearDown();
  }

  // Builds a save panel with no start folder, which leaves the choice of folder to the panel; the
  // start folder tests depend on that. The final true makes it hide when done. The messenger is a
  // local that dies on return, so the panel must not need that pointer after its constructor.
  std::unique_ptr<BFilePanel> SavePanel() {
    BMessenger target(window);
    return std::make_unique<BFilePanel>(B_SAVE_PANEL, &target, nullptr, B_FILE_NODE, false,
                                        new BMessage(kSaved), nullptr, false, true);
  }

  TempFolder folder{"tbt-file-panel", "/tmp"};
  std::filesystem::path root;
};

TEST_F(FilePanelTest, TheLastSaveOfTwoPanelsWins) {
  std::unique_ptr<BFilePanel> one = SavePanel();
  std::unique_ptr<BFilePanel> two = SavePanel();
  one->Show();
  two->Show();
  const std::vector<FilePanelState> open = display().OpenFilePanels();
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[0].mode, B_SAVE_PANEL);
  EXPECT_EQ(open[0].nodeFlavors, uint32(B_FILE_NODE));
  // With HOME unset or empty there is no path to compare with, so the check is left out.
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    EXPECT_EQ(open[0].startFolder, home);
  }

  const std::string first = (root / "first").string();
  const std::string second = (root / "second").string();
  // The panel listed last saves first. The expected result, "first" and "table", can then come
  // only from the order of the saves; going by the order of the panels would give "second" and
  // "later".
  ASSERT_EQ(display().SaveInFilePanel(open[1].id, second.c_str(), "later"), B_OK);
  ASSERT_EQ(display().SaveInFilePanel(open[0].id, first.c_str(), "table"), B_OK);
  Sync();

  // Both saves arrive, each as its own message. The later one wins only in that a receiver acting
  // on each in turn ends with the last.
  const std::vector<BMessage> received = window->Received();
  ASSERT_EQ(received.size(), 2u);
  const BMessage& last = received.back();
  EXPECT_EQ(last.what, kSaved);
  entry_ref directory;
  const char* name = nullptr;
  ASSERT_EQ(last.FindRef("directory", &directory), B_OK);
  ASSERT_EQ(last.FindString("name", &name), B_OK);
  EXPECT_STREQ(directory.Path(), first.c_str());
  EXPECT_STREQ(name, "table");
  EXPECT_FALSE(one->IsShowing()) << "hides when done";
  EXPECT_FALSE(two->IsShowing());
  EXPECT_TRUE(display().OpenFilePanels().empty());
}

// A refused save leaves the panel open under the same id, while a cancel closes it. Neither sends
// the target of a save panel a message.
TEST_F(FilePanelTest, CancelAndRefusedSavesSendNothing) {
  std::unique_ptr<BFilePanel> panel = SavePanel();
  panel->Show();
  FilePanelState state;
  ASSERT_TRUE(display().WaitForFilePanel(&state));
  const std::string missing = (root / "missing").string();
  // Each call has one fault: a folder that does not exist, then an empty name in a folder that
  // does. Either status can thus be put down to a single cause.
  EXPECT_EQ(display().SaveInFilePanel(state.id, missing.c_str(), "x"), B_BAD_VALUE);
  EXPECT_EQ(display().SaveInFilePanel(state.id, root.c_str(), ""), B_BAD_VALUE);
  EXPECT_TRUE(panel->IsShowing());
  ASSERT_EQ(display().CancelFilePanel(state.id), B_OK);
  EXPECT_FALSE(panel->IsShowing());
  Sync();
  EXPECT_TRUE(window->Received().empty());

  // Shown again after the cancel, it saves as before.
  panel->Show();
  ASSERT_TRUE(display().WaitForFilePanel(&state));
  ASSERT_EQ(display().SaveInFilePanel(state.id, root.c_str(), "again"), B_OK);
  Sync();
  // Exactly one message also shows that the two refused saves were not kept and sent later.
  EXPECT_EQ(window->Received().size(), 1u);
}

// As Browse does: a new panel for each press, given no folder.
TEST_F(FilePanelTest, APanelOpensInTheFolderOfTheLastSave) {
  const std::string home = HostPathFor("/boot/home");
  const std::string first = (root / "first").string();
  const std::string second = (root / "second").string();
  // Shows a panel, fills the state and hands the panel back. In an assignment such as panel =
  // showNew(...), the old panel is destroyed only after the new one is showing. EXPECT is used
  // because ASSERT returns no value and would not compile in a lambda that returns one.
  auto showNew = [this](std::unique_ptr<BFilePanel> panel, FilePanelState* state) {
    panel->Show();
    EXPECT_TRUE(display().WaitForFilePanel(state));
    return panel;
  };
  FilePanelState state;
  auto panel = showNew(SavePanel(), &state);
  EXPECT_EQ(state.startFolder, home) << "before the first save";
  ASSERT_EQ(display().SaveInFilePanel(state.id, first.c_str(), "one"), B_OK);

  panel = showNew(SavePanel(), &state);
  EXPECT_EQ(state.startFolder, first);
  EXPECT_EQ(SavePanelStartFolder(), first);
  // This panel is cancelled in the folder it opened in, so the next one must still report "first".
  ASSERT_EQ(display().CancelFilePanel(state.id), B_OK);
  panel = showNew(SavePanel(), &state);
  EXPECT_EQ(state.startFolder, first) << "a cancel changes nothing";
  ASSERT_EQ(display().SaveInFilePanel(state.id, second.c_str(), "two"), B_OK);

  // The same panel shown again opens where the save was made, as does a
  // new one; a panel given its own folder keeps it.
  panel->Show();
  ASSERT_TRUE(display().WaitForFilePanel(&state));
  EXPECT_EQ(state.startFolder, second);
  panel->Hide();
  // root is neither home nor the folder of the last save, so a match below can only come from this
  // argument.
  const entry_ref own(root.c_str());
  BMessenger target(window);
  auto given = showNew(std::make_unique<BFilePanel>(B_SAVE_PANEL, &target, &own, B_FILE_NODE,
                                                    false, new BMessage(kSaved), nullptr, false,
                                                    true),
                       &state);
  EXPECT_EQ(state.startFolder, root.string());
  // Hidden without a save, so "second" is still the last save's folder when it is removed below.
  given->Hide();

  // A folder that has gone since sends the next panel home.
  std::filesystem::remove_all(second);
  panel = showNew(SavePanel(), &state);
  EXPECT_EQ(state.startFolder, home);
}

// An open panel sends the chosen entries as a selection, with what its
// message held; its cancel tells the target so.
TEST_F(FilePanelTest, AnOpenPanelSendsTheChosenEntriesAndTellsACancel) {
  constexpr uint32 kOpened = 'open';
  auto* message = new BMessage(kOpened);
  // An extra field, to show that the message sent carries the fields of the panel's own message
  // beside the refs.
  message->AddBool("contents", true);
  BMessenger target(window);
  BFilePanel panel(B_OPEN_PANEL, &target, nullptr, B_FILE_NODE | B_DIRECTORY_NODE, true, message);
  panel.SetTitle("Probe: Choose files");
  panel.Show();
  FilePanelState state;
  ASSERT_TRUE(display().WaitForFilePanel(&state));
  EXPECT_EQ(state.mode, B_OPEN_PANEL);
  EXPECT_TRUE(state.allowMultipleSelection);
  EXPECT_EQ(state.nodeFlavors, uint32(B_FILE_NODE | B_DIRECTORY_NODE));
  EXPECT_EQ(state.title, "Probe: Choose files");
  // The file has to exist before it is chosen: an entry that is missing is refused, as the first
  // OpenInFilePanel call below shows.
  const std::string file = (root / "first").string() + "/a.txt";
  std::FILE* made = std::fopen(file.c_str(), "w");
  ASSERT_NE(made, nullptr);
  std::fclose(made);
  const std::string folderChosen = (root / "second").string();
  EXPECT_EQ(display().OpenInFilePanel(state.id, {(root / "missing").string()}), B_BAD_VALUE);
  ASSERT_EQ(display().OpenInFilePanel(state.id, {file, folderChosen}), B_OK);
  EXPECT_FALSE(panel.IsShowing());

  panel.Show();
  ASSERT_TRUE(display().WaitForFilePanel(&state));
  ASSERT_EQ(display().CancelFilePanel(state.id), B_OK);
  EXPECT_FALSE(panel.IsShowing());
  Sync();

  const std::vector<BMessage> received = window->Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].what, kOpened);
  entry_ref ref;
  ASSERT_EQ(received[0].FindRef("refs", 0, &ref), B_OK);
  EXPECT_STREQ(ref.Path(), file.c_str());
  ASSERT_EQ(received[0].FindRef("refs", 1, &ref), B_OK);
  EXPECT_STREQ(ref.Path(), folderChosen.c_str());
  // The refs keep the order in which they were chosen. No third one is found, so the refused
  // choice left nothing behind.
  EXPECT_NE(received[0].FindRef("refs", 2, &ref), B_OK);
  bool contents = false;
  EXPECT_EQ(received[0].FindBool("contents", &contents), B_OK);
  EXPECT_TRUE(contents);
  EXPECT_EQ(received[1].what, uint32(B_CANCEL));
  // The cancel arrives under B_CANCEL, so the panel's own code travels in "old_what". It is stored
  // as an int32 and cast back to uint32 for the comparison.
  int32 cancelled = 0;
  ASSERT_EQ(received[1].FindInt32("old_what", &cancelled), B_OK);
  EXPECT_EQ(static_cast<uint32>(cancelled), kOpened);
}

TEST_F(FilePanelTest, ASaveAfterTheTargetIsGoneIsDroppedSafely) {
  std::unique_ptr<BFilePanel> panel = SavePanel();
  panel->Show();
  FilePanelState state;
  ASSERT_TRUE(display().WaitForFilePanel(&state));
  ASSERT_EQ(display().CloseWindow(id), B_OK);
  // The wait matters: CloseWindow only asks, and a save made before the window is destroyed would
  // still have a target.
  ASSERT_TRUE(WaitDestroyed());
  // B_OK says that the panel took the save, not that anybody received the message.
  EXPECT_EQ(display().SaveInFilePanel(state.id, root.c_str(), "late"), B_OK);
}

}  // namespace
