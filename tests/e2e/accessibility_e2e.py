#!/usr/bin/python3
"""Drives the installed program from outside, as a person with a screen reader would: only
through the accessibility bus and real input (xdotool), never through hooks in the program.

Usage: accessibility_e2e.py PROGRAM   (inside a dbus session, on an X display)
"""
import subprocess
import sys
import time

import pyatspi

PROGRAM = sys.argv[1]
failures = []
checks = 0


def check(condition, what):
    global checks
    checks += 1
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def wait_for(predicate, timeout=20.0):
    end = time.time() + timeout
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    return None


def find(node, role, name):
    """The first descendant with this role name and accessible name."""
    try:
        if node.getRoleName() == role and node.name == name:
            return node
        for child in node:
            if child is not None:
                found = find(child, role, name)
                if found is not None:
                    return found
    except Exception:
        pass
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def focused(node):
    try:
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
        for child in node:
            if child is not None:
                found = focused(child)
                if found is not None:
                    return found
    except Exception:
        pass
    return None


def enabled(node):
    return node.getState().contains(pyatspi.STATE_ENABLED)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True,
                          text=True).stdout.strip()


def click(node):
    """A real click in the middle of the control."""
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1")
    time.sleep(0.3)


desktop = pyatspi.Registry.getDesktop(0)  # touch the registry before the program starts
program = subprocess.Popen([PROGRAM])


def main_frame():
    for app in desktop:
        if app is not None and app.name == "quorvane":
            frame = find(app, "frame", "Quorvane")
            if frame is not None and frame.getState().contains(pyatspi.STATE_SHOWING):
                return frame
    return None


frame = wait_for(main_frame)
check(frame is not None, "the main window is on the accessibility bus")
if frame is None:
    program.kill()
    sys.exit(1)
time.sleep(0.5)

source = find(frame, "text", "Source:")
output = find(frame, "text", "Output As String (any nul chars are lost, max 10k chars):")
copy = find(frame, "push button", "Copy")
from_base64 = find(frame, "radio button", "from Base64")
check(None not in (source, output, copy, from_base64),
      "source box, output box, Copy and 'from Base64' found by name")

window = xdotool("search", "--onlyvisible", "--name", "^Quorvane$").splitlines()[0]
xdotool("windowfocus", "--sync", window)

# Tab walks the enabled controls from top to bottom, starting at "String".
order = []
for _ in range(6):
    node = focused(frame)
    order.append(node.name if node is not None else None)
    xdotool("key", "Tab")
    time.sleep(0.2)
check(order == ["String", "Source:", "to Base64", "None", output.name, "EXIT"],
      "Tab order follows the window top to bottom: %r" % order)

# The About box's drawn texts are labels a screen reader can read.
xdotool("key", "alt+h")
time.sleep(0.4)
xdotool("key", "a")


def about_box():
    for app in desktop:
        if app is not None and app.name == "quorvane":
            for child in app:
                if child is not None and child.name == "About Quorvane...":
                    return child
    return None


about = wait_for(about_box, 10)
check(about is not None and find(about, "label", "Quorvane version 1.7") is not None
      and find(about, "label", "Free Software") is not None,
      "the About box's texts are on the accessibility bus")
xdotool("key", "Escape")
wait_for(lambda: about_box() is None or not about_box().getState().contains(
    pyatspi.STATE_SHOWING), 5)

click(source)
xdotool("type", "--delay", "30", "Hello")
check(wait_for(lambda: text_of(output) == "SGVsbG8=", 10) is not None,
      "typing 'Hello' shows SGVsbG8= in the output box")
check(enabled(copy), "Copy is enabled once there is output")
xdotool("key", "Return")
check(wait_for(lambda: text_of(source) == "Hello\n" and text_of(output) == "SGVsbG8K", 10)
      is not None, "Enter in the source box inserts a line break")

click(from_base64)
check(from_base64.getState().contains(pyatspi.STATE_CHECKED), "'from Base64' is selected")
click(source)
xdotool("key", "ctrl+a")
xdotool("type", "--delay", "30", "SGVsbG8sIFdvcmxk")
check(wait_for(lambda: text_of(output) == "Hello, World", 10) is not None,
      "decoding shows 'Hello, World'")

click(copy)
clipboard = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                           text=True).stdout
check(clipboard == "Hello, World", "Copy put the output on the clipboard (%r)" % clipboard)

xdotool("windowfocus", "--sync", window)
xdotool("key", "Escape")
try:
    code = program.wait(timeout=10)
except subprocess.TimeoutExpired:
    program.kill()
    code = None
check(code == 0, "Escape ends the program with exit code 0 (got %r)" % code)

print("%d passed, %d failed" % (checks - len(failures), len(failures)))
sys.exit(1 if failures else 0)
