// BStringView: a line of text that the user cannot change.
#pragma once

#include <string>

#include "platform/interface/BView.h"

// Keeps a copy of a text and passes it on in snapshots; the pointer from Text() lasts only until
// the next SetText or the view's deletion.
class BStringView : public BView {
 public:
  BStringView(BRect frame, const char* name, const char* text,
              uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);
  ~BStringView() override;

  void SetText(const char* text);
  const char* Text() const { return fText.c_str(); }

 protected:
  ViewKind Kind() const override;
  void FillState(ViewState* state) const override;

 private:
  std::string fText;
};
