// AlertWindow: the dialog that shows one alert.
//
// Its X window is named by the alert's title. It shows the kind's icon on a
// darker strip at the left, the text wrapped to the dialog's width, and the
// buttons left to right in label order along the bottom, the last one the
// default (heavier frame, chosen by Enter); with offset spacing the first
// button stands apart at the left. A key bound to a button chooses it. The
// close box chooses nothing. Once a button is chosen the dialog hides and
// calls chosen with its index, once. With an owner it opens over the owner
// (which is only read by the constructor), without one near the top of the
// screen; show it with dialog_hints::Show. While shown it takes part in the
// modal input rule (ModalInput.h). Display thread only.
#pragma once

#include <FL/Fl_Double_Window.H>

#include <functional>
#include <string>
#include <vector>

#include "platform/interface/DisplayState.h"
#include "platform/interface/fltk/InputSink.h"

class ButtonWidget;

class AlertWindow : public Fl_Double_Window, public InputSink {
 public:
  AlertWindow(const AlertState& state, std::function<void(int32)> chosen,
              const Fl_Window* owner = nullptr);
  ~AlertWindow() override;

  void show() override;
  void hide() override;

  // Hides the dialog without calling chosen.
  void Withdraw();
  bool Answered() const { return fAnswered; }
  const AlertState& State() const { return fState; }

  // InputSink: the buttons report their clicks here.
  void Send(const BMessage& input) override;
  bool Applying() const override { return false; }

 protected:
  void draw() override;
  int handle(int event) override;

 private:
  static void CloseBox(Fl_Widget* widget, void* self);
  void Choose(int32 index);
  int LayOut();

  AlertState fState;
  std::function<void(int32)> fChosen;
  std::vector<ButtonWidget*> fButtons;
  int fTextX = 0;
  int fTextWidth = 0;
  int fTextHeight = 0;
  bool fAnswered = false;
};
