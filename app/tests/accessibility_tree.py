"""Walks the accessibility tree of the program's five windows through the
accessibility bus and finds every control that a screen reader could not
name, and the links that are not announced as links.

    accessibility_tree.py APPLICATION-NAME
Exits 0 when every control has a name, 1 with the faults listed otherwise.
"""
import sys
import time

import pyatspi

# The main window's caption comes from the build (accessibility_tree.py
# PROGRAM CAPTION).
MAIN = sys.argv[2]
WINDOWS = [MAIN, "Редактор таблиц", "О программе", "Генератор таблиц", "Справка"]
# Parts of a control or of a window that a screen reader does not announce
# on their own: the areas that hold the controls, a text box's scroll bars,
# and the menu bar and menus, whose items carry the names.
UNNAMED_ROLES = {"filler", "scroll bar", "menu bar", "popup menu"}
# What some controls must be announced as: (window, role, name).
EXPECTED = [
    (MAIN, "text", "Сюда надо вводить текст для шифрования"),
    ("Справка", "list", "Разделы справки"),
    ("Справка", "text", "Текст раздела справки"),
    ("Редактор таблиц", "panel", "Добавить"),
    ("Редактор таблиц", "text", "Шифруемые символы"),
    ("Генератор таблиц", "panel", "Добавить"),
    ("О программе", "link", "Бурчик приветствует пользователя программы своего друга!"),
    ("О программе", "link", "https://taynovyaz.example/"),
]


def find_application(name, limit):
    """The application once all five windows are on the bus, or None and
    what was seen of it last."""
    end = time.monotonic() + limit
    seen = "no application of that name"
    while time.monotonic() < end:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == name:
                frames = {application.getChildAtIndex(i).name for i in range(application.childCount)}
                if all(window in frames for window in WINDOWS):
                    return application, seen
                seen = f"only the windows {sorted(frames)}"
        time.sleep(0.2)
    return None, seen


def walk(node, path, found):
    role = node.getRoleName()
    here = path + [f"{role} {node.name!r}"]
    found.append((here, role, node))
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), here, found)


def actions_of(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i).lower() for i in range(action.nActions)]


def main():
    application, seen = find_application(sys.argv[1], 30)
    if application is None:
        print(f"FAILED: the program's five windows are not on the accessibility bus in 30 s: {seen}")
        return 1
    faults = []
    seen = set()
    for i in range(application.childCount):
        window = application.getChildAtIndex(i)
        if window.name not in WINDOWS:
            continue
        nodes = []
        walk(window, [], nodes)
        for path, role, node in nodes:
            if role not in UNNAMED_ROLES and not node.name.strip():
                faults.append("no name: " + " / ".join(path))
            if role == "link" and "press" not in actions_of(node):
                faults.append("a link that cannot be pressed: " + " / ".join(path))
            seen.add((window.name, role, node.name))
        links = [node.name for _, role, node in nodes if role == "link"]
        if window.name == "О программе" and len(links) != 2:
            faults.append(f"the About window has {len(links)} links: {links}")
    for expected in EXPECTED:
        if expected not in seen:
            faults.append("not announced: %s in the window «%s» as «%s»" % (expected[1], expected[0], expected[2]))
    for fault in faults:
        print("FAILED:", fault)
    if not faults:
        print("accessibility: every control of the five windows has a name; the links are links")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
