#!/usr/bin/python3
"""Reads the teacher's desk over the accessibility bus, as a screen reader does.

Starts the desk host given as the first argument, waits for it on the bus, and checks that its
tabs, buttons, the question list, the text box and the preview's answers are there under the names
they show, and that a screen reader's action on «Нове питання» starts a new question."""
import os
import subprocess
import sys
import time

import pyatspi

BUTTONS = ["Записати", "Скасувати зміни", "Нове питання", "Замінити…", "Змінити лічильник…",
           "Перевірити банки", "Імпорт з Aiken…", "Експорт в Aiken…"]


def find(node, predicate, depth=0):
    """Every object under node (itself included) for which predicate holds."""
    found = []
    if node is None or depth > 40:
        return found
    try:
        if predicate(node):
            found.append(node)
        for i in range(node.childCount):
            found.extend(find(node.getChildAtIndex(i), predicate, depth + 1))
    except Exception:  # an object that went away while it was read
        pass
    return found


def wait_for_desk(host_pid, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == host_pid:
                    if find(app, lambda n: n.name == "Банки питань" and n.getRole() == pyatspi.ROLE_PAGE_TAB):
                        return app
            except Exception:
                pass
        time.sleep(0.2)
    return None


def named(app, role, name):
    return find(app, lambda n: n.getRole() == role and n.name == name)


def main():
    try:
        pyatspi.Registry.getDesktop(0).childCount
    except Exception as failure:  # no accessibility bus on this machine
        print("SKIP: the accessibility bus cannot be reached:", failure)
        return 77
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("QT_QPA_PLATFORMTHEME", None)
    host = subprocess.Popen([sys.argv[1]], env=env, stdout=subprocess.PIPE)
    failures = []
    try:
        if host.stdout.readline().strip() != b"ready":
            print("FAIL: the desk host did not start")
            return 1
        app = wait_for_desk(host.pid)
        if app is None:
            print("FAIL: the desk did not appear on the accessibility bus")
            return 1
        for tab in ("Банки питань", "Результати"):
            if not named(app, pyatspi.ROLE_PAGE_TAB, tab):
                failures.append("no tab named %r" % tab)
        for button in BUTTONS:
            if not named(app, pyatspi.ROLE_PUSH_BUTTON, button):
                failures.append("no button named %r" % button)
        texts = [n for n in find(app, lambda n: n.getRole() == pyatspi.ROLE_TEXT and n.name == "Текст питання")
                 if n.getState().contains(pyatspi.STATE_EDITABLE)]
        if not texts:
            failures.append("no editable text named 'Текст питання'")
        tables = named(app, pyatspi.ROLE_TABLE, "Список питань рівня")
        if not tables:
            failures.append("no table named 'Список питань рівня'")
        else:
            table = tables[0].queryTable()
            cells = [table.getAccessibleAt(row, 1).name for row in range(min(table.nRows, 3))]
            print("list:", table.nRows, "rows;", cells)
            if table.nRows < 21 or cells[:1] != ["Питання 0"]:
                failures.append("the question list reads %d rows, first %r" % (table.nRows, cells[:1]))
        answers = [n.name for n in find(app, lambda n: n.getRole() == pyatspi.ROLE_RADIO_BUTTON)]
        print("preview answers:", answers)
        if answers[:3] != ["Відповідь 0.1", "Відповідь 0.2", "Відповідь 0.3"]:
            failures.append("the preview's answers read %r" % answers[:3])

        # A screen reader presses «Нове питання»: the title over the text box says so.
        new = named(app, pyatspi.ROLE_PUSH_BUTTON, "Нове питання")
        if new:
            action = new[0].queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            press = [i for i, n in enumerate(names) if n.lower() in ("press", "click")]
            if not press:
                failures.append("«Нове питання» offers no action to press it: %r" % names)
            else:
                action.doAction(press[0])
                deadline = time.monotonic() + 5
                title = []
                while not title and time.monotonic() < deadline:
                    title = find(app, lambda n: n.getRole() == pyatspi.ROLE_LABEL and n.name.startswith("Нове питання"))
                    time.sleep(0.1)
                if not title:
                    failures.append("after the action on «Нове питання» no label tells of a new question")
    finally:
        host.terminate()
        try:
            host.wait(timeout=10)
        except subprocess.TimeoutExpired:
            host.kill()
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
