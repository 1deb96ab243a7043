#include "export/Escaping.h"

#include <algorithm>

namespace {

// Whether a reader looking for the separator after this field would find it
// before the field's end: inside the field, or across its end, where a
// separator of several characters can begin in the field's last bytes
// ("a-" before "--" would read as "a" and "--...").
bool SeparatorFoundEarly(std::string_view field, std::string_view separator) {
  if (separator.empty()) return false;
  if (field.find(separator) != std::string_view::npos) return true;
  if (separator.size() == 1) return false;
  const size_t kept = std::min(field.size(), separator.size() - 1);
  std::string edge(field.substr(field.size() - kept));
  edge.append(separator);
  return edge.find(separator) < kept;
}

}  // namespace

bool FieldNeedsQuoting(std::string_view field, std::string_view separator) {
  if (field.find_first_of("\"\n\r") != std::string_view::npos) return true;
  return SeparatorFoundEarly(field, separator);
}

void AppendSeparatedField(std::string& out, std::string_view field, std::string_view separator) {
  if (!FieldNeedsQuoting(field, separator)) {
    out.append(field);
    return;
  }
  out.push_back('"');
  for (char c : field) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void AppendHtmlEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out.append("&amp;");
        break;
      case '<':
        out.append("&lt;");
        break;
      case '>':
        out.append("&gt;");
        break;
      case '"':
        out.append("&quot;");
        break;
      default:
        out.push_back(c);
    }
  }
}

std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  AppendHtmlEscaped(escaped, text);
  return escaped;
}
