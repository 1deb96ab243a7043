/*
 * Maps ids to loopers under one mutex, which stays held while callbacks run. That is what keeps
 * Unregister, and so a looper's removal, waiting until the callback returns.
 */
#include "platform/app/LooperRegistry.h"

#include <mutex>
#include <unordered_map>

namespace looper_registry {
namespace {

struct Registry {
  std::mutex lock;
  std::unordered_map<uint64, BLooper*> loopers;
  // Starts at 1 and only grows, so 0 is not handed out as an id.
  uint64 nextId = 1;
};

// Never destroyed: loopers may leave it during the process's exit.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

uint64 Register(BLooper* looper) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  uint64 id = r.nextId++;
  r.loopers.emplace(id, looper);
  return id;
}

void Unregister(uint64 id) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.loopers.erase(id);
}

status_t WithLooper(uint64 id, const std::function<status_t(BLooper*)>& action) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.loopers.find(id);
  if (it == r.loopers.end()) return B_BAD_PORT_ID;
  return action(it->second);
}

// The answer can be outdated once the lock is released; use WithLooper to act on the looper.
bool IsLive(uint64 id) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  return r.loopers.count(id) != 0;
}

void ForEach(const std::function<void(BLooper*)>& action) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  // The map is unordered, so callers cannot rely on registration order.
  for (auto& [id, looper] : r.loopers) action(looper);
}

}  // namespace looper_registry
