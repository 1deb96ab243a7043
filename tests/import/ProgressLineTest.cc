// The progress line of a long import: quiet off a terminal and during the
// first second, then one line redrawn in place, at most ten times a second,
// and erased again.
#include "import/ProgressLine.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class ProgressLineTest : public testing::Test {
 protected:
  void SetUp() override { out = open_memstream(&buffer, &size); }
  void TearDown() override {
    std::fclose(out);
    std::free(buffer);
  }

  std::string Written() {
    std::fflush(out);
    return std::string(buffer, size);
  }

  ProgressLine Line(bool terminal) {
    return ProgressLine(out, terminal, [this] { return now; });
  }

  ProgressLine::Clock::time_point now{};
  std::FILE* out = nullptr;
  char* buffer = nullptr;
  size_t size = 0;
};

TEST_F(ProgressLineTest, ShowsOnATerminalOnceARunTakesOverASecond) {
  ProgressLine line = Line(true);
  line.Show(1, 10);
  now += 900ms;
  line.Show(3, 10);
  EXPECT_EQ(Written(), "") << "a short run stays quiet";
  now += 200ms;
  line.Show(4, 10);
  EXPECT_EQ(Written(), "\rtbt-attr import: 4 / 10 files\033[K");
}

TEST_F(ProgressLineTest, RedrawsAtMostTenTimesASecondAndClearsItself) {
  ProgressLine line = Line(true);
  now += 2s;
  line.Show(4, 10);
  now += 50ms;
  line.Show(5, 10);
  now += 60ms;
  line.Show(6, 10);
  line.Clear();
  line.Clear();
  EXPECT_EQ(Written(),
            "\rtbt-attr import: 4 / 10 files\033[K"
            "\rtbt-attr import: 6 / 10 files\033[K"
            "\r\033[K");
}

TEST_F(ProgressLineTest, StaysQuietOffATerminal) {
  ProgressLine line = Line(false);
  now += 5s;
  line.Show(4, 10);
  line.Clear();
  EXPECT_EQ(Written(), "");
}

}  // namespace
