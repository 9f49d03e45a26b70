#!/usr/bin/python3
"""What a screen reader sees: the demonstration program over simulated devices, read through AT-SPI.

    dbus-run-session -- /usr/bin/python3 tst_atspi.py DEMO SCENARIO_DIR [TEST NAME]

Runs on a private session bus (dbus-run-session) with its own accessibility bus and X server, so
nothing of the desktop's leaks in and nothing of the test leaks out. Walks the pages the way a screen reader user would, pressing buttons through
their AT-SPI actions, and checks on every page that no control is unnamed, that the device tiles and
the back arrow carry the names users hear, that a tile without a device is an unavailable button
that becomes available when its device is plugged in, that the gauge is a progress bar whose
value follows the transfer, and that the status line announces its changes.
"""

import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

# Controls a user acts on or reads: each needs a name.
NAMED_ROLES = {"push button", "link", "progress bar", "image", "status bar", "page tab",
               "animation", "list item", "frame"}
PAGE_TIMEOUT_S = 20.0
UPDATE_TIMEOUT_S = 240.0


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def start_display():
    """An X server of this test's own: the bus launcher publishes the accessibility bus on the
    display's root window, where Qt and the AT-SPI client read it at once, and where it must not
    reach the other programs of the test suite."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
         "-noreset"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 10.0
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            server.kill()
            raise Failure("the X server did not start")
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


def start_accessibility_bus(runtime):
    """The accessibility bus of this private session, with its registry running."""
    launcher = subprocess.Popen(
        ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
        env=dict(os.environ, XDG_RUNTIME_DIR=runtime),
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Asked for before the launcher owns its name, the session bus would start one of its own, in
    # the session's environment: wait for this one without asking.
    def launched():
        reply = subprocess.run(
            ["dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
            capture_output=True, text=True)
        return reply.returncode == 0 and "true" in reply.stdout
    wait_for(launched, 10.0, "the accessibility bus launcher did not start")

    def address():
        reply = subprocess.run(
            ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
             "/org/a11y/bus", "org.a11y.Bus.GetAddress"], capture_output=True, text=True)
        return reply.stdout.strip() if reply.returncode == 0 else None
    # Handed to the program, which then connects at once: asked for it over the session bus, it
    # may register before the answer comes and never appear.
    os.environ["AT_SPI_BUS_ADDRESS"] = wait_for(address, 10.0, "the accessibility bus did not start")
    import pyatspi  # only now: it connects to the accessibility bus on import
    # The registry must run before a program starts, or the program's announcement is lost.
    pyatspi.Registry.getDesktop(0).childCount
    return launcher


class Session:
    """One run of the program on the accessibility bus."""

    def __init__(self, demo, scenario, runtime):
        self.demo = demo
        self.scenario = scenario
        self.runtime = runtime
        self.program = None

    def __enter__(self):
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_QPA_PLATFORM="xcb", LANGUAGE="", LC_ALL="C.UTF-8",
                   LANG="C.UTF-8")
        self.program = subprocess.Popen(
            [self.demo, "--scenario", self.scenario], env=env, stdin=subprocess.PIPE,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        return self

    def __exit__(self, *exc):
        if self.program.poll() is None:
            self.program.kill()
        errors = self.program.stderr.read()
        self.program.wait()
        if errors.strip():
            sys.stderr.write(errors)
        return False

    def desktop(self):
        import pyatspi
        return pyatspi.Registry.getDesktop(0)

    def command(self, line):
        self.program.stdin.write(line + "\n")
        self.program.stdin.flush()

    def application(self):
        def found():
            desktop = self.desktop()
            for index in range(desktop.childCount):
                app = desktop.getChildAtIndex(index)
                if app is not None and app.get_process_id() == self.program.pid:
                    return app
            return None
        return wait_for(found, PAGE_TIMEOUT_S, "the program never appeared on the bus")

    def page(self, name):
        """The page (role page tab) of the name, once it is the one shown."""
        def shown():
            for node in walk(self.application()):
                if role(node) == "page tab" and node.name == name and showing(node):
                    return node
            return None
        return wait_for(shown, PAGE_TIMEOUT_S, "page %r never showed" % name)


def wait_for(probe, timeout, message):
    deadline = time.monotonic() + timeout
    while True:
        try:
            result = probe()
        except Exception:  # a node can vanish while it is read: the page changed
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(message)
        time.sleep(0.1)


def role(node):
    return node.getRoleName()


def states(node):
    return node.getState()


def showing(node):
    import pyatspi
    return states(node).contains(pyatspi.STATE_SHOWING)


def walk(node):
    yield node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child)


def controls(page):
    return [node for node in walk(page) if showing(node)]


def find(page, role_name, name=None):
    for node in controls(page):
        if role(node) == role_name and (name is None or node.name == name):
            return node
    raise Failure("no %s %r on page %r; it holds %s" % (
        role_name, name, page.name, describe(page)))


def describe(page):
    return json.dumps([[role(node), node.name] for node in controls(page)], ensure_ascii=False)


def check_named(page):
    for node in controls(page):
        if role(node) in NAMED_ROLES:
            check(node.name.strip(), "an unnamed %s on page %r: %s" % (
                role(node), page.name, describe(page)))
        if role(node) == "push button":
            check(node.description.strip(), "button %r on page %r has no description" % (
                node.name, page.name))


def press(node):
    action = node.queryAction()
    for index in range(action.nActions):
        if action.getName(index) in ("press", "Press"):
            check(action.doAction(index), "pressing %r failed" % node.name)
            return
    raise Failure("%r offers no press action" % node.name)


def sensitive(node):
    import pyatspi
    return states(node).contains(pyatspi.STATE_SENSITIVE)


def enabled(node):
    import pyatspi
    return states(node).contains(pyatspi.STATE_ENABLED)


def check_in_parent(node):
    """The node is where its parent lists it: the tree reads the same downwards and upwards."""
    parent = node.parent
    check(parent is not None, "%r has no parent" % node.name)
    index = node.getIndexInParent()
    check(index >= 0, "%r has no index in its parent" % node.name)
    listed = parent.getChildAtIndex(index)
    check(listed is not None and listed.name == node.name and role(listed) == role(node),
          "%r is not child %d of its parent %r" % (node.name, index, parent.name))


def listen(events):
    """Collects the events of the given kinds as (kind, role, name, detail1) until stopped."""
    import pyatspi
    heard = []

    def listener(event):
        try:
            heard.append((event.type, role(event.source), event.source.name, event.detail1))
        except Exception:  # the source is gone: the page changed
            pass

    for kind in events:
        pyatspi.Registry.registerEventListener(listener, kind)

    def stop():
        for kind in events:
            pyatspi.Registry.deregisterEventListener(listener, kind)
    return heard, stop


def pump_until(probe, timeout, message):
    """Waits for probe() while the events of this client are delivered."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    deadline = time.monotonic() + timeout
    while not probe():
        if time.monotonic() > deadline:
            raise Failure(message)
        context.iteration(False)
        time.sleep(0.01)


def test_welcome_and_device_pages(session):
    welcome = session.page("The latest and greatest.")
    check_named(welcome)
    receiver = find(welcome, "push button", "Receiver, firmware 1.40, update 1.41 available")
    check(sensitive(receiver) and enabled(receiver), "the receiver tile is unavailable")
    # A tile without its device is still a button, named, and unavailable.
    headset = find(welcome, "push button", "Headset, not connected")
    check(not sensitive(headset) and not enabled(headset), "the headset tile is offered as usable")
    check(headset.description == "Unavailable until the device is plugged in.",
          "the headset tile's description reads %r" % headset.description)
    for tile in (receiver, headset):
        check_in_parent(tile)
    check(find(welcome, "image", "Kestrova"), "no logo")

    press(receiver)
    page = session.page("Receiver")
    check_named(page)
    find(page, "push button", "Back")
    find(page, "push button", "UPDATE")
    find(page, "push button", "RE-PAIR")
    find(page, "label", "Firmware Version: 1.40")

    press(find(page, "push button", "RE-PAIR"))
    repair = session.page("Re-pair")
    check_named(repair)
    press(find(repair, "push button", "Back"))
    page = session.page("Receiver")
    press(find(page, "push button", "Back"))
    session.page("The latest and greatest.")


def test_several_devices(session):
    welcome = session.page("The latest and greatest.")
    press(wait_for(lambda: find(welcome, "push button", "Receiver, 2 connected"), PAGE_TIMEOUT_S,
                   "no tile for two receivers"))
    page = session.page("You have more than one receiver plugged in…")
    check_named(page)
    # Each device is a tile to pick, with what it runs in its name and what picking it does.
    for serial, version in (("RX-20240117-0001", "1.40"), ("RX-20240117-0002", "1.38")):
        tile = find(page, "push button", "Receiver %s, firmware %s" % (serial, version))
        check(tile.description == "Updates this device to firmware 1.41.",
              "the tile of %s is described %r" % (serial, tile.description))
    session.command("unplug right")
    page = session.page("Receiver")
    find(page, "label", "Firmware Version: 1.40")


def test_update_progress(session):
    welcome = session.page("The latest and greatest.")
    press(find(welcome, "push button", "Headset, firmware 1.40, update 1.41 available"))
    page = session.page("Headset")
    press(find(page, "push button", "UPDATE"))
    progress = session.page("Progress")
    check_named(progress)
    status = find(progress, "status bar")

    gauge = wait_for(lambda: find(progress, "progress bar"), PAGE_TIMEOUT_S, "no gauge")
    check(gauge.name == "Headset update", "the gauge is named %r" % gauge.name)
    check_in_parent(gauge)
    # The value interface follows the transfer, from 0 to 100; the description carries the same
    # figure in words ("40%", later "75%, Less than a minute left").
    value = gauge.queryValue()
    check((value.minimumValue, value.maximumValue) == (0.0, 100.0),
          "the gauge runs from %r to %r" % (value.minimumValue, value.maximumValue))
    first = wait_for(lambda: value.currentValue, UPDATE_TIMEOUT_S, "the gauge's value never rose")
    wait_for(lambda: value.currentValue > first, UPDATE_TIMEOUT_S, "the gauge's value never moved")
    def figure():
        text = gauge.description
        return int(text.split("%")[0]) if "%" in text else None
    check(figure() is not None, "the gauge's description reads %r" % gauge.description)
    check(status.name == "Updating your headset…", "status line reads %r" % status.name)

    final = session.page("You're all set!")
    check_named(final)
    # The version is read again in the background once the headset is back, so the line names it
    # as soon as that reading is in.
    wait_for(lambda: any(role(node) == "label" and node.name == "Your headset now runs 1.41."
                         for node in controls(final)),
             UPDATE_TIMEOUT_S, "no label 'Your headset now runs 1.41.' on the final page: %s" % describe(final))


def test_status_line_announces(session):
    """The status line is live: its changes reach the bus as name changes; the gauge's as value
    changes."""
    heard, stop = listen(["object:property-change:accessible-name",
                          "object:property-change:accessible-value"])
    welcome = session.page("The latest and greatest.")
    press(find(welcome, "push button", "Headset, firmware 1.40, update 1.41 available"))
    press(find(session.page("Headset"), "push button", "UPDATE"))

    def said(text):
        return any(kind.endswith("accessible-name") and where == "status bar" and name == text
                   for kind, where, name, _ in heard)
    try:
        pump_until(lambda: said("Rebooting your headset…"), UPDATE_TIMEOUT_S,
                   "the status line announced only %r" % [name for _, where, name, _ in heard
                                                          if where == "status bar"])
    finally:
        stop()
    check(said("Updating your headset…"), "the status line never said 'Updating your headset…'")
    values = [kind for kind, where, _, _ in heard
              if kind.endswith("accessible-value") and where == "progress bar"]
    check(len(values) >= 2, "the gauge announced %d value changes" % len(values))


def test_tile_follows_its_device(session):
    """The headset's tile is one node: plugged in, it becomes available (and says so on the bus),
    takes the focus and opens its page; unplugged, it is unavailable again."""
    import pyatspi
    heard, stop = listen(["object:state-changed:sensitive"])
    welcome = session.page("The latest and greatest.")
    find(welcome, "push button", "Headset, not connected")
    try:
        session.command("plug headset")
        tile = wait_for(lambda: find(welcome, "push button",
                                     "Headset, firmware 1.40, update 1.41 available"),
                        PAGE_TIMEOUT_S, "the headset tile never named the plugged-in headset")
        pump_until(lambda: any(where == "push button" and name.startswith("Headset") and detail
                               for _, where, name, detail in heard),
                   PAGE_TIMEOUT_S, "no tile announced that it became available: %r" % heard)
    finally:
        stop()
    check(sensitive(tile) and enabled(tile), "the plugged-in headset's tile is unavailable")
    check_in_parent(tile)

    check(tile.queryComponent().grabFocus(), "the headset tile refused the focus")
    wait_for(lambda: states(tile).contains(pyatspi.STATE_FOCUSED), PAGE_TIMEOUT_S,
             "the headset tile never reported the focus")

    session.command("unplug headset")
    tile = wait_for(lambda: find(welcome, "push button", "Headset, not connected"),
                    PAGE_TIMEOUT_S, "the tile never said the headset is gone")
    wait_for(lambda: not sensitive(tile), PAGE_TIMEOUT_S, "the tile stayed available")
    session.command("plug headset")
    press(wait_for(lambda: find(welcome, "push button",
                                "Headset, firmware 1.40, update 1.41 available"),
                   PAGE_TIMEOUT_S, "the headset tile never came back"))
    find(session.page("Headset"), "push button", "UPDATE")


TESTS = [
    ("welcome and device pages", "receiver.json", test_welcome_and_device_pages),
    ("several devices", "two-receivers.json", test_several_devices),
    ("update progress", "headset.json", test_update_progress),
    ("status line announces", "headset.json", test_status_line_announces),
    ("tile follows its device", "receiver-headset-unplugged.json", test_tile_follows_its_device),
]


def main():
    if len(sys.argv) not in (3, 4):
        sys.stderr.write("usage: tst_atspi.py DEMO SCENARIO_DIR [TEST NAME]\n")
        return 2
    demo, scenarios = sys.argv[1], sys.argv[2]
    chosen = [test for test in TESTS if len(sys.argv) == 3 or test[0] == sys.argv[3]]
    failures = 0
    runtime = tempfile.mkdtemp(prefix="pellora-atspi-")  # private: mode 0700
    server, os.environ["DISPLAY"] = start_display()
    launcher = start_accessibility_bus(runtime)
    try:
        for name, scenario, test in chosen:
            try:
                with Session(demo, os.path.join(scenarios, scenario), runtime) as session:
                    test(session)
                print("PASS   : %s" % name)
            except Failure as failure:
                failures += 1
                print("FAIL!  : %s: %s" % (name, failure))
    finally:
        for process in (launcher, server):
            process.kill()
            process.wait()
        shutil.rmtree(runtime, ignore_errors=True)
    print("Totals: %d passed, %d failed" % (len(chosen) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
