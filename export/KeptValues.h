// KeptValues: the attribute values the window's collection read, kept for
// its export, so that a file unchanged since is not read a second time.
//
// For each file of the list whose values could be kept (BNode's
// GetListedValues), its stamp (NodeStamp.h) and every value of its names,
// packed: names and types as small numbers of their block, lengths and the
// stamp as variable-length numbers, the bytes whole. A value longer than
// kMostKeptValueBytes leaves its file out, and so does everything after the
// store has reached its bound: those files are read again by the export.
//
// The collection fills one KeptBlock per run of consecutive files on its
// worker and hands the blocks to Add in file order (Add: one thread). The
// export takes KeptColumns once for its chosen names and one Reader per
// worker; Holds stamps the entry again (one lstat) and answers only when the
// stamp is the kept one. A KeptValues no longer added to may be read by
// any number of Readers on any threads; a Reader is one thread's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/storage/AttrLookupCache.h"
#include "platform/storage/BEntry.h"
#include "platform/storage/NodeStamp.h"
#include "platform/support/SupportDefs.h"

// What the kept values of a selection may take: a million files of ten
// short values (about 160 bytes a file) fit, and with the rest of the
// window's memory for them (about 110 MiB) the process stays below 300 MiB.
inline constexpr size_t kKeptValuesBound = size_t{176} << 20;
inline constexpr size_t kMostKeptValueBytes = 2048;

// The values of a run of consecutive files, as one worker reads them.
class KeptBlock {
 public:
  explicit KeptBlock(size_t firstIndex = 0) : fFirst(firstIndex) {}

  // The values of file index (from the first, one after another: a file
  // not added is not kept); names[i] has values[i].
  void Add(size_t index, const NodeStamp& stamp, const std::vector<std::string>& names,
           const std::vector<AttrValue>& values);

 private:
  friend class KeptValues;
  uint32_t LocalName(const std::string& name);
  uint32_t LocalType(type_code type);

  size_t fFirst;
  std::vector<uint32_t> fOffsets;  // one per file from fFirst: its record, or kNotKept
  std::string fBytes;
  std::vector<std::string> fNames;
  std::unordered_map<std::string, uint32_t> fNameNumbers;
  std::vector<type_code> fTypes;
};

class KeptValues {
 public:
  explicit KeptValues(size_t boundBytes = kKeptValuesBound) : fBound(boundBytes) {}

  void Add(KeptBlock block);
  // The bytes kept, their bookkeeping included.
  size_t Bytes() const { return fBytes; }
  bool Empty() const { return fBlocks.empty(); }

  // The chosen names of one export, as the store numbers them.
  class Columns {
   public:
    Columns(const KeptValues& kept, const std::vector<std::string>& names);

   private:
    friend class KeptValues;
    std::vector<int32_t> fColumnOfName;  // by the store's number; -1: not chosen
    std::vector<std::pair<size_t, size_t>> fRepeats;  // a column, and the first of its name
    size_t fCount;
  };

  struct Value {
    type_code type;
    std::string_view bytes;
  };

  class Reader {
   public:
    Reader(const KeptValues& kept, const Columns& columns);
    // Whether file index of the list is kept and the entry's node has the
    // kept stamp still; then ValueAt gives its values.
    bool Holds(size_t index, const BEntry& entry);
    // Column t's value of the file Holds answered for; null: it has none.
    const Value* ValueAt(size_t column) const {
      return fFound[column] != 0 ? &fValues[column] : nullptr;
    }

   private:
    const KeptValues& fKept;
    const Columns& fColumns;
    std::vector<Value> fValues;
    std::vector<uint8> fFound;
  };

 private:
  struct Block {
    size_t first;
    std::vector<uint32_t> offsets;
    std::string bytes;
    std::vector<uint32_t> names;  // the store's number of each block name
    std::vector<type_code> types;
  };
  const Block* BlockOf(size_t index) const;

  size_t fBound;
  size_t fBytes = 0;
  bool fFull = false;
  std::vector<Block> fBlocks;
  std::vector<std::string> fNames;
  std::unordered_map<std::string, uint32_t> fNameNumbers;
};
