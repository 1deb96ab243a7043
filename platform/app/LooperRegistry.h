// The process-wide registry of live loopers, by id.
//
// Every BLooper registers in its constructor and leaves in its destructor.
// Callers that hold only an id (BMessenger) reach the looper through
// WithLooper, which runs under the registry's lock, so the looper cannot be
// destroyed meanwhile. The callbacks must not block and must not call back
// into the registry. Ids are never reused. Thread-safe.
#pragma once

#include <functional>

#include "platform/support/SupportDefs.h"

class BLooper;

namespace looper_registry {

uint64 Register(BLooper* looper);
void Unregister(uint64 id);

// Runs action with the live looper of that id; B_BAD_PORT_ID when none.
status_t WithLooper(uint64 id, const std::function<status_t(BLooper*)>& action);
bool IsLive(uint64 id);
void ForEach(const std::function<void(BLooper*)>& action);

}  // namespace looper_registry
