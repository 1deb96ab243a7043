// BMessage: a command code plus named, typed fields.
//
// Each field has a name, one type code and one or more items. Pointers
// returned by the Find calls live as long as the message and its field.
// A field holds one type: adding an item of another type to it gives
// B_BAD_TYPE; fixed-width types (integers, bool, float, double, pointer)
// take items of exactly their width. Find calls give B_NAME_NOT_FOUND,
// B_BAD_TYPE or B_BAD_INDEX (past the last item). Strings are kept with
// their NUL.
//
// Flatten/Unflatten turn a message into bytes and back for the launch
// socket (layout in MessageFormat.h): Unflatten treats its input as
// untrusted, checks every length against kMaxFlattenedSize and the data,
// and returns B_BAD_DATA for anything malformed without reading outside it,
// leaving the message as it was. Pointer fields stay in the process and are
// not flattened. Not thread-safe: one thread at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/EntryRef.h"
#include "platform/support/SupportDefs.h"
#include "platform/support/TypeConstants.h"

class BHandler;

class BMessage {
 public:
  static constexpr size_t kMaxFlattenedSize = 16 * 1024 * 1024;

  uint32 what = 0;

  BMessage() = default;
  explicit BMessage(uint32 code) : what(code) {}
  BMessage(const BMessage&) = default;
  BMessage& operator=(const BMessage&) = default;
  virtual ~BMessage() = default;

  status_t AddData(const char* name, type_code type, const void* data, ssize_t size);
  status_t FindData(const char* name, type_code type, int32 index, const void** data,
                    ssize_t* size) const;

  status_t AddRef(const char* name, const entry_ref* ref);
  status_t FindRef(const char* name, entry_ref* ref) const;
  status_t FindRef(const char* name, int32 index, entry_ref* ref) const;
  status_t AddString(const char* name, const char* string);
  status_t FindString(const char* name, const char** string) const;
  status_t FindString(const char* name, int32 index, const char** string) const;
  status_t AddInt32(const char* name, int32 value);
  status_t FindInt32(const char* name, int32* value) const;
  status_t FindInt32(const char* name, int32 index, int32* value) const;
  status_t AddInt64(const char* name, int64 value);
  status_t FindInt64(const char* name, int64* value) const;
  status_t AddBool(const char* name, bool value);
  status_t FindBool(const char* name, bool* value) const;
  status_t AddPointer(const char* name, const void* pointer);
  status_t FindPointer(const char* name, void** pointer) const;

  // B_NAME_NOT_FOUND when there is no field of that name.
  status_t GetInfo(const char* name, type_code* type, int32* count) const;
  bool HasField(const char* name) const;
  int32 CountFields() const { return static_cast<int32>(fFields.size()); }
  status_t RemoveName(const char* name);
  void MakeEmpty();
  bool IsEmpty() const { return fFields.empty(); }

  std::string Flatten() const;
  status_t Unflatten(std::string_view bytes);

 private:
  struct Field {
    std::string name;
    type_code type;
    std::vector<std::string> items;
  };
  const Field* FindField(const char* name) const;

  std::vector<Field> fFields;
};
