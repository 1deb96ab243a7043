// The URI given for a path names that path again, with every byte a URI
// cannot carry as it is percent-encoded.
#include <gtest/gtest.h>

#include <string>

#include "platform/storage/FileUri.h"

namespace {

struct UriCase {
  const char* path;
  const char* uri;
};

const UriCase kCases[] = {
    {"/home/me/Tbt Outfile", "file:///home/me/Tbt%20Outfile"},
    {"/a/100%.tsv", "file:///a/100%25.tsv"},
    {"/a/#1?x=y;z", "file:///a/%231%3Fx%3Dy%3Bz"},
    {"/a/Caf\xc3\xa9", "file:///a/Caf%C3%A9"},
    {"/a/line\nbreak", "file:///a/line%0Abreak"},
    {"/a-b/c_d.e~f", "file:///a-b/c_d.e~f"},
};

TEST(FileUriFor, EncodesWhatAUriCannotCarryAndNamesThePathAgain) {
  for (const UriCase& c : kCases) {
    SCOPED_TRACE(c.path);
    const std::string uri = FileUriFor(c.path);
    EXPECT_EQ(uri, c.uri);
    EXPECT_EQ(PathFromFileUri(uri), c.path);
  }
}

}  // namespace
