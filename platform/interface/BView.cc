/*
 * Builds the view tree and keeps it in step with the window. AddChild and RemoveChild link views
 * and call SetWindow, which walks the subtree, registers each view and runs the attach and detach
 * hooks. Setters store a value and call Changed(), which reaches the window only while the view is
 * attached. The window then reads Snapshot(), where FillState() adds the derived class's part
 * last.
 */
#include "platform/interface/BView.h"

#include <algorithm>
#include <cstring>

#include "platform/interface/BWindow.h"
#include "platform/interface/DisplayId.h"

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name),
      fId(NewDisplayId()),
      fFrame(frame),
      fResizingMode(resizingMode),
      fFlags(flags) {}

BView::~BView() {
  if (fParent != nullptr) fParent->RemoveChild(this);
  // Children still attached go with their parent.
  while (!fChildren.empty()) {
    BView* child = fChildren.back();
    // Detaching before the delete lets the child's own DetachedFromWindow override run; inside its
    // destructor only the base version would.
    RemoveChild(child);
    delete child;
  }
}

void BView::AddChild(BView* child, BView* before) {
  if (child == nullptr || child == this || child->fParent != nullptr) return;
  // A `before` that is not one of the children gives end(), so the child is appended.
  auto at = std::find(fChildren.begin(), fChildren.end(), before);
  fChildren.insert(before != nullptr ? at : fChildren.end(), child);
  child->fParent = this;
  if (fWindow != nullptr) child->SetWindow(fWindow);
  Changed();
}

bool BView::RemoveChild(BView* child) {
  auto at = std::find(fChildren.begin(), fChildren.end(), child);
  if (child == nullptr || at == fChildren.end()) return false;
  // Done while the child is still linked, so its detach hook can still use Parent() and Window().
  child->SetWindow(nullptr);
  fChildren.erase(at);
  child->fParent = nullptr;
  Changed();
  return true;
}

bool BView::RemoveSelf() { return fParent != nullptr && fParent->RemoveChild(this); }

BView* BView::ChildAt(int32 index) const {
  if (index < 0 || index >= CountChildren()) return nullptr;
  return fChildren[index];
}

BView* BView::FindView(const char* name) const {
  if (name == nullptr) return nullptr;
  if (std::strcmp(Name(), name) == 0) return const_cast<BView*>(this);
  for (BView* child : fChildren) {
    if (BView* found = child->FindView(name)) return found;
  }
  return nullptr;
}

BRect BView::Bounds() const { return BRect(0, 0, fFrame.Width(), fFrame.Height()); }

void BView::SetFlags(uint32 flags) {
  fFlags = flags;
  Changed();
}

void BView::SetViewColor(rgb_color color) {
  fViewColor = color;
  fHasViewColor = true;
  Changed();
}

void BView::SetFont(const BFont* font, uint32 mask) {
  if (font == nullptr) return;
  fFont.CopyParts(*font, mask);
  Changed();
}

void BView::GetFont(BFont* font) const {
  if (font != nullptr) *font = fFont;
}

void BView::MakeFocus(bool focus) {
  if (fWindow == nullptr) return;
  if (focus) {
    fWindow->SetFocus(this);
  } else if (IsFocus()) {
    fWindow->SetFocus(nullptr);
  }
}

bool BView::IsFocus() const { return fWindow != nullptr && fWindow->CurrentFocus() == this; }

void BView::AttachedToWindow() {}
void BView::DetachedFromWindow() {}

ViewKind BView::Kind() const { return ViewKind::kView; }

void BView::FillState(ViewState*) const {}

void BView::ApplyInput(UserAction action, const BMessage&) {
  if (action == UserAction::kFocus && AcceptsFocus()) MakeFocus(true);
}

void BView::FocusChanged(bool) { Changed(); }

bool BView::AcceptsFocus() const { return (fFlags & B_NAVIGABLE) != 0; }

void BView::Changed() {
  if (fWindow != nullptr) fWindow->ViewChanged(this);
}

void BView::SetWindow(BWindow* window) {
  if (window == fWindow) return;
  if (fWindow != nullptr) {
    // Children leave before their parent; attaching below goes the other way, parent first.
    for (BView* child : fChildren) child->SetWindow(nullptr);
    DetachedFromWindow();
    fWindow->ViewDetached(this);
    fWindow = nullptr;
  }
  if (window != nullptr) {
    fWindow = window;
    window->ViewAttached(this);
    AttachedToWindow();
    // Children that the hook above added are attached already, and the check at the top of
    // SetWindow makes this second call do nothing.
    for (BView* child : fChildren) child->SetWindow(window);
  }
}

BRect BView::FrameInWindow() const {
  BRect frame = fFrame;
  for (const BView* parent = fParent; parent != nullptr; parent = parent->fParent) {
    // A view at left 10, in a parent at left 20 inside a top-level view at left 5, ends up at 35.
    // The window's top view starts at 0 and adds nothing.
    frame = frame.OffsetByCopy(parent->fFrame.left, parent->fFrame.top);
  }
  return frame;
}

ViewState BView::Snapshot() const {
  ViewState state;
  state.id = fId;
  state.kind = Kind();
  state.name = Name();
  state.frame = fFrame;
  state.windowFrame = FrameInWindow();
  state.resizingMode = fResizingMode;
  state.flags = fFlags;
  state.focused = IsFocus();
  state.font = fFont;
  state.hasViewColor = fHasViewColor;
  state.viewColor = fViewColor;
  FillState(&state);
  return state;
}
