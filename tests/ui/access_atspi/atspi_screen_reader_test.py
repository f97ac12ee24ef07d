#!/usr/bin/python3
"""One voice beside a desktop screen reader: on a private X server, session bus and AT-SPI bus,
starts the program on a sample publication with AT-SPI's ScreenReaderEnabled set (the program
does not speak its first item), moves in the table of contents and checks that the move added no
line to the program's speech history while the tree's selected item carries the item's name, and
in its description its level and state, for the desktop's reader; then clears the flag
(the program follows the change) and checks that the next move is spoken by the program again.

    atspi_screen_reader_test.py PROGRAM PUBLICATION
"""
import os
import shutil
import subprocess
import sys
import time

from atspi_tree_test import (LAUNCHER, TOC_TOP, TREE_ITEM_ROLES, TREE_ROLES, first_with_role, private_home,
                             read_tree, start, start_display, start_session_bus, stop, walk)


def set_screen_reader(env, enabled):
    subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                    "--method", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "ScreenReaderEnabled",
                    "<%s>" % ("true" if enabled else "false")],
                   env=env, check=True, stdout=subprocess.DEVNULL, timeout=15)


def spoken(log_path):
    try:
        with open(log_path, encoding="utf-8") as log:
            return [line.rstrip("\n") for line in log]
    except FileNotFoundError:
        return []


def settle(log_path, quiet=1.0, limit=15.0):
    """Waits until the speech history has not grown for `quiet` seconds."""
    end = time.time() + limit
    count, since = len(spoken(log_path)), time.time()
    while time.time() < end:
        time.sleep(0.2)
        now = len(spoken(log_path))
        if now != count:
            count, since = now, time.time()
        elif time.time() - since >= quiet:
            break
    return spoken(log_path)


def key(env, name):
    subprocess.run(["xdotool", "search", "--name", "^Ravika -", "windowfocus"], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=15)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", name], env=env, timeout=15)


def selected_node(app):
    tree = first_with_role(app, TREE_ROLES)
    if tree is None:
        return None
    return next((c for c in tree["children"] if c["role"] in TREE_ITEM_ROLES and "selected" in c["states"]), None)


def selected_item(app):
    node = selected_node(app)
    return node["name"] if node else None


def selected_description(program_pid, env):
    app, _ = read_tree(program_pid, env, "--wait-for", "tree")
    node = selected_node(app) if app else None
    return node["description"] if node else None


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, publication = (os.path.abspath(a) for a in sys.argv[1:3])
    folder, env = private_home("ravika-reader-")
    log_path = os.path.join(folder, "servers.log")
    speech_log = os.path.join(folder, "speech.log")
    servers = []
    program_proc = None
    failures = []
    with open(log_path, "w") as log:
        try:
            xvfb, display = start_display(env, log)
            servers.append(xvfb)
            env["DISPLAY"] = display
            bus, address = start_session_bus(env, log, folder)
            servers.append(bus)
            env["DBUS_SESSION_BUS_ADDRESS"] = address
            servers.append(start([LAUNCHER, "--launch-immediately", "--a11y=1"], env, log))
            time.sleep(0.5)
            set_screen_reader(env, True)

            app_env = dict(env, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", RAVIKA_AUDIO="null",
                           RAVIKA_SPEECH_LOG=speech_log,
                           RAVIKA_INSTANCE="reader-%d" % os.getpid(),
                           SPEECHD_ADDRESS="unix_socket:/nonexistent/ravika-speech.sock")
            program_proc = start([program, publication], app_env, log)
            app, error = read_tree(program_proc.pid, env, "--wait-for", "tree")
            if app is None:
                failures.append("reading the accessible tree failed: " + error)
            else:
                before = settle(speech_log)
                # The flag is read as the program starts: its first item is said once, by the
                # desktop's reader, not by the program's helper or tree as well.
                said_first = [line for line in before if TOC_TOP[0] in line]
                if said_first:
                    failures.append("the first item was spoken beside the desktop's reader: %r" % said_first)
                key(env, "Down")
                time.sleep(1.5)
                after = settle(speech_log)
                moved = [line for line in after[len(before):] if TOC_TOP[1] in line]
                if moved:
                    failures.append("the move was spoken beside the desktop's reader: %r" % moved)
                app, error = read_tree(program_proc.pid, env, "--wait-for", "tree")
                item = selected_item(app) if app else None
                if item != TOC_TOP[1]:
                    failures.append("the selected item's accessible name is %r, not %r" % (item, TOC_TOP[1]))
                # Its description carries what the program would have said with it: its level
                # and its state, which follows the item opening.
                described = selected_description(program_proc.pid, env)
                if described != "taso 1 suljettu":
                    failures.append("the selected item's description is %r, not its level and state" % described)
                key(env, "Right")
                time.sleep(1.0)
                described = selected_description(program_proc.pid, env)
                if described != "taso 1 avattu":
                    failures.append("the opened item's description is %r, not 'taso 1 avattu'" % described)
                key(env, "Left")
                time.sleep(0.5)

                set_screen_reader(env, False)
                time.sleep(1.0)
                before = settle(speech_log)
                key(env, "Down")
                after = settle(speech_log)
                if not any(TOC_TOP[2] in line for line in after[len(before):]):
                    failures.append("without the desktop's reader the move was not spoken: %r" % after[len(before):])
            if program_proc.poll() is not None:
                failures.append("the program ended early with %d" % program_proc.returncode)
        except (RuntimeError, OSError, subprocess.SubprocessError) as error:
            failures.append("setting up failed: %s" % error)
        finally:
            stop(program_proc)
            for proc in reversed(servers):
                stop(proc)
    for line in failures:
        print("FAIL: " + line)
    if failures:
        print("--- speech history:\n" + "\n".join(spoken(speech_log)[-30:]))
        with open(log_path) as log:
            print("--- servers and program:\n" + log.read()[-3000:])
    shutil.rmtree(folder, ignore_errors=True)
    print("one voice beside the desktop's reader" if not failures else "screen reader check failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
