// FuzzInput: takes a fuzzer's bytes apart into the pieces a target needs.
//
// Every call takes from the front. Once the bytes run out, calls give zero
// and empty texts, so that every input is a well-formed case. Not owning:
// the bytes must outlive the object. Not thread-safe.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size)
      : fRest(reinterpret_cast<const char*>(data), size) {}

  bool Empty() const { return fRest.empty(); }

  uint8_t Byte() {
    if (fRest.empty()) return 0;
    const uint8_t byte = static_cast<uint8_t>(fRest.front());
    fRest.remove_prefix(1);
    return byte;
  }

  // A number from 0 to max (max below 256), from one byte.
  size_t Below(size_t max) { return Byte() % (max + 1); }

  // A text whose length (up to maxLength, below 256) comes from one byte.
  std::string_view Text(size_t maxLength) { return Take(Below(maxLength)); }

  // Everything not taken yet.
  std::string_view Rest() { return Take(fRest.size()); }

 private:
  std::string_view Take(size_t count) {
    const std::string_view taken = fRest.substr(0, std::min(count, fRest.size()));
    fRest.remove_prefix(taken.size());
    return taken;
  }

  std::string_view fRest;
};
