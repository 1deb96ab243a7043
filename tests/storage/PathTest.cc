/*
 * Checks path handling in three layers. BPath works on the text alone: it joins, normalizes and
 * splits without needing the path to exist. HostPathFor turns "/boot/home", "~", the desktop
 * folder and the program's documentation folder into real folders, taken from the environment,
 * user-dirs.dirs and the program identity. BEntry and BNode reach the disk through that mapping
 * but still report the text they were given. Environment, identity and working directory belong to
 * the whole process, so the tests that change them put them back.
 */
#include "platform/storage/BPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/storage/BEntry.h"
#include "platform/storage/BNode.h"
#include "platform/storage/HostPath.h"
#include "platform/support/ProgramIdentity.h"
#include "tests/support/TempFolder.h"

namespace {

struct PathCase {
  const char* path;
  const char* leaf;
  bool normalize;
  const char* expected;  // null when SetTo must fail
};

TEST(PathTest, SetToKeepsOrNormalizesTheText) {
  // Without normalizing, the text stays as it is, down to double and trailing slashes, and a leaf
  // is joined with exactly one slash. Normalizing is done on the text: "/a" with "../b" gives
  // "/b", ".." at the root stays at the root, and a leading ".." in a relative path is kept
  // because nothing precedes it. An empty leaf counts as none, while an absolute leaf is refused.
  const PathCase cases[] = {
      {"/boot/home/Desktop/Tbt Outfile", nullptr, false, "/boot/home/Desktop/Tbt Outfile"},
      {"/a//b/./c/../d/", nullptr, false, "/a//b/./c/../d/"},
      {"/a//b/./c/../d/", nullptr, true, "/a/b/d"},
      {"/a", "b", false, "/a/b"},
      {"/a/", "b", false, "/a/b"},
      {"/a", "../b", true, "/b"},
      {"/..", nullptr, true, "/"},
      {"//", nullptr, true, "/"},
      {"relative/x", nullptr, false, "relative/x"},
      {"../x/./y/..", nullptr, true, "../x"},
      {"a/..", nullptr, true, "."},
      {"/a", "", false, "/a"},
      {"", nullptr, false, nullptr},
      {nullptr, nullptr, false, nullptr},
      {"/a", "/b", false, nullptr},
  };
  for (const PathCase& c : cases) {
    BPath path;
    status_t status = path.SetTo(c.path, c.leaf, c.normalize);
    // Some rows hold null, and building a std::string from null is undefined, so the label puts a
    // word in its place.
    const std::string label = std::string(c.path ? c.path : "(null)") + " + " +
                              (c.leaf ? c.leaf : "(null)");
    if (c.expected == nullptr) {
      EXPECT_EQ(status, B_BAD_VALUE) << label;
      // A failed SetTo leaves no path at all, so Path() tells failure apart without the status.
      EXPECT_EQ(path.Path(), nullptr) << label;
    } else {
      EXPECT_EQ(status, B_OK) << label;
      ASSERT_NE(path.Path(), nullptr) << label;
      EXPECT_STREQ(path.Path(), c.expected) << label;
    }
  }
}

TEST(PathTest, LeafParentAndAppend) {
  BPath path("/boot/home", "Desktop");
  EXPECT_STREQ(path.Leaf(), "Desktop");
  BPath parent;
  ASSERT_EQ(path.GetParent(&parent), B_OK);
  EXPECT_STREQ(parent.Path(), "/boot/home");
  // GetParent filled another object and left this one alone, so the append continues from the
  // Desktop folder.
  ASSERT_EQ(path.Append("Tbt Outfile"), B_OK);
  EXPECT_STREQ(path.Path(), "/boot/home/Desktop/Tbt Outfile");

  BPath root("/");
  // The root is its own top: it has no parent, and asking for one is an error, not the root again.
  EXPECT_EQ(root.GetParent(&parent), B_ENTRY_NOT_FOUND);
  BPath none;
  EXPECT_EQ(none.Path(), nullptr);
  EXPECT_EQ(none.Leaf(), nullptr);
  // A path that was never set reports B_NO_INIT, which differs from the B_BAD_VALUE of a refused
  // one.
  EXPECT_EQ(none.InitCheck(), B_NO_INIT);
}

// Restores an environment variable when the test ends.
class ScopedEnv {
 public:
  // Sets the variable for the object's lifetime; a null value removes it. Objects for the same
  // name may be nested, since they are destroyed in reverse order and each puts back what it
  // found.
  ScopedEnv(const char* name, const char* value) : fName(name) {
    const char* old = std::getenv(name);
    fHadValue = old != nullptr;
    // The old text is copied before setenv runs, because the pointer from getenv may not outlast a
    // change to the variable.
    if (fHadValue) fOld = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // A variable that was unset is removed again, not set to an empty string, which programs can
  // tell apart.
  ~ScopedEnv() {
    if (fHadValue) {
      setenv(fName.c_str(), fOld.c_str(), 1);
    } else {
      unsetenv(fName.c_str());
    }
  }

 private:
  std::string fName;
  std::string fOld;
  bool fHadValue = false;
};

struct HostCase {
  const char* path;
  const char* expected;
};

TEST(HostPathTest, BootHomeMapsToHome) {
  ScopedEnv home("HOME", "/home/someone");
  // Cleared so that a user-dirs.dirs of the person running the test cannot redirect the Desktop
  // row.
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  // The prefix must match whole path components at the very start: "/boot/home/" maps, while
  // "/boot/homework" and "/x/boot/home" stay as they are. What follows the prefix, even a lone
  // trailing slash, is carried over unchanged.
  const HostCase cases[] = {
      {"/boot/home", "/home/someone"},
      {"/boot/home/", "/home/someone/"},
      {"/boot/home/Desktop/Tbt Outfile", "/home/someone/Desktop/Tbt Outfile"},
      {"/boot/homework", "/boot/homework"},
      {"/boot/hom", "/boot/hom"},
      {"/boot", "/boot"},
      {"boot/home/x", "boot/home/x"},
      {"/x/boot/home", "/x/boot/home"},
      {"relative", "relative"},
      {"", ""},
  };
  for (const HostCase& c : cases) EXPECT_EQ(HostPathFor(c.path), c.expected) << c.path;
  EXPECT_EQ(HostPathFor(nullptr), "");

  // Covers the first HOME until the end of the test. The slash at its end must not be doubled when
  // the rest of the path is added.
  ScopedEnv trailing("HOME", "/home/someone/");
  EXPECT_EQ(HostPathFor("/boot/home/x"), "/home/someone/x");
}

// "~" as people type it in a shell or a file chooser is the home folder.
TEST(HostPathTest, TypedTildeMapsToHome) {
  ScopedEnv home("HOME", "/home/someone");
  // A tilde counts only as the whole first component. "~someone" is not looked up as another
  // user's home, and a tilde further inside is an ordinary name.
  const HostCase cases[] = {
      {"~", "/home/someone"},
      {"~/", "/home/someone/"},
      {"~/out.tsv", "/home/someone/out.tsv"},
      {"~/Desktop/a b", "/home/someone/Desktop/a b"},
      {"~someone/x", "~someone/x"},
      {"~x", "~x"},
      {"a/~/b", "a/~/b"},
      {"/~/b", "/~/b"},
  };
  for (const HostCase& c : cases) EXPECT_EQ(HostPathFor(c.path), c.expected) << c.path;
  // With the root as home, plain joining would give "//x"; the result must have one slash.
  ScopedEnv root("HOME", "/");
  EXPECT_EQ(HostPathFor("~/x"), "/x");
}

// The original desktop folder is the folder the desktop names in
// user-dirs.dirs, read from a private home.
TEST(HostPathTest, DesktopIsTheFolderUserDirsNames) {
  TempFolder home{"tbt-storage", "/tmp"};
  ScopedEnv env("HOME", home.Path().c_str());
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  ASSERT_EQ(mkdir(home.PathOf(".config").c_str(), 0755), 0);
  const std::string h = home.Path();
  struct DirsCase {
    const char* lines;  // user-dirs.dirs, or null for no file
    std::string desktop;
  };
  // A usable line is quoted and names an absolute path or one under $HOME; the last such line
  // wins, escaped quotes are decoded and a trailing slash is dropped. Comments, unquoted, relative
  // or unclosed values fall back to "Desktop" in the home folder. "$HOMEWORK" also falls back,
  // since the variable name must end after HOME.
  const DirsCase cases[] = {
      {nullptr, h + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", h + "/Schreibtisch"},
      {"# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
       "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n",
       h + "/Bureau"},
      {"XDG_DESKTOP_DIR=\"/srv/desk/\"\n", "/srv/desk"},
      {"XDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\"\"\n", h + "/My \"Desk\""},
      {"XDG_DESKTOP_DIR=\"$HOME/\"\n", h},
      {"XDG_DESKTOP_DIR=\"$HOME/a\"\nXDG_DESKTOP_DIR=\"$HOME/b\"\n", h + "/b"},
      {"#XDG_DESKTOP_DIR=\"$HOME/commented\"\n", h + "/Desktop"},
      {"XDG_DESKTOP_DIR=$HOME/unquoted\n", h + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"relative\"\n", h + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOMEWORK\"\n", h + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/unclosed\n", h + "/Desktop"},
  };
  const std::string dirs = home.PathOf(".config/user-dirs.dirs");
  for (const DirsCase& c : cases) {
    // Removes the file of the previous row, so that a row with null really runs without one.
    std::remove(dirs.c_str());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // mapping reads it. As the rows change the file within one process, an earlier answer must not
    // be kept past such a change.
    if (c.lines != nullptr) std::ofstream(dirs) << c.lines;
    const std::string label = c.lines != nullptr ? c.lines : "(no file)";
    EXPECT_EQ(HostPathFor("/boot/home/Desktop"), c.desktop) << label;
    EXPECT_EQ(HostPathFor("/boot/home/Desktop/Tbt Outfile"), c.desktop + "/Tbt Outfile") << label;
    // "Desktops" merely begins like the desktop folder, so it follows the home mapping, whatever
    // the file says.
    EXPECT_EQ(HostPathFor("/boot/home/Desktops"), h + "/Desktops") << label;
  }

  // XDG_CONFIG_HOME moves the file; a relative value is ignored.
  TempFolder elsewhere{"tbt-storage", "/tmp"};
  // The two files name different folders, so the result shows which of them was read. "$HOME"
  // still means the home folder, even in a file kept elsewhere.
  std::ofstream(elsewhere.PathOf("user-dirs.dirs")) << "XDG_DESKTOP_DIR=\"$HOME/There\"\n";
  std::ofstream(dirs) << "XDG_DESKTOP_DIR=\"$HOME/Here\"\n";
  {
    ScopedEnv moved("XDG_CONFIG_HOME", elsewhere.Path().c_str());
    EXPECT_EQ(HostPathFor("/boot/home/Desktop/x"), h + "/There/x");
  }
  ScopedEnv relative("XDG_CONFIG_HOME", "relative/config");
  EXPECT_EQ(HostPathFor("/boot/home/Desktop/x"), h + "/Here/x");
}

// Gives the kits a program identity for one test and takes it back after.
class ScopedIdentity {
 public:
  // The old identity is copied in the initializer list, before the body replaces it; the
  // destructor depends on that order.
  explicit ScopedIdentity(ProgramIdentity identity) : fOld(TheProgramIdentity()) {
    SetProgramIdentity(std::move(identity));
  }
  ~ScopedIdentity() { SetProgramIdentity(fOld); }

 private:
  ProgramIdentity fOld;
};

// Builds the identity of a made-up program: the folder path it uses for its documentation, the
// variable that can move that folder, and the folder name used when it is installed.
ProgramIdentity ProbeIdentity() {
  ProgramIdentity identity;
  identity.docFolderPath = "/boot/home/config/documentation/Probe App documentation";
  identity.docFolderVariable = "PROBE_APP_DOC_DIR";
  identity.installedDocFolder = "probe-app";
  return identity;
}

// The folder of the running test image.
std::string ImageFolder() {
  char image[4096];
  // readlink adds no terminating zero, so the string is built from the returned length. A failure
  // gives an empty string, which the caller checks.
  ssize_t length = readlink("/proc/self/exe", image, sizeof image - 1);
  if (length <= 0) return "";
  std::string folder(image, static_cast<size_t>(length));
  // Cuts the path at its last slash and drops the slash: "/build/tests/run" becomes
  // "/build/tests". The link target is an absolute path, so there is a slash to find.
  folder.resize(folder.rfind('/'));
  return folder;
}

TEST(HostPathTest, TheProgramsDocumentationFolderMapsToItsVariable) {
  ScopedEnv home("HOME", "/home/someone");
  ScopedEnv docs("PROBE_APP_DOC_DIR", "/opt/docs/");
  ScopedIdentity probe(ProbeIdentity());
  // The documentation folder lies under "/boot/home", and the more specific mapping wins for it
  // and its contents. A longer name such as "documentation2", the parent folder and another
  // program's folder get the home mapping. The variable's trailing slash does not show up in the
  // result.
  const HostCase cases[] = {
      {"/boot/home/config/documentation/Probe App documentation", "/opt/docs"},
      {"/boot/home/config/documentation/Probe App documentation/Probe.html",
       "/opt/docs/Probe.html"},
      {"/boot/home/config/documentation/Probe App documentation2",
       "/home/someone/config/documentation/Probe App documentation2"},
      {"/boot/home/config/documentation", "/home/someone/config/documentation"},
      {"/boot/home/config/documentation/Tabulant documentation/x",
       "/home/someone/config/documentation/Tabulant documentation/x"},
  };
  for (const HostCase& c : cases) EXPECT_EQ(HostPathFor(c.path), c.expected) << c.path;
}

TEST(HostPathTest, WithoutTheVariableTheDocumentationIsBesideTheImage) {
  ScopedEnv noDocs("PROBE_APP_DOC_DIR", nullptr);
  ScopedIdentity probe(ProbeIdentity());
  const std::string folder = ImageFolder();
  ASSERT_FALSE(folder.empty());
  const std::string page = "/boot/home/config/documentation/Probe App documentation/Probe.html";
  // Installed: <image>/../share/doc/<the program's folder name>.
  const std::string installed = folder + "/../share/doc/probe-app";
  const std::string share = folder + "/../share";
  // What exists is noted before anything is created, because the cleanup below must not delete a
  // share folder that was already there.
  const bool hadShare = std::filesystem::exists(share);
  const bool hadInstalled = std::filesystem::exists(installed);
  std::error_code ignored;
  // The error code overload does not throw; the check that follows decides whether the folder is
  // really there.
  std::filesystem::create_directories(installed, ignored);
  ASSERT_TRUE(std::filesystem::is_directory(installed));
  EXPECT_EQ(HostPathFor(page.c_str()), installed + "/Probe.html");
  if (!hadShare) {
    std::filesystem::remove_all(share, ignored);
  } else if (!hadInstalled) {
    // remove deletes a folder only when it is empty, unlike remove_all above, so the rest of an
    // existing share folder is left alone.
    std::filesystem::remove(installed, ignored);
  }

  // Another program's folder that is not installed: the build tree's docs.
  ProgramIdentity other = ProbeIdentity();
  other.installedDocFolder = "probe-app-not-installed";
  // Nested inside the probe identity. It is destroyed first and hands back that one, which then
  // restores the original.
  ScopedIdentity notInstalled(other);
  EXPECT_EQ(HostPathFor(page.c_str()), folder + "/docs/Probe.html");
}

TEST(HostPathTest, AProgramThatNamesNoDocumentationGetsNoMapping) {
  ScopedEnv home("HOME", "/home/someone");
  ScopedEnv docs("PROBE_APP_DOC_DIR", "/opt/docs");
  // The braces matter: with parentheses this line would declare a function, and the identity would
  // not change.
  ScopedIdentity none{ProgramIdentity()};
  // The variable is set, yet it has no effect, as the empty identity does not name it; just the
  // home mapping is left.
  EXPECT_EQ(HostPathFor("/boot/home/config/documentation/Probe App documentation/Probe.html"),
            "/home/someone/config/documentation/Probe App documentation/Probe.html");
}

TEST(HostPathTest, EveryAccessUsesTheMappingAndKeepsTheText) {
  TempFolder home{"tbt-storage", "/tmp"};
  ScopedEnv env("HOME", home.Path().c_str());
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  ASSERT_EQ(mkdir(home.PathOf("Desktop").c_str(), 0755), 0);
  home.MakeFile("Desktop/file");

  // The file exists only in the temporary home, so finding it under this path proves that the
  // entry mapped it.
  BEntry entry("/boot/home/Desktop/file");
  EXPECT_TRUE(entry.Exists());
  EXPECT_TRUE(entry.IsFile());
  BPath path;
  ASSERT_EQ(entry.GetPath(&path), B_OK);
  // The caller gets back the text it passed in, not the host path, so a stored path stays valid
  // when the home folder moves.
  EXPECT_STREQ(path.Path(), "/boot/home/Desktop/file");
  BNode node(&entry);
  EXPECT_EQ(node.InitCheck(), B_OK);
  EXPECT_EQ(BEntry("/boot/home/Desktop/missing").Exists(), false);
}

class EntryTest : public testing::Test {
 protected:
  TempFolder fFolder{"tbt-storage", "/tmp"};
};

TEST_F(EntryTest, KindsAreSeenWithoutFollowingLinks) {
  const std::string file = fFolder.MakeFile("file");
  ASSERT_EQ(mkdir(fFolder.PathOf("dir").c_str(), 0755), 0);
  // The link text is relative, and the system resolves it from the folder that holds the link, not
  // from the working directory.
  ASSERT_EQ(symlink("dir", fFolder.PathOf("dirlink").c_str()), 0);
  ASSERT_EQ(symlink("missing", fFolder.PathOf("dangling").c_str()), 0);
  struct Kind {
    const char* leaf;
    bool exists, isFile, isDirectory, isLink;
  };
  const Kind kinds[] = {
      {"file", true, true, false, false},
      {"dir", true, false, true, false},
      {"dirlink", true, false, false, true},
      {"dangling", true, false, false, true},
      {"missing", false, false, false, false},
  };
  for (const Kind& k : kinds) {
    entry_ref ref(fFolder.PathOf(k.leaf));
    BEntry entry;
    // Passing false keeps the entry on the link itself, so a link to a folder is a link and not a
    // directory. Setting succeeds for "missing" too: an entry may name something that does not
    // exist yet.
    ASSERT_EQ(entry.SetTo(&ref, false), B_OK) << k.leaf;
    EXPECT_EQ(entry.Exists(), k.exists) << k.leaf;
    EXPECT_EQ(entry.IsFile(), k.isFile) << k.leaf;
    EXPECT_EQ(entry.IsDirectory(), k.isDirectory) << k.leaf;
    EXPECT_EQ(entry.IsSymLink(), k.isLink) << k.leaf;
  }
  // With true the link is followed when the entry is set, and the entry then holds the target's
  // path in place of the link's.
  BEntry traversed(fFolder.PathOf("dirlink").c_str(), true);
  EXPECT_TRUE(traversed.IsDirectory());
  EXPECT_EQ(traversed.PathText(), fFolder.PathOf("dir"));

  // A link to itself can never be resolved, so following it must end with an error and not run
  // forever.
  ASSERT_EQ(symlink("loop", fFolder.PathOf("loop").c_str()), 0);
  EXPECT_EQ(BEntry(fFolder.PathOf("loop").c_str(), true).InitCheck(), B_LINK_LIMIT);
}

TEST_F(EntryTest, NameRefCopyAndParent) {
  const std::string file = fFolder.MakeFile("a name with spaces");
  BEntry entry(file.c_str());
  char name[B_FILE_NAME_LENGTH];
  ASSERT_EQ(entry.GetName(name), B_OK);
  EXPECT_STREQ(name, "a name with spaces");

  BEntry copy(entry);
  // The copy was made while the file existed. Exists() asks the disk and turns false, whereas the
  // name comes from the stored path.
  ASSERT_EQ(unlink(file.c_str()), 0);
  EXPECT_FALSE(copy.Exists());
  ASSERT_EQ(copy.GetName(name), B_OK);  // the name stays known
  EXPECT_STREQ(name, "a name with spaces");

  entry_ref ref;
  ASSERT_EQ(entry.GetRef(&ref), B_OK);
  EXPECT_EQ(ref, entry_ref(file));
  BEntry parent;
  ASSERT_EQ(entry.GetParent(&parent), B_OK);
  EXPECT_EQ(parent.PathText(), fFolder.Path());

  // 255 bytes is the longest name that GetName returns. One more is still accepted by SetTo, and
  // the refusal comes only when the name is asked for.
  const std::string longest = "/x/" + std::string(255, 'n');
  ASSERT_EQ(entry.SetTo(longest.c_str()), B_OK);
  ASSERT_EQ(entry.GetName(name), B_OK);
  EXPECT_EQ(std::string(name), std::string(255, 'n'));
  ASSERT_EQ(entry.SetTo((longest + "n").c_str()), B_OK);
  EXPECT_EQ(entry.GetName(name), B_NAME_TOO_LONG);

  // The cast selects the overload that takes a ref. The failed call also clears the earlier path,
  // which is why GetName fails right after it.
  EXPECT_EQ(entry.SetTo(static_cast<const entry_ref*>(nullptr)), B_BAD_VALUE);
  EXPECT_EQ(entry.GetName(name), B_BAD_VALUE);
  EXPECT_FALSE(entry.Exists());
}

TEST_F(EntryTest, RelativePathsAreTakenFromTheWorkingDirectory) {
  fFolder.MakeFile("here");
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(fFolder.Path().c_str()), 0);
  BEntry entry("here");
  // The results are collected here and checked after the second chdir, since a failed ASSERT in
  // between would return early and leave later tests in the wrong folder.
  bool exists = entry.Exists();
  BPath path;
  entry.GetPath(&path);
  ASSERT_EQ(chdir(old), 0);
  EXPECT_TRUE(exists);
  // The relative text comes back as given and is not made absolute, so its meaning changes with
  // the working directory.
  EXPECT_STREQ(path.Path(), "here");
}

}  // namespace
