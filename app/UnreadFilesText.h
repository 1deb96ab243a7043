// The text of the alert that lists the files whose contents could not be
// read: a line that says so, then each file's "path: reason", at most
// kShownUnreadFiles of them and then "... and N more". Each entry is
// wrapped into lines of at most kUnreadLineLength bytes, after a '/' or a
// space where it can be (else inside a long word, never inside a UTF-8
// character), so a long path is shown whole in the alert's narrow text.
// Pure functions, thread-safe.
#pragma once

#include <string>
#include <vector>

inline constexpr size_t kShownUnreadFiles = 12;
inline constexpr size_t kUnreadLineLength = 34;

std::string UnreadFilesText(const std::vector<std::string>& entries);

// text broken into lines of at most width bytes, as above.
std::string WrappedForAlert(const std::string& text, size_t width);
