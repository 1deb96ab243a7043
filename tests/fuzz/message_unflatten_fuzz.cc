// Unflattening untrusted bytes, as the launch socket receives them.
//
// Any input is either refused, leaving the message as it was, or accepted;
// an accepted message flattens back to exactly its input (the layout has a
// single form for each message) and reads back through the typed finders
// without reading outside its data.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/app/BMessage.h"
#include "platform/storage/EntryRef.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

// The field names the program's own messages use.
constexpr const char* kNames[] = {"refs", "dir_ref", "directory", "name", "be:argv"};

void ReadEveryField(const BMessage& message) {
  for (const char* name : kNames) {
    type_code type = 0;
    int32 count = 0;
    if (message.GetInfo(name, &type, &count) != B_OK) continue;
    Check(count >= 1, "an accepted field has an item");
    for (int32 i = 0; i <= count; i++) {
      entry_ref ref;
      const char* text = nullptr;
      const void* data = nullptr;
      ssize_t size = 0;
      const bool inside = i < count;
      Check((message.FindData(name, B_ANY_TYPE, i, &data, &size) == B_OK) == inside,
            "FindData succeeds exactly for existing items");
      if (message.FindRef(name, i, &ref) == B_OK) {
        Check(inside && type == B_REF_TYPE, "FindRef only finds ref items");
        Check(std::string_view(ref.Path()).size() == static_cast<size_t>(size),
              "a ref holds its whole item");
      }
      if (message.FindString(name, i, &text) == B_OK) {
        Check(inside && type == B_STRING_TYPE, "FindString only finds string items");
        (void)std::string_view(text).size();  // a terminated text, however it was sent
      }
    }
  }
  int32 number = 0;
  bool flag = false;
  (void)message.FindInt32("be:count", &number);
  (void)message.FindBool("be:flag", &flag);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  BMessage message('ORIG');
  message.AddString("kept", "as it was");
  const std::string before = message.Flatten();

  if (message.Unflatten(bytes) != B_OK) {
    Check(message.what == 'ORIG' && message.Flatten() == before,
          "a refused input leaves the message as it was");
    return 0;
  }

  const std::string flattened = message.Flatten();
  Check(flattened == bytes, "an accepted message flattens back to its input");
  Check(flattened.size() <= BMessage::kMaxFlattenedSize, "the flattened size stays in bounds");

  BMessage copy;
  Check(copy.Unflatten(flattened) == B_OK, "a flattened message unflattens");
  Check(copy.what == message.what && copy.CountFields() == message.CountFields(),
        "the copy has the same code and fields");
  Check(copy.Flatten() == flattened, "the copy flattens to the same bytes");

  ReadEveryField(message);
  return 0;
}
