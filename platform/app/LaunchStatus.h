// The outcome of the calling thread's last message-form BRoster::Launch.
//
// The file-manager role calls the image's process_refs, which launches and
// returns nothing; the role learns here whether the selection was handed
// over. Per thread.
#pragma once

#include "platform/support/SupportDefs.h"

void RecordLaunchStatus(status_t status);
// B_NO_INIT until the thread's first launch.
status_t LastLaunchStatus();
// Forgets the last launch (B_NO_INIT again).
void ResetLaunchStatus();
