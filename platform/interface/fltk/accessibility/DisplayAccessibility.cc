#include "platform/interface/fltk/accessibility/DisplayAccessibility.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <atk-bridge.h>
#include <atk/atk.h>
#include <atspi/atspi.h>

#include <cstdlib>
#include <limits>
#include <set>
#include <system_error>
#include <thread>

#include "platform/interface/UserInput.h"
#include "platform/interface/fltk/AlertWindow.h"
#include "platform/interface/fltk/ListWidget.h"
#include "platform/interface/fltk/ModalInput.h"
#include "platform/interface/fltk/SessionBus.h"
#include "platform/interface/fltk/ViewWidget.h"
#include "platform/interface/fltk/WindowWidget.h"
#include "platform/interface/fltk/accessibility/AccessibleNode.h"
#include "platform/interface/fltk/accessibility/DeferredWork.h"
#include "platform/interface/fltk/accessibility/GlibPump.h"
#include "platform/interface/fltk/accessibility/WidgetMirror.h"

namespace {

// What AtkUtil hands the bridge: the one application object.
AtkObject* gRoot = nullptr;
// The tree the bridge reads; display thread only.
DisplayAccessibility* gAccess = nullptr;

AtkObject* GetRoot() { return gRoot; }
const gchar* GetToolkitName() { return "FLTK"; }
const gchar* GetToolkitVersion() { return "1.3"; }

// The bridge starts listening once it knows of an assistive technology,
// which may be after the window was shown and took the keyboard: what it
// missed is said again then.
guint (*gAddListener)(GSignalEmissionHook, const gchar*) = nullptr;
bool gAnnouncing = false;  // once for all the listeners added in one turn

guint AddListener(GSignalEmissionHook listener, const gchar* event) {
  guint id = gAddListener != nullptr ? gAddListener(listener, event) : 0;
  if (!gAnnouncing) {
    gAnnouncing = true;
    Defer([] {
      gAnnouncing = false;
      if (gAccess != nullptr) gAccess->AnnounceActive();
    });
  }
  return id;
}

void InstallUtil() {
  auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
  util->get_root = GetRoot;
  util->get_toolkit_name = GetToolkitName;
  util->get_toolkit_version = GetToolkitVersion;
  if (util->add_global_event_listener != AddListener) {
    gAddListener = util->add_global_event_listener;
    util->add_global_event_listener = AddListener;
  }
}

// The focused nodes under node, leaving out lines made on demand.
void AnnounceFocus(AccessibleNode* node) {
  if (node->HasState(ATK_STATE_FOCUSED)) node->AnnounceState(ATK_STATE_FOCUSED);
  if (node->HasState(ATK_STATE_MANAGES_DESCENDANTS)) return;
  for (int i = 0; i < node->ChildCount(); i++) AnnounceFocus(node->ChildAt(i));
}

void Quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// The bridge warns on standard error when it finds no bus; without one the
// program simply goes on as before.
bool QuietlyConnected() {
  GLogFunc before = g_log_set_default_handler(Quiet, nullptr);
  bool connected = atspi_get_a11y_bus() != nullptr;
  g_log_set_default_handler(before, nullptr);
  return connected;
}

// What the bus worker hands the display thread.
struct BusJoined {
  DisplayAccessibility* access;
  std::shared_ptr<bool> alive;  // read and cleared on the display thread only
};

std::string Trimmed(const std::string& text) {
  size_t end = text.find_last_not_of(" \t");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// How full a status bar is, as a screen reader says it: "42%".
std::string PercentText(float value, float max) {
  const int percent = max > 0 ? static_cast<int>(100.0 * value / max) : 0;
  return std::to_string(percent) + "%";
}

struct KindAndRole {
  AccessibleKind kind;
  AtkRole role;
};

KindAndRole KindAndRoleOf(ViewKind kind) {
  switch (kind) {
    case ViewKind::kBox:
      return {AccessibleKind::kPlain, ATK_ROLE_PANEL};
    case ViewKind::kStringView:
      return {AccessibleKind::kLabel, ATK_ROLE_LABEL};
    case ViewKind::kButton:
      return {AccessibleKind::kControl, ATK_ROLE_PUSH_BUTTON};
    case ViewKind::kRadioButton:
      return {AccessibleKind::kControl, ATK_ROLE_RADIO_BUTTON};
    case ViewKind::kCheckBox:
      return {AccessibleKind::kControl, ATK_ROLE_CHECK_BOX};
    case ViewKind::kTextControl:
      return {AccessibleKind::kTextField, ATK_ROLE_ENTRY};
    case ViewKind::kListView:
      return {AccessibleKind::kList, ATK_ROLE_LIST};
    case ViewKind::kScrollBar:
      return {AccessibleKind::kPlain, ATK_ROLE_SCROLL_BAR};
    case ViewKind::kStatusBar:
      return {AccessibleKind::kLabel, ATK_ROLE_PROGRESS_BAR};
    case ViewKind::kView:
      break;
  }
  return {AccessibleKind::kPlain, ATK_ROLE_FILLER};
}

ClipRect WindowRect(const Fl_Window* window) {
  return ClipRect{window->x(), window->y(), window->w(), window->h()};
}

}  // namespace

DisplayAccessibility::DisplayAccessibility() = default;

std::unique_ptr<DisplayAccessibility> DisplayAccessibility::Start(
    const std::string& applicationName) {
  const char* off = std::getenv("NO_AT_BRIDGE");
  if ((off != nullptr && std::string(off) == "1") || !HaveSessionBus()) return nullptr;
  std::unique_ptr<DisplayAccessibility> access(new DisplayAccessibility());
  access->fPump = std::make_unique<GlibPump>();
  if (!access->fPump->Running()) return nullptr;
  access->fRoot = std::make_unique<AccessibleNode>(AccessibleKind::kPlain, ATK_ROLE_APPLICATION);
  access->fRoot->SetName(applicationName);
  gRoot = access->fRoot->Object();
  gAccess = access.get();
  InstallUtil();
  Fl::add_check(&DisplayAccessibility::EachTurnThunk, access.get());
  access->fAlive = std::make_shared<bool>(true);
  // Finding and joining the accessibility bus asks the session bus and the
  // bus itself and waits for their answers: that is done on a thread of its
  // own (the connection is kept by the bus library), and the display thread
  // then registers the tree on the connection that is ready. A bus that
  // never answers leaves the worker waiting and the display untouched.
  auto* joined = new BusJoined{access.get(), access->fAlive};
  try {
    std::thread([joined] {
      if (!QuietlyConnected()) {
        // Deleted on the display thread, where the flag is read.
        g_idle_add_full(G_PRIORITY_DEFAULT, [](gpointer data) -> gboolean {
          delete static_cast<BusJoined*>(data);
          return G_SOURCE_REMOVE;
        }, joined, nullptr);
        return;
      }
      // GLib's default context is served on the display thread (GlibPump).
      g_idle_add_full(G_PRIORITY_DEFAULT, &DisplayAccessibility::BusJoinedThunk, joined,
                      nullptr);
    }).detach();
  } catch (const std::system_error&) {
    delete joined;
  }
  return access;
}

gboolean DisplayAccessibility::BusJoinedThunk(gpointer data) {
  std::unique_ptr<BusJoined> joined(static_cast<BusJoined*>(data));
  if (*joined->alive) joined->access->JoinBus();
  return G_SOURCE_REMOVE;
}

void DisplayAccessibility::JoinBus() {
  GLogFunc before = g_log_set_default_handler(Quiet, nullptr);
  int failed = atk_bridge_adaptor_init(nullptr, nullptr);
  g_log_set_default_handler(before, nullptr);
  fBridged = failed == 0;
}

DisplayAccessibility::~DisplayAccessibility() {
  if (fAlive) *fAlive = false;
  Fl::remove_check(&DisplayAccessibility::EachTurnThunk, this);
  CancelDeferred();
  if (fBridged) atk_bridge_adaptor_cleanup();
  fMirrors.clear();
  fWindows.clear();
  fActive = nullptr;
  fRoot.reset();
  gRoot = nullptr;
  if (gAccess == this) gAccess = nullptr;
  gAnnouncing = false;
  fPump.reset();
}

int DisplayAccessibility::RootIndexOf(AccessibleNode* node) const {
  return node != nullptr && node->Parent() == fRoot.get() ? node->IndexInParent() : -1;
}

void DisplayAccessibility::EachTurnThunk(void* self) {
  auto* access = static_cast<DisplayAccessibility*>(self);
  access->MirrorOtherWindows();
  access->TrackActive();
}

// Windows that show no kit window, the alerts (from their state) and the
// save panel with the question it asks (from their widgets), are mirrored
// while they are shown.
void DisplayAccessibility::MirrorOtherWindows() {
  std::set<Fl_Window*> shown;
  for (Fl_Window* window = Fl::first_window(); window != nullptr;
       window = Fl::next_window(window)) {
    if (!window->override()) shown.insert(window);  // menus and tooltips are not dialogs
  }
  for (const auto& [id, window] : fWindows) shown.erase(window.widget);
  for (auto it = fMirrors.begin(); it != fMirrors.end();) {
    if (shown.count(it->first) != 0) {
      ++it;
      continue;
    }
    if (fActive == it->second.node) fActive = nullptr;
    it->second.widgets.reset();
    fRoot->RemoveChild(RootIndexOf(it->second.node));
    it = fMirrors.erase(it);
  }
  for (Fl_Window* window : shown) {
    auto found = fMirrors.find(window);
    if (found != fMirrors.end()) {
      if (found->second.widgets) found->second.widgets->Refresh();
      continue;
    }
    Mirror& mirror = fMirrors[window];
    if (auto* alert = dynamic_cast<AlertWindow*>(window)) {
      auto alive = std::make_shared<Fl_Widget_Tracker>(alert);
      auto press = [alive](int32 index) {
        if (!alive->deleted()) {
          static_cast<AlertWindow*>(alive->widget())->Send(UserInput::Click(index + 1));
        }
      };
      mirror.node = fRoot->AddChild(MakeAlert(alert->State(), alert, press));
    } else {
      mirror.node = fRoot->AddChild(
          std::make_unique<AccessibleNode>(AccessibleKind::kWindow, ATK_ROLE_DIALOG));
      mirror.widgets = std::make_unique<WidgetMirror>(window, mirror.node);
    }
  }
}

// The window that holds the keyboard is the active one; screen readers
// follow the focus only inside it.
void DisplayAccessibility::TrackActive() {
  Fl_Widget* focus = Fl::focus();
  Fl_Window* top = focus != nullptr ? focus->top_window() : nullptr;
  AccessibleNode* active = nullptr;
  for (auto& [id, window] : fWindows) {
    if (window.widget == top && top != nullptr) active = window.node;
  }
  auto mirrored = fMirrors.find(top);
  if (top != nullptr && mirrored != fMirrors.end()) active = mirrored->second.node;
  if (active == fActive) return;
  if (fActive != nullptr) {
    fActive->SetState(ATK_STATE_ACTIVE, false);
    fActive->Emit("deactivate");
  }
  fActive = active;
  if (fActive != nullptr) {
    fActive->SetState(ATK_STATE_ACTIVE, true);
    fActive->Emit("activate");
  }
}

void DisplayAccessibility::AnnounceActive() {
  if (fActive == nullptr) return;
  fActive->Emit("activate");
  AnnounceFocus(fActive);
}

bool DisplayAccessibility::TakesInput(display_id window) const {
  auto found = fWindows.find(window);
  return found != fWindows.end() && !modal_input::DropsInputFor(found->second.widget);
}

void DisplayAccessibility::SendInput(display_id window, const BMessage& input) {
  if (!TakesInput(window)) return;
  auto found = fWindows.find(window);
  BMessage copy(input);
  found->second.input.SendMessage(&copy);
}

ClipRect DisplayAccessibility::RowRect(display_id window, display_id view, int32 index) const {
  auto found = fWindows.find(window);
  if (found == fWindows.end()) return ClipRect{};
  WindowWidget* shown = found->second.widget;
  auto* list = dynamic_cast<ListWidget*>(shown->FindView(view));
  if (list == nullptr) return ClipRect{};
  int row = list->RowHeight();
  return ClipRect{shown->x() + list->x(),
                  shown->y() + list->y() + index * row - list->ScrollOffset(), list->w(), row};
}

Fl_Input* DisplayAccessibility::FieldOf(display_id window, display_id view) const {
  auto found = fWindows.find(window);
  if (found == fWindows.end()) return nullptr;
  ViewWidget* shown = found->second.widget->FindView(view);
  return shown != nullptr ? dynamic_cast<Fl_Input*>(shown->FocusWidget()) : nullptr;
}

void DisplayAccessibility::WindowShown(const WindowState& state, const BMessenger& input,
                                       WindowWidget* widget) {
  WindowRemoved(state.id);
  auto node = std::make_unique<AccessibleNode>(AccessibleKind::kWindow, ATK_ROLE_FRAME);
  node->SetName(state.title);
  if (!state.role.empty()) node->SetId(state.role);
  node->SetState(ATK_STATE_RESIZABLE, (state.flags & B_NOT_RESIZABLE) == 0);
  node->extents = [widget] { return WindowRect(widget); };
  Window& window = fWindows[state.id];
  window.input = input;
  window.widget = widget;
  window.node = fRoot->AddChild(std::move(node));
  for (const ViewState& view : state.views) {
    window.states[view.id] = view;
    window.views[view.id] = MakeView(window, view);
  }
  LinkLabels(window, state);
}

AccessibleNode* DisplayAccessibility::MakeView(Window& window, const ViewState& view) {
  KindAndRole what = KindAndRoleOf(view.kind);
  auto made = std::make_unique<AccessibleNode>(what.kind, what.role);
  const display_id windowId = window.widget->Id();
  const display_id viewId = view.id;
  WindowWidget* widget = window.widget;
  const ClipRect frame = ViewWidget::FrameOf(view);
  made->extents = [widget, frame] {
    return ClipRect{widget->x() + frame.x, widget->y() + frame.y, frame.w, frame.h};
  };
  if (view.flags & B_NAVIGABLE) {
    made->SetState(ATK_STATE_FOCUSABLE, true);
    made->grabFocus = [this, windowId, viewId] { SendInput(windowId, UserInput::Focus(viewId)); };
  }
  switch (view.kind) {
    case ViewKind::kButton:
    case ViewKind::kRadioButton:
    case ViewKind::kCheckBox:
      made->actions.push_back(
          {"press", "Presses the control as a click does",
           [this, windowId, viewId] { SendInput(windowId, UserInput::Click(viewId)); }});
      made->SetState(ATK_STATE_CHECKABLE, view.kind != ViewKind::kButton);
      break;
    case ViewKind::kTextControl:
      made->SetState(ATK_STATE_SINGLE_LINE, true);
      // What the field shows is what Enter takes, also when the text was
      // set a moment ago and the window has not said so yet.
      made->actions.push_back(
          {"activate", "Takes the typed text, as Enter does", [this, windowId, viewId] {
             Fl_Input* input = FieldOf(windowId, viewId);
             if (input == nullptr) return;
             SendInput(windowId, UserInput::CommitText(viewId, input->value()));
           }});
      // Typed into the field itself, so the field shows what the model has.
      made->editText = [this, windowId, viewId](const std::string& text) {
        if (!TakesInput(windowId)) return;
        if (Fl_Input* input = FieldOf(windowId, viewId)) {
          input->value(text.c_str());
          input->do_callback();
        }
      };
      break;
    case ViewKind::kListView:
      made->select = [this, windowId, viewId](const std::vector<int>& chosen) {
        SendInput(windowId, UserInput::SetSelection(
                                viewId, std::vector<int32>(chosen.begin(), chosen.end())));
      };
      break;
    default:
      break;
  }
  AccessibleNode* parent = window.node;
  auto parentFound = window.views.find(view.parent);
  if (view.parent != 0 && parentFound != window.views.end()) parent = parentFound->second;
  AccessibleNode* node = parent->AddChild(std::move(made));
  ApplyView(window, node, view, nullptr);
  return node;
}

void DisplayAccessibility::ApplyView(Window& window, AccessibleNode* node, const ViewState& view,
                                     const ViewState* before) {
  switch (view.kind) {
    case ViewKind::kStringView:
      node->SetText(view.label);
      node->SetName(Trimmed(view.label));
      break;
    case ViewKind::kStatusBar:
      node->SetText(view.label);
      node->SetName(Trimmed(view.label));
      node->SetDescription(PercentText(view.rangeMin, view.rangeMax));
      break;
    case ViewKind::kTextControl:
      node->SetText(view.text);
      node->SetName(Trimmed(view.label));
      node->SetState(ATK_STATE_EDITABLE, view.enabled);
      break;
    case ViewKind::kBox:
    case ViewKind::kButton:
    case ViewKind::kRadioButton:
    case ViewKind::kCheckBox:
      node->SetName(Trimmed(view.label));
      break;
    case ViewKind::kListView:
      node->SetState(ATK_STATE_MULTISELECTABLE, view.listType == B_MULTIPLE_SELECTION_LIST);
      node->SetState(ATK_STATE_FOCUSED, view.focused);  // before its item's
      ApplyItems(window, node, view, before);
      break;
    default:
      if (node->Name().empty()) node->SetName("");
      break;
  }
  if (view.kind == ViewKind::kRadioButton || view.kind == ViewKind::kCheckBox) {
    node->SetState(ATK_STATE_CHECKED, view.value != 0);
  }
  node->SetState(ATK_STATE_ENABLED, view.enabled);
  node->SetState(ATK_STATE_SENSITIVE, view.enabled);
  node->SetState(ATK_STATE_FOCUSED, view.focused);
}

void DisplayAccessibility::ApplyItems(Window& window, AccessibleNode* list, const ViewState& view,
                                      const ViewState* before) {
  bool sameItems = before != nullptr && before->items.size() == view.items.size() &&
                   list->ChildCount() == static_cast<int>(view.items.size());
  for (size_t i = 0; sameItems && i < view.items.size(); i++) {
    sameItems = before->items[i].text == view.items[i].text;
  }
  bool selectionChanged = false;
  if (!sameItems) {
    bool hadSelection = false;
    for (int i = 0; i < list->ChildCount(); i++) {
      hadSelection = hadSelection || list->ChildAt(i)->HasState(ATK_STATE_SELECTED);
    }
    while (list->ChildCount() > 0) list->RemoveChild(list->ChildCount() - 1);
    const display_id windowId = window.widget->Id();
    const display_id viewId = view.id;
    for (size_t i = 0; i < view.items.size(); i++) {
      auto item = std::make_unique<AccessibleNode>(AccessibleKind::kControl, ATK_ROLE_LIST_ITEM);
      const int32 index = static_cast<int32>(i);
      item->SetName(view.items[i].text);
      item->SetState(ATK_STATE_SELECTABLE, true);
      item->SetState(ATK_STATE_SELECTED, view.items[i].selected);
      selectionChanged = selectionChanged || view.items[i].selected;
      // Where the list draws the row now, scrolled as it is.
      item->extents = [this, windowId, viewId, index] { return RowRect(windowId, viewId, index); };
      item->actions.push_back(
          {"select", "Selects the item alone, as a click does", [this, windowId, viewId, index] {
             SendInput(windowId, UserInput::Select(viewId, index, false));
           }});
      if (view.invocable) {
        item->actions.push_back({"activate", "Invokes the item, as a double-click does",
                                 [this, windowId, viewId, index] {
                                   SendInput(windowId, UserInput::InvokeItem(viewId, index));
                                 }});
      }
      list->AddChild(std::move(item));
    }
    selectionChanged = selectionChanged || hadSelection;
  } else {
    for (size_t i = 0; i < view.items.size(); i++) {
      AccessibleNode* item = list->ChildAt(static_cast<int>(i));
      if (item->HasState(ATK_STATE_SELECTED) == view.items[i].selected) continue;
      item->SetState(ATK_STATE_SELECTED, view.items[i].selected);
      selectionChanged = true;
    }
  }
  if (selectionChanged && before != nullptr) list->Emit("selection-changed");
  FocusCurrentItem(list, view, before);
}

// In a list that has the keyboard, the item the user is on holds the focus
// too, so a screen reader says which one it is as the arrow keys move: the
// item selected last, else the one that had it while it stays selected,
// else the first selected one.
void DisplayAccessibility::FocusCurrentItem(AccessibleNode* list, const ViewState& view,
                                            const ViewState* before) {
  int current = -1;
  if (view.focused) {
    for (size_t i = 0; current < 0 && before != nullptr && i < view.items.size(); i++) {
      bool was = i < before->items.size() && before->items[i].selected &&
                 before->items[i].text == view.items[i].text;
      if (view.items[i].selected && !was) current = static_cast<int>(i);
    }
    for (int i = 0; current < 0 && i < list->ChildCount(); i++) {
      AccessibleNode* item = list->ChildAt(i);
      if (item->HasState(ATK_STATE_FOCUSED) && item->HasState(ATK_STATE_SELECTED)) current = i;
    }
    for (size_t i = 0; current < 0 && i < view.items.size(); i++) {
      if (view.items[i].selected) current = static_cast<int>(i);
    }
  }
  for (int i = 0; i < list->ChildCount(); i++) {
    list->ChildAt(i)->SetState(ATK_STATE_FOCUSED, i == current);
  }
}

// A list has no label of its own; the string view just above it, in the
// same box, names it.
void DisplayAccessibility::LinkLabels(Window& window, const WindowState& state) {
  for (const ViewState& list : state.views) {
    if (list.kind != ViewKind::kListView) continue;
    const ViewState* best = nullptr;
    float bestGap = std::numeric_limits<float>::max();
    for (const ViewState& label : state.views) {
      if (label.kind != ViewKind::kStringView || label.parent != list.parent) continue;
      bool overlaps = label.frame.left < list.frame.right && list.frame.left < label.frame.right;
      float gap = list.frame.top - label.frame.bottom;
      if (!overlaps || gap < 0 || gap >= bestGap) continue;
      best = &label;
      bestGap = gap;
    }
    if (best == nullptr) continue;
    AccessibleNode* listNode = window.views[list.id];
    AccessibleNode* labelNode = window.views[best->id];
    listNode->SetName(labelNode->Name());
    labelNode->SetLabelFor(listNode);
  }
}

void DisplayAccessibility::ViewsChanged(display_id id, const std::vector<ViewState>& views) {
  auto found = fWindows.find(id);
  if (found == fWindows.end()) return;
  Window& window = found->second;
  for (const ViewState& view : views) {
    auto node = window.views.find(view.id);
    if (node == window.views.end()) continue;
    ViewState before = window.states[view.id];
    window.states[view.id] = view;
    ApplyView(window, node->second, view, &before);
  }
}

void DisplayAccessibility::WindowTitled(display_id id, const char* title) {
  auto found = fWindows.find(id);
  if (found != fWindows.end()) found->second.node->SetName(title != nullptr ? title : "");
}

void DisplayAccessibility::WindowHidden(display_id id) {
  auto found = fWindows.find(id);
  if (found == fWindows.end()) return;
  found->second.node->SetState(ATK_STATE_SHOWING, false);
  found->second.node->SetState(ATK_STATE_VISIBLE, false);
}

void DisplayAccessibility::WindowRemoved(display_id id) {
  auto found = fWindows.find(id);
  if (found == fWindows.end()) return;
  if (fActive == found->second.node) fActive = nullptr;
  fRoot->RemoveChild(RootIndexOf(found->second.node));
  fWindows.erase(found);
}

// An alert: its text as a label, then its buttons, the last the default
// one with the focus; press(index) chooses a button.
std::unique_ptr<AccessibleNode> DisplayAccessibility::MakeAlert(const AlertState& state,
                                                                Fl_Window* widget,
                                                                std::function<void(int32)> press) {
  auto node = std::make_unique<AccessibleNode>(AccessibleKind::kWindow, ATK_ROLE_ALERT);
  node->SetName(state.title);
  node->SetId(state.role);
  node->SetDescription(state.text);
  node->SetState(ATK_STATE_MODAL, true);
  auto alive = std::make_shared<Fl_Widget_Tracker>(widget);
  node->extents = [alive] {
    return alive->deleted() ? ClipRect{} : WindowRect(static_cast<Fl_Window*>(alive->widget()));
  };
  auto text = std::make_unique<AccessibleNode>(AccessibleKind::kLabel, ATK_ROLE_LABEL);
  text->SetName(state.text);
  text->SetText(state.text);
  text->extents = node->extents;
  node->AddChild(std::move(text));
  for (size_t i = 0; i < state.buttons.size(); i++) {
    auto button = std::make_unique<AccessibleNode>(AccessibleKind::kControl, ATK_ROLE_PUSH_BUTTON);
    button->SetName(state.buttons[i]);
    button->extents = node->extents;
    const int32 index = static_cast<int32>(i);
    button->actions.push_back(
        {"press", "Chooses this answer, as a click does", [press, index] { press(index); }});
    bool isDefault = i + 1 == state.buttons.size();
    button->SetState(ATK_STATE_FOCUSABLE, true);
    button->SetState(ATK_STATE_DEFAULT, isDefault);
    button->SetState(ATK_STATE_FOCUSED, isDefault);
    node->AddChild(std::move(button));
  }
  return node;
}

