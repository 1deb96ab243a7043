#include "platform/app/LaunchStatus.h"

namespace {

thread_local status_t tLastStatus = B_NO_INIT;

}  // namespace

void RecordLaunchStatus(status_t status) { tLastStatus = status; }

status_t LastLaunchStatus() { return tLastStatus; }

void ResetLaunchStatus() { tLastStatus = B_NO_INIT; }
