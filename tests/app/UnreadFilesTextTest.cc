/*
 * Checks the text that lists unread files in an alert: how long lines are wrapped, and how a long
 * list is cut short. Both tests split the result back into lines and compare those.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/UnreadFilesText.h"

namespace {

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(UnreadFilesText, LongPathsAreWrappedWholeAtSlashesSpacesOrCharacters) {
  struct Case {
    std::string text;
    size_t width;
    std::vector<std::string> lines;
  };
  // The width counts bytes. At 5, two "ö" take 4 bytes and a third would need 6, so the line ends
  // after two; the last line, "öö/", fills exactly 5.
  const std::vector<Case> cases = {
      {"/a/b: bad", 20, {"/a/b: bad"}},
      {"/music/Artist/Album/track.ogg damaged", 16,
       {"/music/Artist/", "Album/track.ogg ", "damaged"}},
      {"/x/averyveryverylongname", 10, {"/x/", "averyveryv", "erylongnam", "e"}},
      // A cut never splits a UTF-8 character (each "ö" is two bytes).
      {"öööööö/", 5, {"öö", "öö", "öö/"}},
  };
  for (const Case& c : cases) {
    const std::string wrapped = WrappedForAlert(c.text, c.width);
    EXPECT_EQ(c.lines, LinesOf(wrapped)) << c.text;
    std::string joined;
    // Joining the lines must give back the text, so wrapping may only insert line breaks.
    for (const std::string& line : LinesOf(wrapped)) joined += line;
    EXPECT_EQ(c.text, joined);
  }
}

TEST(UnreadFilesText, ListsTwelveFilesThenHowManyMore) {
  std::vector<std::string> entries;
  for (int i = 1; i <= 15; i++) entries.push_back("/f" + std::to_string(i) + ": bad");
  const std::string text = UnreadFilesText(entries);
  EXPECT_NE(std::string::npos, text.find("/f12: bad"));
  EXPECT_EQ(std::string::npos, text.find("/f13: bad"));
  EXPECT_EQ("... and 3 more", LinesOf(text).back());
  // Exactly at the limit nothing is left out, so the closing line must be absent.
  entries.resize(kShownUnreadFiles);
  EXPECT_EQ(std::string::npos, UnreadFilesText(entries).find("more"));
}

}  // namespace
