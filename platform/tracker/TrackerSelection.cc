#include "platform/tracker/TrackerSelection.h"

#include "platform/app/AppDefs.h"

TrackerSelection SelectionFromArguments(const std::vector<std::string>& /*arguments*/,
                                        const std::string& workingFolder) {
  TrackerSelection selection;
  selection.dirRef = entry_ref(workingFolder);
  return selection;
}

BMessage SelectionMessage(const TrackerSelection& selection) {
  BMessage message(B_REFS_RECEIVED);
  for (const entry_ref& ref : selection.refs) message.AddRef("refs", &ref);
  return message;
}
