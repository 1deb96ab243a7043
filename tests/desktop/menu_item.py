#!/usr/bin/python3
# menu_item.py where LABEL | focused | selected NAME...: reads the menus
# and views of the applications on the accessibility bus, for the
# file-manager tests, which then choose with xdotool.
#   where LABEL  prints "X Y", the screen centre of the showing menu item
#                labelled exactly LABEL
#   focused      prints the label of the menu item that has the keyboard
#                focus (focused, or selected in a submenu), for menus that
#                report no screen positions (GTK 4 popovers)
#   selected     succeeds when the entries named NAME... are all selected
#                in a view, or when no view shows which entries are
#                selected (nothing to wait for)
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


ENTRY_ROLES = (pyatspi.ROLE_ICON, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM)


def entries(node, found, depth=0, chosen=False):
    """Adds (name, selected) of every view entry below node to found. An
    entry is selected by its state or, in views that say it only so
    (Nemo's icons), by its parent's selection."""
    if node is None or depth > 40:
        return
    try:
        if node.getRole() in ENTRY_ROLES and node.name:
            found.append((node.name, chosen or node.getState().contains(pyatspi.STATE_SELECTED)))
        try:
            selection = node.querySelection()
        except NotImplementedError:
            selection = None
        for i in range(node.childCount):
            entries(node.getChildAtIndex(i), found, depth + 1,
                    selection is not None and selection.isChildSelected(i))
    except Exception:  # an object that went away while it was read
        return


def all_selected(names):
    found = []
    for application in pyatspi.Registry.getDesktop(0):
        entries(application, found)
    if not any(name in names for name, _ in found):
        return 0
    chosen = {name for name, selected in found if selected}
    return 0 if set(names) <= chosen else 1


def main():
    if sys.argv[1:2] == ["selected"] and len(sys.argv) > 2:
        return all_selected(sys.argv[2:])
    if sys.argv[1:2] == ["where"] and len(sys.argv) == 3:
        wanted = showing_labelled(sys.argv[2])
    elif sys.argv[1:] == ["focused"]:
        wanted = has_focus
    else:
        print("usage: menu_item.py where LABEL | focused | selected NAME...", file=sys.stderr)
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
