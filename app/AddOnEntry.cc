// The file manager's add-on entry: hands the selection over to the
// application, launched by its signature.
#include "app/mytbtApp.h"
#include "app/Signature.h"
#include "platform/app/BRoster.h"

extern "C" void process_refs(entry_ref dir_ref, BMessage* msg, void*) {
  msg->what = B_REFS_RECEIVED;
  msg->AddRef("dir_ref", &dir_ref);
  be_roster->Launch(kAppSignature, msg, nullptr);
}
