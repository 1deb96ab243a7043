/*
 * Copies the text, with null becoming empty, and reports each SetText as a change.
 */
#include "platform/interface/BStringView.h"

BStringView::BStringView(BRect frame, const char* name, const char* text, uint32 resizingMode,
                         uint32 flags)
    : BView(frame, name, resizingMode, flags), fText(text != nullptr ? text : "") {}

BStringView::~BStringView() = default;

void BStringView::SetText(const char* text) {
  fText = text != nullptr ? text : "";
  Changed();
}

ViewKind BStringView::Kind() const { return ViewKind::kStringView; }

// The base version adds nothing, so there is no need to call it.
void BStringView::FillState(ViewState* state) const { state->label = fText; }
