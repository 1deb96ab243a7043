/*
 * Keeps pointers in a vector and checks each index before using it, so a bad one gives false or
 * null and changes nothing.
 */
#include "platform/support/BList.h"

#include <algorithm>

// A size of zero or less becomes 20, which keeps the reserve below positive.
BList::BList(int32 blockSize) : fBlockSize(blockSize > 0 ? blockSize : 20) {
  fItems.reserve(static_cast<size_t>(fBlockSize));
}

bool BList::AddItem(void* item) {
  fItems.push_back(item);
  return true;
}

bool BList::AddItem(void* item, int32 index) {
  // An index equal to the count is valid and appends.
  if (index < 0 || index > CountItems()) return false;
  fItems.insert(fItems.begin() + index, item);
  return true;
}

void* BList::RemoveItem(int32 index) {
  if (index < 0 || index >= CountItems()) return nullptr;
  void* item = fItems[static_cast<size_t>(index)];
  fItems.erase(fItems.begin() + index);
  return item;
}

bool BList::RemoveItem(void* item) {
  // Finds the first match only; later duplicates stay and move down by one.
  int32 index = IndexOf(item);
  if (index < 0) return false;
  RemoveItem(index);
  return true;
}

void* BList::ItemAt(int32 index) const {
  if (index < 0 || index >= CountItems()) return nullptr;
  return fItems[static_cast<size_t>(index)];
}

int32 BList::IndexOf(const void* item) const {
  auto it = std::find(fItems.begin(), fItems.end(), item);
  return it == fItems.end() ? -1 : static_cast<int32>(it - fItems.begin());
}
