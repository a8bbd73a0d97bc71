#!/usr/bin/env python3
"""Checks the include graph of src/ against the program's layers.

Fails on an include that runs up the layer order, on two folders of
different layers that include each other, and on a Qt header in core
(anything outside a gui/ folder and main.cpp). Usage: layers.py [SRC_DIR]; prints each fault and
exits with 1 when there is one.
"""
import os
import re
import sys

# Lowest first, from the one list the build reads too (tools/layers.txt):
# one layer a line, of one folder or of several separated by blanks, which
# share the layer's rank and may include each other. A file may include its
# own layer and any layer before it. A gui/ folder sits above all core: it
# may include any core header, and the windows of its own layer or of a
# lower one.
LAYERS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "layers.txt")


def read_layers(path=LAYERS_FILE):
    """The layers, lowest first, each the list of its folders."""
    with open(path, encoding="utf-8") as f:
        return [line.split() for line in f if line.strip() and not line.lstrip().startswith("#")]


LAYERS = read_layers()
RANKS = {folder: number for number, layer in enumerate(LAYERS) for folder in layer}

QT_HEADER = re.compile(r"^Q[A-Za-z]+$|^Qt[A-Za-z]+/|^q[a-z]+\.h$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(path):
    """The layer folder of a path relative to src/ (gui/ parts kept apart)."""
    if path == "main.cpp":
        return "main.cpp", True
    parts = path.split("/")
    gui = "gui" in parts[:-1]
    dirs = [p for p in parts[:-1] if p != "gui"]
    folder = "/".join(dirs)
    return folder, gui


def rank(folder):
    return RANKS.get(folder)


def check(src):
    faults = []
    edges = set()
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            folder, gui = folder_of(rel)
            own = rank(folder)
            if own is None:
                faults.append(f"{rel}: folder '{folder}' is not in the layer order")
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, target = m.groups()
                    where = f"{rel}:{number}"
                    if kind == "<":
                        if QT_HEADER.search(target) and not gui and folder != "main.cpp":
                            faults.append(f"{where}: Qt header <{target}> in core")
                        continue
                    tfolder, tgui = folder_of(target)
                    theirs = rank(tfolder)
                    if theirs is None:
                        faults.append(f"{where}: '{target}' is outside the layer order")
                        continue
                    if tgui and not gui:
                        faults.append(f"{where}: core includes the window header '{target}'")
                    elif tgui and theirs > own:
                        faults.append(f"{where}: '{target}' is a window of a higher folder")
                    elif not gui and theirs > own:
                        faults.append(f"{where}: '{target}' runs up from {folder} to {tfolder}")
                    # A window may use any core; loops are looked for among core
                    # files of different layers.
                    if theirs != own and not gui and not tgui:
                        edges.add((folder, tfolder))
    for a, b in sorted(edges):
        if a < b and (b, a) in edges:
            faults.append(f"folders '{a}' and '{b}' include each other")
    return faults


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    faults = check(src)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layer fault(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
