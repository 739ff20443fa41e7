#!/usr/bin/python3
"""Reads the running program as a screen reader does, through the AT-SPI bus.

Usage: access_probe.py APP_NAME READY_FILE BOARD_FILE

Finds the application by its name, listens for announcements, creates READY_FILE, then waits
for BOARD_FILE (the board as the program copies it as text, written by the calling script once
a game runs) and checks: the board is a table of rows x columns cells whose names read as that
text; a status bar label shows the remaining time; the menu bar lists its menus and their
items by name; a time warning raises an announcement (a notification object shown with the
remaining time as its name). Prints what it found; exits 1 with a message on the first fault.
"""
import os
import sys
import time

import pyatspi
from gi.repository import GLib

APP_NAME, READY_FILE, BOARD_FILE = sys.argv[1:4]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def poll(condition, seconds):
    """The first true value of condition(), tried every tenth of a second for at most seconds."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    return None


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APP_NAME:
            return app
    return None


app = poll(application, 30) or fail("no application named %s on the accessibility bus" % APP_NAME)

announcements = []


def on_showing(event):
    # Only objects that appear: a notification's text is what a screen reader speaks.
    if event.detail1 and event.source is not None and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
        announcements.append(event.source.name)


pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
open(READY_FILE, "w").close()

def descendant(root, role, name_start=""):
    return pyatspi.findDescendant(
        root, lambda o: o is not None and o.getRole() == role and (o.name or "").startswith(name_start))


def check_tree(board_text):
    # The board: a table whose cells, row by row, read as the copied text.
    table = descendant(app, pyatspi.ROLE_TABLE) or fail("no table in the window")
    cells = table.queryTable()
    rows, columns = cells.nRows, cells.nColumns
    expected = [line.split("\t") for line in board_text.rstrip("\n").split("\n")]
    if (rows, columns) != (len(expected), len(expected[0])):
        fail("the table has %d x %d cells, the board %d x %d" % (rows, columns, len(expected), len(expected[0])))
    read = [[cells.getAccessibleAt(r, c).name for c in range(columns)] for r in range(rows)]
    if read != expected:
        fail("the cells read %r, the copied board %r" % (read, expected))
    if table.childCount != rows * columns:
        fail("the table has %d children for %d cells" % (table.childCount, rows * columns))
    print("board: %d x %d cells named as copied; table named %r" % (rows, columns, table.name))

    # The remaining time, readable from the status bar.
    time_label = descendant(app, pyatspi.ROLE_LABEL, "Remain time:") or fail(
        "no label shows the remaining time; the labels read %r"
        % [o.name for o in pyatspi.findAllDescendants(app, lambda o: o is not None and o.getRole() == pyatspi.ROLE_LABEL)])
    print("status: %r" % time_label.name)

    # The menus and their items, by name.
    bar = descendant(app, pyatspi.ROLE_MENU_BAR) or fail("no menu bar")
    menus = [bar.getChildAtIndex(i).name for i in range(bar.childCount)]
    for menu in ("File", "Edit", "View", "Help"):
        if menu not in menus:
            fail("the menu bar lists %r, without %r" % (menus, menu))
    items = [o.name for o in pyatspi.findAllDescendants(bar, lambda o: o is not None and o.getRole() == pyatspi.ROLE_MENU_ITEM)]
    for item in ("New Game", "Copy Board as Text", "Rotate Board"):
        if item not in items:
            fail("the menus' items %r lack %r" % (items, item))
    print("menus: %s; %d items" % (", ".join(menus), len(items)))


# The events are taken as they come (a queued event would read the notification's later text):
# the loop runs from the start, checks the tree once the board has been copied, and ends at the
# first announcement.
checked = []
started = time.monotonic()


failed = []


def step():
    if not checked and os.path.exists(BOARD_FILE):
        try:
            check_tree(open(BOARD_FILE, encoding="utf-8").read())
        except SystemExit as stop:  # a fault found: the loop would only report it and go on
            failed.append(stop.code)
            pyatspi.Registry.stop()
            return False
        checked.append(True)
    if (checked and announcements) or time.monotonic() - started > 90:
        pyatspi.Registry.stop()
        return False
    return True


GLib.timeout_add(100, step)
pyatspi.Registry.start()
if failed:
    sys.exit(failed[0])
if not checked:
    fail("the script never copied the board")
if not announcements:
    fail("no announcement within 90 s")
if not announcements[0].startswith("Remain time: 0:"):
    fail("the first announcement reads %r" % announcements[0])
print("announcement: %r" % announcements[0])
