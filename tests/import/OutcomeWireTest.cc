// A reader process's outcome survives the trip to the writer whole, and the
// writer takes nothing that is not exactly one well-formed outcome.
#include "import/OutcomeWire.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Sends outcomes through EncodeOutcome and DecodeOutcome and checks what comes back. Sample()
// serves both the round trip and the cuts; it mixes text, a negative integer, a double and raw
// bytes with a NUL in them, so a codec that stopped at a terminator or lost a sign would fail. The
// refusals use byte strings written by hand, so they don't depend on the encoder.
ReadOutcome Sample() {
  ReadOutcome outcome;
  outcome.attributes = {MakeMimeAttribute("BEOS:TYPE", "audio/ogg"),
                        MakeTextAttribute("Audio:Title", "Salt, Sand and Sea"),
                        MakeInt32Attribute("Audio:Year", -1),
                        MakeDoubleAttribute("Photo:Latitude", 51.5),
                        {"Raw", 0x12345678, std::string("\0\xff\n", 3)}};
  return outcome;
}

TEST(OutcomeWireTest, AttributesAndErrorsComeBackAsSent) {
  const ReadOutcome sample = Sample();
  const auto decoded = DecodeOutcome(EncodeOutcome(sample));
  ASSERT_TRUE(decoded);
  EXPECT_FALSE(decoded->Failed());
  EXPECT_EQ(decoded->attributes, sample.attributes);

  const auto empty = DecodeOutcome(EncodeOutcome(ReadOutcome{}));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->attributes.empty());
  EXPECT_FALSE(empty->Failed());

  const auto failure = DecodeOutcome(EncodeOutcome(ReadOutcome::Failure("damaged: \n\t")));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->error, "damaged: \n\t");
}

TEST(OutcomeWireTest, RejectsEveryCutAndAnyTrailingByte) {
  const std::string whole = EncodeOutcome(Sample());
  for (size_t length = 0; length < whole.size(); length++) {
    EXPECT_FALSE(DecodeOutcome(whole.substr(0, length))) << "cut at " << length;
  }
  // Adding the char '\0' appends one real byte, where a "\0" literal would append nothing. The
  // decoder has to use up its whole input.
  EXPECT_FALSE(DecodeOutcome(whole + '\0'));
}

TEST(OutcomeWireTest, RejectsWhatNoReaderSends) {
  // A name of 0 bytes, a name with a NUL, an unknown tag, an empty error.
  const std::string emptyName = std::string("A\1\0\0\0", 5) + std::string(4, '\0') + "GNOL" +
                                std::string("\0\0\0\0", 4);
  // Tag A, a count of 1, a name length of 2, then a and NUL: 1 + 4 + 4 + 2 = 11 bytes. The length
  // is given because a string made from the bare literal would end at its first NUL.
  const std::string nulName = std::string("A\1\0\0\0\2\0\0\0a\0", 11) + "GNOL" +
                              std::string("\0\0\0\0", 4);
  EXPECT_FALSE(DecodeOutcome(emptyName));
  EXPECT_FALSE(DecodeOutcome(nulName));
  EXPECT_FALSE(DecodeOutcome("X"));
  EXPECT_FALSE(DecodeOutcome(std::string("E\0\0\0\0", 5)));
  // A count beyond the limit, with no bytes behind it.
  EXPECT_FALSE(DecodeOutcome(std::string("A\xff\xff\xff\xff", 5)));
}

TEST(OutcomeWireTest, LeavesOutWhatExceedsTheLimits) {
  ReadOutcome outcome;
  outcome.attributes = {MakeTextAttribute(std::string(kMaxWireNameLength + 1, 'n'), "too long a name"),
                        MakeTextAttribute("Kept", "yes"),
                        {"Huge", 0, std::string(kMaxWireValueLength + 1, 'v')}};
  for (size_t i = 0; i < kMaxWireAttributes + 5; i++) {
    outcome.attributes.push_back(MakeInt32Attribute("N" + std::to_string(i), 1));
  }
  const auto decoded = DecodeOutcome(EncodeOutcome(outcome));
  ASSERT_TRUE(decoded);
  // Of limit + 8 attributes two are oversized and six more must go. If the oversized ones used up
  // places, the size would fall short.
  ASSERT_EQ(decoded->attributes.size(), kMaxWireAttributes);
  EXPECT_EQ(decoded->attributes.front().name, "Kept");

  const auto cut = DecodeOutcome(EncodeOutcome(ReadOutcome::Failure(std::string(10000, 'e'))));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->error.size(), kMaxWireErrorLength);
}

}  // namespace
