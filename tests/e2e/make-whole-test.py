#!/usr/bin/env python3
"""Writes whole-test.txt anew when the game changes: plays the start test headless one step
at a time, reading the trace of each run to find the screen that waits, and answers every
question right. The frames, the right buttons and the points to tap come from the movie's
layout, which the build writes beside the program (movie-layout.json).

Usage: make-whole-test.py ORVEL OUTPUT SEED
"""
import json
import os
import re
import subprocess
import sys
import tempfile

NAME = "NOVA"


def read_layout(orvel):
    with open(os.path.join(os.path.dirname(os.path.abspath(orvel)), "movie-layout.json")) as f:
        return json.load(f)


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


def tap(at, point):
    return f"at {at} tap {point[0]} {point[1]}"


def step_for(layout, t, f):
    """The steps for the screen of frame f shown at t; None for a screen that does not wait."""
    frames, points = layout["frames"], layout["stagePoints"]
    if f == frames["menu"]:
        return [tap(t + 500, points["menuTest"])]
    if f == frames["testIntro"]:
        return [tap(t + 500, points["testIntroStart"])]
    for game in layout["games"]:
        if f == game["introFrame"]:
            return [tap(t + 500, points["introStart"])]
        if game["firstQuestionFrame"] <= f <= game["lastQuestionFrame"]:
            right = game["rightButtons"][f - game["firstQuestionFrame"]]
            return [tap(t + 300, layout["answerButtons"][right - 1])]
    if f == frames["stepOverHeld"]:
        return [tap(t + 500, points["stepOverContinue"])]
    if f == frames["result"]:
        return [f"at {t + 1500} shot result.png", tap(t + 1500, points["resultContinue"])]
    if f == frames["sign"]:
        at, lines = t + 500, []
        for c in NAME:
            lines.append(tap(at, layout["letterKeys"][c]))
            at += 400
        return lines + [f"at {at} shot sign.png", tap(at, points["okKey"])]
    if f == frames["board"]:
        return [f"at {t + 1500} shot board.png", f"at {t + 2000} quit"]
    return None


def main():
    orvel, output, seed = sys.argv[1:4]
    layout = read_layout(orvel)
    steps = [tap(3500, layout["stagePoints"]["stageCentre"])]
    with tempfile.TemporaryDirectory() as folder:
        while not steps[-1].endswith("quit"):
            frames = frames_after(orvel, folder, seed, steps)
            chosen = None
            for i, (t, f) in enumerate(frames):
                # A screen that goes before a step could land on it is passed by.
                if i + 1 < len(frames) and frames[i + 1][0] <= t + 600:
                    continue
                chosen = step_for(layout, t, f)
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
