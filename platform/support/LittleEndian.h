// Fixed-width unsigned integers as little-endian bytes, the byte order of
// every length and number this program sends between its own processes
// (launch frames, flattened messages, the reader processes' wire).
//
// AppendUint16/32 append 2 or 4 bytes to a string; Uint16From/Uint32From
// read them back from the first 2 or 4 bytes at a pointer, which the caller
// has checked are there. Pure functions, thread-safe.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

namespace little_endian {

inline void AppendUint16(std::string* out, uint16 value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>(value >> 8));
}

inline void AppendUint32(std::string* out, uint32 value) {
  for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<char>(value >> shift));
}

inline uint16 Uint16From(const char* bytes) {
  return static_cast<uint16>(uint8(bytes[0]) | (uint8(bytes[1]) << 8));
}

inline uint32 Uint32From(const char* bytes) {
  return uint32(uint8(bytes[0])) | (uint32(uint8(bytes[1])) << 8) |
         (uint32(uint8(bytes[2])) << 16) | (uint32(uint8(bytes[3])) << 24);
}

}  // namespace little_endian
