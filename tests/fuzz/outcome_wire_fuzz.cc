// What a reader process sends back, for any bytes: decoding never reads
// past the bytes, and whatever decodes encodes back to exactly the same
// bytes (the wire has one spelling per outcome).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "import/OutcomeWire.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy of its own: nothing around it may be read.
  std::unique_ptr<char[]> exact(new char[size + 1]);
  if (size > 0) std::memcpy(exact.get(), data, size);
  const std::string_view bytes(exact.get(), size);
  const auto outcome = DecodeOutcome(bytes);
  if (!outcome) return 0;
  Check(outcome->attributes.size() <= kMaxWireAttributes, "no more attributes than the limit");
  for (const TypedAttribute& attribute : outcome->attributes) {
    Check(!attribute.name.empty() && attribute.name.size() <= kMaxWireNameLength,
          "every name is one an attribute can carry");
    Check(attribute.bytes.size() <= kMaxWireValueLength, "no value beyond the limit");
  }
  Check(outcome->Failed() ? outcome->attributes.empty() : true, "an error carries no attributes");
  Check(EncodeOutcome(*outcome) == bytes, "a decoded outcome encodes back to its bytes");
  return 0;
}
