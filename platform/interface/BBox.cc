/*
 * Adds a label and a border style to a view; a setter stores its value and then calls Changed(),
 * and FillState copies both into a ViewState.
 */
#include "platform/interface/BBox.h"

BBox::BBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
           border_style border)
    : BView(frame, name, resizingMode, flags), fBorder(border) {}

BBox::~BBox() = default;

void BBox::SetLabel(const char* label) {
  fLabel = label != nullptr ? label : "";
  Changed();
}

void BBox::SetBorder(border_style border) {
  fBorder = border;
  Changed();
}

ViewKind BBox::Kind() const { return ViewKind::kBox; }

void BBox::FillState(ViewState* state) const {
  state->label = fLabel;
  state->border = fBorder;
}
