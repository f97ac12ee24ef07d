#!/usr/bin/python3
"""The program as the desktop's screen reader sees it: starts a private X server, a private
D-Bus session with the AT-SPI bus on it, and the program on a sample publication with Qt's
accessibility on; reads the program's accessible tree from outside (atspi_tree.py) and checks
the Finnish names and roles of the main window, the menu bar and the table of contents; then
opens the first article with Enter, as a user does, and checks its window and focused text.
Everything started here is stopped at the end; no desktop bus or display is touched.

    atspi_tree_test.py PROGRAM PUBLICATION
"""
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# The publication window's menu bar, as the language module names it, without mnemonics.
MENU_BAR = ["Julkaisu", "Tiedosto", "Lukukohta", "Näytä", "Puhe", "Suosikit", "Asetukset", "Ohje"]
# Items of some menus, checked in full where a user's first steps go.
MENU_ITEMS = {
    "Tiedosto": ["Uusi", "Avaa...", "Lopeta"],
    "Puhe": ["Valitse ääni...", "Puheen asetukset..."],
    "Asetukset": ["Ohjelman asetukset...", "Hakukansiot..."],
}
# The sample newspaper's first level, in order.
TOC_TOP = ["Pääkirjoitus: Kirjasto kuuluu kaikille", "Uutiset", "Talous", "Urheilu", "Kulttuuri",
           "Teemat"]
TITLE = "Ravikan Sanomat 13.12.2026"
ARTICLE = TOC_TOP[0]
TREE_ROLES = ("tree", "tree table")
TREE_ITEM_ROLES = ("table cell", "tree item")


class Failures:
    def __init__(self):
        self.lines = []

    def check(self, ok, what):
        if not ok:
            self.lines.append(what)
        return ok


def walk(tree):
    yield tree
    for child in tree["children"]:
        yield from walk(child)


def children_with_role(tree, role):
    return [c for c in tree["children"] if c["role"] == role]


def first_with_role(tree, roles):
    return next((n for n in walk(tree) if n["role"] in roles), None)


def start(argv, env, log, **kw):
    # Each server in a process group of its own, so that stopping it stops what it spawned.
    return subprocess.Popen(argv, env=env, stdout=kw.pop("stdout", log), stderr=log,
                            stdin=subprocess.DEVNULL, start_new_session=True, **kw)


def stop(proc, grace=3.0):
    if proc is None or proc.poll() is not None:
        return
    try:
        os.killpg(proc.pid, signal.SIGTERM)
        proc.wait(timeout=grace)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()


def read_line(stream, timeout):
    ready, _, _ = select.select([stream], [], [], timeout)
    return stream.readline().strip() if ready else ""


def start_display(env, log):
    read_end, write_end = os.pipe()
    xvfb = start(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0",
                  "1024x768x24"], env, log, pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        display = read_line(numbers, 15)
    if not display:
        raise RuntimeError("Xvfb gave no display")
    return xvfb, ":" + display


def start_session_bus(env, log, folder):
    bus = start(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                 "--address=unix:path=" + os.path.join(folder, "bus")], env, log,
                stdout=subprocess.PIPE, text=True)
    address = read_line(bus.stdout, 15)
    if not address:
        raise RuntimeError("the private session bus did not start")
    return bus, address


def check_tree(app):
    f = Failures()
    f.check(app["role"] == "application" and app["name"] == "Ravika",
            "application: %s %r" % (app["role"], app["name"]))

    frames = children_with_role(app, "frame")
    main = next((w for w in frames if w["name"].startswith("Ravika")), None)
    if not f.check(main is not None, "no main window among %r" % [w["name"] for w in frames]):
        return f.lines
    f.check(main["name"] == "Ravika - [%s]" % TITLE, "main window name %r" % main["name"])

    bar = first_with_role(main, ("menu bar",))
    if f.check(bar is not None, "no menu bar"):
        menus = {m["name"]: m for m in bar["children"] if m["role"] == "menu item"}
        f.check([m["name"] for m in bar["children"]] == MENU_BAR,
                "menu bar items %r" % [m["name"] for m in bar["children"]])
        for title, wanted in MENU_ITEMS.items():
            items = [n["name"] for n in walk(menus.get(title, {"children": []}))
                     if n["role"] == "menu item"][1:]
            f.check(all(w in items for w in wanted), "menu %s: %r" % (title, items))
        for n in walk(bar):
            if n["role"] == "menu item":
                f.check(n["name"] != "", "a menu item without a name")

    frame = next((n for n in walk(main) if n is not main and n["role"] == "frame"), None)
    if f.check(frame is not None, "no publication window"):
        f.check(frame["name"] == TITLE, "publication window name %r" % frame["name"])
        tree = first_with_role(frame, TREE_ROLES)
        if f.check(tree is not None, "no table of contents tree"):
            f.check(tree["name"] == "Sisällysluettelo", "tree name %r" % tree["name"])
            items = [c for c in tree["children"] if c["role"] in TREE_ITEM_ROLES]
            f.check([c["name"] for c in items] == TOC_TOP,
                    "tree items %r" % [(c["role"], c["name"]) for c in tree["children"]])
            f.check(any("selected" in c["states"] for c in items[:1]),
                    "first tree item not selected: %r" % (items[:1],))

    toolbar = first_with_role(main, ("tool bar",))
    if f.check(toolbar is not None, "no tool bar"):
        f.check(toolbar["name"] == "Työkalurivi", "tool bar name %r" % toolbar["name"])
        buttons = [b for b in toolbar["children"] if b["role"] not in ("filler", "separator")]
        f.check(len(buttons) >= 5, "tool bar buttons %r" % [b["name"] for b in buttons])
        # The overflow button included: a narrow window shows it.
        f.check(all(b["name"] for b in buttons),
                "a tool bar button without a name: %r" % [(b["role"], b["name"]) for b in buttons])

    # A mnemonic marker never reaches a name: "&Tiedosto" is read "Tiedosto".
    for n in walk(app):
        f.check("&" not in n["name"], "mnemonic in %s %r" % (n["role"], n["name"]))
    return f.lines


def check_article(app):
    f = Failures()
    main = next((w for w in children_with_role(app, "frame") if w["name"].startswith("Ravika")), None)
    if not f.check(main is not None, "no main window"):
        return f.lines
    f.check(main["name"] == "Ravika - [%s]" % ARTICLE, "main window name %r" % main["name"])
    frame = next((n for n in walk(main) if n["role"] == "frame" and n["name"] == ARTICLE), None)
    if f.check(frame is not None, "no article window named %r" % ARTICLE):
        text = first_with_role(frame, ("text", "document text", "document frame"))
        if f.check(text is not None, "no text in the article window"):
            f.check(text["name"] == "Artikkeli", "article text name %r" % text["name"])
            f.check("focused" in text["states"], "article text not focused: %r" % text["states"])
    return f.lines


def read_tree(pid, env, *wait, timeout=20):
    reader = subprocess.run([sys.executable, os.path.join(HERE, "atspi_tree.py"), "--pid", str(pid),
                             "--timeout", str(timeout)] + list(wait),
                            env=env, capture_output=True, text=True, timeout=60)
    if reader.returncode != 0:
        return None, reader.stderr
    return json.loads(reader.stdout), ""


def press_enter(env):
    # Without a window manager nothing gives the window the keyboard: the test does.
    subprocess.run(["xdotool", "search", "--name", "^Ravika -", "windowfocus"], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=15)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "Return"], env=env, timeout=15)


def report(app, failures):
    for line in failures:
        print("FAIL: " + line)
    if failures:
        print(json.dumps(app, ensure_ascii=False, indent=1)[:20000])


def private_home(prefix):
    """A fresh home and runtime folder, and an environment that reaches no desktop session."""
    folder = tempfile.mkdtemp(prefix=prefix)
    runtime = os.path.join(folder, "run")
    os.mkdir(runtime, 0o700)
    env = {k: v for k, v in os.environ.items()
           if k not in ("NO_AT_BRIDGE", "AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS",
                        "DISPLAY", "WAYLAND_DISPLAY", "SESSION_MANAGER", "XAUTHORITY")}
    env.update(HOME=folder, XDG_RUNTIME_DIR=runtime,
               XDG_DATA_HOME=os.path.join(folder, "data"),
               XDG_CONFIG_HOME=os.path.join(folder, "config"),
               XDG_CACHE_HOME=os.path.join(folder, "cache"))
    return folder, env


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, publication = (os.path.abspath(a) for a in sys.argv[1:3])
    folder, env = private_home("ravika-atspi-")
    log_path = os.path.join(folder, "servers.log")
    servers = []
    program_proc = None
    status = 1
    with open(log_path, "w") as log:
        try:
            xvfb, display = start_display(env, log)
            servers.append(xvfb)
            env["DISPLAY"] = display
            bus, address = start_session_bus(env, log, folder)
            servers.append(bus)
            env["DBUS_SESSION_BUS_ADDRESS"] = address
            servers.append(start([LAUNCHER, "--launch-immediately", "--a11y=1"], env, log))

            app_env = dict(env, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", RAVIKA_AUDIO="null",
                           RAVIKA_INSTANCE="atspi-%d" % os.getpid(),
                           SPEECHD_ADDRESS="unix_socket:/nonexistent/ravika-speech.sock")
            program_proc = start([program, publication], app_env, log)
            app, error = read_tree(program_proc.pid, env, "--wait-for", "tree")
            if app is None:
                print("reading the accessible tree failed:\n" + error)
            else:
                failures = check_tree(app)
                report(app, failures)
                if not failures:
                    # One more Enter when the first was lost while the window took the focus.
                    for _ in range(2):
                        press_enter(env)
                        app, error = read_tree(program_proc.pid, env, "--wait-for", "frame:" + ARTICLE,
                                               timeout=10)
                        if app is not None:
                            break
                    if app is None:
                        print("the article window never showed:\n" + error)
                    else:
                        failures = check_article(app)
                        report(app, failures)
                        status = 1 if failures else 0
            if program_proc.poll() is not None:
                print("the program ended early with %d" % program_proc.returncode)
                status = 1
        except (RuntimeError, OSError, subprocess.TimeoutExpired) as error:
            print("setting up failed: %s" % error)
        finally:
            stop(program_proc)
            for proc in reversed(servers):
                stop(proc)
    if status != 0:
        with open(log_path) as log:
            print("--- servers and program:\n" + log.read()[-4000:])
    shutil.rmtree(folder, ignore_errors=True)
    print("accessible tree as expected" if status == 0 else "accessible tree check failed")
    return status


if __name__ == "__main__":
    sys.exit(main())
