#!/usr/bin/python3
# find_menu_item.py LABEL: prints "X Y", the screen centre of the showing menu
# item labelled exactly LABEL in any application on the accessibility bus;
# exits 1 when there is none (yet). The file-manager tests click there with
# xdotool, so that no menu layout or theme is assumed.
import sys

import pyatspi

MENU_ROLES = (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU)


def showing_item(node, label, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if (node.name == label and node.getRole() in MENU_ROLES
                and node.getState().contains(pyatspi.STATE_SHOWING)):
            return node
        for i in range(node.childCount):
            found = showing_item(node.getChildAtIndex(i), label, depth + 1)
            if found is not None:
                return found
    except Exception:  # an object that went away while it was read
        return None
    return None


def main():
    label = sys.argv[1]
    for application in pyatspi.Registry.getDesktop(0):
        item = showing_item(application, label)
        if item is not None:
            box = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            print(box.x + box.width // 2, box.y + box.height // 2)
            return 0
    return 1


sys.exit(main())
