// BView: a rectangle of a window, and the base of every control.
//
// A view has a frame in its parent's coordinates, a name, a resizing mode,
// flags, a view colour and a font, and holds child views in the order they
// were added. It belongs to at most one parent; a parent deletes the
// children still attached to it when it is deleted, and the window deletes
// its views when it is deleted. Views are handlers of their window's looper
// while attached.
//
// Thread-safety: a view is read and changed only by its creator before its
// window is shown, then only on its window's thread (or by a thread that
// holds the window's lock). Every change is passed on to the display.
#pragma once

#include <string>
#include <vector>

#include "platform/app/BHandler.h"
#include "platform/interface/BFont.h"
#include "platform/interface/BRect.h"
#include "platform/interface/DisplayState.h"
#include "platform/interface/GraphicsDefs.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/interface/UserInput.h"

class BWindow;

class BView : public BHandler {
 public:
  BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
  ~BView() override;

  // Appends child to this view's children (or inserts it before `before`,
  // one of them). A child that already has a parent is refused.
  void AddChild(BView* child, BView* before = nullptr);
  // Detaches child (it is not deleted); false when it is not a child.
  bool RemoveChild(BView* child);
  // Detaches this view from its parent; false when it has none.
  bool RemoveSelf();
  int32 CountChildren() const { return static_cast<int32>(fChildren.size()); }
  BView* ChildAt(int32 index) const;
  BView* Parent() const { return fParent; }
  BWindow* Window() const { return fWindow; }
  // This view or the first descendant, in tree order, named name.
  BView* FindView(const char* name) const;

  BRect Frame() const { return fFrame; }
  // The view's own rectangle: (0, 0, width, height).
  BRect Bounds() const;
  uint32 ResizingMode() const { return fResizingMode; }
  uint32 Flags() const { return fFlags; }
  void SetFlags(uint32 flags);

  void SetViewColor(rgb_color color);
  rgb_color ViewColor() const { return fViewColor; }
  // Copies the parts of font named by mask (B_FONT_ALL: all of it).
  void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
  void GetFont(BFont* font) const;
  const BFont& Font() const { return fFont; }

  // Gives this view the keyboard focus within its window (or takes it away).
  // Without a window it does nothing.
  virtual void MakeFocus(bool focus = true);
  bool IsFocus() const;

  // Hooks, called on the window's thread.
  virtual void AttachedToWindow();
  virtual void DetachedFromWindow();

  // The view's display id (unique in the process).
  display_id DisplayId() const { return fId; }

 protected:
  // The kind of view the display draws.
  virtual ViewKind Kind() const;
  // Fills in what this kind of view adds to its snapshot.
  virtual void FillState(ViewState* state) const;
  // Applies an action of the user to this view; the window has checked that
  // the view is attached. The base takes the focus for kFocus on a navigable
  // view and ignores the rest.
  virtual void ApplyInput(UserAction action, const BMessage& input);
  // Called when the focus comes to or leaves this view.
  virtual void FocusChanged(bool focused);
  // Whether the user may give this view the focus (Tab, click): navigable
  // views that are enabled.
  virtual bool AcceptsFocus() const;
  // Records that the snapshot changed, so the window passes it on.
  void Changed();

 private:
  friend class BWindow;
  void SetWindow(BWindow* window);
  ViewState Snapshot() const;
  BRect FrameInWindow() const;

  display_id fId;
  BRect fFrame;
  uint32 fResizingMode;
  uint32 fFlags;
  rgb_color fViewColor;
  bool fHasViewColor = false;
  BFont fFont;
  BView* fParent = nullptr;
  BWindow* fWindow = nullptr;
  std::vector<BView*> fChildren;
};
