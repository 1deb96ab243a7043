// TextControlWidget: a label left of the divider and a one-line text field
// right of it.
//
// Each edit reports the field's text (UserInput::TextChanged), so the model
// always holds what the user sees; Enter commits it (UserInput::CommitText).
// A click into the field gives it the focus, which is reported: the model
// commits a changed field the focus leaves. The field shows a text the
// program sets (a new textSerial) and otherwise keeps what the user typed.
#pragma once

#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>

#include "platform/interface/fltk/ViewWidget.h"

class TextControlWidget : public Fl_Group, public ViewWidget {
 public:
  TextControlWidget(InputSink* sink, const ViewState& state);
  Fl_Widget* AsWidget() override { return this; }
  Fl_Widget* FocusWidget() override { return fField; }

 protected:
  void draw() override;
  int handle(int event) override;
  void Mirror() override;

 private:
  class Field : public Fl_Input {
   public:
    Field(TextControlWidget* owner, int x, int y, int w, int h);
    int handle(int event) override;
    void draw() override;

   private:
    TextControlWidget* fOwner;
  };

  static void FieldChanged(Fl_Widget* widget, void* self);
  int DividerX() const;
  void Layout();

  Field* fField;
  uint64 fShownSerial = 0;
};
