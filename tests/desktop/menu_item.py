#!/usr/bin/python3
# menu_item.py where LABEL | focused: reads the menus of the applications on
# the accessibility bus, for the file-manager tests, which then choose with
# xdotool.
#   where LABEL  prints "X Y", the screen centre of the showing menu item
#                labelled exactly LABEL
#   focused      prints the label of the menu item that has the keyboard
#                focus (focused, or selected in a submenu), for menus that
#                report no screen positions (GTK 4 popovers)
# Exits 1 when there is no such item (yet).
import sys

import pyatspi

MENU_ROLES = (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU)


def first_item(node, wanted, depth=0):
    """The first menu item below node for which wanted(item, state) holds."""
    if node is None or depth > 40:
        return None
    try:
        if node.getRole() in MENU_ROLES and wanted(node, node.getState()):
            return node
        for i in range(node.childCount):
            found = first_item(node.getChildAtIndex(i), wanted, depth + 1)
            if found is not None:
                return found
    except Exception:  # an object that went away while it was read
        return None
    return None


def showing_labelled(label):
    return lambda item, state: item.name == label and state.contains(pyatspi.STATE_SHOWING)


def has_focus(item, state):
    return item.getRole() == pyatspi.ROLE_MENU_ITEM and (
        state.contains(pyatspi.STATE_FOCUSED) or state.contains(pyatspi.STATE_SELECTED))


def main():
    if sys.argv[1:2] == ["where"] and len(sys.argv) == 3:
        wanted = showing_labelled(sys.argv[2])
    elif sys.argv[1:] == ["focused"]:
        wanted = has_focus
    else:
        print("usage: menu_item.py where LABEL | focused", file=sys.stderr)
        return 2
    for application in pyatspi.Registry.getDesktop(0):
        item = first_item(application, wanted)
        if item is None:
            continue
        if wanted is has_focus:
            print(item.name)
        else:
            box = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            print(box.x + box.width // 2, box.y + box.height // 2)
        return 0
    return 1


sys.exit(main())
