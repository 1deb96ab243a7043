// BListItem: one row of a list view, with an outline level, an expanded
// flag and a selected state.
//
// Items are owned by whoever made them: a list view never deletes them,
// not even when it is deleted. The list view sets the selected state; an
// item belongs to one list at a time.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

class BListItem {
 public:
  explicit BListItem(uint32 outlineLevel = 0, bool expanded = true);
  virtual ~BListItem();

  bool IsSelected() const { return fSelected; }
  void Select() { fSelected = true; }
  void Deselect() { fSelected = false; }
  uint32 OutlineLevel() const { return fOutlineLevel; }
  bool IsExpanded() const { return fExpanded; }
  void SetExpanded(bool expanded) { fExpanded = expanded; }

  // The text the display shows for this item; the base shows none.
  virtual std::string DisplayText() const;

 private:
  uint32 fOutlineLevel;
  bool fExpanded;
  bool fSelected = false;
};
