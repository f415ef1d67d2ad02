#!/usr/bin/env python3
"""The end-to-end scripts tap the buttons they mean, where the movie has them now. Every tap,
down and up step comes right after a comment that names its button, by its kind and a name of
movie-layout.json's buttons:

    # tap: menu.test
    at 8000 tap 120 128

and its point lies on that button's rectangle (the edges on it, as the player counts them) and on
no button of the same screen drawn above it, which would take the tap instead. That is the rule
the soak test taps by too: a button's middle, or where it reaches past the menu's quit when that
lies under it. A script a run writes (whole-test.txt, made from the layout) is left to its own
check.

Usage: check-script-taps.py LAYOUT FOLDER: every FOLDER/*.txt but whole-test.txt, of which there
must be one at least.
"""
import json
import os
import re
import sys

GENERATED = {"whole-test.txt"}
POINTED = ("tap", "down", "up")
NAMING = re.compile(r"#\s*(tap|down|up):\s*(\S+)\s*$")


def on(rect, x, y):
    left, top, right, bottom = rect
    return left <= x <= right and top <= y <= bottom


def lines_of(path):
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read()
    # As the runner reads a script: a byte-order mark first, CR LF line ends.
    text = text.removeprefix("\ufeff")
    return [line.removesuffix("\r") for line in text.split("\n")]


def check(name, lines, buttons):
    """The faults of one script, each naming its line."""
    faults = []
    named = None  # (line number, kind, button) of the comment just before
    for number, line in enumerate(lines, 1):
        # Words apart by spaces and tabs, as the runner reads them.
        words = [w for w in re.split(r"[ \t]", line) if w]
        where = f"{name}:{number}"
        pointed = len(words) >= 3 and words[0] == "at" and words[2] in POINTED
        if named and not pointed:
            faults.append(f"{name}:{named[0]}: '# {named[1]}: {named[2]}' names no step after it")
            named = None
        if not words:
            continue
        if words[0].startswith("#"):
            m = NAMING.match(line.strip())
            if m:
                named = (number, m[1], m[2])
            continue
        if not pointed:
            continue
        kind = words[2]
        step = " ".join(words[2:])
        if not named:
            faults.append(f"{where}: {step} names no button: put '# {kind}: BUTTON' before it")
            continue
        _, meant_kind, meant = named
        named = None
        if meant_kind != kind:
            faults.append(f"{where}: {step} follows a comment for a {meant_kind}")
            continue
        if meant not in buttons:
            faults.append(f"{where}: {step}: movie-layout.json has no button {meant}")
            continue
        try:
            x, y = int(words[3]), int(words[4])
        except (IndexError, ValueError):
            faults.append(f"{where}: {step} has no point")
            continue
        button = buttons[meant]
        if not on(button["rect"], x, y):
            faults.append(f"{where}: {step} is not on {meant} {button['rect']}")
            continue
        for other, b in buttons.items():
            if (b["frame"] == button["frame"] and b["channel"] > button["channel"]
                    and on(b["rect"], x, y)):
                faults.append(f"{where}: {step} is on {other} {b['rect']}, above {meant}")
    if named:
        faults.append(f"{name}:{named[0]}: '# {named[1]}: {named[2]}' names no step after it")
    return faults


def main():
    layout_path, folder = sys.argv[1:3]
    with open(layout_path) as f:
        buttons = json.load(f)["buttons"]
    names = sorted(n for n in os.listdir(folder) if n.endswith(".txt") and n not in GENERATED)
    # A folder without scripts (a wrong path, the scripts moved away) would
    # pass with nothing checked.
    if not names:
        sys.exit(f"{folder} holds no scripts (*.txt but {', '.join(sorted(GENERATED))}): "
                 "nothing to check")
    faults = []
    for name in names:
        faults += check(name, lines_of(os.path.join(folder, name)), buttons)
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
