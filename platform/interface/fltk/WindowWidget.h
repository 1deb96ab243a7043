// WindowWidget: the X window that shows one kit window and its views.
//
// Built from the window's snapshot: the content area at the frame's screen
// position and size (in units, multiplied by the display's scale), titled as the window is, fixed in size when the window
// is not resizable. One widget per view, in tree order (parents below their
// children), each clipped to its ancestors. The close box and Tab go to the
// window's looper as input (UserInput::Close, UserInput::Tab); the model
// decides, and its snapshots move the focus. Labels are drawn in the faces
// LabelFit gives their roles, fitted again when a label changes. Display thread only.
#pragma once

#include <FL/Fl_Double_Window.H>

#include <map>
#include <vector>

#include "platform/app/BMessenger.h"
#include "platform/interface/DisplayState.h"
#include "platform/interface/fltk/InputSink.h"

class ViewWidget;

class WindowWidget : public Fl_Double_Window, public InputSink {
 public:
  WindowWidget(const WindowState& state, const BMessenger& input);
  ~WindowWidget() override;

  // Takes new snapshots of some views; unknown ids are ignored.
  void ApplyViews(const std::vector<ViewState>& views);
  void SetTitle(const char* title);
  display_id Id() const { return fId; }
  // The widget mirroring a view, or nullptr.
  ViewWidget* FindView(display_id id) const;

  // InputSink
  void Send(const BMessage& input) override;
  bool Applying() const override { return fApplying; }

 protected:
  int handle(int event) override;

 private:
  static void CloseBox(Fl_Widget* widget, void* self);
  ViewWidget* MakeWidget(const ViewState& state);
  void LinkScrollBars();
  // Gives every label the face its role fits (LabelFit).
  void FitLabelFaces();
  void ApplyFocus();

  display_id fId;
  uint32 fFlags;
  BMessenger fInput;
  std::string fTitle;
  std::vector<ViewWidget*> fOrder;  // tree order; FLTK owns the widgets
  std::map<display_id, ViewWidget*> fViews;
  bool fApplying = false;
};
