// The outcome of the calling thread's last message-form BRoster::Launch.
//
// The file-manager role calls the image's process_refs, which launches and
// returns nothing; the role learns here whether the selection was handed
// over, and if not, why. Per thread.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

// Called by BRoster::Launch as it begins: forgets the last launch.
void BeginLaunchRecord();
void RecordLaunchProblem(const std::string& problem);
void RecordLaunchStatus(status_t status);

// B_NO_INIT when the thread has made no launch since the last reset.
status_t LastLaunchStatus();
// Why the last launch failed, in a few words; "" when nobody said.
std::string LastLaunchProblem();
void ResetLaunchRecord();
