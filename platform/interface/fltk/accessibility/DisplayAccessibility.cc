/*
 * Builds the accessibility tree and keeps it in step with the display. Start sets up the GLib
 * pump, the root and the hooks, then leaves the search for the bus to a thread whose answer comes
 * back to the display thread. After that the display's window events add, change and remove window
 * nodes, while a check on each turn of the FLTK loop mirrors the other windows and follows the
 * keyboard. fWindows, fRouting, fMirrors and fActive refer to the same windows or nodes, so they
 * must be updated together, and the destructor empties them before the root goes.
 */
#include "platform/interface/fltk/accessibility/DisplayAccessibility.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <cstdlib>
#include <set>

#include "platform/interface/SessionBus.h"
#include "platform/interface/fltk/WindowWidget.h"
#include "platform/interface/fltk/accessibility/AccessibleNode.h"
#include "platform/interface/fltk/accessibility/BridgeHookup.h"
#include "platform/interface/fltk/accessibility/DeferredWork.h"
#include "platform/interface/fltk/accessibility/GlibPump.h"
#include "platform/interface/fltk/accessibility/LabelMatching.h"
#include "platform/interface/fltk/accessibility/ListItems.h"
#include "platform/interface/fltk/accessibility/ViewNodes.h"

DisplayAccessibility::DisplayAccessibility() = default;

std::unique_ptr<DisplayAccessibility> DisplayAccessibility::Start(
    const std::string& applicationName) {
  const char* off = std::getenv("NO_AT_BRIDGE");
  if ((off != nullptr && std::string(off) == "1") || !HaveSessionBus()) return nullptr;
  // Plain new, because the constructor is private and out of reach of std::make_unique.
  std::unique_ptr<DisplayAccessibility> access(new DisplayAccessibility());
  access->fPump = std::make_unique<GlibPump>();
  if (!access->fPump->Running()) return nullptr;
  access->fRoot = std::make_unique<AccessibleNode>(AccessibleKind::kPlain, ATK_ROLE_APPLICATION);
  access->fRoot->SetName(applicationName);
  // The callbacks keep this raw pointer. It stays good when the unique_ptr is returned, as the
  // object itself does not move, and the destructor takes the callbacks back.
  DisplayAccessibility* self = access.get();
  // The root has to be in place before JoinBridge runs, because the bridge asks ATK for it.
  InstallAtkUtil(access->fRoot->Object(), [self] { self->AnnounceActive(); });
  Fl::add_check(&DisplayAccessibility::EachTurnThunk, self);
  access->fAlive = std::make_shared<bool>(true);
  // A bus that never answers leaves the display untouched; the tree is
  // registered on the display thread once one does.
  FindBusInBackground(access->fAlive, [self] { self->fBridged = JoinBridge(); });
  return access;
}

DisplayAccessibility::~DisplayAccessibility() {
  // Cleared first, so that a bus found from now on no longer calls into this object. fAlive and
  // fRoot are null when Start gave up because the pump was not running, hence the tests here and
  // below.
  if (fAlive) *fAlive = false;
  Fl::remove_check(&DisplayAccessibility::EachTurnThunk, this);
  CancelDeferred();
  // The bridge stops while the tree it serves still exists.
  if (fBridged) LeaveBridge();
  fMirrors.Clear();
  fWindows.clear();
  fRouting = InputRouting();
  fActive = ActiveWindow();
  // After the reset this address is only compared with the installed root, never followed.
  AtkObject* root = fRoot ? fRoot->Object() : nullptr;
  fRoot.reset();
  UninstallAtkUtil(root);
  fPump.reset();
}

void DisplayAccessibility::EachTurnThunk(void* self) {
  auto* access = static_cast<DisplayAccessibility*>(self);
  // Mirrors come first, so that a dialog opened since the last turn already has its node when the
  // active window is looked up.
  access->MirrorOtherWindows();
  access->TrackActive();
}

void DisplayAccessibility::MirrorOtherWindows() {
  std::set<Fl_Window*> kitWindows;
  for (const auto& [id, window] : fWindows) kitWindows.insert(fRouting.WidgetOf(id));
  fMirrors.Refresh(fRoot.get(), kitWindows, fActive);
}

// The window that holds the keyboard is the active one.
void DisplayAccessibility::TrackActive() {
  Fl_Widget* focus = Fl::focus();
  Fl_Window* top = focus != nullptr ? focus->top_window() : nullptr;
  AccessibleNode* active = nullptr;
  for (auto& [id, window] : fWindows) {
    // Without the test for null, a window with no widget would match when nothing has the focus.
    if (fRouting.WidgetOf(id) == top && top != nullptr) active = window.node;
  }
  if (top != nullptr && fMirrors.NodeOf(top) != nullptr) active = fMirrors.NodeOf(top);
  // Null when the keyboard is in none of the known windows.
  fActive.Follow(active);
}

void DisplayAccessibility::AnnounceActive() { fActive.Announce(); }

void DisplayAccessibility::WindowShown(const WindowState& state, const BMessenger& input,
                                       WindowWidget* widget) {
  // A window shown again starts from nothing: its old node, views and routing go first. For a new
  // id this does nothing.
  WindowRemoved(state.id);
  auto node = std::make_unique<AccessibleNode>(AccessibleKind::kWindow, ATK_ROLE_FRAME);
  node->SetName(state.title);
  if (!state.role.empty()) node->SetId(state.role);
  node->SetState(ATK_STATE_RESIZABLE, (state.flags & B_NOT_RESIZABLE) == 0);
  node->extents = [widget] {
    return ClipRect{widget->x(), widget->y(), widget->w(), widget->h()};
  };
  Window& window = fWindows[state.id];
  // Added before the views are made, since MakeView connects each one through fRouting.
  fRouting.Add(state.id, input, widget);
  window.node = fRoot->AddChild(std::move(node));
  // The order counts: a view finds its parent only among those already made, so parents must come
  // before their children.
  for (const ViewState& view : state.views) {
    window.states[view.id] = view;
    window.views[view.id] = MakeView(window, widget, view);
  }
  LinkLabels(window, state);
}

AccessibleNode* DisplayAccessibility::MakeView(Window& window, WindowWidget* widget,
                                               const ViewState& view) {
  std::unique_ptr<AccessibleNode> made = NewViewNode(view);
  fRouting.ConnectView(made.get(), widget, view);
  AccessibleNode* parent = window.node;
  auto parentFound = window.views.find(view.parent);
  // A view with parent 0, or with a parent not made yet, goes directly under the window.
  if (view.parent != 0 && parentFound != window.views.end()) parent = parentFound->second;
  AccessibleNode* node = parent->AddChild(std::move(made));
  // There is no earlier state to compare with, hence the null.
  ApplyView(widget, node, view, nullptr);
  return node;
}

void DisplayAccessibility::ApplyView(WindowWidget* widget, AccessibleNode* node,
                                     const ViewState& view, const ViewState* before) {
  const display_id windowId = widget->Id();
  ApplyViewState(node, view, [&] {
    ApplyListItems(node, view, before, [&](AccessibleNode* item, int32 index) {
      fRouting.ConnectItem(item, windowId, view, index);
    });
  });
}

// A list has no label of its own; the string view just above it names it.
void DisplayAccessibility::LinkLabels(Window& window, const WindowState& state) {
  for (const ViewState& list : state.views) {
    if (list.kind != ViewKind::kListView) continue;
    const ViewState* label = LabelAbove(state.views, list);
    if (label == nullptr) continue;
    // The lookups by id rely on WindowShown having made a node for every view in state before it
    // calls this.
    AccessibleNode* listNode = window.views[list.id];
    AccessibleNode* labelNode = window.views[label->id];
    // The link is made from both ends: the list takes the label's name, and the label is told
    // which node it names.
    listNode->SetName(labelNode->Name());
    labelNode->SetLabelFor(listNode);
  }
}

void DisplayAccessibility::ViewsChanged(display_id id, const std::vector<ViewState>& views) {
  auto found = fWindows.find(id);
  if (found == fWindows.end()) return;
  Window& window = found->second;
  WindowWidget* widget = fRouting.WidgetOf(id);
  for (const ViewState& view : views) {
    auto node = window.views.find(view.id);
    // Only views known from WindowShown are updated; a new one appears when the whole window is
    // shown again.
    if (node == window.views.end()) continue;
    // Copied before it is overwritten, because ApplyListItems is given both the old and the new
    // state.
    ViewState before = window.states[view.id];
    window.states[view.id] = view;
    ApplyView(widget, node->second, view, &before);
  }
}

void DisplayAccessibility::WindowTitled(display_id id, const char* title) {
  auto found = fWindows.find(id);
  // A null title becomes an empty name, as a std::string cannot be made from null.
  if (found != fWindows.end()) found->second.node->SetName(title != nullptr ? title : "");
}

void DisplayAccessibility::WindowHidden(display_id id) {
  auto found = fWindows.find(id);
  if (found == fWindows.end()) return;
  // The node and its views stay in the tree, only marked as not showing, until WindowRemoved or
  // another WindowShown.
  found->second.node->SetState(ATK_STATE_SHOWING, false);
  found->second.node->SetState(ATK_STATE_VISIBLE, false);
}

void DisplayAccessibility::WindowRemoved(display_id id) {
  auto found = fWindows.find(id);
  if (found == fWindows.end()) return;
  // fActive lets go of the node while it still exists. The map entry goes last, because found is
  // used up to then.
  fActive.Forget(found->second.node);
  fRoot->RemoveChild(found->second.node);
  fRouting.Remove(id);
  fWindows.erase(found);
}
