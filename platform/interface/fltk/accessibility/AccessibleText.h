// AccessibleText: AtkText for labels and text fields, AtkEditableText for
// text fields.
//
// The text read is the node's shown text (valid UTF-8); offsets count
// characters. Each text is one line of one look: a word is split at
// spaces, any unit longer than a word is the whole text, and there is one
// run without attributes. A text field's caret is at its end. Editing sets
// only the whole text, as the user would type it: the node's editText
// runs with it at the next turn of the FLTK loop. CharacterCount is the
// number of characters of a valid UTF-8 text. Display thread only.
#pragma once

#include <atk/atk.h>

#include <string>

void InitAccessibleText(gpointer iface, gpointer data);
void InitAccessibleEditableText(gpointer iface, gpointer data);
gint CharacterCount(const std::string& text);
