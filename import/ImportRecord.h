// ImportRecord: what `tbt-attr import` wrote to one file, kept on the file
// as the typed attribute kImportRecordName (export/HiddenNames.h), so that a
// later import and a read in place can tell a value import wrote, and nobody
// changed since, from one a user set.
//
// It holds the file's size and modification time when it was read, and for
// each name import wrote a digest of the value it wrote (type and bytes).
// Its value is text: "size SIZE\nmtime SECONDS.NANOSECONDS\n", then one line
// per name, "DIGEST NAME\n" (DIGEST: 16 lowercase hex digits, the first 8
// bytes of the SHA-256 of the type code's 4 bytes and the value's bytes).
// Plain values and pure functions, thread-safe.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/support/SupportDefs.h"

class BNode;

struct ImportRecord {
  int64 size = -1;
  int64 mtimeSeconds = 0;
  int64 mtimeNanoseconds = 0;
  std::map<std::string, std::string> digests;  // name -> digest of the value written

  // Whether the name's stored value is still the one import wrote.
  bool Wrote(const std::string& name, type_code type, std::string_view bytes) const;
  bool SameFileState(const ImportRecord& other) const {
    return size == other.size && mtimeSeconds == other.mtimeSeconds &&
           mtimeNanoseconds == other.mtimeNanoseconds;
  }
};

std::string ValueDigest(type_code type, std::string_view bytes);

std::string EncodeImportRecord(const ImportRecord& record);
// nullopt for bytes that are no well-formed record.
std::optional<ImportRecord> DecodeImportRecord(std::string_view text);

// The node's record; nullopt when it has none (or a damaged one).
std::optional<ImportRecord> ReadImportRecord(const BNode& node);

// The record of a file's current size and modification time (no digests);
// nullopt when it cannot be looked at.
std::optional<ImportRecord> FileStateOf(const std::string& path);
