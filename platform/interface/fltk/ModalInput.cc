#include "platform/interface/fltk/ModalInput.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/XKBlib.h>

#include <algorithm>
#include <set>
#include <vector>

namespace modal_input {

namespace {

struct State {
  Fl_Event_Dispatch next = nullptr;  // a dispatch installed before, if any
  std::vector<Fl_Window*> alerts;    // shown, oldest first
  std::set<int> down;              // keys held now
  std::set<int> stale;             // keys held while an alert came or went
};

State& TheState() {
  static State* state = new State();
  return *state;
}

bool IsUserInput(int event) {
  switch (event) {
    case FL_PUSH:
    case FL_RELEASE:
    case FL_DRAG:
    case FL_MOUSEWHEEL:
    case FL_KEYDOWN:
    case FL_KEYUP:
    case FL_SHORTCUT:
    case FL_CLOSE:
    case FL_PASTE:
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_LEAVE:
    case FL_DND_RELEASE:
      return true;
    default:
      return false;
  }
}

bool IsAlert(const State& state, const Fl_Window* window) {
  const Fl_Window* top = window->top_window();
  return std::find(state.alerts.begin(), state.alerts.end(), top) != state.alerts.end();
}

bool Drops(const State& state, const Fl_Window* window) {
  return window != nullptr && !state.alerts.empty() && !IsAlert(state, window);
}

// Whether a key event is a held key's repeat that must be ignored; keeps
// the record of held keys.
bool IsStaleKey(State& state, int event) {
  const int key = Fl::event_key();
  if (event == FL_KEYUP) {
    state.down.erase(key);
    state.stale.erase(key);
    return false;
  }
  if (event != FL_KEYDOWN) return false;
  state.down.insert(key);
  return state.stale.count(key) != 0;
}

// Keys let go while another program had the keyboard never sent us their
// release: whatever the server no longer holds down is forgotten.
void ForgetKeysLetGo(State& state) {
  for (auto it = state.down.begin(); it != state.down.end();) {
    if (Fl::get_key(*it)) {
      ++it;
      continue;
    }
    state.stale.erase(*it);
    it = state.down.erase(it);
  }
}

int Dispatch(int event, Fl_Window* window) {
  State& state = TheState();
  if (event == FL_FOCUS || event == FL_UNFOCUS) ForgetKeysLetGo(state);
  if (IsStaleKey(state, event)) return 0;
  if (IsUserInput(event) && Drops(state, window)) {
    if (event == FL_PUSH) state.alerts.back()->show();
    return 0;
  }
  return state.next != nullptr ? state.next(event, window) : Fl::handle_(event, window);
}

void KeysHeldGoStale(State& state) {
  ForgetKeysLetGo(state);
  state.stale.insert(state.down.begin(), state.down.end());
}

}  // namespace

void Install() {
  // A held key then repeats as presses alone. Without it the server sends a
  // release before each repeat, and one that arrives before its press looks
  // like the key being let go.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(fl_display, True, &supported);
  if (Fl::event_dispatch() == &Dispatch) return;
  TheState().next = Fl::event_dispatch();
  Fl::event_dispatch(&Dispatch);
}

void AlertShown(Fl_Window* alert) {
  State& state = TheState();
  if (std::find(state.alerts.begin(), state.alerts.end(), alert) == state.alerts.end()) {
    state.alerts.push_back(alert);
    KeysHeldGoStale(state);
  }
}

void AlertHidden(Fl_Window* alert) {
  State& state = TheState();
  const auto at = std::find(state.alerts.begin(), state.alerts.end(), alert);
  if (at == state.alerts.end()) return;
  state.alerts.erase(at);
  KeysHeldGoStale(state);
}

bool DropsInputFor(const Fl_Window* window) { return Drops(TheState(), window); }

}  // namespace modal_input
