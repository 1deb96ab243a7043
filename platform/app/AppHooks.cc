#include "platform/app/AppHooks.h"

#include <mutex>
#include <vector>

namespace {

struct Hooks {
  std::mutex lock;
  std::vector<std::function<status_t()>> startup;
  std::vector<std::function<void()>> quit;
};

Hooks& TheHooks() {
  static Hooks* hooks = new Hooks;
  return *hooks;
}

}  // namespace

void AddStartupHook(std::function<status_t()> hook) {
  Hooks& h = TheHooks();
  std::lock_guard<std::mutex> guard(h.lock);
  h.startup.push_back(std::move(hook));
}

void AddQuitHook(std::function<void()> hook) {
  Hooks& h = TheHooks();
  std::lock_guard<std::mutex> guard(h.lock);
  h.quit.push_back(std::move(hook));
}

status_t RunStartupHooks() {
  Hooks& h = TheHooks();
  std::vector<std::function<status_t()>> hooks;
  {
    std::lock_guard<std::mutex> guard(h.lock);
    hooks = h.startup;
  }
  // Run outside the lock: a hook may register further hooks.
  for (const auto& hook : hooks) {
    status_t status = hook();
    if (status != B_OK) return status;
  }
  return B_OK;
}

void RunQuitHooks() {
  Hooks& h = TheHooks();
  std::vector<std::function<void()>> hooks;
  {
    std::lock_guard<std::mutex> guard(h.lock);
    hooks = h.quit;
  }
  for (const auto& hook : hooks) hook();
}
