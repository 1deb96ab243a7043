// BBox: a frame around a group of views, with a label set into its top
// border. The label is drawn in the box's font (SetFont).
#pragma once

#include <string>

#include "platform/interface/BView.h"

class BBox : public BView {
 public:
  explicit BBox(BRect frame, const char* name = nullptr,
                uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
                uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP,
                border_style border = B_FANCY_BORDER);
  ~BBox() override;

  void SetLabel(const char* label);
  // "" when the box has no label.
  const char* Label() const { return fLabel.c_str(); }
  void SetBorder(border_style border);
  border_style Border() const { return fBorder; }

 protected:
  ViewKind Kind() const override;
  void FillState(ViewState* state) const override;

 private:
  std::string fLabel;
  border_style fBorder;
};
