// A strict reader of separated values, to check what the writer produced.
//
// RFC 4180 with a separator text of any length and a line feed between
// records: a field is either enclosed in double quotes (an inner quote
// doubled) or holds no quote and no carriage return at all. The last record
// ends with the text; an empty text is one record with one empty field.
// nullopt for anything a strict reader refuses. Pure function.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using SeparatedRows = std::vector<std::vector<std::string>>;

inline std::optional<SeparatedRows> ReadSeparatedValues(std::string_view text,
                                                        std::string_view separator) {
  if (separator.empty()) return std::nullopt;
  SeparatedRows rows(1);
  size_t i = 0;
  while (true) {
    std::string field;
    if (i < text.size() && text[i] == '"') {
      for (i++;; i++) {
        if (i == text.size()) return std::nullopt;  // no closing quote
        if (text[i] != '"') {
          field += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          i++;
        } else {
          i++;
          break;
        }
      }
    } else {
      const size_t end = std::min(text.find(separator, i), text.find('\n', i));
      field = text.substr(i, end == std::string_view::npos ? text.size() - i : end - i);
      if (field.find_first_of("\"\r") != std::string::npos) return std::nullopt;
      i += field.size();
    }
    rows.back().push_back(std::move(field));
    if (i == text.size()) return rows;
    if (text.substr(i).starts_with(separator)) {
      i += separator.size();
    } else if (text[i] == '\n') {
      i++;
      rows.emplace_back();
    } else {
      return std::nullopt;  // text after a closing quote
    }
  }
}
