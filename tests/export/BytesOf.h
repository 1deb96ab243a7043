// The bytes of a value as the attribute store keeps them: host order.
#pragma once

#include <cstring>
#include <string>

template <typename T>
std::string BytesOf(T value) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}
