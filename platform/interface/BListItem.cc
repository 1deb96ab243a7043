/*
 * Sets up a row's outline state; subclasses supply text through DisplayText().
 */
#include "platform/interface/BListItem.h"

BListItem::BListItem(uint32 outlineLevel, bool expanded)
    : fOutlineLevel(outlineLevel), fExpanded(expanded) {}

BListItem::~BListItem() = default;

std::string BListItem::DisplayText() const { return std::string(); }
