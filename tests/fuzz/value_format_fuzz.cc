// The text of an attribute value, for every type code and any bytes.
//
// The value is handed over in a buffer of exactly its size, so a read past
// it shows under AddressSanitizer. Numbers read back to the value of a
// zero-filled buffer of their width; texts end at the first NUL and stay
// within their limits.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "export/ValueFormatting.h"
#include "platform/support/TypeConstants.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

constexpr type_code kListedTypes[] = {
    B_INT8_TYPE,   B_UINT8_TYPE, B_INT16_TYPE,  B_UINT16_TYPE, B_INT32_TYPE,
    B_UINT32_TYPE, B_INT64_TYPE, B_UINT64_TYPE, B_BOOL_TYPE,   B_FLOAT_TYPE,
    B_DOUBLE_TYPE, B_STRING_TYPE, B_MIME_TYPE,  B_RAW_TYPE,    B_XATTR_TYPE};

template <typename T>
T ZeroFilled(std::string_view bytes) {
  T value{};
  if (!bytes.empty()) std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
  return value;
}

template <typename T>
void CheckInteger(std::string_view text, std::string_view bytes) {
  const T value = ZeroFilled<T>(bytes);
  // Widened so that a byte prints as a number, not as a character.
  using Wide = std::conditional_t<std::is_signed_v<T>, long long, unsigned long long>;
  Check(text == std::to_string(static_cast<Wide>(value)),
        "an integer is its plain decimal, signed only for signed codes");
}

template <typename T>
void CheckFloating(std::string_view text, std::string_view bytes) {
  const T value = ZeroFilled<T>(bytes);
  T parsed{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  Check(error == std::errc() && end == text.data() + text.size(), "a number reads back whole");
  if (std::isnan(value)) {
    Check(std::isnan(parsed), "a NaN reads back as a NaN");
  } else {
    Check(std::memcmp(&parsed, &value, sizeof value) == 0, "a number reads back to its value");
  }
}

void CheckText(std::string_view text, std::string_view bytes, size_t limit) {
  const std::string_view shown = bytes.substr(0, std::min(bytes.size(), limit));
  const std::string_view whole = shown.substr(0, shown.find('\0'));
  if (whole.size() < limit) {
    Check(text == whole, "a text is its bytes up to the first NUL, within its limit");
    return;
  }
  // At the limit a UTF-8 text may end before the character the limit splits.
  Check(whole.starts_with(text) && whole.size() - text.size() <= 3,
        "a text cut at its limit loses at most a split character");
  const std::string_view dropped = whole.substr(text.size());
  Check(dropped.empty() || static_cast<unsigned char>(dropped[0]) >= 0xC2,
        "what a cut drops begins a character");
}

// A binary plain value: "0x" and two lowercase digits per byte, as many
// whole bytes as fit the text limit.
void CheckHex(std::string_view text, std::string_view bytes) {
  Check(text.size() <= kMaxStringLength && text.starts_with("0x") && text.size() % 2 == 0,
        "a binary value is 0x and whole bytes within the text limit");
  const size_t shown = (text.size() - 2) / 2;
  Check(shown == std::min(bytes.size(), (kMaxStringLength - 2) / 2),
        "as many bytes as fit are shown");
  for (size_t i = 0; i < shown; i++) {
    unsigned value = 256;
    std::from_chars(text.data() + 2 + 2 * i, text.data() + 4 + 2 * i, value, 16);
    Check(value == static_cast<unsigned char>(bytes[i]) &&
              text.substr(2 + 2 * i, 2).find_first_of("ABCDEF") == std::string_view::npos,
          "each byte is its lowercase hex");
  }
}

void CheckValue(type_code type, std::string_view bytes) {
  // An exact-size copy of its own: nothing around it may be read.
  std::unique_ptr<char[]> exact(bytes.empty() ? nullptr : new char[bytes.size()]);
  if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
  const BString formatted = FormatAttributeValue(type, exact.get(), bytes.size());
  const std::string_view text = formatted.Std();
  Check(text.size() <= kMaxValueReadLength, "no text is longer than the longest read");

  switch (type) {
    case B_INT8_TYPE: return CheckInteger<int8>(text, bytes);
    case B_UINT8_TYPE: return CheckInteger<uint8>(text, bytes);
    case B_INT16_TYPE: return CheckInteger<int16>(text, bytes);
    case B_UINT16_TYPE: return CheckInteger<uint16>(text, bytes);
    case B_INT32_TYPE: return CheckInteger<int32>(text, bytes);
    case B_UINT32_TYPE: return CheckInteger<uint32>(text, bytes);
    case B_INT64_TYPE: return CheckInteger<int64>(text, bytes);
    case B_UINT64_TYPE: return CheckInteger<uint64>(text, bytes);
    case B_FLOAT_TYPE: return CheckFloating<float>(text, bytes);
    case B_DOUBLE_TYPE: return CheckFloating<double>(text, bytes);
    case B_BOOL_TYPE:
      Check(text == (!bytes.empty() && bytes[0] != 0 ? "true" : "false"),
            "a bool is true for any byte but 0");
      return;
    case B_RAW_TYPE:
      Check(text == "*raw data*", "raw data shows as the one fixed text");
      return;
    case B_MIME_TYPE: return CheckText(text, bytes, kMaxMimeLength);
    case B_XATTR_TYPE:
      if (IsBinaryPlainValue(bytes.data(), bytes.size())) return CheckHex(text, bytes);
      return CheckText(text, bytes, kMaxStringLength);
    default: return CheckText(text, bytes, kMaxStringLength);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  type_code chosen = 0;
  for (int i = 0; i < 4; i++) chosen = (chosen << 8) | input.Byte();
  const std::string_view bytes = input.Rest();
  CheckValue(chosen, bytes);
  for (type_code type : kListedTypes) CheckValue(type, bytes);
  return 0;
}
