/*
 * Answers ATK's text calls from the node's shown text and hands whole-text edits back to the node.
 * Every reader goes through TextOf, so a released object reads as an empty text. Offsets from ATK
 * count characters while the string is UTF-8 bytes, so GLib's UTF-8 functions convert between the
 * two. The range calls clamp their offsets first, then let GetText cut the piece.
 */
#include "platform/interface/fltk/accessibility/AccessibleText.h"

#include "platform/interface/fltk/accessibility/AccessibleObject.h"
#include "platform/interface/fltk/accessibility/DeferredWork.h"

namespace {

const std::string& TextOf(gpointer object) {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string kNone;
  AccessibleNode* node = NodeOfObject(object);
  return node != nullptr ? node->ShownText() : kNone;
}

gint GetCharacterCount(AtkText* text) { return CharacterCount(TextOf(text)); }

gchar* GetText(AtkText* text, gint start, gint end) {
  gint count = GetCharacterCount(text);
  // An end of -1 is ATK's way to ask for the rest of the text. With "hello", (3, -1) gives "lo",
  // and (4, 2) becomes (2, 2), an empty string. The clamping matters because g_utf8_substring does
  // not check the range itself. The result is newly allocated and the caller frees it.
  if (end < 0 || end > count) end = count;
  if (start < 0) start = 0;
  if (start > end) start = end;
  return g_utf8_substring(TextOf(text).c_str(), start, end);
}

gunichar GetCharacterAtOffset(AtkText* text, gint offset) {
  // The offset just after the last character is a valid caret place but has no character, so it
  // gives 0 as well.
  if (offset < 0 || offset >= GetCharacterCount(text)) return 0;
  return g_utf8_get_char(g_utf8_offset_to_pointer(TextOf(text).c_str(), offset));
}

// A character, or for any longer unit the word around the offset (split at
// spaces) or the whole line (the texts are one line each).
gchar* GetStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity,
                         gint* startOffset, gint* endOffset) {
  gint count = GetCharacterCount(text);
  gint start = 0;
  gint end = count;
  if (offset < 0) offset = 0;
  // An offset equal to count stays: for a single character it then gives an empty range at the
  // end.
  if (offset > count) offset = count;
  if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
    start = offset;
    end = offset < count ? offset + 1 : offset;
  } else if (granularity == ATK_TEXT_GRANULARITY_WORD) {
    // Walks outward to the nearest spaces. In "save all files", offset 6 gives 5 to 8, "all".
    // Offset 4, a space, gives 0 to 4, "save": a space belongs to the word before it.
    start = offset;
    while (start > 0 && GetCharacterAtOffset(text, start - 1) != ' ') start--;
    end = offset;
    while (end < count && GetCharacterAtOffset(text, end) != ' ') end++;
  }
  *startOffset = start;
  *endOffset = end;
  return GetText(text, start, end);
}

// The older form that screen readers still ask: a boundary instead of a
// granularity, the same answers.
gchar* GetTextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* startOffset,
                       gint* endOffset) {
  AtkTextGranularity granularity = ATK_TEXT_GRANULARITY_LINE;
  if (boundary == ATK_TEXT_BOUNDARY_CHAR) granularity = ATK_TEXT_GRANULARITY_CHAR;
  if (boundary == ATK_TEXT_BOUNDARY_WORD_START || boundary == ATK_TEXT_BOUNDARY_WORD_END) {
    granularity = ATK_TEXT_GRANULARITY_WORD;
  }
  return GetStringAtOffset(text, offset, granularity, startOffset, endOffset);
}

void SetTextContents(AtkEditableText* text, const gchar* contents) {
  AccessibleNode* node = NodeOfObject(text);
  if (node == nullptr || !node->editText || contents == nullptr) return;
  std::function<void(const std::string&)> edit = node->editText;
  // Copied, because the contents are the caller's and the edit runs after this call has returned.
  std::string typed = contents;
  Defer([edit, typed] { edit(typed); });
}

}  // namespace

gint CharacterCount(const std::string& text) {
  // Passing the byte length bounds the scan; "né" is three bytes and counts as 2.
  return static_cast<gint>(g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())));
}

void InitAccessibleText(gpointer iface, gpointer) {
  auto* text = static_cast<AtkTextIface*>(iface);
  text->get_text = GetText;
  text->get_character_count = GetCharacterCount;
  // The caret of a text field is at its end.
  text->get_caret_offset = [](AtkText* object) -> gint {
    AccessibleNode* node = NodeOfObject(object);
    bool field = node != nullptr && node->Kind() == AccessibleKind::kTextField;
    return field ? GetCharacterCount(object) : 0;
  };
  text->get_character_at_offset = GetCharacterAtOffset;
  text->get_string_at_offset = GetStringAtOffset;
  text->get_text_at_offset = GetTextAtOffset;
  // One look throughout: one run of no attributes of its own.
  text->get_run_attributes = [](AtkText* object, gint, gint* startOffset,
                                gint* endOffset) -> AtkAttributeSet* {
    *startOffset = 0;
    *endOffset = GetCharacterCount(object);
    // In ATK a null set is simply the empty list of attributes.
    return nullptr;
  };
}

void InitAccessibleEditableText(gpointer iface, gpointer) {
  static_cast<AtkEditableTextIface*>(iface)->set_text_contents = SetTextContents;
}
