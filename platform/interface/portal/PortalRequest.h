// What every request to the desktop portal's file chooser shares: the
// service's names, the option entries of a call, the results of its
// Response, and which Response belongs to which request.
//
// A request is made with a handle_token of ours; the portal replies with the
// request's object path and later answers with one Response signal on that
// path. A Response counts only when it comes from the unique bus name that
// replied to the call, since any client may send a signal of that shape.
// Pure functions over sd-bus messages; thread-safe on distinct messages.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace portal {

inline constexpr const char* kService = "org.freedesktop.portal.Desktop";
inline constexpr const char* kPath = "/org/freedesktop/portal/desktop";
inline constexpr const char* kFileChooser = "org.freedesktop.portal.FileChooser";
inline constexpr const char* kRequest = "org.freedesktop.portal.Request";

// A Response's code: 0 the user chose; 1 the user cancelled; 2 the dialog
// ended some other way (Escape or its close box, for some portals). Only 0
// carries files.
inline constexpr uint32_t kChosen = 0;

// Appends one "{sv}" entry of a call's options; value appends the variant's
// content, of the given signature.
int AppendOption(sd_bus_message* m, const char* key, const char* signature,
                 const std::function<int()>& value);

// What a Response's results hold of what we read: every "uris" entry, in
// order, and the label of "current_filter" ("" when there is none).
struct ChooserResults {
  std::vector<std::string> uris;
  std::string filterLabel;
};
ChooserResults ReadChooserResults(sd_bus_message* m);

// Whether a signal on path answers the request of this token: its path as
// the portal replied it, or (before the reply came) a path ending in
// "/TOKEN".
bool PathIsRequest(const std::string& path, const std::string& handle, const std::string& token);

}  // namespace portal
