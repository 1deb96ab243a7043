// ValueReader: reads one attribute of a node by its name, into a buffer of
// its own that the next Read reuses.
//
// Read takes as many bytes as ValueReadLength gives for the value's type
// (the bytes the value's text can show), or the whole value when asked. A
// short read leaves fewer bytes; a failed one none, so the text is that of
// a zero-filled value (see ValueFormatting.h). Not copyable: what it read
// may lie in its own buffer. Not thread-safe: one reader per thread.
#pragma once

#include <string>
#include <string_view>

#include "export/ValueFormatting.h"
#include "platform/storage/BNode.h"

class ValueReader {
 public:
  ValueReader() = default;
  ValueReader(const ValueReader&) = delete;
  ValueReader& operator=(const ValueReader&) = delete;

  // False when the node has no attribute of that name or it cannot be read;
  // a reason other than the name's absence (no permission, a disk error) is
  // put in *problem when given.
  bool Read(const BNode& node, const char* name, bool whole = false,
            status_t* problem = nullptr);
  // Takes a value read elsewhere (from what a file holds) as Read would
  // have read it from an attribute of that type and bytes.
  void Take(type_code type, std::string_view bytes, bool whole = false);

  type_code Type() const { return fType; }
  std::string_view Bytes() const { return {fData, fSize}; }
  // The value's text by its type.
  BString Text() const { return FormatAttributeValue(fType, fData, fSize); }

 private:
  type_code fType = 0;
  const char* fData = fBuffer;
  size_t fSize = 0;
  char fBuffer[kMaxValueReadLength];
  std::string fWhole;
};
