/*
 * Copies the item's text, null becoming empty; SetText notifies no list, so the caller has to
 * invalidate the item.
 */
#include "platform/interface/BStringItem.h"

BStringItem::BStringItem(const char* text, uint32 outlineLevel, bool expanded)
    : BListItem(outlineLevel, expanded), fText(text != nullptr ? text : "") {}

BStringItem::~BStringItem() = default;

void BStringItem::SetText(const char* text) { fText = text != nullptr ? text : ""; }

std::string BStringItem::DisplayText() const { return fText; }
