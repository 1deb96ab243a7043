/*
 * Keeps the last launch's status and problem text in thread-local variables; recording one leaves
 * the other as it was, so a new launch must begin by clearing both.
 */
#include "platform/app/LaunchStatus.h"

namespace {

thread_local status_t tLastStatus = B_NO_INIT;
thread_local std::string tLastProblem;

}  // namespace

void BeginLaunchRecord() {
  tLastStatus = B_NO_INIT;
  tLastProblem.clear();
}

void RecordLaunchProblem(const std::string& problem) { tLastProblem = problem; }

void RecordLaunchStatus(status_t status) { tLastStatus = status; }

status_t LastLaunchStatus() { return tLastStatus; }

std::string LastLaunchProblem() { return tLastProblem; }

void ResetLaunchRecord() { BeginLaunchRecord(); }
