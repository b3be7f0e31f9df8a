#!/usr/bin/python3
# Walks the running program's accessibility tree over the real AT-SPI bus, as a screen
# reader would, checks what the controls are called, what they are, what they read and
# how they relate, then works a few of them (by their actions and by keys typed through
# the X server) and checks what the bus announces.
# Exit status 0 when every check holds; each failure is printed on its own line.
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def find_application(name, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def walk(node, found):
    try:
        role = node.getRoleName()
        name = node.name
    except Exception:
        return
    found.append((node, role, name))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, found)


def value_of(node):
    try:
        return node.queryValue().currentValue
    except NotImplementedError:
        return None


def has_state(node, state):
    try:
        return node.getState().contains(state)
    except Exception:
        return False


def pump(seconds):
    # Lets the bus deliver events to the listeners for a while.
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def do_action(node, *names):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in names:
            action.doAction(i)
            return True
    return False


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)


class Events:
    # Records the events of the given types, as (type, source name, source role).
    def __init__(self, *types):
        self.seen = []
        self.types = types
        for kind in types:
            pyatspi.Registry.registerEventListener(self.record, kind)

    def record(self, event):
        try:
            self.seen.append((event.type, event.source.name, event.source.getRoleName()))
        except Exception:
            pass

    def clear(self):
        pump(0.3)
        self.seen = []

    def count(self, kind, role):
        return sum(1 for t, _, r in self.seen if t.startswith(kind) and r == role)


def main():
    app = find_application(sys.argv[1] if len(sys.argv) > 1 else "hueloft")
    if app is None:
        print("the program never appeared on the accessibility bus")
        return 1
    # The window is built before it is shown; give the bridge a moment to list it.
    found = []
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        found = []
        walk(app, found)
        names = {name for _, _, name in found}
        # The library is listed once the window has shown its first frame.
        if "Hue slider" in names and "Brand, 12 colors" in names:
            break
        time.sleep(0.3)

    def index(found):
        by_name = {}
        for node, role, name in found:
            by_name.setdefault(name, []).append((node, role))
        return by_name

    by_name = index(found)
    failures = []

    def one(name, role=None):
        nodes = [(n, r) for n, r in by_name.get(name, []) if role is None or r == role]
        if len(nodes) != 1:
            failures.append(f"{name!r}: found {len(nodes)} times, want once")
            return None
        return nodes[0][0]

    def expect(name, role, value=None, step=None):
        nodes = by_name.get(name, [])
        if len(nodes) != 1:
            failures.append(f"{name!r}: found {len(nodes)} times, want once")
            return None
        node, actual_role = nodes[0]
        if actual_role != role:
            failures.append(f"{name!r}: role {actual_role!r}, want {role!r}")
        if value is not None:
            actual = value_of(node)
            if actual is None or abs(actual - value) > 1e-9:
                failures.append(f"{name!r}: value {actual!r}, want {value!r}")
        if step is not None:
            actual = node.queryValue().minimumIncrement
            if abs(actual - step) > 1e-9:
                failures.append(f"{name!r}: step {actual!r}, want {step!r}")
        return node

    frame = expect("Hueloft — Quorvane", "frame")
    expect("Explore the spectrum", "panel")
    expect("Your selected color", "panel")
    expect("Color harmonies", "panel")
    expect("Build your palette", "panel")
    expect("Page", "scroll bar")
    expect("Palette shelf", "scroll bar")
    expect("HEX value", "text")
    expect("RGB value", "text")
    expect("HSL value", "text")
    expect("OKLCH value", "text")
    expect("Copy HEX", "push button")
    expect("Copy RGB", "push button")
    expect("Copy HSL", "push button")
    expect("Copy OKLCH", "push button")
    expect("Pick from screen", "push button")
    expect("Red channel", "spin button", 139, step=1)
    expect("Green channel", "spin button", 232, step=1)
    expect("Blue channel", "spin button", 216, step=1)
    expect("Hue slider", "slider", 169.7)
    expect("Hue strip", "slider", 169.7)
    expect("Saturation and value field", "canvas")
    expect("Palette name", "text")
    expect("My first palette", "list")
    expect("Swatch 1 of 5, #8BE8D8, sea glass teal", "list item")
    second_swatch = expect("Swatch 2 of 5, #FFB79B, persicus", "list item")
    expect("Swatch 5 of 5, #10151F, back in black", "list item")
    expect("Analogous harmony", "list")
    expect("Harmony swatch 2 of 3, #8BE8D8, sea glass teal", "list item")

    # The color's name, its tints and shades, the blend, the contrast fix and the recent picks.
    preview = one("#8BE8D8", "label")
    if preview is not None and preview.description != "≈ Sea glass teal, light cyan":
        failures.append(f"the preview is described as {preview.description!r}")
    expect("≈ Sea glass teal", "label")
    expect("Tints and shades", "panel")
    expect("Scale steps", "list")
    expect("Step 50, #E7FBF6, melting glacier", "list item")
    pinned = expect("Step 200, #8BE8D8, sea glass teal", "list item")
    if pinned is not None and not has_state(pinned, pyatspi.STATE_SELECTED):
        failures.append("the pinned step is not in the selected state")
    expect("Step 950, #00332B, pitch-black forests", "list item")
    expect("Add scale", "push button")
    blend = expect("Blend to current", "push button")
    if blend is not None and has_state(blend, pyatspi.STATE_ENABLED):
        failures.append("Blend to current is enabled with no swatch selected")
    expect("Blend steps", "spin button", 5)
    expect("Nearest AA: #507F77", "push button")
    one("Recent picks", "list")
    expect("Choose a color. Build a world.", "status bar")
    expect("Your library", "panel")
    expect("Search palettes", "text")
    expect("Near this color", "check box")
    expect("Library", "list")
    expect("Brand, 12 colors", "list item")
    for name in ("New palette", "Duplicate", "Delete", "Add to library", "Add files…", "Export library…"):
        expect(name, "push button")

    # The background in use is the checked one of three.
    for name, checked in (("White background", True), ("Black background", False),
                          ("Selected swatch background", False)):
        node = expect(name, "radio button")
        if node is not None and has_state(node, pyatspi.STATE_CHECKED) != checked:
            failures.append(f"{name!r}: checked is {not checked}, want {checked}")

    # Drop-downs read their choice as their name and take their label from a relation:
    # "Copy format, HEX, combo box".
    labels = {}
    for node, role, name in found:
        if role != "combo box":
            continue
        for relation in node.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                labels[name] = [relation.getTarget(i).name for i in range(relation.getNTargets())]
    for choice, label in (("Analogous", "Harmony kind"), ("Normal vision", "Vision preview"), ("HEX", "Copy format")):
        if labels.get(choice) != [label]:
            failures.append(f"drop-down {choice!r} is labelled by {labels.get(choice)!r}, want {[label]!r}")

    field = by_name.get("Saturation and value field", [(None, None)])[0][0]
    if field is not None and field.description != "Saturation 40.1%, Value 91.0%":
        failures.append(f"color field reads {field.description!r}")

    # No two focusable controls share a name.
    seen = {}
    for node, role, name in found:
        if has_state(node, pyatspi.STATE_FOCUSABLE) and role != "list item" and name:
            seen[name] = seen.get(name, 0) + 1
    for name, count in seen.items():
        if count > 1:
            failures.append(f"{count} focusable controls are called {name!r}")

    # ---- working the controls ----
    events = Events("object:property-change:accessible-name", "object:property-change:accessible-description")
    pump(0.5)
    # Without a window manager the window is made active by hand, so that it holds the
    # keyboard focus that X key presses and the focused states follow.
    windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Hueloft"],
                             capture_output=True, text=True).stdout.split()
    if windows:
        subprocess.run(["xdotool", "windowfocus", "--sync", windows[-1]], check=True)
        pump(0.5)
    else:
        failures.append("no window to type into")

    # One announcement per status: the status bar's name changes once, the overlay's never.
    copy_hex = one("Copy HEX", "push button")
    if copy_hex is not None:
        events.clear()
        do_action(copy_hex, "Press")
        pump(1.0)
        status = events.count("object:property-change:accessible-name", "status bar")
        if status != 1:
            failures.append(f"a copy sent {status} name changes on the status bar, want 1")
        others = [s for s in events.seen if s[2] != "status bar" and s[0].endswith("accessible-name")]
        if others:
            failures.append(f"a copy also renamed {others!r}")

    # The color field announces each arrow step as its new description.
    field = one("Saturation and value field")
    if field is not None:
        do_action(field, "SetFocus")
        pump(0.5)
        if not has_state(field, pyatspi.STATE_FOCUSED):
            failures.append("the color field did not take the focus")
        events.clear()
        keys("Right")
        pump(1.0)
        described = [s for s in events.seen if s[0].endswith("accessible-description") and s[2] == "canvas"]
        if not described:
            failures.append("the color field announced nothing on an arrow key")
        if field.description != "Saturation 41.1%, Value 91.0%":
            failures.append(f"after Right the color field reads {field.description!r}")

    # A refused channel leaves the spin button at the color's channel.
    red = one("Red channel", "spin button")
    if red is not None:
        do_action(red, "SetFocus")
        pump(0.5)
        channel = value_of(red)   # the color's red, since the field moved
        keys("ctrl+a", "3", "0", "0", "Return")
        pump(1.0)
        found = []
        walk(app, found)
        by_name = index(found)
        if not by_name.get("RGB channels must be whole numbers from 0 to 255."):
            failures.append("typing 300 into the red channel was not refused")
        if value_of(red) != channel:
            failures.append(f"after a refused 300 the red channel reads {value_of(red)!r}, want {channel!r}")

    # After the harmony list has been opened and closed, only one object is focused.
    harmony = None
    for node, role, name in found:
        if role == "combo box" and labels.get(name) == ["Harmony kind"]:
            harmony = node
    if harmony is None:
        failures.append("no harmony drop-down to open")
    else:
        # A click opens the list; Escape closes it.
        extents = harmony.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(extents.x + extents.width // 2),
                        str(extents.y + extents.height // 2), "click", "1"], check=True)
        pump(0.8)
        keys("Escape")
        pump(0.8)
        found = []
        walk(app, found)
        focused = [f"{role} {name!r}" for node, role, name in found if has_state(node, pyatspi.STATE_FOCUSED)]
        if focused != ["combo box 'Analogous'"]:
            failures.append(f"{len(focused)} objects are focused: {focused!r}")
        by_name = index(found)

    # A selected swatch says so once, as its state.
    if second_swatch is not None:
        do_action(second_swatch, "Press")
        pump(0.5)
        found = []
        walk(app, found)
        by_name = index(found)
        node = one("Swatch 2 of 5, #FFB79B, persicus", "list item")
        if node is not None and not has_state(node, pyatspi.STATE_SELECTED):
            failures.append("the selected swatch is not in the selected state")


    for failure in failures:
        print(failure)
    if "-v" in sys.argv:
        for node, role, name in found:
            print(role, "|", name, "|", value_of(node))
    print(f"checked {len(found)} accessible objects")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
