#!/usr/bin/env python3
"""Start-up, exit and memory of the window app under a virtual X server (Xvfb), beside a bare SDL2 program;
standard library only.

  bench/window_start.py [--runs N] [--binary build/mentorel] [--content DIR]
                        [--bare build/mentorel_bare_window]
                        [--baseline OTHER_BINARY [--baseline-content DIR]]

Every program runs in turn within each round, on the same display, so that the load of a shared machine
falls on all alike; medians over N rounds are printed, with each program's ratio to the bare one.
- start: from starting the process to the moment it reports its first frame on screen (MENTOREL_FIRST_FRAME
  =exit makes the app say so on stderr and stop there; the bare program always does).
- at the first frame: resident peak (VmHWM) and the shared libraries mapped, half a second after the first
  frame of a run that stays open.
- exit: that run is then sent SIGTERM, which SDL turns into a quit; from the signal to the process's end.
  The app's rest between frames ends on the quit; "closing" is the app's own part, from its "closing" line
  (printed when it takes the quit) to the end.
Memory over the course: one run of the app walks every dialogue panel with the Space key, sent through the X
server's test extension as a learner's key presses would arrive, then reads its resident set and peak.
"""
import argparse
import os
import signal
import sqlite3
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from xsession import Learner, start_xvfb, status_mb

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


class Program:
    """One program under test: how to start it and, for the app, the data folder it opens."""

    def __init__(self, label, binary, content=None, app=True):
        self.label, self.binary, self.app = label, binary, app
        self.content = ["--content", content] if content else []
        self.data = prepared_data_dir(binary, self.content) if app else None
        self.start, self.peak, self.libs, self.exit, self.closing = [], [], [], [], []

    def argv(self):
        return [self.binary, "--data-dir", self.data] + self.content if self.app else [self.binary]

    def env(self, base, stay):
        if self.app:
            return dict(base, MENTOREL_FIRST_FRAME="1" if stay else "exit")
        env = dict(base)
        if stay:
            env["BARE_WINDOW_STAY"] = "1"
        return env


def prepared_data_dir(binary, content):
    """A data folder where English has been chosen, so the window opens on the dialogue, not the chooser."""
    data = tempfile.mkdtemp(prefix="mentorel-bench-")
    subprocess.run([binary, "--headless", "--data-dir", data] + content,
                   input="tap Canvas/FirstLaunchChooser/English\nframe\nquit\n", text=True, capture_output=True,
                   check=True)
    return data


def wait_for_line(proc, text):
    for line in proc.stderr:
        if text in line:
            return time.monotonic()
    proc.wait()
    sys.exit("window_start: %s ended without saying '%s'" % (proc.args[0], text))


def first_frame_ms(program, env):
    t0 = time.monotonic()
    proc = subprocess.Popen(program.argv(), env=program.env(env, False), stderr=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, text=True)
    elapsed = (wait_for_line(proc, "first frame shown") - t0) * 1000
    proc.stderr.read()
    proc.wait()
    return elapsed


def shared_libraries(pid):
    libs = set()
    with open("/proc/%d/maps" % pid) as f:
        for line in f:
            path = line.split()[-1] if len(line.split()) >= 6 else ""
            if ".so" in os.path.basename(path):
                libs.add(path)
    return len(libs)


def stay_and_exit(program, env):
    """Peak memory and libraries at the first frame, then the time from SIGTERM to the process's end."""
    proc = subprocess.Popen(program.argv(), env=program.env(env, True), stderr=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, text=True)
    wait_for_line(proc, "first frame shown")
    time.sleep(0.5)
    program.peak.append(status_mb(proc.pid, "VmHWM"))
    program.libs.append(shared_libraries(proc.pid))
    t0 = time.monotonic()
    proc.send_signal(signal.SIGTERM)
    closing = None
    for line in proc.stderr:
        if "closing" in line:
            closing = time.monotonic()
    proc.wait()
    end = time.monotonic()
    if proc.returncode != 0:
        sys.exit("window_start: %s ended with %d" % (program.binary, proc.returncode))
    program.exit.append((end - t0) * 1000)
    if closing is not None:
        program.closing.append((end - closing) * 1000)


def saved_dialogue(data):
    db = sqlite3.connect(os.path.join(data, "prefs.sqlite"))
    try:
        return db.execute("select ival from prefs where key = 'savedDialogue'").fetchone()
    finally:
        db.close()


def walk_memory(program, env, display):
    proc = subprocess.Popen(program.argv(), env=program.env(env, True), stderr=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, text=True)
    wait_for_line(proc, "first frame shown")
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
    keys.close()
    proc.terminate()  # SDL turns the signal into a quit, and the app commits its store as it ends
    proc.stderr.read()
    proc.wait(timeout=10)
    return at_start, rss, peak, saved_dialogue(program.data)


def median(values):
    return statistics.median(values) if values else float("nan")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=11)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "mentorel"))
    ap.add_argument("--content")
    ap.add_argument("--bare", default=os.path.join(ROOT, "build", "mentorel_bare_window"))
    ap.add_argument("--baseline")
    ap.add_argument("--baseline-content")
    args = ap.parse_args()
    if not os.path.exists(args.bare):
        sys.exit("window_start: no bare program at %s (built with the bench targets)" % args.bare)
    display = ":%d" % (90 + os.getpid() % 9)
    xvfb = start_xvfb(display)
    env = dict(os.environ, DISPLAY=display)
    env.pop("SDL_VIDEODRIVER", None)
    programs = []
    try:
        programs.append(Program("bare SDL2", args.bare, app=False))
        programs.append(Program("this tree", args.binary, args.content))
        if args.baseline:
            programs.append(Program("baseline", args.baseline, args.baseline_content))
        for _ in range(args.runs):
            for p in programs:
                p.start.append(first_frame_ms(p, env))
            for p in programs:
                stay_and_exit(p, env)
        bare = programs[0]
        print("%d rounds, each program in turn (medians; ratio to the bare program):" % args.runs)
        for p in programs:
            closing = " (closing %.1f ms)" % median(p.closing) if p.closing else ""
            print("  %-10s start to first frame %6.1f ms %5.2fx  (min %.1f, max %.1f) | peak at first frame "
                  "%5.1f MB %5.2fx | %3d shared libraries | SIGTERM to exit %5.1f ms%s" %
                  (p.label, median(p.start), median(p.start) / median(bare.start), min(p.start), max(p.start),
                   median(p.peak), median(p.peak) / median(bare.peak), median(p.libs), median(p.exit),
                   closing))
        start, rss, peak, saved = walk_memory(programs[1], env, display)
        print("this tree: resident at the first panel %.1f MB; after walking every panel %.1f MB, peak %.1f MB "
              "(last break point stored: %s)" % (start, rss, peak, saved[0] if saved else "none"))
    finally:
        for p in programs:
            if p.data:
                shutil.rmtree(p.data, ignore_errors=True)
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
