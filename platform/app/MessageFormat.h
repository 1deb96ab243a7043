// The byte layout of a flattened BMessage, and a bounds-checked reader.
//
// All integers are little-endian:
//   "TBMS"  magic, 4 bytes
//   u8      format version (kVersion)
//   u32     what
//   u32     field count
//   per field:
//     u16   name length (1..kMaxFieldNameLength), then the name (no NUL)
//     u32   type code
//     u32   item count (at least 1)
//     per item: u32 length, then that many bytes
// Field names are unique; pointer fields never appear; nothing follows the
// last field. Used by BMessage only; pure functions, thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "platform/support/LittleEndian.h"
#include "platform/support/SupportDefs.h"

namespace message_format {

// The layout's integers are the little-endian ones.
using little_endian::AppendUint16;
using little_endian::AppendUint32;

inline constexpr std::string_view kMagic = "TBMS";
inline constexpr uint8 kVersion = 1;
inline constexpr size_t kMaxFieldNameLength = 255;
inline constexpr size_t kItemLengthSize = 4;
// Name length, a one-byte name, type, item count, one item length.
inline constexpr size_t kMinFieldSize = 2 + 1 + 4 + 4 + kItemLengthSize;

// Reads from a byte range without ever passing its end: every call that
// cannot be satisfied returns false and leaves the position unchanged.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : fBytes(bytes) {}

  size_t Remaining() const { return fBytes.size() - fPos; }

  bool Bytes(size_t count, std::string_view* out) {
    if (count > Remaining()) return false;
    *out = fBytes.substr(fPos, count);
    fPos += count;
    return true;
  }

  bool Uint8(uint8* value) {
    std::string_view b;
    if (!Bytes(1, &b)) return false;
    *value = static_cast<uint8>(b[0]);
    return true;
  }

  bool Uint16(uint16* value) {
    std::string_view b;
    if (!Bytes(2, &b)) return false;
    *value = little_endian::Uint16From(b.data());
    return true;
  }

  bool Uint32(uint32* value) {
    std::string_view b;
    if (!Bytes(4, &b)) return false;
    *value = little_endian::Uint32From(b.data());
    return true;
  }

 private:
  std::string_view fBytes;
  size_t fPos = 0;
};

}  // namespace message_format
