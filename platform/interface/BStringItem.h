// BStringItem: a list item that shows one line of text.
#pragma once

#include <string>

#include "platform/interface/BListItem.h"

class BStringItem : public BListItem {
 public:
  explicit BStringItem(const char* text, uint32 outlineLevel = 0, bool expanded = true);
  ~BStringItem() override;

  void SetText(const char* text);
  const char* Text() const { return fText.c_str(); }

  std::string DisplayText() const override;

 private:
  std::string fText;
};
