"""What a screen reader finds in the running window, read over AT-SPI.

    accessibility_tree.py PID WINDOW_ID PASSAGE_1 REFERENCE_1 PASSAGE_2 REFERENCE_2

PID is the program's process and WINDOW_ID its main window (for xdotool).
The verse list holds the two verses given; whichever is shown first, the
verse box must carry its passage and reference as its name, and a Ctrl+G
that brings the other must announce the new name. The control bar's
dropdowns must be named by what they choose, not by what they hold.
Exits 1 with a line on stderr at the first fault.
"""

import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def fail(message):
    print("accessibility: " + message, file=sys.stderr)
    sys.exit(1)


def find_application(pid, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except GLib.Error:
                pass
        time.sleep(0.2)
    return None


def descendants(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def by_role(app, role):
    return [node for node in descendants(app) if node.get_role() == role]


def fresh_name(node):
    node.clear_cache()
    return node.get_name()


def verse_box(app, passages):
    """The label that shows one of the passages; None when none does."""
    for label in by_role(app, Atspi.Role.LABEL):
        if any(passage in fresh_name(label) for passage in passages):
            return label
    return None


def main():
    pid, window = int(sys.argv[1]), sys.argv[2]
    verses = [(sys.argv[3], sys.argv[4]), (sys.argv[5], sys.argv[6])]
    passages = [passage for passage, _ in verses]

    app = find_application(pid, 30)
    if app is None:
        fail("the program never appeared on the accessibility bus")

    box = None
    deadline = time.monotonic() + 15
    while box is None and time.monotonic() < deadline:
        box = verse_box(app, passages)
        if box is None:
            time.sleep(0.2)
    if box is None:
        labels = [fresh_name(label) for label in by_role(app, Atspi.Role.LABEL)]
        fail("no label carries the verse; the labels are %r" % labels)

    shown = fresh_name(box)
    first = next(v for v in verses if v[0] in shown)
    if first[1] not in shown:
        fail("the verse box names the passage but not its reference: %r" % shown)

    names = sorted(fresh_name(combo) for combo in by_role(app, Atspi.Role.COMBO_BOX))
    if names != sorted(["Update interval", "Font", "Translation"]):
        fail("the control bar's dropdowns are named %r" % names)

    # Repeats are allowed, so Ctrl+G is pressed until the other verse comes;
    # each press that brings it must be announced as a changed name.
    other = next(v for v in verses if v is not first)
    announced = []

    def on_event(event):
        if event.source == box:
            announced.append(event.source.get_name())

    listener = Atspi.EventListener.new(on_event)
    listener.register("object:property-change:accessible-name")
    loop = GLib.MainLoop()
    presses = 0

    def press():
        nonlocal presses
        if any(other[0] in name for name in announced) or presses == 20:
            loop.quit()
            return False
        presses += 1
        subprocess.run(["xdotool", "key", "ctrl+g"], check=True)
        return True

    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    GLib.timeout_add(1000, press)
    GLib.idle_add(lambda: press() and False)
    loop.run()
    listener.deregister("object:property-change:accessible-name")

    news = [name for name in announced if other[0] in name]
    if not news:
        fail(
            "%d presses of Ctrl+G announced no new verse (announced: %r, the box now reads %r)"
            % (presses, announced, fresh_name(box))
        )
    if other[1] not in news[-1]:
        fail("the announced verse lacks its reference: %r" % news[-1])
    if other[0] not in fresh_name(box):
        fail("the box's name is not the announced verse: %r" % fresh_name(box))
    print(
        "accessibility: the verse box reads %r, then %r after %d presses of Ctrl+G; "
        "the dropdowns are %s" % (shown, news[-1], presses, ", ".join(names))
    )


main()
