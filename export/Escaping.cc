#include "export/Escaping.h"

bool FieldNeedsQuoting(std::string_view field, std::string_view separator) {
  if (field.find_first_of("\"\n\r") != std::string_view::npos) return true;
  return !separator.empty() && field.find(separator) != std::string_view::npos;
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
