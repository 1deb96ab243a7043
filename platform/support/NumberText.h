// Numbers as decimal text: integers in full, float and double as the
// shortest text that reads back to the same value (std::to_chars, so never
// touched by the locale). Pure functions, thread-safe.
#pragma once

#include <charconv>
#include <string>

template <typename T>
void AppendNumberText(std::string& out, T value) {
  char buffer[64];  // more than to_chars needs for any integer, float or double
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

template <typename T>
std::string NumberText(T value) {
  std::string text;
  AppendNumberText(text, value);
  return text;
}
