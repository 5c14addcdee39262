#!/usr/bin/python3
"""Reads the main window's answer options over the accessibility bus, as a screen reader does.

Starts the window host given as the first argument, waits for it on the bus, and checks that the
three answer options are radio buttons of the answer group with their checked state, and that a
screen reader's action marks another one."""
import os
import subprocess
import sys
import time

import pyatspi

GROUP = "Варіанти відповідей"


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


def wait_for_window(host_pid, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == host_pid:
                    groups = find(app, lambda n: n.name == GROUP and n.getRole() != pyatspi.ROLE_TOOL_TIP)
                    if groups:
                        return app, groups[0]
            except Exception:
                pass
        time.sleep(0.2)
    return None, None


def marks(options):
    return "".join("x" if o.getState().contains(pyatspi.STATE_CHECKED) else "-" for o in options)


def main():
    try:
        pyatspi.Registry.getDesktop(0).childCount
    except Exception as failure:  # no accessibility bus on this machine
        print("SKIP: the accessibility bus cannot be reached:", failure)
        return 77
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               SDL_AUDIODRIVER="dummy")
    env.pop("QT_QPA_PLATFORMTHEME", None)
    host = subprocess.Popen([sys.argv[1]], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    failures = []
    try:
        if host.stdout.readline().strip() != b"ready":
            print("FAIL: the window host did not start")
            return 1
        app, group = wait_for_window(host.pid)
        if app is None:
            print("FAIL: the main window did not appear on the accessibility bus")
            return 1

        options = [group.getChildAtIndex(i) for i in range(group.childCount)]
        options = [o for o in options if o is not None and o.getRole() == pyatspi.ROLE_RADIO_BUTTON]
        names = [o.name for o in options]
        print("group:", group.getRoleName(), repr(group.name))
        print("options:", [(o.getRoleName(), o.name, marks([o])) for o in options])
        print("states of the first:", [pyatspi.stateToString(s) for s in options[0].getState().getStates()]
              if options else None)
        if len(names) != 3 or not all(name.startswith("Відповідь ") and name.endswith(".%d" % k)
                                      for k, name in zip((1, 2, 3), names)):
            failures.append("the answer group holds no three radio buttons named by their answers: %r" % names)
        check_boxes = find(app, lambda n: n.getRole() == pyatspi.ROLE_CHECK_BOX)
        if check_boxes:
            failures.append("check boxes in the window: %r" % [n.name for n in check_boxes])
        if not failures:
            if marks(options) != "-x-":
                failures.append("checked states %s, expected -x-" % marks(options))
            if not all(o.getState().contains(pyatspi.STATE_ENABLED) for o in options):
                failures.append("an option is not available")
            # The screen reader's action on the third option marks it and unmarks the second.
            action = options[2].queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            toggle = [i for i, n in enumerate(names) if n.lower() in ("toggle", "click", "press")]
            if not toggle:
                failures.append("the third option offers no action to mark it: %r" % names)
            else:
                action.doAction(toggle[0])
                deadline = time.monotonic() + 5
                while marks(options) != "--x" and time.monotonic() < deadline:
                    time.sleep(0.1)
                if marks(options) != "--x":
                    failures.append("after the action on the third option: %s, expected --x" % marks(options))
    finally:
        host.stdin.close()
        try:
            host.wait(timeout=10)
        except subprocess.TimeoutExpired:
            host.kill()
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
