/*
 * Folds each entry greedily, ending a line at its last usable break and adding only newlines, so
 * no byte of a path is lost; 15 entries give 12 folded ones and "... and 3 more".
 */
#include "app/UnreadFilesText.h"

namespace {

bool StartsCharacter(unsigned char byte) { return (byte & 0xC0) != 0x80; }

}  // namespace

std::string WrappedForAlert(const std::string& text, size_t width) {
  std::string out;
  size_t start = 0;
  while (text.size() - start > width) {
    // The last break after a '/' or a space within the line, else the last
    // character boundary.
    size_t cut = 0;
    // The break character stays at the end of its line and counts towards width.
    for (size_t i = start + width; i > start; i--) {
      const char before = text[i - 1];
      if (before == '/' || before == ' ') {
        cut = i;
        break;
      }
    }
    if (cut == 0) {
      // Backs off continuation bytes to a character's first byte, but stops one byte past start so
      // that the outer loop still advances.
      cut = start + width;
      while (cut > start + 1 && !StartsCharacter(static_cast<unsigned char>(text[cut]))) cut--;
    }
    out.append(text, start, cut - start);
    out.push_back('\n');
    start = cut;
  }
  out.append(text, start, std::string::npos);
  return out;
}

std::string UnreadFilesText(const std::vector<std::string>& entries) {
  std::string text = "Tabulant could not read what these files hold:\n";
  for (size_t i = 0; i < entries.size() && i < kShownUnreadFiles; i++) {
    text += "\n" + WrappedForAlert(entries[i], kUnreadLineLength);
  }
  if (entries.size() > kShownUnreadFiles) {
    text += "\n\n... and " + std::to_string(entries.size() - kShownUnreadFiles) + " more";
  }
  return text;
}
