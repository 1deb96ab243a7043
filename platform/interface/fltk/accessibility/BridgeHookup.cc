#include "platform/interface/fltk/accessibility/BridgeHookup.h"

#include <atk-bridge.h>
#include <atspi/atspi.h>

#include <system_error>
#include <thread>

#include "platform/interface/fltk/accessibility/DeferredWork.h"

namespace {

// What AtkUtil hands the bridge: the one application object.
AtkObject* gRoot = nullptr;
// Says again what the bridge missed; display thread only.
std::function<void()> gAnnounce;

AtkObject* GetRoot() { return gRoot; }
const gchar* GetToolkitName() { return "FLTK"; }
const gchar* GetToolkitVersion() { return "1.3"; }

guint (*gAddListener)(GSignalEmissionHook, const gchar*) = nullptr;
bool gAnnouncing = false;  // once for all the listeners added in one turn

guint AddListener(GSignalEmissionHook listener, const gchar* event) {
  guint id = gAddListener != nullptr ? gAddListener(listener, event) : 0;
  if (!gAnnouncing) {
    gAnnouncing = true;
    Defer([] {
      gAnnouncing = false;
      if (gAnnounce) gAnnounce();
    });
  }
  return id;
}

void Quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

bool QuietlyConnected() {
  GLogFunc before = g_log_set_default_handler(Quiet, nullptr);
  bool connected = atspi_get_a11y_bus() != nullptr;
  g_log_set_default_handler(before, nullptr);
  return connected;
}

// What the bus worker hands the display thread.
struct BusFound {
  std::shared_ptr<bool> alive;  // read and cleared on the display thread only
  std::function<void()> joined;
};

gboolean RunJoined(gpointer data) {
  std::unique_ptr<BusFound> found(static_cast<BusFound*>(data));
  if (*found->alive) found->joined();
  return G_SOURCE_REMOVE;
}

gboolean DropFound(gpointer data) {
  delete static_cast<BusFound*>(data);
  return G_SOURCE_REMOVE;
}

}  // namespace

void InstallAtkUtil(AtkObject* root, std::function<void()> announce) {
  gRoot = root;
  gAnnounce = std::move(announce);
  auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
  util->get_root = GetRoot;
  util->get_toolkit_name = GetToolkitName;
  util->get_toolkit_version = GetToolkitVersion;
  if (util->add_global_event_listener != AddListener) {
    gAddListener = util->add_global_event_listener;
    util->add_global_event_listener = AddListener;
  }
}

void UninstallAtkUtil(AtkObject* root) {
  if (gRoot == root) {
    gRoot = nullptr;
    gAnnounce = nullptr;
  }
  gAnnouncing = false;
}

void FindBusInBackground(std::shared_ptr<bool> alive, std::function<void()> joined) {
  // Finding and joining the accessibility bus asks the session bus and the
  // bus itself and waits for their answers; the connection is kept by the
  // bus library, for the display thread to start the bridge on.
  auto* found = new BusFound{std::move(alive), std::move(joined)};
  try {
    std::thread([found] {
      // Deleted on the display thread, where the flag is read.
      g_idle_add_full(G_PRIORITY_DEFAULT, QuietlyConnected() ? RunJoined : DropFound, found,
                      nullptr);
    }).detach();
  } catch (const std::system_error&) {
    delete found;
  }
}

bool JoinBridge() {
  GLogFunc before = g_log_set_default_handler(Quiet, nullptr);
  int failed = atk_bridge_adaptor_init(nullptr, nullptr);
  g_log_set_default_handler(before, nullptr);
  return failed == 0;
}

void LeaveBridge() { atk_bridge_adaptor_cleanup(); }
