/*
 * Builds a fixed-size dialog from its own copy of an alert's state and reports at most one answer.
 * The constructor has LayOut() measure the text and create the buttons, then sizes the window to
 * the height it returns. Clicks come in through Send() and keys through handle(); both end in
 * Choose(), which sets fAnswered, hides the window and calls fChosen. Withdraw() sets the same
 * flag without the call, and show() and hide() keep modal_input informed.
 */
#include "platform/interface/fltk/AlertWindow.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "platform/interface/UserInput.h"
#include "platform/interface/fltk/AlertIcon.h"
#include "platform/interface/fltk/ButtonWidget.h"
#include "platform/interface/fltk/Drawing.h"
#include "platform/interface/fltk/Look.h"
#include "platform/interface/fltk/ModalInput.h"
#include "platform/interface/fltk/WindowNames.h"

namespace {
// In units; the dialog multiplies them by the display's scale.
constexpr int kWidth = 340;
constexpr int kStripWidth = 30;
constexpr int kIconX = 18;
constexpr int kIconY = 6;
constexpr int kTextX = 60;
constexpr int kMargin = 10;
constexpr int kButtonHeight = 24;
constexpr int kButtonMinimumWidth = 75;
constexpr int kButtonPadding = 20;
constexpr int kButtonSpacing = 8;
constexpr int kOffsetGap = 26;  // wider gap after the first, offset button
constexpr rgb_color kStrip{184, 184, 184, 255};
}  // namespace

AlertWindow::AlertWindow(const AlertState& state, std::function<void(int32)> chosen,
                         const Fl_Window* owner)
    : Fl_Double_Window(look::Px(kWidth), look::Px(100)), fState(state), fChosen(std::move(chosen)) {
  // Closes the group the base constructor opened, so widgets created later do not join it by
  // themselves; LayOut() adds its buttons explicitly.
  end();
  // FLTK keeps this pointer rather than a copy of the text, so it must come from the member and
  // not from the constructor's argument.
  label(fState.title.c_str());
  window_names::ApplyClass(this);
  color(look::ToFlColor(look::kPanel));
  // Replaces FLTK's default window callback, which would hide the dialog without an answer.
  callback(&AlertWindow::CloseBox, this);
  const int width = look::Px(kWidth);
  int height = LayOut();
  size(width, height);
  size_range(width, height, width, height);
  if (owner != nullptr) {
    position(owner->x() + (owner->w() - width) / 2, owner->y() + owner->h() / 4);
  } else {
    position((Fl::w() - width) / 2, Fl::h() / 4);
  }
}

// The base destructor can no longer reach this class's hide(), so the modal rule is told here.
// After an earlier hide() this is a repeated call for the same window.
AlertWindow::~AlertWindow() { modal_input::AlertHidden(this); }

void AlertWindow::show() {
  Fl_Double_Window::show();
  modal_input::AlertShown(this);
}

void AlertWindow::hide() {
  modal_input::AlertHidden(this);
  Fl_Double_Window::hide();
}

int AlertWindow::LayOut() {
  // fl_measure and fl_width work with the current font, so the face has to be set before either is
  // called.
  look::Use(look::DialogFace());
  const int width = look::Px(kWidth);
  const int margin = look::Px(kMargin);
  const int buttonHeight = look::Px(kButtonHeight);
  fTextX = look::Px(fState.type == B_EMPTY_ALERT ? kMargin + 4 : kTextX);
  fTextWidth = width - fTextX - margin;
  // fl_measure takes the wrap width in this variable and overwrites it with the width used. The
  // copy keeps fTextWidth as the wrap width for draw().
  int textWidth = fTextWidth;
  int textHeight = 0;
  fl_measure(fState.text.c_str(), textWidth, textHeight, 0);
  fTextHeight = textHeight;
  int contentHeight =
      std::max(fTextHeight, fState.type == B_EMPTY_ALERT ? 0 : look::Px(alert_icon::kSize));

  std::vector<int> widths;
  int widest = 0;
  for (const std::string& label : fState.buttons) {
    int buttonWidth = static_cast<int>(fl_width(label.c_str())) + look::Px(kButtonPadding);
    if (fState.width == B_WIDTH_AS_USUAL) {
      buttonWidth = std::max(buttonWidth, look::Px(kButtonMinimumWidth));
    }
    widths.push_back(buttonWidth);
    widest = std::max(widest, buttonWidth);
  }
  // Needs the finished loop, since the widest button is known only then. Labels 40 and 70 pixels
  // wide at scale 1 give 60 and 90 with padding, and both become 90 here.
  if (fState.width == B_WIDTH_FROM_WIDEST) std::fill(widths.begin(), widths.end(), widest);

  int buttonY = margin + contentHeight + 2 * margin;
  int x = width - margin;
  std::vector<int> lefts(widths.size());
  // Places the buttons from the right edge leftwards. With two 75 wide buttons at scale 1 the last
  // starts at 330 - 75 = 255. Normal spacing puts the first at 255 - 8 - 75 = 172; offset spacing
  // gives 255 - 26 - 75 = 154, which min() then pulls left to the text's edge at 60.
  for (size_t i = widths.size(); i-- > 0;) {
    bool offsetFirst = i == 0 && fState.spacing == B_OFFSET_SPACING && widths.size() > 1;
    x -= widths[i];
    if (offsetFirst) x = std::min(x, fTextX);
    lefts[i] = x;
    x -= look::Px((i == 1 && fState.spacing == B_OFFSET_SPACING) ? kOffsetGap : kButtonSpacing);
  }
  for (size_t i = 0; i < widths.size(); ++i) {
    ViewState view;
    // Ids start at 1; Send() subtracts the 1 to get the index back.
    view.id = i + 1;
    view.kind = ViewKind::kButton;
    view.label = fState.buttons[i];
    // The button takes its frame in units, as every view does.
    view.windowFrame = BRect(look::ToUnits(lefts[i]), look::ToUnits(buttonY),
                             look::ToUnits(lefts[i] + widths[i]), look::ToUnits(buttonY + buttonHeight));
    view.frame = view.windowFrame;
    auto* button = new ButtonWidget(this, view);
    button->SetLabelFace(look::DialogFace());
    // Without visible focus a clicked button cannot take the keyboard focus, so keys keep going to
    // the window's own handle().
    button->clear_visible_focus();
    button->SetClip(ClipRect{0, 0, width, buttonY + buttonHeight + margin});
    button->SetDefault(i + 1 == widths.size());
    // The group now owns the button and deletes it; fButtons only refers to it.
    add(button);
    fButtons.push_back(button);
  }
  return buttonY + buttonHeight + margin;
}

void AlertWindow::draw() {
  drawing::Fill(0, 0, w(), h(), look::kPanel);
  if (fState.type != B_EMPTY_ALERT) {
    drawing::Fill(0, 0, look::Px(kStripWidth), h(), kStrip);
    alert_icon::Draw(fState.type, look::Px(kIconX), look::Px(kIconY));
  }
  look::Use(look::DialogFace());
  fl_color(look::ToFlColor(look::kText));
  // Same face, wrap width and disabled @ symbols (the final 0) as in LayOut(), so the text fills
  // the height measured there.
  fl_draw(fState.text.c_str(), fTextX, look::Px(kMargin), fTextWidth, fTextHeight,
          FL_ALIGN_TOP_LEFT | FL_ALIGN_WRAP | FL_ALIGN_INSIDE, nullptr, 0);
  draw_children();
}

void AlertWindow::Choose(int32 index) {
  if (fAnswered || index < 0 || index >= static_cast<int32>(fButtons.size())) return;
  // Set before hide() and the callback, so a second choice arriving during either is ignored.
  fAnswered = true;
  hide();
  if (fChosen) fChosen(index);
}

void AlertWindow::Withdraw() {
  // Stops a late click or key from calling fChosen. Answered() is true from here on, although no
  // button was chosen.
  fAnswered = true;
  hide();
}

void AlertWindow::Send(const BMessage& input) {
  int32 action = 0;
  int64 view = 0;
  if (input.FindInt32("action", &action) != B_OK || input.FindInt64("view", &view) != B_OK) return;
  if (action == static_cast<int32>(UserAction::kClick)) Choose(static_cast<int32>(view) - 1);
}

int AlertWindow::handle(int event) {
  if (event == FL_FOCUS) {
    Fl::focus(this);
    return 1;
  }
  if (event == FL_UNFOCUS) return 1;
  if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
    int key = Fl::event_key();
    char code = 0;
    if (key == FL_Escape) {
      code = B_ESCAPE;
    } else if (key == FL_Enter || key == FL_KP_Enter) {
      code = B_ENTER;
    } else if (Fl::event_length() == 1) {
      // Only single-byte text can match a shortcut. Other keys leave code at 0, which skips the
      // search.
      code = Fl::event_text()[0];
    }
    if (code != 0) {
      for (size_t i = 0; i < fState.shortcuts.size() && i < fButtons.size(); ++i) {
        if (fState.shortcuts[i] == code) {
          Choose(static_cast<int32>(i));
          return 1;
        }
      }
      // Reached only when no shortcut matched, so a button bound to Enter wins over the default
      // last one.
      if (code == B_ENTER && !fButtons.empty()) {
        Choose(static_cast<int32>(fButtons.size()) - 1);
        return 1;
      }
    }
    // Refusing the key makes FLTK offer it again as FL_SHORTCUT, which goes on to the base class
    // if still unmatched.
    if (event == FL_KEYBOARD) return 0;
  }
  return Fl_Double_Window::handle(event);
}

void AlertWindow::CloseBox(Fl_Widget*, void*) {
  // Escape reaches here as FLTK's close shortcut, and the close box asks
  // for no button: neither answers the alert.
}
