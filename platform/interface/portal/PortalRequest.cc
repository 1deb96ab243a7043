/*
 * Writes and reads the parts of sd-bus messages that a file chooser call needs. AppendOption adds
 * one option entry, ReadChooserResults walks the results dictionary of the answer, and
 * PathIsRequest ties an answer's object path to a request. The message's own position is the only
 * state, so ReadChooserResults must be called with the message standing at the dictionary.
 */
#include "platform/interface/portal/PortalRequest.h"

#include <cstdlib>

namespace portal {

int AppendOption(sd_bus_message* m, const char* key, const char* signature,
                 const std::function<int()>& value) {
  int r = sd_bus_message_open_container(m, 'e', "sv");
  // The first negative result skips all later steps and is returned, which leaves the opened
  // containers unclosed.
  if (r >= 0) r = sd_bus_message_append(m, "s", key);
  if (r >= 0) r = sd_bus_message_open_container(m, 'v', signature);
  if (r >= 0) r = value();
  if (r >= 0) r = sd_bus_message_close_container(m);
  if (r >= 0) r = sd_bus_message_close_container(m);
  return r;
}

namespace {

// The label of a "current_filter" value, "(sa(us))", or "".
std::string FilterLabel(sd_bus_message* m) {
  std::string label;
  if (sd_bus_message_enter_container(m, 'r', "sa(us)") <= 0) return label;
  const char* text = nullptr;
  if (sd_bus_message_read(m, "s", &text) >= 0 && text != nullptr) label = text;
  sd_bus_message_skip(m, "a(us)");
  sd_bus_message_exit_container(m);
  return label;
}

}  // namespace

ChooserResults ReadChooserResults(sd_bus_message* m) {
  ChooserResults results;
  if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return results;
  while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
    const char* key = nullptr;
    if (sd_bus_message_read(m, "s", &key) < 0) break;
    // A known key whose variant has another signature is not entered and gets skipped below like
    // an unknown key.
    if (std::string(key) == "current_filter" &&
        sd_bus_message_enter_container(m, 'v', "(sa(us))") > 0) {
      results.filterLabel = FilterLabel(m);
      sd_bus_message_exit_container(m);
    } else if (std::string(key) == "uris" && sd_bus_message_enter_container(m, 'v', "as") > 0) {
      char** uris = nullptr;
      if (sd_bus_message_read_strv(m, &uris) >= 0 && uris != nullptr) {
        for (char** each = uris; *each != nullptr; each++) {
          results.uris.emplace_back(*each);
          // sd_bus_message_read_strv hands over allocated strings in an allocated array, so both
          // are freed here.
          free(*each);
        }
        free(uris);
      }
      sd_bus_message_exit_container(m);
    } else if (sd_bus_message_skip(m, "v") < 0) {
      break;
    }
    sd_bus_message_exit_container(m);
  }
  return results;
}

bool PathIsRequest(const std::string& path, const std::string& handle, const std::string& token) {
  if (!handle.empty() && path == handle) return true;
  // The slash makes the whole last element count: for token "t1", "/a/t1" matches and "/a/xt1"
  // does not.
  const std::string tail = "/" + token;
  return path.size() > tail.size() &&
         path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace portal
