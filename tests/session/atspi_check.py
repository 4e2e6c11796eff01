#!/usr/bin/python3
"""A screen reader's view of the real program, read from the AT-SPI registry
on the accessibility bus of the session (DBUS_SESSION_BUS_ADDRESS).

usage: atspi_check.py bus                waits until the accessibility bus is there
       atspi_check.py window|help|closed PID
       atspi_check.py focus PID FIELD VALUE
       atspi_check.py settext PID FIELD TEXT
window: the lookup window is a frame named by its caption, with the two
buttons named by their captions and the two fields by their names, in that
order, and no modal window. help: the help shows as a modal dialog named by
its caption, with an image named "Information" and the help text. closed: the
help is gone and the lookup window is there as before. focus: once the
program is seen reporting a caret moved through the bus, listens (and
says "listening" on stdout) until the field named FIELD is reported focused,
then, as a screen reader does on that event, reads its text and selection:
the text is VALUE, wholly selected, and nothing the program sent about the
move of the focus changes the field's selection or caret after the focus was
reported (a reader would then read the line again, a part of it selected).
settext: sets the text of the field named FIELD to TEXT as a reader's user
does through the accessibility bus, and says whether the program took it.

Each check is tried again until it holds or 15 seconds have passed; then the
program's tree as the registry gives it is printed and the status is 1.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
gi.require_version("Gio", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

WAIT_SECONDS = 15
CAPTION = "Veskari  in  the Net"
HELP_CAPTION = "К Вашему сведению :"
HELP_TEXT = "\n".join([
    'Кнопка "GetHostByName" выдает IP-адрес машины по ',
    "символическому имени, указанному справа от нее.",
    "Если имя не указано, имеется в виду локальная машина.",
    'Кнопка "GetHostByAddr" - наоборот, выдает имя машины',
    "по ее IP-адресу.  ESC закроет окно.",
])
# The lookup window's controls in the order a screen reader walks them.
WINDOW_PARTS = [
    (Atspi.Role.PUSH_BUTTON, "Get Host by Name"),
    (Atspi.Role.PUSH_BUTTON, "Get Host by IP-addr"),
    (Atspi.Role.TEXT, "Host name"),
    (Atspi.Role.TEXT, "IPv4 address"),
]


def role_name(role):
    return role.value_nick if hasattr(role, "value_nick") else str(role)


def children(acc):
    kids = []
    for i in range(acc.get_child_count()):
        kid = acc.get_child_at_index(i)
        if kid is not None:
            kids.append(kid)
    return kids


def has(acc, state):
    return acc.get_state_set().contains(state)


def application(pid):
    desktop = Atspi.get_desktop(0)
    # Nothing runs libatspi's event loop here, so what it keeps may be old.
    desktop.clear_cache()
    for app in children(desktop):
        if app.get_process_id() == pid:
            return app
    return None


def showing_windows(app):
    return [w for w in children(app) if has(w, Atspi.StateType.SHOWING)]


def window_problems(app):
    problems = []
    frames = [w for w in showing_windows(app) if w.get_role() == Atspi.Role.FRAME and w.get_name() == CAPTION]
    if len(frames) != 1:
        return [f"no one showing frame named {CAPTION!r}"]
    frame = frames[0]
    if has(frame, Atspi.StateType.MODAL):
        problems.append("the lookup window is modal")
    parts = [(kid.get_role(), kid.get_name()) for kid in children(frame)]
    if parts != WINDOW_PARTS:
        problems.append("the lookup window's parts are " + ", ".join(f"{role_name(r)} {n!r}" for r, n in parts))
    return problems


def help_problems(app):
    dialogs = [w for w in showing_windows(app)
               if w.get_role() in (Atspi.Role.DIALOG, Atspi.Role.ALERT) and w.get_name() == HELP_CAPTION]
    if len(dialogs) != 1:
        return [f"no one showing dialog named {HELP_CAPTION!r}"]
    dialog = dialogs[0]
    problems = []
    if not has(dialog, Atspi.StateType.MODAL):
        problems.append("the help dialog is not modal")
    kids = children(dialog)
    images = [k.get_name() for k in kids if k.get_role() == Atspi.Role.IMAGE]
    if images != ["Information"]:
        problems.append(f"the help's images are named {images!r}, expected ['Information']")
    texts = [k.get_name() for k in kids if k.get_role() == Atspi.Role.LABEL]
    if HELP_TEXT not in texts and dialog.get_description() != HELP_TEXT:
        problems.append(f"the help text is neither a label of the dialog nor its description; labels: {texts!r}")
    # The lookup window stays there as it was, itself not modal, behind the dialog.
    return problems + window_problems(app)


def closed_problems(app):
    left = [w.get_name() for w in showing_windows(app) if w.get_role() in (Atspi.Role.DIALOG, Atspi.Role.ALERT)]
    problems = [f"dialogs still showing: {left!r}"] if left else []
    return problems + window_problems(app)


def dump(acc, depth=0):
    states = [s.value_nick for s in (Atspi.StateType.MODAL, Atspi.StateType.SHOWING, Atspi.StateType.FOCUSED)
              if has(acc, s)]
    print(f"{'  ' * depth}{role_name(acc.get_role())} {acc.get_name()!r} {' '.join(states)}", file=sys.stderr)
    for kid in children(acc):
        dump(kid, depth + 1)


def wait_for_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        # Asking for the name's owner, not the name, starts nothing.
        reply = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                                  Gio.DBusCallFlags.NONE, -1, None)
        if reply.unpack()[0]:
            return 0
        time.sleep(0.05)
    print("atspi: the accessibility bus launcher never took its name", file=sys.stderr)
    return 1


def focus_problems(pid, field, value):
    seen = []  # (event, field's name) of the program's events, in order
    read = {}
    ready = []  # set once the program is seen sending what is listened to
    def heard(event):
        source = event.source
        try:
            if source.get_process_id() != pid:
                return
            name = source.get_name()
        except GLib.Error:
            return
        if not ready:
            if event.type == "object:text-caret-moved":
                ready.append(True)
                Atspi.event_quit()
            return
        seen.append((event.type, name))
        if event.type == "object:state-changed:focused" and event.detail1 == 1 and name == field and not read:
            read["at"] = len(seen) - 1
            read["text"] = Atspi.Text.get_text(source, 0, Atspi.Text.get_character_count(source))
            read["selections"] = [(s.start_offset, s.end_offset) for s in
                                  (Atspi.Text.get_selection(source, i) for i in range(Atspi.Text.get_n_selections(source)))]
            # The replies above came after whatever the program sent before
            # them; once those are handled, below this idle's priority, all
            # that came of the move of the focus has been heard.
            GLib.idle_add(lambda: Atspi.event_quit(), priority=GLib.PRIORITY_LOW)
    listener = Atspi.EventListener.new(heard)
    kinds = ["object:state-changed:focused", "object:text-selection-changed", "object:text-caret-moved"]
    for kind in kinds:
        listener.register(kind)
    # The program sends only the events it learns are listened to, which it
    # asks the registry for in its own time once told of a registration. The
    # sign that it knows: the caret of the field that has the focus, moved
    # through the bus until the program reports the move.
    app = application(pid)
    if app is None:
        return ["the program is not in the registry"]
    focused = [kid for window in showing_windows(app) for kid in children(window)
               if kid.get_role() == Atspi.Role.TEXT and has(kid, Atspi.StateType.FOCUSED)]
    if not focused or Atspi.Text.get_character_count(focused[0]) == 0:
        return ["no field with text has the focus to start from"]
    def poke():
        if ready:
            return False
        caret = Atspi.Text.get_caret_offset(focused[0])
        Atspi.Text.set_caret_offset(focused[0], 0 if caret else 1)
        return not ready
    GLib.idle_add(poke)
    poker = GLib.timeout_add(200, poke)
    deadline = GLib.timeout_add_seconds(WAIT_SECONDS, lambda: Atspi.event_quit())
    Atspi.event_main()
    GLib.source_remove(deadline)
    if not ready:
        GLib.source_remove(poker)
        return ["the program never reported a caret moved through the bus"]
    print("listening", flush=True)
    GLib.timeout_add_seconds(WAIT_SECONDS, lambda: Atspi.event_quit())
    Atspi.event_main()
    for kind in kinds:
        listener.deregister(kind)
    if not read:
        return [f"the field {field!r} was never reported focused; heard {seen!r}"]
    problems = []
    if read["text"] != value or read["selections"] != [(0, len(value))]:
        problems.append(f"at the focus event {field!r} reads {read['text']!r} with {read['selections']!r} selected, "
                        f"expected {value!r} wholly selected")
    later = [kind for kind, name in seen[read["at"] + 1:] if name == field]
    if later:
        problems.append(f"after {field!r} was reported focused it still sent {later!r}")
    return problems


def set_text(pid, field, text):
    app = application(pid)
    found = None
    for window in showing_windows(app) if app else []:
        for child in children(window):
            if child.get_name() == field:
                found = child
    if found is None:
        print(f"atspi: settext: no field {field!r}", file=sys.stderr)
        return 1
    if not Atspi.EditableText.set_text_contents(found, text):
        print(f"atspi: settext: the program refused {text!r} for {field!r}", file=sys.stderr)
        return 1
    print(f"atspi: settext: {field} set to {text!r}")
    return 0


def main():
    if sys.argv[1:] == ["bus"]:
        return wait_for_bus()
    if sys.argv[1] == "settext":
        return set_text(int(sys.argv[2]), sys.argv[3], sys.argv[4])
    if sys.argv[1] == "focus":
        problems = focus_problems(int(sys.argv[2]), sys.argv[3], sys.argv[4])
        for problem in problems:
            print(f"atspi: focus: {problem}", file=sys.stderr)
        if not problems:
            print(f"atspi: focus: {sys.argv[3]} read as {sys.argv[4]!r}, wholly selected, when it took the focus")
        return 1 if problems else 0
    mode, pid = sys.argv[1], int(sys.argv[2])
    check = {"window": window_problems, "help": help_problems, "closed": closed_problems}[mode]
    deadline = time.monotonic() + WAIT_SECONDS
    problems = ["the program is not in the registry"]
    while time.monotonic() < deadline:
        app = application(pid)
        problems = check(app) if app else ["the program is not in the registry"]
        if not problems:
            print(f"atspi: {mode}: as a screen reader should hear it")
            return 0
        time.sleep(0.1)
    for problem in problems:
        print(f"atspi: {mode}: {problem}", file=sys.stderr)
    app = application(pid)
    if app:
        dump(app)
    return 1


if __name__ == "__main__":
    sys.exit(main())
