#!/usr/bin/env python3
"""Writes whole-test.txt anew when the game changes: plays the start test headless one step
at a time, reading the trace of each run to find the screen that waits, and answers every
question right (the answer button of question frame f of game g is ((f - (50g + 10)) mod 4) + 1).

Usage: make-whole-test.py ORVEL OUTPUT SEED
"""
import os
import re
import subprocess
import sys
import tempfile

BUTTON_X = [35, 92, 149, 206]
KEY_ORDER = "QWERTYUIOPASDFGHJKL ZXCVBNM"
NAME = "NOVA"


def key_place(c):
    i = KEY_ORDER.index(c)
    if i < 10:
        return 12 + 24 * i, 196
    if i < 20:
        return 24 + 24 * (i - 10), 230
    return 36 + 24 * (i - 20), 264


def frames_after(orvel, folder, seed, steps):
    """The frame changes of a run of the steps, from the last step's time on."""
    last = int(steps[-1].split()[1])
    script = os.path.join(folder, "script.txt")
    with open(script, "w") as f:
        f.write("\n".join(steps + [f"at {last + 4000} quit"]) + "\n")
    board = os.path.join(folder, "board")
    os.makedirs(board, exist_ok=True)
    for name in os.listdir(board):
        os.remove(os.path.join(board, name))
    run = subprocess.run([orvel, "--headless", "--script", script, "--trace", "--board-dir",
                          board, "--seed", seed], capture_output=True, text=True, check=True,
                         cwd=folder)
    frames = []
    for line in run.stdout.splitlines():
        m = re.match(r"t=(\d+) frame=(\d+) label=", line)
        if m and int(m[1]) >= last:
            frames.append((int(m[1]), int(m[2])))
    return frames


def step_for(t, f):
    """The steps for the screen of frame f shown at t; None for a screen that does not wait."""
    g = f // 50
    if f == 15:
        return [f"at {t + 500} tap 120 150"]
    if f == 20:
        return [f"at {t + 500} tap 120 250"]
    if g >= 1 and f == 50 * g + 8:
        return [f"at {t + 500} tap 120 252"]
    if g >= 1 and f >= 50 * g + 10:
        return [f"at {t + 300} tap {BUTTON_X[(f - (50 * g + 10)) % 4]} 284"]
    if f == 45:
        return [f"at {t + 500} tap 120 256"]
    if f == 25:
        return [f"at {t + 1500} shot result.png", f"at {t + 1500} tap 120 292"]
    if f == 35:
        at, lines = t + 500, []
        for c in NAME:
            x, y = key_place(c)
            lines.append(f"at {at} tap {x} {y}")
            at += 400
        return lines + [f"at {at} shot sign.png", f"at {at} tap 210 264"]
    if f == 30:
        return [f"at {t + 1500} shot board.png", f"at {t + 2000} quit"]
    return None


def main():
    orvel, output, seed = sys.argv[1:4]
    steps = ["at 3500 tap 120 160"]
    with tempfile.TemporaryDirectory() as folder:
        while not steps[-1].endswith("quit"):
            frames = frames_after(orvel, folder, seed, steps)
            chosen = None
            for i, (t, f) in enumerate(frames):
                # A screen that goes before a step could land on it is passed by.
                if i + 1 < len(frames) and frames[i + 1][0] <= t + 600:
                    continue
                chosen = step_for(t, f)
                if chosen:
                    break
            if not chosen:
                sys.exit(f"no screen waits after {steps[-1]}")
            steps += chosen
    with open(output, "w") as f:
        f.write("# The start test played through: the title, the menu, the test's eight games "
                "with every\n# question answered right, the result, the name "
                f"{NAME} typed on the board's keys, the board, quit.\n"
                f"# The answers fit the questions the seed {seed} draws (make-whole-test.py).\n")
        f.write("\n".join(steps) + "\n")


if __name__ == "__main__":
    main()
