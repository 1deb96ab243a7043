// File URIs ("file:///home/me/a%20b.txt") and the local paths they name.
//
// IsFileUri tells a file URI from a path: the scheme "file:" in any case of
// its letters, then "/" ("file:notes.txt" is a relative name, no URI).
// PathFromFileUri gives the path of "file:///path", "file://HOST/path" with
// an empty host or "localhost" (any case) and "file:/path", percent-decoded
// ("%XX" becomes its byte; a '%' without two hex digits stays as it is); ""
// for another host, a URI without a path, or no file URI. FileUriFor gives
// the URI of an absolute path, "file://" and the path with every byte but
// letters, digits, "-._~" and "/" percent-encoded. Pure functions;
// thread-safe.
#pragma once

#include <string>
#include <string_view>

bool IsFileUri(std::string_view text);
std::string PathFromFileUri(std::string_view uri);
std::string FileUriFor(std::string_view absolutePath);
