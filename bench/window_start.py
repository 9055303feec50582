#!/usr/bin/env python3
"""Start-up and memory of the window app under a virtual X server (Xvfb), with the standard library only.

  bench/window_start.py [--runs N] [--binary build/mentorel] [--content DIR]
                        [--baseline OTHER_BINARY [--baseline-content DIR]]

Start-up: the time from starting the process to the moment the app reports its first frame on screen
(MENTOREL_FIRST_FRAME=exit makes it say so on stderr and stop there), over N fresh runs; the median is printed.
With --baseline the other binary's runs alternate with these on the same display, and both medians and their
ratio are printed, so that the load of a shared machine falls on both alike.
Memory: one run walks every dialogue panel with the Space key, sent through the X server's test extension
as a learner's key presses would arrive, then reads the process's resident set (VmRSS) and its peak (VmHWM).
"""
import argparse
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

from xsession import Learner, start_xvfb, status_mb

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


CONTENT = []  # --content DIR, for a binary built elsewhere


def prepared_data_dir(binary):
    """A data folder where English has been chosen, so the window opens on the dialogue, not the chooser."""
    data = tempfile.mkdtemp(prefix="mentorel-bench-")
    subprocess.run([binary, "--headless", "--data-dir", data] + CONTENT, input="tap Canvas/FirstLaunchChooser/English\nframe\nquit\n",
                   text=True, capture_output=True, check=True)
    return data


def first_frame_ms(binary, env, data):
    t0 = time.monotonic()
    proc = subprocess.Popen([binary, "--data-dir", data] + CONTENT, env=dict(env, MENTOREL_FIRST_FRAME="exit"),
                            stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    for line in proc.stderr:
        if "first frame shown" in line:
            elapsed = (time.monotonic() - t0) * 1000
            proc.wait()
            return elapsed
    proc.wait()
    sys.exit("window_start: the app ended without showing a frame")


def saved_dialogue(data):
    db = sqlite3.connect(os.path.join(data, "prefs.sqlite"))
    try:
        return db.execute("select ival from prefs where key = 'savedDialogue'").fetchone()
    finally:
        db.close()


def walk_memory(binary, env, data, display):
    proc = subprocess.Popen([binary, "--data-dir", data] + CONTENT, env=dict(env, MENTOREL_FIRST_FRAME="1"),
                            stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    for line in proc.stderr:
        if "first frame shown" in line:
            break
    time.sleep(0.5)
    at_start = status_mb(proc.pid, "VmRSS")
    keys = Learner(display)
    keys.point(960, 540)  # with no window manager the keyboard follows the pointer
    space = 0x20
    for _ in range(400):
        keys.key(space)
        time.sleep(0.02)
    time.sleep(1.0)
    rss, peak = status_mb(proc.pid, "VmRSS"), status_mb(proc.pid, "VmHWM")
    proc.terminate()  # SDL turns the signal into a quit, and the app commits its store as it ends
    proc.wait(timeout=10)
    return at_start, rss, peak, saved_dialogue(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=11)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "mentorel"))
    ap.add_argument("--content")
    ap.add_argument("--baseline")
    ap.add_argument("--baseline-content")
    args = ap.parse_args()
    if args.content:
        CONTENT.extend(["--content", args.content])
    ours = list(CONTENT)
    theirs = ["--content", args.baseline_content] if args.baseline_content else []
    display = ":%d" % (90 + os.getpid() % 9)
    xvfb = start_xvfb(display)
    env = dict(os.environ, DISPLAY=display)
    env.pop("SDL_VIDEODRIVER", None)
    try:
        data = prepared_data_dir(args.binary)
        if args.baseline:
            CONTENT[:] = theirs
            baseline_data = prepared_data_dir(args.baseline)
        times, baseline_times = [], []
        for _ in range(args.runs):
            CONTENT[:] = ours
            times.append(first_frame_ms(args.binary, env, data))
            if args.baseline:
                CONTENT[:] = theirs
                baseline_times.append(first_frame_ms(args.baseline, env, baseline_data))
        CONTENT[:] = ours
        print("start to first frame: median %.0f ms over %d runs (min %.0f, max %.0f)" %
              (statistics.median(times), len(times), min(times), max(times)))
        if args.baseline:
            print("baseline, alternating: median %.0f ms (min %.0f, max %.0f); ratio %.2f" %
                  (statistics.median(baseline_times), min(baseline_times), max(baseline_times),
                   statistics.median(times) / statistics.median(baseline_times)))
            shutil.rmtree(baseline_data, ignore_errors=True)
        start, rss, peak, saved = walk_memory(args.binary, env, data, display)
        print("resident at the first panel %.1f MB; after walking every panel %.1f MB, peak %.1f MB "
              "(last break point stored: %s)" % (start, rss, peak, saved[0] if saved else "none"))
        shutil.rmtree(data, ignore_errors=True)
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
