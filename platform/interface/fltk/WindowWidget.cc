/*
 * Builds one FLTK widget per view from a window snapshot and keeps the widgets in step with later
 * ones. The constructor makes them in tree order, links scroll bars to lists, fits the label faces
 * and then applies each state; ApplyViews brings in changed views and settles the focus again.
 * User input goes the other way, through Send to the window's messenger. While fApplying is true,
 * widgets can tell through Applying that a change comes from the model and not from the user.
 */
#include "platform/interface/fltk/WindowWidget.h"

#include <FL/Fl.H>

#include <algorithm>

#include "platform/interface/UserInput.h"
#include "platform/interface/fltk/BoxWidget.h"
#include "platform/interface/fltk/ButtonWidget.h"
#include "platform/interface/fltk/LabelFit.h"
#include "platform/interface/fltk/ListWidget.h"
#include "platform/interface/fltk/Look.h"
#include "platform/interface/fltk/MarkWidget.h"
#include "platform/interface/fltk/PlainViewWidget.h"
#include "platform/interface/fltk/ScrollBarWidget.h"
#include "platform/interface/fltk/StatusBarWidget.h"
#include "platform/interface/fltk/StringViewWidget.h"
#include "platform/interface/fltk/TextControlWidget.h"
#include "platform/interface/fltk/WindowNames.h"

namespace {

// Works on edges, and turns a negative size into 0: x 0 to 50 against x 60 to 100 gives left 60
// and right 50, so the width is 0.
ClipRect Intersect(const ClipRect& a, const ClipRect& b) {
  int left = std::max(a.x, b.x);
  int top = std::max(a.y, b.y);
  int right = std::min(a.x + a.w, b.x + b.w);
  int bottom = std::min(a.y + a.h, b.y + b.h);
  return ClipRect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace

WindowWidget::WindowWidget(const WindowState& state, const BMessenger& input)
    : Fl_Double_Window(look::Px(state.frame.left), look::Px(state.frame.top),
                       look::Px(state.frame.Width()), look::Px(state.frame.Height())),
      fId(state.id),
      fFlags(state.flags),
      fInput(input),
      fTitle(state.title) {
  // FLTK's group constructor makes the new window the current group, which new widgets join by
  // themselves. After end() the widgets from MakeWidget enter only through add() below.
  end();
  // FLTK keeps this pointer without copying the text, so the string has to live in fTitle.
  label(fTitle.c_str());
  window_names::ApplyClass(this);
  color(look::ToFlColor(look::kPanel));
  // Equal smallest and largest sizes tell FLTK that the window is fixed.
  if (fFlags & B_NOT_RESIZABLE) size_range(w(), h(), w(), h());
  callback(&WindowWidget::CloseBox, this);

  std::map<display_id, ClipRect> visible;  // what each view leaves its children
  std::map<display_id, rgb_color> background;
  ClipRect whole{0, 0, w(), h()};
  for (const ViewState& view : state.views) {
    ClipRect parentClip = whole;
    rgb_color ground = look::kPanel;
    // Parents have to come before their children in state.views: a view whose parent has no entry
    // yet is clipped to the whole window and gets the panel colour.
    if (view.parent != 0 && visible.count(view.parent) != 0) {
      parentClip = visible[view.parent];
      ground = background[view.parent];
    }
    ViewWidget* widget = MakeWidget(view);
    widget->SetClip(parentClip);
    widget->SetBackground(view.hasViewColor ? view.viewColor : ground);
    // The view's own frame narrows only what its children get: if the parent leaves x 0 to 100
    // visible and the view spans 80 to 130, its children are clipped to 80 to 100. A view without
    // a colour likewise hands on the ground it inherited.
    visible[view.id] = Intersect(parentClip, ViewWidget::FrameOf(view));
    background[view.id] = view.hasViewColor ? view.viewColor : ground;
    add(widget->AsWidget());
    fOrder.push_back(widget);
    fViews[view.id] = widget;
  }
  // Both steps need all the widgets to exist: a scroll bar may come before its list in the tree,
  // and faces are fitted over all the labels together.
  LinkScrollBars();
  FitLabelFaces();
  fApplying = true;
  // A derived Mirror cannot run from ViewWidget's constructor, so the first state is applied here,
  // once targets and faces are set.
  for (ViewWidget* widget : fOrder) widget->Apply(widget->State());
  fApplying = false;
}

// The base group's destructor deletes the child widgets; fOrder and fViews hold plain pointers and
// free nothing.
WindowWidget::~WindowWidget() = default;

// LinkScrollBars casts by kind and relies on this mapping: kScrollBar has to give a
// ScrollBarWidget and kListView a ListWidget.
ViewWidget* WindowWidget::MakeWidget(const ViewState& state) {
  switch (state.kind) {
    case ViewKind::kBox:
      return new BoxWidget(this, state);
    case ViewKind::kStringView:
      return new StringViewWidget(this, state);
    case ViewKind::kButton:
      return new ButtonWidget(this, state);
    case ViewKind::kRadioButton:
    case ViewKind::kCheckBox:
      return new MarkWidget(this, state);
    case ViewKind::kTextControl:
      return new TextControlWidget(this, state);
    case ViewKind::kListView:
      return new ListWidget(this, state);
    case ViewKind::kScrollBar:
      return new ScrollBarWidget(this, state);
    case ViewKind::kStatusBar:
      return new StatusBarWidget(this, state);
    // Without a default label, a compiler that checks enum switches can point out a new kind that
    // has no case; such a kind would get a PlainViewWidget.
    case ViewKind::kView:
      break;
  }
  return new PlainViewWidget(this, state);
}

void WindowWidget::LinkScrollBars() {
  for (ViewWidget* widget : fOrder) {
    if (widget->State().kind != ViewKind::kScrollBar) continue;
    auto* bar = static_cast<ScrollBarWidget*>(widget);
    ViewWidget* target = FindView(widget->State().scrollTarget);
    // An unknown target, or one that is not a list, leaves the bar with no target.
    if (target != nullptr && target->State().kind == ViewKind::kListView) {
      bar->SetTarget(static_cast<ListWidget*>(target));
    } else {
      bar->SetTarget(nullptr);
    }
  }
}

// SetLabelFace only stores the face, so the caller has to apply or redraw afterwards.
void WindowWidget::FitLabelFaces() {
  std::vector<ViewState> views;
  for (ViewWidget* widget : fOrder) views.push_back(widget->State());
  for (const auto& [id, face] : label_fit::FitLabels(views)) {
    if (ViewWidget* widget = FindView(id)) widget->SetLabelFace(face);
  }
}

ViewWidget* WindowWidget::FindView(display_id id) const {
  auto found = fViews.find(id);
  return found == fViews.end() ? nullptr : found->second;
}

void WindowWidget::ApplyViews(const std::vector<ViewState>& views) {
  fApplying = true;
  bool relabelled = false;
  for (const ViewState& view : views) {
    ViewWidget* widget = FindView(view.id);
    if (widget == nullptr) continue;
    // The labels have to be compared before Apply, which replaces the stored state.
    relabelled = relabelled || widget->State().label != view.label;
    widget->Apply(view);
  }
  if (relabelled) FitLabelFaces();  // a new label may not fit its role's size
  // The focus moves while fApplying is still true, so that it is not reported back as the user's
  // doing.
  ApplyFocus();
  fApplying = false;
  // A box repaints its ground over the views inside it: draw them all again.
  redraw();
}

void WindowWidget::ApplyFocus() {
  // FLTK has one focus for all its windows and sends every key to it: while
  // another window (a panel, an alert) holds it, this one waits for its turn
  // (FL_FOCUS, below) instead of taking the keyboard away.
  if (Fl::focus() != nullptr && !contains(Fl::focus())) return;
  // The first focused view in tree order wins. If the window is not shown yet, nothing is taken,
  // and FL_SHOW comes here again.
  for (ViewWidget* widget : fOrder) {
    if (!widget->State().focused) continue;
    Fl_Widget* focus = widget->FocusWidget();
    if (Fl::focus() != focus && shown()) focus->take_focus();
    return;
  }
  // No view has the focus in the model, so the window takes the keyboard from the child that held
  // it.
  if (Fl::focus() != nullptr && contains(Fl::focus()) && Fl::focus() != this) Fl::focus(this);
}

void WindowWidget::SetTitle(const char* title) {
  // A null title counts as empty. Assigning may move the string's buffer, so label() needs the
  // pointer again.
  fTitle = title == nullptr ? "" : title;
  label(fTitle.c_str());
}

void WindowWidget::Send(const BMessage& input) {
  BMessage copy(input);
  fInput.SendMessage(&copy);
}

int WindowWidget::handle(int event) {
  switch (event) {
    case FL_FOCUS:
      // The window got the keyboard: the focus is where the model has it,
      // not on the first widget that would take it.
      if (Fl::focus() != nullptr && !contains(Fl::focus())) Fl::focus(this);
      // ApplyFocus gives up while the focus is in another window, so it had to be moved to this
      // one first.
      fApplying = true;
      ApplyFocus();
      fApplying = false;
      if (Fl::focus() == nullptr || !contains(Fl::focus())) Fl::focus(this);
      return 1;
    case FL_UNFOCUS:
      return 1;
    case FL_KEYBOARD:
    case FL_SHORTCUT:
      // Taking Tab here keeps FLTK from moving the focus itself; the argument is true when Shift
      // is held.
      if (Fl::event_key() == FL_Tab) {
        Send(UserInput::Tab((Fl::event_state() & FL_SHIFT) != 0));
        return 1;
      }
      if (event == FL_KEYBOARD) return 0;  // no arrow-key moves among the views
      return Fl_Double_Window::handle(event);
    case FL_SHOW:
    {
      // The base class has to handle the event first, since ApplyFocus takes the focus only once
      // shown() is true.
      int used = Fl_Double_Window::handle(event);
      fApplying = true;
      ApplyFocus();
      fApplying = false;
      return used;
    }
    default:
      return Fl_Double_Window::handle(event);
  }
}

void WindowWidget::CloseBox(Fl_Widget*, void* self) {
  // The constructor passed a WindowWidget pointer as user data. With two base classes, the cast
  // back from void* has to name that same type.
  auto* window = static_cast<WindowWidget*>(self);
  // FLTK closes a window on Escape; a kit window does not.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  if (window->fFlags & B_NOT_CLOSABLE) return;
  // This callback replaces FLTK's default one, which would hide the window; here the window stays
  // up and only the request is sent.
  window->Send(UserInput::Close());
}
