/*
 * Packs a read's outcome into bytes and unpacks it again. An outcome is a tag byte, then either an
 * error text or a count and that many attributes, each a name, a type and a value, with texts led
 * by their length. The encoder leaves out or shortens what goes over the limits, and the decoder
 * refuses it, so both must use the same limits.
 */
#include "import/OutcomeWire.h"

#include <cstdint>

#include "platform/support/LittleEndian.h"

namespace {

void PutText(std::string* out, std::string_view text) {
  little_endian::AppendUint32(out, static_cast<uint32_t>(text.size()));
  out->append(text);
}

bool Fits(const TypedAttribute& attribute) {
  return !attribute.name.empty() && attribute.name.size() <= kMaxWireNameLength &&
         attribute.name.find('\0') == std::string::npos &&
         attribute.bytes.size() <= kMaxWireValueLength;
}

// Reads from the front of the bytes, failing for good once anything is short.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : fRest(bytes) {}

  std::optional<uint32_t> Number() {
    if (fRest.size() < 4) return std::nullopt;
    const uint32_t value = little_endian::Uint32From(fRest.data());
    fRest.remove_prefix(4);
    return value;
  }

  std::optional<std::string_view> Text(size_t maxLength) {
    const auto length = Number();
    // The length is held against what is left because substr would quietly return less. A length
    // of 5 with 2 bytes after it gives nothing, not a 2-byte text.
    if (!length || *length > maxLength || *length > fRest.size()) return std::nullopt;
    // The view points into the caller's bytes, so whatever is to outlive them has to be copied.
    const std::string_view text = fRest.substr(0, *length);
    fRest.remove_prefix(*length);
    return text;
  }

  std::optional<char> Tag() {
    if (fRest.empty()) return std::nullopt;
    const char tag = fRest.front();
    fRest.remove_prefix(1);
    return tag;
  }

  bool AtEnd() const { return fRest.empty(); }

 private:
  std::string_view fRest;
};

}  // namespace

std::string EncodeOutcome(const ReadOutcome& outcome) {
  std::string out;
  if (outcome.Failed()) {
    out.push_back('E');
    PutText(&out, std::string_view(outcome.error).substr(0, kMaxWireErrorLength));
    return out;
  }
  out.push_back('A');
  // The count goes out ahead of the attributes, so those that fit are counted first. The second
  // loop applies the same test and stops writing at count; otherwise the decoder would find too
  // few or too many.
  size_t count = 0;
  for (const TypedAttribute& attribute : outcome.attributes) {
    if (Fits(attribute) && count < kMaxWireAttributes) count++;
  }
  little_endian::AppendUint32(&out, static_cast<uint32_t>(count));
  size_t written = 0;
  for (const TypedAttribute& attribute : outcome.attributes) {
    if (!Fits(attribute) || written == count) continue;
    PutText(&out, attribute.name);
    little_endian::AppendUint32(&out, attribute.type);
    PutText(&out, attribute.bytes);
    written++;
  }
  return out;
}

std::optional<ReadOutcome> DecodeOutcome(std::string_view bytes) {
  Reader reader(bytes);
  const auto tag = reader.Tag();
  if (!tag) return std::nullopt;
  ReadOutcome outcome;
  if (*tag == 'E') {
    const auto error = reader.Text(kMaxWireErrorLength);
    // An empty error is refused, as it would make a failed read look like a successful one.
    if (!error || error->empty() || !reader.AtEnd()) return std::nullopt;
    outcome.error = std::string(*error);
    return outcome;
  }
  if (*tag != 'A') return std::nullopt;
  const auto count = reader.Number();
  if (!count || *count > kMaxWireAttributes) return std::nullopt;
  for (uint32_t i = 0; i < *count; i++) {
    const auto name = reader.Text(kMaxWireNameLength);
    const auto type = reader.Number();
    if (!name || !type) return std::nullopt;
    const auto value = reader.Text(kMaxWireValueLength);
    if (!value || name->empty() || name->find('\0') != std::string_view::npos) return std::nullopt;
    outcome.attributes.push_back({std::string(*name), *type, std::string(*value)});
  }
  // Bytes left over mean that the count and the content disagree, so the whole outcome is refused.
  if (!reader.AtEnd()) return std::nullopt;
  return outcome;
}
