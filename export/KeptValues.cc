/*
 * Packs attribute values into byte records and reads them back while a file's stamp still matches.
 * A KeptBlock writes records with its own small name and type numbers; KeptValues::Add takes the
 * block over and maps its name numbers to store-wide ones without touching the records. Columns
 * maps those to the chosen columns, and a Reader finds a record through BlockOf and decodes it.
 * The write order in KeptBlock::Add and the read order in Holds must stay the same.
 */
#include "export/KeptValues.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Stands in the offset list for a file without a record; KeptBlock::Add keeps real offsets below
// it.
constexpr uint32_t kNotKept = std::numeric_limits<uint32_t>::max();

// Seven bits a byte, lowest first, the high bit set while more follow: 300 becomes 0xAC 0x02.
void PutNumber(std::string& out, uint64_t number) {
  while (number >= 0x80) {
    out.push_back(static_cast<char>((number & 0x7F) | 0x80));
    number >>= 7;
  }
  out.push_back(static_cast<char>(number));
}

// Folds the sign into the lowest bit so that small negatives stay short too: 0, -1, 1, -2 become
// 0, 1, 2, 3.
uint64_t Zigzag(int64_t number) {
  return (static_cast<uint64_t>(number) << 1) ^ static_cast<uint64_t>(number >> 63);
}

int64_t Unzigzag(uint64_t number) {
  return static_cast<int64_t>(number >> 1) ^ -static_cast<int64_t>(number & 1);
}

// Reads what PutNumber wrote; the records are the store's own, so whole.
class RecordText {
 public:
  explicit RecordText(const char* at) : fAt(at) {}
  uint64_t Number() {
    uint64_t number = 0;
    for (int shift = 0;; shift += 7) {
      const auto byte = static_cast<uint8_t>(*fAt++);
      number |= static_cast<uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return number;
    }
  }
  std::string_view Bytes(size_t count) {
    std::string_view bytes(fAt, count);
    fAt += count;
    return bytes;
  }

 private:
  const char* fAt;
};

}  // namespace

uint32_t KeptBlock::LocalName(const std::string& name) {
  const auto [at, added] = fNameNumbers.try_emplace(name, static_cast<uint32_t>(fNames.size()));
  if (added) fNames.push_back(name);
  return at->second;
}

uint32_t KeptBlock::LocalType(type_code type) {
  const auto at = std::find(fTypes.begin(), fTypes.end(), type);
  if (at != fTypes.end()) return static_cast<uint32_t>(at - fTypes.begin());
  fTypes.push_back(type);
  return static_cast<uint32_t>(fTypes.size() - 1);
}

void KeptBlock::Add(size_t index, const NodeStamp& stamp, const std::vector<std::string>& names,
                    const std::vector<AttrValue>& values) {
  // Offsets are filled in index order, so a repeated index or one already passed is dropped.
  if (index < fFirst + fOffsets.size() || names.size() != values.size()) return;
  for (const AttrValue& value : values) {
    if (value.bytes.size() > kMostKeptValueBytes) return;
  }
  // Leaves room for the largest record, with 64 bytes for the numbers of each value and for the
  // stamp, so that its offset fits 32 bits and stays below kNotKept.
  if (fBytes.size() >= kNotKept - (kMostKeptValueBytes + 64) * (values.size() + 1)) return;
  // Files passed over get kNotKept: with fFirst 100, two files held and index 105, slots 2 to 4
  // are filled and the record goes to slot 5.
  fOffsets.resize(index - fFirst, kNotKept);
  fOffsets.push_back(static_cast<uint32_t>(fBytes.size()));
  PutNumber(fBytes, stamp.device);
  PutNumber(fBytes, stamp.inode);
  PutNumber(fBytes, static_cast<uint64_t>(stamp.size));
  PutNumber(fBytes, Zigzag(stamp.modified));
  // Stored as a distance from the modification time, which takes one byte when the two are equal.
  PutNumber(fBytes, Zigzag(stamp.changed - stamp.modified));
  PutNumber(fBytes, values.size());
  for (size_t i = 0; i < values.size(); i++) {
    PutNumber(fBytes, LocalName(names[i]));
    PutNumber(fBytes, LocalType(values[i].type));
    PutNumber(fBytes, values[i].bytes.size());
    fBytes.append(values[i].bytes);
  }
}

void KeptValues::Add(KeptBlock block) {
  if (fFull || block.fOffsets.empty()) return;
  const size_t bytes = block.fBytes.size() + block.fOffsets.size() * sizeof(uint32_t) +
                       block.fNames.size() * sizeof(uint32_t) +
                       block.fTypes.size() * sizeof(type_code) + sizeof(Block);
  // Past the bound nothing more is kept, so that the files kept are a
  // beginning of the list and the rest is read again.
  if (fBytes + bytes > fBound) {
    fFull = true;
    return;
  }
  fBytes += bytes;
  Block kept;
  kept.first = block.fFirst;
  kept.offsets = std::move(block.fOffsets);
  kept.bytes = std::move(block.fBytes);
  kept.bytes.shrink_to_fit();
  kept.names.reserve(block.fNames.size());
  for (std::string& name : block.fNames) {
    // The map copies its key, so the name can be moved afterwards; the block's name number n finds
    // its store number at kept.names[n].
    const auto [at, added] = fNameNumbers.try_emplace(name, static_cast<uint32_t>(fNames.size()));
    if (added) fNames.push_back(std::move(name));
    kept.names.push_back(at->second);
  }
  kept.types = std::move(block.fTypes);
  fBlocks.push_back(std::move(kept));
}

const KeptValues::Block* KeptValues::BlockOf(size_t index) const {
  // Needs the blocks in rising order of first: with blocks starting at 0 and 512, index 600 falls
  // to the second, slot 88, or to none if that block is shorter.
  const auto after = std::upper_bound(fBlocks.begin(), fBlocks.end(), index,
                                      [](size_t i, const Block& block) { return i < block.first; });
  if (after == fBlocks.begin()) return nullptr;
  const Block& block = *(after - 1);
  return index - block.first < block.offsets.size() ? &block : nullptr;
}

// Sized by the names the store holds now, so it has to be built after the last Add.
KeptValues::Columns::Columns(const KeptValues& kept, const std::vector<std::string>& names)
    : fColumnOfName(kept.fNames.size(), -1), fCount(names.size()) {
  // A name chosen twice shows the same value in each of its columns: the
  // first is found by the name, and Reader copies it to the others.
  for (size_t t = 0; t < names.size(); t++) {
    const auto at = kept.fNameNumbers.find(names[t]);
    if (at == kept.fNameNumbers.end()) continue;
    int32_t& column = fColumnOfName[at->second];
    if (column < 0) {
      column = static_cast<int32_t>(t);
    } else {
      fRepeats.emplace_back(t, static_cast<size_t>(column));
    }
  }
}

KeptValues::Reader::Reader(const KeptValues& kept, const Columns& columns)
    : fKept(kept), fColumns(columns), fValues(columns.fCount), fFound(columns.fCount, 0) {}

bool KeptValues::Reader::Holds(size_t index, const BEntry& entry) {
  const Block* block = fKept.BlockOf(index);
  if (block == nullptr) return false;
  const uint32_t offset = block->offsets[index - block->first];
  if (offset == kNotKept) return false;
  RecordText record(block->bytes.data() + offset);
  NodeStamp kept;
  kept.device = record.Number();
  kept.inode = record.Number();
  kept.size = static_cast<int64_t>(record.Number());
  kept.modified = Unzigzag(record.Number());
  kept.changed = kept.modified + Unzigzag(record.Number());
  NodeStamp now;
  // After a false answer the values of an earlier file may still be in place, so ValueAt counts
  // only after true.
  if (GetNodeStamp(entry, &now) != B_OK || now != kept) return false;
  std::fill(fFound.begin(), fFound.end(), 0);
  const uint64_t count = record.Number();
  for (uint64_t i = 0; i < count; i++) {
    const uint32_t name = block->names[record.Number()];
    const type_code type = block->types[record.Number()];
    const std::string_view bytes = record.Bytes(record.Number());
    const int32_t column = fColumns.fColumnOfName[name];
    // Even a value nobody chose is decoded first, because the next one starts behind its bytes.
    if (column < 0) continue;
    // A view into the block's bytes, not a copy, so the store must outlive its use.
    fValues[static_cast<size_t>(column)] = {type, bytes};
    fFound[static_cast<size_t>(column)] = 1;
  }
  for (const auto& [column, first] : fColumns.fRepeats) {
    fValues[column] = fValues[first];
    fFound[column] = fFound[first];
  }
  return true;
}
