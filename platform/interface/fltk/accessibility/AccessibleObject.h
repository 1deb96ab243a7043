// AccessibleObject: the ATK object that stands for an AccessibleNode.
//
// One instance layout holds a pointer to its node; each node kind has a
// GType of its own with the ATK interfaces of that kind (AccessibleKind):
// every object answers AtkObject (children, index, states) and
// AtkComponent, windows AtkWindow, labels AtkText, controls AtkAction,
// text fields AtkAction, AtkText and AtkEditableText, lists AtkSelection.
// NewAccessibleObject makes and initialises one for node, the caller's
// reference. ReleaseAccessibleObject unbinds it, announces it defunct and
// drops that reference: one that an assistive technology still holds then
// reads as an empty object. NodeOfObject gives the node behind an object of
// these types, null for any other object or once released. Display thread
// only.
#pragma once

#include <atk/atk.h>

#include "platform/interface/fltk/accessibility/AccessibleNode.h"

AtkObject* NewAccessibleObject(AccessibleKind kind, AccessibleNode* node);
void ReleaseAccessibleObject(AtkObject* object);
AccessibleNode* NodeOfObject(gpointer object);
