/*
 * Answers where an object is and passes on requests for the focus, both through functions set on
 * its node. Without a node or an extents function, position and size are all 0.
 */
#include "platform/interface/fltk/accessibility/AccessibleComponent.h"

#include "platform/interface/fltk/accessibility/AccessibleObject.h"
#include "platform/interface/fltk/accessibility/DeferredWork.h"

namespace {

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                AtkCoordType coordinates) {
  AccessibleNode* node = NodeOfObject(component);
  ClipRect rect;
  if (node != nullptr && node->extents) rect = node->extents();
  if (coordinates != ATK_XY_SCREEN && node != nullptr) {
    // Relative to the window the node is in, or to its parent.
    AccessibleNode* origin = node->Parent();
    if (coordinates == ATK_XY_WINDOW) {
      // The search starts above the node, so a window does not find itself; with no window above,
      // the screen position stays.
      while (origin != nullptr && origin->Kind() != AccessibleKind::kWindow)
        origin = origin->Parent();
    }
    if (origin != nullptr && origin->extents) {
      ClipRect base = origin->extents();
      // A button at screen x 130 in a window at x 100 is reported at 30.
      rect.x -= base.x;
      rect.y -= base.y;
    }
  }
  if (x != nullptr) *x = rect.x;
  if (y != nullptr) *y = rect.y;
  if (width != nullptr) *width = rect.w;
  if (height != nullptr) *height = rect.h;
}

gboolean GrabFocus(AtkComponent* component) {
  AccessibleNode* node = NodeOfObject(component);
  if (node == nullptr || !node->grabFocus) return FALSE;
  // A copy is queued, so the node's own grabFocus need not exist when it runs.
  std::function<void()> grab = node->grabFocus;
  Defer(std::move(grab));
  return TRUE;
}

}  // namespace

void InitAccessibleComponent(gpointer iface, gpointer) {
  auto* component = static_cast<AtkComponentIface*>(iface);
  component->get_extents = GetExtents;
  component->grab_focus = GrabFocus;
}
