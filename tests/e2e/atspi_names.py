#!/usr/bin/python3
"""Prints what a screen reader reads of a running program: "role<TAB>name" for
every accessible object of the application whose name is given, through
AT-SPI. Run with Debian's python3 (python3-gi, gir1.2-atspi-2.0).

  atspi_names.py APPLICATION-NAME
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def walk(node, depth=0):
    if node is None or depth > 12:
        return
    print(f"{node.get_role_name()}\t{node.get_name()}")
    for i in range(node.get_child_count()):
        walk(node.get_child_at_index(i), depth + 1)


def main():
    wanted = sys.argv[1]
    desktop = Atspi.get_desktop(0)
    for _ in range(50):  # the application registers a moment after it starts
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == wanted:
                walk(app)
                return 0
        time.sleep(0.2)
    print(f"no application named {wanted}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
