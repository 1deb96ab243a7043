/*
 * Keeps a message as a list of fields, each holding its items as plain byte strings. The typed Add
 * calls reduce to AddData, which checks name and item, and the typed Find calls read through
 * FindData. Flatten writes the fields out as bytes; Unflatten reads them back under the same item
 * rules and replaces the content only when the whole input has passed. Both ways in keep the same
 * invariants: unique names, at least one item in a field, and exact widths for fixed-width types.
 */
#include "platform/app/BMessage.h"

#include <cstring>
#include <string_view>
#include <unordered_set>

#include "platform/app/MessageFormat.h"

namespace {

// The item size a fixed-width type must have; 0 for types of any size.
size_t FixedSizeOf(type_code type) {
  return type == B_POINTER_TYPE ? sizeof(void*) : FixedTypeSize(type);
}

// Unflatten refuses empty and overlong names by the same limit, so a name accepted here can be
// read back.
bool ValidName(const char* name) {
  return name != nullptr && name[0] != '\0' &&
         std::strlen(name) <= message_format::kMaxFieldNameLength;
}

// Whether one item's bytes are acceptable for its field's type.
bool ValidItem(type_code type, std::string_view item) {
  size_t fixed = FixedSizeOf(type);
  if (fixed != 0 && item.size() != fixed) return false;
  // A ref is a path text; an embedded NUL would cut it short unseen.
  if (type == B_REF_TYPE && item.find('\0') != std::string_view::npos) return false;
  return true;
}

}  // namespace

// Names are unique, so the first match is the only one. The result points into fFields and must
// not be kept across a change to that list.
const BMessage::Field* BMessage::FindField(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const Field& field : fFields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

// Adding under an existing name extends its field: two AddInt32 calls for "n" leave one field with
// two items, and AddString for "n" then gives B_BAD_TYPE. Null data with size 0 is an empty item,
// accepted for types of any size.
status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t size) {
  if (!ValidName(name) || size < 0 || (data == nullptr && size > 0)) return B_BAD_VALUE;
  std::string_view item(static_cast<const char*>(data), static_cast<size_t>(size));
  if (!ValidItem(type, item)) return B_BAD_VALUE;
  for (Field& field : fFields) {
    if (field.name == name) {
      if (field.type != type) return B_BAD_TYPE;
      field.items.emplace_back(item);
      return B_OK;
    }
  }
  fFields.push_back(Field{name, type, {std::string(item)}});
  return B_OK;
}

status_t BMessage::FindData(const char* name, type_code type, int32 index, const void** data,
                            ssize_t* size) const {
  if (data == nullptr || size == nullptr) return B_BAD_VALUE;
  const Field* field = FindField(name);
  if (field == nullptr) return B_NAME_NOT_FOUND;
  if (type != B_ANY_TYPE && field->type != type) return B_BAD_TYPE;
  if (index < 0 || static_cast<size_t>(index) >= field->items.size()) return B_BAD_INDEX;
  const std::string& item = field->items[static_cast<size_t>(index)];
  *data = item.data();
  *size = static_cast<ssize_t>(item.size());
  return B_OK;
}

status_t BMessage::AddRef(const char* name, const entry_ref* ref) {
  if (ref == nullptr) return B_BAD_VALUE;
  // The length leaves out the NUL, unlike in AddString, because ValidItem refuses a NUL within a
  // ref.
  return AddData(name, B_REF_TYPE, ref->Path(), static_cast<ssize_t>(std::strlen(ref->Path())));
}

status_t BMessage::FindRef(const char* name, entry_ref* ref) const {
  return FindRef(name, 0, ref);
}

status_t BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const {
  if (ref == nullptr) return B_BAD_VALUE;
  const void* data = nullptr;
  ssize_t size = 0;
  status_t status = FindData(name, B_REF_TYPE, index, &data, &size);
  if (status != B_OK) return status;
  *ref = entry_ref(std::string(static_cast<const char*>(data), static_cast<size_t>(size)));
  return B_OK;
}

// For example, "abc" becomes an item of 4 bytes and an empty text one of 1 byte.
status_t BMessage::AddString(const char* name, const char* string) {
  if (string == nullptr) return B_BAD_VALUE;
  // Kept with its NUL, so FindData gives the text as C code expects it.
  return AddData(name, B_STRING_TYPE, string, static_cast<ssize_t>(std::strlen(string) + 1));
}

status_t BMessage::FindString(const char* name, const char** string) const {
  return FindString(name, 0, string);
}

status_t BMessage::FindString(const char* name, int32 index, const char** string) const {
  if (string == nullptr) return B_BAD_VALUE;
  const void* data = nullptr;
  ssize_t size = 0;
  status_t status = FindData(name, B_STRING_TYPE, index, &data, &size);
  if (status != B_OK) return status;
  // Items are std::string, always followed by a NUL, so even an item added
  // through AddData without one reads as a terminated text.
  *string = static_cast<const char*>(data);
  return B_OK;
}

namespace {

template <typename T>
status_t FindFixed(const BMessage& message, const char* name, type_code type, int32 index,
                   T* value) {
  if (value == nullptr) return B_BAD_VALUE;
  const void* data = nullptr;
  ssize_t size = 0;
  status_t status = message.FindData(name, type, index, &data, &size);
  if (status != B_OK) return status;
  if (size != static_cast<ssize_t>(sizeof(T))) return B_BAD_DATA;
  // Copied rather than cast, because the bytes sit in a std::string, which promises no alignment
  // for T. On failure the caller's value is left unchanged.
  std::memcpy(value, data, sizeof(T));
  return B_OK;
}

}  // namespace

status_t BMessage::AddInt32(const char* name, int32 value) {
  return AddData(name, B_INT32_TYPE, &value, sizeof(value));
}

status_t BMessage::FindInt32(const char* name, int32* value) const {
  return FindInt32(name, 0, value);
}

status_t BMessage::FindInt32(const char* name, int32 index, int32* value) const {
  return FindFixed(*this, name, B_INT32_TYPE, index, value);
}

status_t BMessage::AddInt64(const char* name, int64 value) {
  return AddData(name, B_INT64_TYPE, &value, sizeof(value));
}

status_t BMessage::FindInt64(const char* name, int64* value) const {
  return FindFixed(*this, name, B_INT64_TYPE, 0, value);
}

status_t BMessage::AddBool(const char* name, bool value) {
  uint8 byte = value ? 1 : 0;
  return AddData(name, B_BOOL_TYPE, &byte, sizeof(byte));
}

status_t BMessage::FindBool(const char* name, bool* value) const {
  if (value == nullptr) return B_BAD_VALUE;
  // Read as a number first: Unflatten checks only the width of a bool item, so a byte such as 2
  // can arrive, and copying that straight into a bool would be undefined behaviour. Here it reads
  // as true.
  uint8 byte = 0;
  status_t status = FindFixed(*this, name, B_BOOL_TYPE, 0, &byte);
  if (status == B_OK) *value = byte != 0;
  return status;
}

status_t BMessage::AddPointer(const char* name, const void* pointer) {
  return AddData(name, B_POINTER_TYPE, &pointer, sizeof(pointer));
}

status_t BMessage::FindPointer(const char* name, void** pointer) const {
  return FindFixed(*this, name, B_POINTER_TYPE, 0, pointer);
}

status_t BMessage::GetInfo(const char* name, type_code* type, int32* count) const {
  const Field* field = FindField(name);
  if (field == nullptr) return B_NAME_NOT_FOUND;
  if (type != nullptr) *type = field->type;
  if (count != nullptr) *count = static_cast<int32>(field->items.size());
  return B_OK;
}

bool BMessage::HasField(const char* name) const { return FindField(name) != nullptr; }

status_t BMessage::RemoveName(const char* name) {
  const Field* field = FindField(name);
  if (field == nullptr) return B_NAME_NOT_FOUND;
  fFields.erase(fFields.begin() + (field - fFields.data()));
  return B_OK;
}

void BMessage::MakeEmpty() { fFields.clear(); }

// The layout is described in MessageFormat.h.
std::string BMessage::Flatten() const {
  using namespace message_format;
  std::string out(kMagic);
  out.push_back(static_cast<char>(kVersion));
  AppendUint32(&out, what);
  // The count is written ahead of the fields, so pointer fields are left out of it by the same
  // test as in the second loop. If the two tests differed, Unflatten would refuse the result.
  uint32 fieldCount = 0;
  for (const Field& field : fFields) {
    if (field.type != B_POINTER_TYPE) ++fieldCount;
  }
  AppendUint32(&out, fieldCount);
  // An int32 field named "n" takes 2 + 1 + 4 + 4 bytes for name length, name, type and item count,
  // then 4 + 4 for the length and bytes of its one item: 19 in all.
  for (const Field& field : fFields) {
    if (field.type == B_POINTER_TYPE) continue;
    AppendUint16(&out, static_cast<uint16>(field.name.size()));
    out.append(field.name);
    AppendUint32(&out, field.type);
    AppendUint32(&out, static_cast<uint32>(field.items.size()));
    for (const std::string& item : field.items) {
      AppendUint32(&out, static_cast<uint32>(item.size()));
      // Item bytes go out as they are held, so numbers keep the byte order of the machine that
      // added them.
      out.append(item);
    }
  }
  return out;
}

status_t BMessage::Unflatten(std::string_view bytes) {
  using namespace message_format;
  if (bytes.size() > kMaxFlattenedSize) return B_BAD_DATA;
  Reader reader(bytes);
  std::string_view magic;
  uint8 version = 0;
  uint32 code = 0;
  uint32 fieldCount = 0;
  if (!reader.Bytes(kMagic.size(), &magic) || magic != kMagic) return B_BAD_DATA;
  if (!reader.Uint8(&version) || version != kVersion) return B_BAD_DATA;
  if (!reader.Uint32(&code) || !reader.Uint32(&fieldCount)) return B_BAD_DATA;
  // Each field takes at least its fixed header; a count beyond what the
  // bytes can hold is a lie, refused before anything is reserved for it.
  if (fieldCount > reader.Remaining() / kMinFieldSize) return B_BAD_DATA;

  std::vector<Field> fields;
  fields.reserve(fieldCount);
  // Views into bytes, which outlive the loop; a set keeps a message of many
  // fields from costing time by the square of their count.
  std::unordered_set<std::string_view> names;
  names.reserve(fieldCount);
  for (uint32 f = 0; f < fieldCount; ++f) {
    uint16 nameLength = 0;
    std::string_view name;
    uint32 type = 0;
    uint32 itemCount = 0;
    if (!reader.Uint16(&nameLength) || nameLength == 0 || nameLength > kMaxFieldNameLength)
      return B_BAD_DATA;
    // FindField compares with a C string, so a name with a NUL inside could never be found again.
    if (!reader.Bytes(nameLength, &name) || name.find('\0') != std::string_view::npos)
      return B_BAD_DATA;
    // An address from another process means nothing here, so FindPointer must not be able to
    // return one.
    if (!reader.Uint32(&type) || type == B_POINTER_TYPE) return B_BAD_DATA;
    // AddData creates a field together with its first item; refusing a count of 0 keeps that rule
    // here.
    if (!reader.Uint32(&itemCount) || itemCount == 0) return B_BAD_DATA;
    // Dividing the bytes left, instead of multiplying the count, cannot overflow, and it bounds
    // the reserve below.
    if (itemCount > reader.Remaining() / kItemLengthSize) return B_BAD_DATA;
    // Of two fields with one name, FindField would reach only the first.
    if (!names.insert(name).second) return B_BAD_DATA;
    Field field{std::string(name), type, {}};
    field.items.reserve(itemCount);
    for (uint32 i = 0; i < itemCount; ++i) {
      uint32 length = 0;
      std::string_view item;
      if (!reader.Uint32(&length) || !reader.Bytes(length, &item)) return B_BAD_DATA;
      // The same test as in AddData, so an item has the right width whichever way it came in.
      if (!ValidItem(type, item)) return B_BAD_DATA;
      field.items.emplace_back(item);
    }
    fields.push_back(std::move(field));
  }
  // Bytes left after the last field mean that the counts and the data disagree.
  if (reader.Remaining() != 0) return B_BAD_DATA;
  // The message changes only from here on, after the last check.
  what = code;
  fFields = std::move(fields);
  return B_OK;
}
