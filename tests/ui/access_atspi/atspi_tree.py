#!/usr/bin/python3
"""Reads a running program's accessible tree from outside, through AT-SPI, as a screen reader
does, and prints it as JSON: every object's role, name, description, states and children.

    atspi_tree.py --pid PID [--timeout SECONDS] [--wait-for ROLE[:NAME]]

Waits until the application of process PID has registered on the accessibility bus and, with
--wait-for, until an object of that role shows with children ("tree"), or with that name
("frame:Uutiset"): a program registers a moment after its window appears, and a window it
opens shows a moment after the key. Exits 1 with the reason when it never does.
The bus is found the usual way: DBUS_SESSION_BUS_ADDRESS and its org.a11y.Bus.
"""
import argparse
import json
import sys
import time

import pyatspi

MAX_DEPTH = 14
MAX_CHILDREN = 200


def node(acc, depth):
    try:
        states = acc.getState().getStates()
        out = {
            "role": acc.getRoleName(),
            "name": acc.name or "",
            "description": acc.description or "",
            "states": sorted(pyatspi.stateToString(s) for s in states),
            "children": [],
        }
        count = acc.childCount
    except Exception as error:  # an object may vanish while it is read
        return {"role": "gone", "name": str(error), "description": "", "states": [], "children": []}
    if depth < MAX_DEPTH:
        for i in range(min(count, MAX_CHILDREN)):
            child = acc.getChildAtIndex(i)
            if child is not None:
                out["children"].append(node(child, depth + 1))
    return out


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def has_wanted(tree, role, name):
    if tree["role"] == role and (tree["name"] == name if name is not None else tree["children"]):
        return True
    return any(has_wanted(c, role, name) for c in tree["children"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("--wait-for", default="")
    args = parser.parse_args()
    role, colon, name = args.wait_for.partition(":")
    name = name if colon else None

    deadline = time.monotonic() + args.timeout
    last = None
    while True:
        try:
            app = find_application(args.pid)
            if app is not None:
                last = node(app, 0)
                if not role or has_wanted(last, role, name):
                    json.dump(last, sys.stdout, ensure_ascii=False, indent=1)
                    return 0
        except Exception as error:  # the registry may not answer yet
            last = {"error": str(error)}
        if time.monotonic() > deadline:
            print("no accessible application for process %d in %.0f s; last seen: %s"
                  % (args.pid, args.timeout, json.dumps(last, ensure_ascii=False)[:2000]),
                  file=sys.stderr)
            return 1
        time.sleep(0.3)


if __name__ == "__main__":
    sys.exit(main())
