#!/usr/bin/python3
# Walks the running program's accessibility tree over the real AT-SPI bus, as a screen
# reader would, and checks what the controls are called, what they are and what they read.
# Exit status 0 when every check holds; each failure is printed on its own line.
import sys
import time

import pyatspi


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
        if any(name == "Hue slider" for _, _, name in found):
            break
        time.sleep(0.3)
    by_name = {}
    for node, role, name in found:
        by_name.setdefault(name, []).append((node, role))

    failures = []

    def expect(name, role, value=None):
        nodes = by_name.get(name, [])
        if len(nodes) != 1:
            failures.append(f"{name!r}: found {len(nodes)} times, want once")
            return
        node, actual_role = nodes[0]
        if actual_role != role:
            failures.append(f"{name!r}: role {actual_role!r}, want {role!r}")
        if value is not None:
            actual = value_of(node)
            if actual is None or abs(actual - value) > 1e-9:
                failures.append(f"{name!r}: value {actual!r}, want {value!r}")

    expect("HEX value", "text")
    expect("RGB value", "text")
    expect("HSL value", "text")
    expect("Copy HEX", "push button")
    expect("Copy RGB", "push button")
    expect("Copy HSL", "push button")
    expect("Pick from screen", "push button")
    expect("Red channel", "spin button", 139)
    expect("Green channel", "spin button", 232)
    expect("Blue channel", "spin button", 216)
    expect("Hue slider", "slider", 169.7)
    expect("Hue strip", "slider", 169.7)
    expect("Saturation and value field", "canvas")
    expect("Palette name", "text")
    expect("My first palette", "list")
    expect("Swatch 1 of 5, #8BE8D8", "list item")
    expect("Swatch 5 of 5, #10151F", "list item")
    expect("Analogous harmony", "list")
    expect("Choose a color. Build a world.", "status bar")

    field = by_name.get("Saturation and value field", [(None, None)])[0][0]
    if field is not None and field.description != "Saturation 40.1%, Value 91.0%":
        failures.append(f"color field reads {field.description!r}")

    # No two focusable controls share a name.
    seen = {}
    for node, role, name in found:
        try:
            focusable = node.getState().contains(pyatspi.STATE_FOCUSABLE)
        except Exception:
            continue
        if focusable and role not in ("list item",) and name:
            seen.setdefault(name, 0)
            seen[name] += 1
    for name, count in seen.items():
        if count > 1 and role != "list item":
            failures.append(f"{count} focusable controls are called {name!r}")

    for failure in failures:
        print(failure)
    if "-v" in sys.argv:
        for node, role, name in found:
            print(role, "|", name, "|", value_of(node))
    print(f"checked {len(found)} accessible objects")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
