#!/usr/bin/python3
"""Drives the installed program from outside, as a person with a screen reader would: only
through the accessibility bus and real input, never through hooks in the program.

Run by run_installed.sh, inside a dbus session, with E2E_PROGRAM, E2E_VERSION and E2E_SESSION
set (bare, wm or wayland; E2E_WIDTH and E2E_HEIGHT give the screen of the last two). Keys go through XTest on
the X display: under Wayland that display is weston's, which hands them to the program.
Clicks need screen positions, which Wayland does not give: there the controls are pressed
through their accessible actions and focused through the bus, and no text is dragged in.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import atexit
import faulthandler

import pyatspi

# A hang shows where it is instead of eating the test's whole time limit.
faulthandler.dump_traceback_later(130, exit=True)

PROGRAM = os.environ["E2E_PROGRAM"]
HERE = os.path.dirname(os.path.abspath(__file__))
SESSION = os.environ.get("E2E_SESSION", "bare")
WAYLAND = SESSION == "wayland"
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


# What the bus answered instead of a node, the latest last: a failure that found nothing says.
find_errors = []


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
    except Exception as error:
        find_errors[:] = find_errors[-4:] + [repr(error)]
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


def press(node):
    """Presses a button or radio button: a real click at its middle, or under Wayland its
    accessible action. Once it takes input: a dialog's end gives the window back a moment after
    the dialog is gone from the screen, and a click before that is lost; under a window manager,
    once the window manager has given the main window back the keyboard."""
    wait_for(lambda: enabled(node), 10)
    if SESSION == "wm":
        wait_for(lambda: frame.getState().contains(pyatspi.STATE_ACTIVE), 10)
    if WAYLAND:
        node.queryAction().doAction(0)
        return
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1")


def focus(node):
    """Puts the keyboard focus on a control, as a click into it would."""
    if WAYLAND:
        node.queryComponent().grabFocus()
    else:
        press(node)
    check(wait_for(lambda: node.getState().contains(pyatspi.STATE_FOCUSED), 5) is not None,
          "the focus reaches %r" % node.name)


def key(*keys):
    for combo in keys:
        xdotool("key", combo)


def all_selected(node):
    text = node.queryText()
    return text.characterCount > 0 and text.getNSelections() == 1 and \
        tuple(text.getSelection(0)) == (0, text.characterCount)


def replace_text(node, keys, expected):
    """Selects the whole text of the focused box with Ctrl+A, replaces it by pressing keys() and
    waits for the box to hold expected. A chord can reach a Wayland program without its Ctrl
    (weston learns of a modifier from an X event of its own), so a step whose result does not
    come is done again, from the selection on."""
    for attempt in range(3):
        if attempt:
            print("note: the chord's result did not come; again", flush=True)
        key("ctrl+a")
        if wait_for(lambda: all_selected(node), 5) is None:
            continue
        keys()
        if wait_for(lambda: text_of(node) == expected, 10) is not None:
            return True
    return False


def type_text(text):
    xdotool("type", "--delay", "30", text)


def app_windows():
    for app in desktop:
        if app is not None and app.name == "quorvane":
            for child in app:
                if child is not None and child.getState().contains(pyatspi.STATE_SHOWING):
                    yield child


def showing(name):
    for window in app_windows():
        if window.name == name:
            return window
    return None


desktop = pyatspi.Registry.getDesktop(0)  # touch the registry before the program starts
environment = dict(os.environ)
if WAYLAND:
    environment.pop("DISPLAY", None)
    environment["GDK_BACKEND"] = "wayland"
program = subprocess.Popen([PROGRAM], env=environment)
atexit.register(lambda: program.poll() is None and program.kill())

if WAYLAND:
    # weston's window on the X display gets the keys it passes on to the focused client.
    # (No window manager there: the X focus is set directly, without waiting for word of it.)
    weston = xdotool("search", "--sync", "--class", "Weston Compositor").splitlines()[0]
    xdotool("windowfocus", weston)

# The splash comes first, alone; the main window follows once it has closed by itself.
seen = []


def start_order():
    for window in app_windows():
        if window.name not in seen:
            seen.append(window.name)
    return "Quorvane" in seen


wait_for(start_order, 20)
check(seen[:2] == ["About Quorvane...", "Quorvane"],
      "the splash shows first, then the main window (%r)" % seen)
frame = wait_for(lambda: showing("Quorvane"))
check(frame is not None, "the main window is on the accessibility bus")
if frame is None:
    program.kill()
    sys.exit(1)
check(wait_for(lambda: showing("About Quorvane...") is None, 5) is not None,
      "the splash has closed")

source = find(frame, "text", "Source:")
output = find(frame, "text", "Output As String (any nul chars are lost, max 10k chars):")
copy = find(frame, "push button", "Copy")
from_base64 = find(frame, "radio button", "from Base64")
status_bar = find(frame, "status bar", "")
check(None not in (source, output, copy, from_base64, status_bar),
      "source box, output box, Copy, 'from Base64' and the status bar found by name")


# The whole window, every button included, lies inside the work area.
def work_area():
    if WAYLAND:
        # weston's panel takes the top 32 pixels; Wayland does not tell windows where they are.
        return 0, 32, int(os.environ["E2E_WIDTH"]), int(os.environ["E2E_HEIGHT"]) - 32
    out = subprocess.run(["xprop", "-root", "_NET_WORKAREA"], capture_output=True,
                         text=True).stdout
    if "=" in out:
        return tuple(int(v) for v in out.split("=")[1].split(",")[:4])
    geometry = xdotool("getdisplaygeometry").split()
    return 0, 0, int(geometry[0]), int(geometry[1])


def outer_rect():
    """The main window with its decorations, as (x, y, width, height)."""
    if WAYLAND:
        box = frame.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        return None, None, box.width, box.height
    window_id = xdotool("search", "--onlyvisible", "--name", "^Quorvane$").splitlines()[0]
    info = subprocess.run(["xwininfo", "-id", window_id], capture_output=True,
                          text=True).stdout
    values = {}
    for line in info.splitlines():
        if ":" in line:
            name, _, value = line.strip().partition(":")
            values[name] = value.strip()
    extents = subprocess.run(["xprop", "-id", window_id, "_NET_FRAME_EXTENTS"],
                             capture_output=True, text=True).stdout
    left = right = top = bottom = 0
    if "=" in extents:
        left, right, top, bottom = (int(v) for v in extents.split("=")[1].split(","))
    return (int(values["Absolute upper-left X"]) - left, int(values["Absolute upper-left Y"]) - top,
            int(values["Width"]) + left + right, int(values["Height"]) + top + bottom)


area = work_area()


def fits(rect):
    x, y, width, height = rect
    if WAYLAND:
        return width <= area[2] and height <= area[3]
    return area[0] <= x and area[1] <= y and x + width <= area[0] + area[2] and \
        y + height <= area[1] + area[3]


# The window is fitted once the desktop has told it its decorations: on a busy machine that
# comes a moment after it shows.
wait_for(lambda: fits(outer_rect()), 5)
x, y, width, height = outer_rect()
if WAYLAND:
    check(fits((x, y, width, height)),
          "the window, %dx%d, fits the work area %r" % (width, height, area))
else:
    check(fits((x, y, width, height)),
          "the window %r lies inside the work area %r" % ((x, y, width, height), area))
for name in ("Browse...", "Copy", "Save File", "EXIT", "CONVERT"):
    button = find(frame, "push button", name)
    coords = pyatspi.WINDOW_COORDS if WAYLAND else pyatspi.DESKTOP_COORDS
    box = button.queryComponent().getExtents(coords) if button is not None else None
    if WAYLAND:
        inside = box is not None and 0 <= box.x and 0 <= box.y and \
            box.x + box.width <= width and box.y + box.height <= height
    else:
        inside = box is not None and area[0] <= box.x and area[1] <= box.y and \
            box.x + box.width <= area[0] + area[2] and box.y + box.height <= area[1] + area[3]
    check(inside, "the %s button lies inside the work area" % name)

if not WAYLAND:
    window = xdotool("search", "--onlyvisible", "--name", "^Quorvane$").splitlines()[0]
    xdotool("windowfocus", "--sync", window)
focus(find(frame, "radio button", "String"))

# Tab walks the enabled controls from top to bottom, starting at "String".
def focus_left(name):
    # One look: focus may be between two controls, on neither, for a moment.
    node = focused(frame)
    return node is not None and node.name != name


order = []
for _ in range(6):
    node = wait_for(lambda: focused(frame), 5)
    order.append(node.name if node is not None else None)
    key("Tab")
    if wait_for(lambda: focus_left(order[-1]), 5) is None:
        break
check(order == ["String", "Source:", "to Base64", "None", output.name, "EXIT"],
      "Tab order follows the window top to bottom: %r" % order)

# The About box's drawn texts are labels a screen reader can read.
def about_item_showing():
    for app in desktop:
        if app is not None and app.name == "quorvane":
            item = find(app, "menu item", "About Quorvane...")
            if item is not None and item.getState().contains(pyatspi.STATE_SHOWING):
                return item
    return None


def open_help_menu():
    # A menu opened from the bus has no input event behind it, which a compositor may take as
    # reason enough to dismiss the popup (once in many runs it did not open): it is asked again,
    # twice at most, and only a menu that never opens is a fault.
    for attempt in range(3):
        if attempt:
            print("note: the Help menu did not open; again", flush=True)
        if WAYLAND:
            # Alt+H through weston sometimes arrives without its Alt: the menu opens through the
            # bus.
            find(frame, "menu", "Help").queryAction().doAction(0)
        else:
            key("alt+h")
        if wait_for(about_item_showing, 5) is not None:
            return True
    return False


check(open_help_menu(), "the Help menu opens")
# A key through weston is now and then lost on a busy machine: while the menu is still open,
# or open again, its item's key is pressed once more. (An Escape sent without the box would
# close the main window.)
about = None
for attempt in range(3):
    if attempt:
        print("note: the About box did not come; again", flush=True)
        if about_item_showing() is None and not open_help_menu():
            continue
    key("a")
    about = wait_for(lambda: showing("About Quorvane..."), 10)
    if about is not None:
        break


def about_texts():
    return find(about, "label", "Quorvane version " + os.environ["E2E_VERSION"]) is not None \
        and find(about, "label", "Free Software") is not None


check(about is not None and wait_for(about_texts, 10) is not None,
      "the About box's texts are on the accessibility bus")
if about is None:
    program.kill()
    sys.exit(1)
key("Escape")
check(wait_for(lambda: showing("About Quorvane...") is None, 5) is not None,
      "Escape closes the About box")

focus(source)
type_text("Hello")
check(wait_for(lambda: text_of(output) == "SGVsbG8=", 10) is not None,
      "typing 'Hello' shows SGVsbG8= in the output box")
check(wait_for(lambda: enabled(copy), 5) is not None, "Copy is enabled once there is output")
key("Return")
check(wait_for(lambda: text_of(source) == "Hello\n" and text_of(output) == "SGVsbG8K", 10)
      is not None, "Enter in the source box inserts a line break")



def drag_text_into(node):
    """Drags text from another program's window into the lower part of node, with the real
    pointer; returns that program, which gives the text once asked."""
    source = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "drag_source.py")],
                              stdout=subprocess.PIPE, text=True)
    atexit.register(lambda: source.poll() is None and source.kill())
    said = []
    threading.Thread(target=lambda: said.extend(source.stdout), daemon=True).start()
    window = xdotool("search", "--sync", "--onlyvisible", "--name", "^Drag source$").split()[0]
    # A window manager may have placed it anywhere: it goes to the top left, clear of ours.
    xdotool("windowmove", "--sync", window, "0", "0")
    # Where its button is on the screen: inside a window manager's frame, xdotool gives the
    # position in the frame.
    info = dict(line.strip().split(": ", 1) for line in subprocess.run(
        ["xwininfo", "-id", window], check=True, capture_output=True,
        text=True).stdout.splitlines() if ": " in line)
    start = (int(info["Absolute upper-left X"]) + int(info["Width"]) // 2,
             int(info["Absolute upper-left Y"]) + int(info["Height"]) // 2)
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    end = (box.x + box.width // 2, box.y + box.height * 3 // 4)
    xdotool("mousemove", str(start[0]), str(start[1]), "mousedown", "1")
    for step in range(1, 11):
        xdotool("mousemove", str(start[0] + (end[0] - start[0]) * step // 10),
                str(start[1] + (end[1] - start[1]) * step // 10))
        time.sleep(0.05)
    # Released once the box has answered that it takes the text, as a user lets go once the
    # pointer shows it: a release before the answer is a drop the source calls off.
    if wait_for(lambda: "accepted\n" in said, 10) is None:
        print("note: the box never said it takes the text (the source heard %r)" % said,
              flush=True)
    xdotool("mouseup", "1")
    # The text is asked of the source after the drop: it stays until then.
    return source


if not WAYLAND:
    dragged_from = drag_text_into(source)
    check(wait_for(lambda: text_of(source) == "Hello\nDROPPED TEXT", 10) is not None,
          "text dragged from another program goes in once, where it is dropped (%r)"
          % text_of(source))
    dragged_from.terminate()

press(from_base64)
check(wait_for(lambda: from_base64.getState().contains(pyatspi.STATE_CHECKED), 5) is not None,
      "'from Base64' is selected")
focus(source)
check(replace_text(source, lambda: type_text("SGVsbG8sIFdvcmxk"), "SGVsbG8sIFdvcmxk"),
      "the source box's text is replaced by typing")
check(wait_for(lambda: text_of(output) == "Hello, World", 10) is not None,
      "decoding shows 'Hello, World'")

press(copy)
check(wait_for(lambda: status_bar.name == "Done.", 10) is not None,
      "the status bar tells a screen reader 'Done.' (%r)" % status_bar.name)
# The clipboard as a user meets it: pasted back into the source box.
focus(source)
check(replace_text(source, lambda: key("ctrl+v"), "Hello, World"),
      "Copy put the output on the clipboard (pasted back: %r)" % text_of(source))



def text_or_error(read):
    try:
        return read()
    except Exception as error:
        return repr(error)


def where_the_program_is():
    """Should the program have stopped answering: how loaded the machine is, what state the
    program's process is in, and every thread's stack where gdb is installed."""
    if program.poll() is not None:
        return
    with open("/proc/loadavg") as load:
        print("note: load %s" % load.read().strip(), flush=True)
    for name in ("memory", "io", "cpu"):
        path = "/proc/pressure/" + name
        if os.path.exists(path):
            with open(path) as pressure:
                print("note: %s pressure %s" % (name, pressure.read().replace("\n", "; ")),
                      flush=True)
    with open("/proc/%d/status" % program.pid) as status:
        print("note: program " + "; ".join(line.strip() for line in status
                                             if line.split(":")[0] in
                                             ("State", "Threads", "VmRSS")), flush=True)
    if shutil.which("gdb"):
        print(subprocess.run(["gdb", "-batch", "-p", str(program.pid), "-ex",
                              "thread apply all bt 30"], capture_output=True,
                             text=True).stdout, flush=True)


def answers_while_open(node, title):
    """Presses a control through its accessible action, as a screen reader or voice control
    does, where the press opens a dialog: the program answers the next request at once while
    the dialog is open, and the dialog closes with its own button."""
    node.queryAction().doAction(0)
    dialog = wait_for(lambda: showing(title), 10)
    start = time.time()
    try:
        answer = text_of(output)
    except Exception:
        answer = None
    took = time.time() - start
    check(dialog is not None and answer is not None and took < 1.0,
          "pressed through the bus, %r opens and a request meanwhile is answered (%.2f s)"
          % (title, took))
    if dialog is None:
        return
    for name in ("Cancel", "OK"):
        button = find(dialog, "push button", name)
        if button is not None:
            button.queryAction().doAction(0)
            break
    check(wait_for(lambda: showing(title) is None, 10) is not None, "%r closes" % title)


answers_while_open(find(frame, "push button", "Save File"), "Select Output File Name...")
about_item = None
for app in desktop:
    if app is not None and app.name == "quorvane":
        about_item = find(app, "menu item", "About Quorvane...")
answers_while_open(about_item, "About Quorvane...")
file_radio = find(frame, "radio button", "File")
press(file_radio)
browse = find(frame, "push button", "Browse...")
check(wait_for(lambda: enabled(browse), 5) is not None, "Browse... is enabled for a file")
answers_while_open(browse, "Select Input File...")



def choose_in(title, path):
    """Answers the file chooser titled `title` as a user types: the path, then Enter. The
    chooser is given the keyboard first (a window manager may leave it with the main window),
    and the path is typed once more if the chooser is still there."""
    chooser = wait_for(lambda: showing(title), 20)
    if chooser is None:
        shown = []
        for w in app_windows():
            box = w.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            shown.append("%r (%s at %d,%d %dx%d)" % (w.name, w.getRoleName(), box.x, box.y,
                                                     box.width, box.height))
        print("note: no %r; the program shows %s" % (title, ", ".join(shown)), flush=True)
        return False
    window = xdotool("search", "--sync", "--onlyvisible", "--name",
                     "^" + title.replace(".", "[.]") + "$").split()[0]
    for attempt in range(2):
        if attempt:
            print("note: the chooser is still open; the path again", flush=True)
        xdotool("windowactivate" if SESSION == "wm" else "windowfocus", "--sync", window)
        wait_for(lambda: chooser.getState().contains(pyatspi.STATE_ACTIVE), 5)
        key("ctrl+l", "ctrl+a")
        type_text(path)
        key("Return")
        # A path typed whole may only have taken the chooser to its folder.
        if wait_for(lambda: showing(title) is None, 3) is None:
            key("Return")
        if wait_for(lambda: showing(title) is None, 5) is not None:
            return True
    return False


if WAYLAND:
    # A dialog closed through the bus may leave the keyboard with the compositor.
    focus(file_radio)
else:
    # A Save File long enough to show its progress, through the real choosers: the keyboard is
    # back on Save File at the end, so Escape needs no Tab first.
    work = tempfile.mkdtemp()
    atexit.register(shutil.rmtree, work, True)
    zeros = os.path.join(work, "zeros.b64")
    # Under AddressSanitizer the save is two to three times slower, and beside the other
    # desktops' tests on two cores a gibibyte took longer than the wait below: a quarter of it
    # still shows the progress window for seconds.
    sanitized = "libasan" in subprocess.run(["ldd", PROGRAM], capture_output=True,
                                            text=True).stdout
    size = 1 << (28 if sanitized else 30)
    with open(zeros, "wb") as big:
        big.truncate(size)  # sparse: no disk, and all of it is read to find "QUJD"
        big.seek(size)
        big.write(b"QUJD")
    saved = os.path.join(work, "saved.bin")
    press(browse)
    check(choose_in("Select Input File...", zeros), "the input file is chosen in the chooser")
    # Looked for again while the window settles after the chooser: a child going away as the
    # tree is read makes one look come back empty.
    save = wait_for(lambda: find(frame, "push button", "Save File"), 30)
    if save is None:
        print("note: no Save File in the window; the bus said %s" % find_errors, flush=True)
        where_the_program_is()
    check(save is not None and wait_for(lambda: enabled(save), 5) is not None,
          "Save File is enabled for the file")
    if save is not None:
        press(save)
        check(choose_in("Select Output File Name...", saved),
              "the output is named in the chooser")
        started = time.time()
        done = wait_for(lambda: os.path.exists(saved) and os.path.getsize(saved) == 3
                        and status_bar.name == "Done.", 60)
        if done is None:
            print("note: after 60 s the output holds %s bytes and the status bar says %r"
                  % (os.path.getsize(saved) if os.path.exists(saved) else "no",
                     text_or_error(lambda: status_bar.name)), flush=True)
            where_the_program_is()
        check(done is not None, "the long save writes 'ABC' and ends with Done. (%.1f s)"
              % (time.time() - started))
        check(wait_for(lambda: save.getState().contains(pyatspi.STATE_FOCUSED), 5) is not None,
              "the keyboard is back on Save File after the long save")
key("Escape")
try:
    code = program.wait(timeout=10)
except subprocess.TimeoutExpired:
    where_the_program_is()
    program.kill()
    code = None
check(code == 0, "Escape ends the program with exit code 0 (got %r)" % code)

print("%s: %d passed, %d failed" % (SESSION, checks - len(failures), len(failures)))
sys.exit(1 if failures else 0)
