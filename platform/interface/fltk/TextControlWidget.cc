/*
 * Pairs a drawn label with an FLTK input and keeps that input in step with the model. Edits and
 * Enter go out through the sink; state comes back through Mirror, which lays the field out each
 * time but replaces its text only when textSerial has changed, so a state sent for another reason
 * does not undo typing.
 */
#include "platform/interface/fltk/TextControlWidget.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "platform/interface/UserInput.h"
#include "platform/interface/fltk/Drawing.h"

namespace {
constexpr int kFieldHeight = 19;
}  // namespace

TextControlWidget::Field::Field(TextControlWidget* owner, int x, int y, int w, int h)
    : Fl_Input(x, y, w, h), fOwner(owner) {}

int TextControlWidget::Field::handle(int event) {
  switch (event) {
    case FL_KEYBOARD: {
      int key = Fl::event_key();
      if (key == FL_Enter || key == FL_KP_Enter) {
        fOwner->Sink()->Send(UserInput::CommitText(fOwner->Id(), value()));
        return 1;
      }
      if (key == FL_Tab || key == FL_Escape) return 0;  // the window's
      return Fl_Input::handle(event);
    }
    case FL_FOCUS: {
      int used = Fl_Input::handle(event);
      // Reported after the input has handled the focus itself; the redraw then shows the frame
      // that draw puts round a focused field.
      fOwner->ReportFocus();
      redraw();
      return used;
    }
    case FL_UNFOCUS: {
      int used = Fl_Input::handle(event);
      redraw();
      return used;
    }
    default:
      return Fl_Input::handle(event);
  }
}

void TextControlWidget::Field::draw() {
  Fl_Input::draw();
  if (Fl::focus() == this && active()) drawing::Frame(x(), y(), w(), h(), look::kFocus);
}

TextControlWidget::TextControlWidget(InputSink* sink, const ViewState& state)
    : Fl_Group(FrameOf(state).x, FrameOf(state).y, FrameOf(state).w, FrameOf(state).h),
      ViewWidget(sink, state) {
  fField = new Field(this, x(), y(), w(), h());
  // Fl_Group's constructor makes the group current, so without end() widgets created later would
  // land in it.
  end();
  fField->box(FL_DOWN_BOX);
  fField->color(look::ToFlColor(look::kDocument));
  fField->selection_color(look::ToFlColor(look::kSelected));
  fField->when(FL_WHEN_CHANGED);
  fField->callback(&TextControlWidget::FieldChanged, this);
  Layout();
  // Setting the text from code runs no callback, so no TextChanged goes out. Noting the serial
  // keeps the first Mirror from setting it again.
  fField->value(state.text.c_str());
  fShownSerial = state.textSerial;
}

int TextControlWidget::DividerX() const {
  // Held within the frame so that the field's width cannot go negative: in a width of 200, a
  // divider at 250 pixels becomes 200 and the field is 0 wide.
  int divider = look::Px(State().divider);
  if (divider < 0) divider = 0;
  if (divider > w()) divider = w();
  return x() + divider;
}

void TextControlWidget::Layout() {
  int fieldX = DividerX();
  const int fullHeight = look::Px(kFieldHeight);
  int fieldHeight = h() < fullHeight ? h() : fullHeight;
  // Centred on the frame: a field 19 pixels high in a frame of 31 starts 6 pixels down.
  fField->resize(fieldX, y() + (h() - fieldHeight) / 2, x() + w() - fieldX, fieldHeight);
  look::Face face = look::FaceFor(State().font);
  fField->textfont(face.font);
  fField->textsize(face.size);
}

void TextControlWidget::Mirror() {
  Layout();
  if (State().textSerial != fShownSerial) {
    fShownSerial = State().textSerial;
    // Setting a value moves the cursor to the end, so an equal text is left alone.
    if (State().text != fField->value()) fField->value(State().text.c_str());
  }
}

void TextControlWidget::FieldChanged(Fl_Widget* widget, void* self) {
  auto* owner = static_cast<TextControlWidget*>(self);
  auto* field = static_cast<Fl_Input*>(widget);
  owner->Sink()->Send(UserInput::TextChanged(owner->Id(), field->value()));
}

void TextControlWidget::draw() {
  ClipScope clip(*this);
  if (damage() == FL_DAMAGE_CHILD) {  // only the field changed: it paints itself
    update_child(*fField);
    return;
  }
  const ViewState& state = State();
  look::Use(LabelFace());
  drawing::Text(state.label.c_str(), x(), drawing::CentredBaseline(y(), h()),
                state.enabled ? look::kText : look::kDisabledText);
  draw_child(*fField);
}

int TextControlWidget::handle(int event) {
  // Keys the field leaves (Tab, Escape) belong to the window, not to the
  // group's own arrow-key navigation.
  if (event == FL_KEYBOARD) return 0;
  return Fl_Group::handle(event);
}
