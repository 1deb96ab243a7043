// BList: a growable list of untyped pointers.
//
// The list never owns what its items point to. ItemAt returns null outside
// the list. The block size is the growth step of the original design; the
// underlying std::vector grows by itself, so it only reserves capacity.
// Not thread-safe: one thread at a time.
#pragma once

#include <vector>

#include "platform/support/SupportDefs.h"

class BList {
 public:
  explicit BList(int32 blockSize = 20);

  bool AddItem(void* item);                // appends
  bool AddItem(void* item, int32 index);   // inserts before index (0..count)
  void* RemoveItem(int32 index);           // the removed item, or null
  bool RemoveItem(void* item);             // the first occurrence
  void MakeEmpty() { fItems.clear(); }

  void* ItemAt(int32 index) const;
  void* FirstItem() const { return ItemAt(0); }
  void* LastItem() const { return ItemAt(CountItems() - 1); }
  int32 IndexOf(const void* item) const;   // -1 when absent
  bool HasItem(const void* item) const { return IndexOf(item) >= 0; }
  int32 CountItems() const { return static_cast<int32>(fItems.size()); }
  bool IsEmpty() const { return fItems.empty(); }
  int32 BlockSize() const { return fBlockSize; }

 private:
  int32 fBlockSize;
  std::vector<void*> fItems;
};
