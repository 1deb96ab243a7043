// File URIs ("file:///home/me/a%20b.txt") and the local paths they name.
//
// IsFileUri tells a "file://" URI from a path. PathFromFileUri gives the
// path of a URI with an empty host or "localhost", percent-decoded ("%XX"
// becomes its byte; a '%' without two hex digits stays as it is); "" for
// another host or a URI without a path. Pure functions; thread-safe.
#pragma once

#include <string>
#include <string_view>

bool IsFileUri(std::string_view text);
std::string PathFromFileUri(std::string_view uri);
