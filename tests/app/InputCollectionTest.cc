// The file list and the catalogue of attribute names built from a selection.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <algorithm>

#include "tests/app/AppFixture.h"

namespace {

using Names = std::vector<std::string>;

// Calls the application directly on the test's thread. No loop is started, so the lists can be
// read without the lock.
class InputCollectionTest : public AppTest {
 protected:
  // The file list must come first, since the catalogue is built from it. The result counts the
  // refs selected, not the files listed: one folder of 700 files gives 1.
  int32 Collect(const std::vector<std::string>& paths) {
    BMessage message = RefsMessage(paths);
    int32 count = app->CreateFileList(entry_ref(), &message);
    app->CreateAllTypesList();
    return count;
  }
};

TEST_F(InputCollectionTest, FilesAreListedAndTheirNamesCatalogued) {
  std::string a = folder.File("a", {{"Title", "x"}, {"Year", "1"}});
  std::string b = folder.File("b", {{"Year", "2"}, {"Artist", "y"}});
  EXPECT_EQ(2, Collect({a, b}));
  EXPECT_EQ((Names{"a", "b"}), LeafNames(app->fileList));
  // Each name once, in the order first found: a's two names (in the file
  // system's order), then the one b adds.
  Names catalogue = Texts(allTypesList);
  // Stops the test if the size is wrong, because the iterator range and the index below need three
  // names.
  ASSERT_EQ(3u, catalogue.size());
  Names firstTwo(catalogue.begin(), catalogue.begin() + 2);
  std::sort(firstTwo.begin(), firstTwo.end());
  EXPECT_EQ((Names{"Title", "Year"}), firstTwo);
  EXPECT_EQ("Artist", catalogue[2]);
}

TEST_F(InputCollectionTest, MessageWithoutRefsGivesZeroAndAnEmptyList) {
  BMessage message(B_REFS_RECEIVED);
  // Kept to show that the call installs a new list object even for an empty selection. A pointer
  // fetched before the call is therefore not the current list.
  BList* before = app->fileList;
  EXPECT_EQ(0, app->CreateFileList(entry_ref(), &message));
  ASSERT_NE(nullptr, app->fileList);
  EXPECT_NE(before, app->fileList);
  EXPECT_EQ(0, app->fileList->CountItems());
}

TEST_F(InputCollectionTest, EmptyFolderCountsButAddsNothing) {
  std::string empty = folder.MakeFolder("empty");
  EXPECT_EQ(1, Collect({empty}));
  EXPECT_EQ(0, app->fileList->CountItems());
  EXPECT_EQ(0, allTypesList->CountItems());
}

TEST_F(InputCollectionTest, FolderExpandsOneLevelSortedWithSubfoldersAndLinks) {
  std::string music = folder.MakeFolder("music");
  folder.File("music/b-song", {{"Title", "b"}});
  folder.File("music/a-song", {{"Title", "a"}});
  // Its attribute "Deep" must stay out of the catalogue, which shows that the subfolder is listed
  // but not entered.
  folder.File("music/sub/deep", {{"Deep", "hidden"}});
  folder.MakeLink("music/c-link", "a-song");
  EXPECT_EQ(1, Collect({music}));
  // Subfolders and links are entries in their own right; the subfolder's
  // contents are not read.
  EXPECT_EQ((Names{"a-song", "b-song", "c-link", "sub"}), LeafNames(app->fileList));
  EXPECT_EQ((Names{"Title"}), Texts(allTypesList));
}

// Unlike a link found inside a selected folder, which is listed, a link that is itself selected
// adds no entry. It still counts as one ref.
TEST_F(InputCollectionTest, LinkSelectedDirectlyIsSkippedButCounted) {
  std::string target = folder.File("target", {{"Title", "t"}});
  std::string link = folder.MakeLink("link", target);
  EXPECT_EQ(1, Collect({link}));
  EXPECT_EQ(0, app->fileList->CountItems());
}

// A path that does not exist leaves no gap in the list, and the files after it are still read.
TEST_F(InputCollectionTest, MissingEntryIsSkippedButCounted) {
  std::string file = folder.File("file");
  EXPECT_EQ(2, Collect({folder / "gone", file}));
  EXPECT_EQ((Names{"file"}), LeafNames(app->fileList));
}

TEST_F(InputCollectionTest, FileSelectedTwiceOrWithItsFolderStandsTwice) {
  std::string songs = folder.MakeFolder("songs");
  std::string song = folder.File("songs/song", {{"Title", "s"}});
  // Three refs give three entries: the file twice by itself and once from its folder. Duplicates
  // are dropped from the catalogue only, never from the files.
  EXPECT_EQ(3, Collect({song, song, songs}));
  EXPECT_EQ((Names{"song", "song", "song"}), LeafNames(app->fileList));
  EXPECT_EQ((Names{"Title"}), Texts(allTypesList));
}

TEST_F(InputCollectionTest, NamesDifferingOnlyInCaseAreTwoEntries) {
  std::string file = folder.File("f", {{"title", "1"}, {"Title", "2"}});
  Collect({file});
  Names catalogue = Texts(allTypesList);
  std::sort(catalogue.begin(), catalogue.end());
  EXPECT_EQ((Names{"Title", "title"}), catalogue);
}

// The two lists live differently: the file list is rebuilt by each selection, while the catalogue
// keeps its names and order and appends new ones. "Year" occurs in both files and is not added
// again.
TEST_F(InputCollectionTest, SecondSelectionExtendsTheCatalogueAndReplacesTheFiles) {
  std::string first = folder.File("first", {{"Title", "1"}, {"Year", "1"}});
  std::string second = folder.File("second", {{"Year", "2"}, {"Genre", "g"}});
  Collect({first});
  Names before = Texts(allTypesList);
  Collect({second});
  EXPECT_EQ((Names{"second"}), LeafNames(app->fileList));
  Names expected = before;
  expected.push_back("Genre");
  EXPECT_EQ(expected, Texts(allTypesList));
}

// "full-paths" shows each file by its absolute path, one level deep or
// with "recursive"; without it the rows keep their short names.
TEST_F(InputCollectionTest, FullPathsShowEachFileByItsAbsolutePath) {
  std::string music = folder.MakeFolder("music");
  std::string song = folder.File("music/song", {{"Title", "s"}});
  std::string deep = folder.File("music/sub/deep", {{"Title", "d"}});
  std::string single = folder.File("single", {{"Title", "1"}});
  struct Case {
    std::vector<const char*> flags;
    Names shown;
  };
  // With no flag the shown names stay empty. "recursive" replaces the entry for the folder sub by
  // the file in it, named relative to the selected folder, as "sub/deep"; "full-paths" alone still
  // lists sub itself.
  const std::vector<Case> cases = {
      {{}, {}},
      {{"recursive"}, {"song", "sub/deep", "single"}},
      {{"full-paths"}, {song, music + "/sub", single}},
      {{"full-paths", "recursive"}, {song, deep, single}},
  };
  for (const Case& c : cases) {
    BMessage message = RefsMessage({music, single});
    for (const char* flag : c.flags) message.AddBool(flag, true);
    EXPECT_EQ(2, app->CreateFileList(entry_ref(), &message));
    EXPECT_EQ(c.shown, app->shownNames) << (c.flags.empty() ? "none" : c.flags[0]);
  }
}

TEST_F(InputCollectionTest, PlainXattrsAreCataloguedUnderTheirFullNames) {
  std::string file = folder.File("f");
  // Written directly rather than through the folder's helper, so the attribute has neither the
  // typed layout nor the helper's name mapping.
  ASSERT_EQ(0, setxattr(file.c_str(), "user.xdg.comment", "hi", 2, 0));
  Collect({file});
  EXPECT_EQ((Names{"user.xdg.comment"}), Texts(allTypesList));
}

// A name for file k: new names keep appearing all through the folder, in an
// order unlike their sorted one, and every tenth file repeats the name of a
// file 200 places before it.
std::string NameOfFile(int k) {
  // The step back repeats until k is below 200: file 410 goes to 210 and then to 10, and so has
  // the name of file 10.
  if (k >= 200 && k % 10 == 0) return NameOfFile(k - 200);
  // Three neighbouring files share a name, and the modulus breaks the rising order: files 36 to 38
  // get N95028, files 39 to 41 get N2944.
  return "N" + std::to_string((k / 3) * 7919 % 100003);
}

TEST_F(InputCollectionTest, LargeFolderKeepsTheOrderOfFirstDiscovery) {
  // Enough files to be listed in several blocks.
  std::string big = folder.MakeFolder("big");
  Names expected;
  for (int k = 0; k < 700; k++) {
    char leaf[16];
    // Zero padding makes the sorted order of the leaves equal to the order of k, on which the
    // expected list relies. Three digits suffice for 700 files.
    snprintf(leaf, sizeof leaf, "f%03d", k);
    std::string name = NameOfFile(k);
    folder.File("big/" + std::string(leaf), {{name, "v"}});
    // Only the first occurrence is kept, which mirrors the order of first discovery that the
    // catalogue must have.
    if (std::find(expected.begin(), expected.end(), name) == expected.end())
      expected.push_back(name);
  }
  EXPECT_EQ(1, Collect({big}));
  EXPECT_EQ(700, app->fileList->CountItems());
  EXPECT_EQ(expected, Texts(allTypesList));
}

TEST_F(InputCollectionTest, MembershipIsExactAndSkipsNullItems) {
  BList list;
  BString title("Title");
  // The null item stands before the match, so the search has to step over it to find "Title".
  list.AddItem(nullptr);
  list.AddItem(&title);
  char exact[] = "Title";
  char otherCase[] = "title";
  char prefix[] = "Titl";
  EXPECT_TRUE(app->IsTypeInList(exact, &list));
  EXPECT_FALSE(app->IsTypeInList(otherCase, &list));
  EXPECT_FALSE(app->IsTypeInList(prefix, &list));
  BList empty;
  EXPECT_FALSE(app->IsTypeInList(exact, &empty));
}

}  // namespace
