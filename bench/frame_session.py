#!/usr/bin/env python3
"""Frame times of a scripted window session, and how start-up grows with the course; standard library only.

  bench/frame_session.py [--binary build/mentorel] [--baseline PATH [--baseline-content DIR] |
                         --baseline-commit 2980339]
                         [--idle 40] [--jobs 5] [--no-growth] [--no-session]

Both the binary under test and a baseline run side by side in one run, and every figure is also given as a
ratio to the baseline. Without --baseline, the baseline is built from --baseline-commit in a temporary git
worktree (the frame log below is added to its window loop first, the same few lines this tree carries).
Each binary reads the content of its own tree: the baseline's course files are of an older form.

The session runs under a virtual X server (Xvfb) at 1920x1080, the window full screen with SDL's software
renderer, driven by keys and taps sent through the X server's test extension as a learner's would arrive:
first launch, a walk over 15 panels, then the menu, the topic tree, a topic's detail panel and the milestone
board, each opened and closed twice with --idle seconds of real time between (nothing is sped up: the app's
caches see the real idle time), first over a plain panel and then, in a second launch resumed at panel 295,
the menu and the board over the spawner demo. MENTOREL_FRAME_LOG makes the app write each frame's CPU time
and whether it painted. Printed: the worst frame after the first, each screen's first frame, the frames
painted while the screen stood still, and the per-frame cost while an overlay is open over the live demo.

The growth table: headless start (process start to exit after "quit", median of runs) and peak memory with
the course at 1x, 10x and 100x panels: a temporary copy of each tree with the panel count raised, built
there, reading a generated copy of its content (rows repeated with new ids, the tutorial's instance count
raised). The shipped course is not touched.
"""
import argparse
import os
import re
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
PANELS = 393

# Canvas points of the controls the session taps (the window is full screen on a 1920x1080 display).
MENU_TREE = (1556, 124)
MENU_BOARD = (1556, 268)
MENU_CLOSE = (1556, 964)
TREE_FIRST_TOPIC = (64, 64)
TREE_CLOSE = (68, 1016)
DETAIL_CLOSE = (1536, 156)
BOARD_CLOSE = (1836, 84)
ESCAPE = 0xFF1B
SPACE = 0x20


def log(msg):
    print(msg, file=sys.stderr, flush=True)


# ----------------------------------------------------------------------------------------------- building

def copy_tree(src, dst):
    """The tracked and untracked (not ignored) files of a git tree, as they are on disk."""
    files = subprocess.run(["git", "-C", src, "ls-files", "-co", "--exclude-standard", "-z"],
                           capture_output=True, check=True).stdout.decode().split("\0")
    for f in files:
        if not f or not os.path.isfile(os.path.join(src, f)):
            continue
        os.makedirs(os.path.dirname(os.path.join(dst, f)), exist_ok=True)
        shutil.copy2(os.path.join(src, f), os.path.join(dst, f))


def add_frame_log(tree):
    """Gives an older window loop the frame log this tree's loop has, if it has none."""
    window = os.path.join(tree, "src", "app", "window.cpp")
    with open(window) as f:
        text = f.read()
    if "FrameLog" in text:
        return
    shutil.copy2(os.path.join(ROOT, "src", "app", "frame_log.h"), os.path.join(tree, "src", "app", "frame_log.h"))
    text = text.replace('#include "app/app.h"\n', '#include "app/app.h"\n#include "app/frame_log.h"\n', 1)
    text = text.replace("        while (running) {\n",
                        "        FrameLog frameLog;\n        while (running) {\n            frameLog.begin();\n", 1)
    text = text.replace("            window.present(ui.state());\n",
                        "            window.present(ui.state());\n            frameLog.end(window.stats().frames);\n", 1)
    if text.count("frameLog.") != 2:
        sys.exit("frame_session: cannot add the frame log to %s" % window)
    with open(window, "w") as f:
        f.write(text)


def build(tree, jobs, panels=PANELS):
    if panels != PANELS:
        header = os.path.join(tree, "src", "progress", "course.h")
        if not os.path.exists(header):  # an older tree
            header = os.path.join(tree, "src", "dialogue", "script.h")
        with open(header) as f:
            text = f.read()
        text, n = re.subn(r"kPanelCount = %d;" % PANELS, "kPanelCount = %d;" % panels, text)
        if n != 1:
            sys.exit("frame_session: no panel count in %s" % header)
        with open(header, "w") as f:
            f.write(text)
        # The loader bounds how many instances one template makes; the copy raises that bound too.
        loader = os.path.join(tree, "src", "scene", "scene_loader.cpp")
        with open(loader) as f:
            text = f.read()
        text = re.sub(r"kMaxInstances = \d+;", "kMaxInstances = %d;" % max(10000, panels), text)
        with open(loader, "w") as f:
            f.write(text)
    out = os.path.join(tree, "build-bench")
    subprocess.run(["cmake", "-S", tree, "-B", out, "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DMENTOREL_BENCH=OFF",
                    "-DMENTOREL_WERROR=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", out, "--target", "mentorel", "-j", str(jobs)], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(out, "mentorel")


def scaled_content(tree, factor, dst):
    """The tree's content with the dialogue repeated to factor times its panels."""
    shutil.copytree(os.path.join(tree, "content"), dst)
    if factor == 1:
        return dst
    with open(os.path.join(dst, "dialogue.yaml")) as f:
        text = f.read()
    rows = re.findall(r"^- id: (\d+)\n  en: \|-\n(.*?)\n  tr: \|-\n(.*?)(?=\n  [a-zA-Z]+:|\n- id:|\Z)", text,
                      re.S | re.M)
    if len(rows) != PANELS:
        sys.exit("frame_session: read %d dialogue rows, not %d" % (len(rows), PANELS))
    extra = []
    for k in range(PANELS, PANELS * factor):
        _, en, tr = rows[k % PANELS]
        extra.append("- id: %d\n  en: |-\n%s\n  tr: |-\n%s\n" % (k, en, tr))
    with open(os.path.join(dst, "dialogue.yaml"), "w") as f:
        f.write(text.rstrip("\n") + "\n" + "".join(extra))
    tutorial = os.path.join(dst, "scenes", "tutorial.yaml")
    with open(tutorial) as f:
        text = f.read()
    text, n = re.subn(r"count: %d\}" % PANELS, "count: %d}" % (PANELS * factor), text)
    if n != 1:
        sys.exit("frame_session: no instance count in %s" % tutorial)
    with open(tutorial, "w") as f:
        f.write(text)
    return dst


# ---------------------------------------------------------------------------------------------- running

def prepared_data_dir(binary, content, resume_at=None):
    """A data folder where English has been chosen (and optionally a panel stored to resume at)."""
    data = tempfile.mkdtemp(prefix="mentorel-bench-")
    subprocess.run([binary, "--headless", "--data-dir", data, "--content", content],
                   input="tap Canvas/FirstLaunchChooser/English\nframe\nquit\n", text=True, capture_output=True,
                   check=True)
    if resume_at is not None:
        db = sqlite3.connect(os.path.join(data, "prefs.sqlite"))
        db.execute("insert or replace into prefs(key, ival) values('savedDialogue', ?)", (resume_at,))
        db.commit()
        db.close()
    return data


def headless_start(binary, content, runs):
    """Median start time (process start to its exit after "quit") and peak memory after loading.

    The memory is read from /proc (VmHWM) while the app waits for its next command: the resource usage that
    wait4 reports would also count the pages the forking Python process had when it forked."""
    data = prepared_data_dir(binary, content)
    times, peaks = [], []
    for _ in range(runs):
        t0 = time.monotonic()
        proc = subprocess.Popen([binary, "--headless", "--data-dir", data, "--content", content],
                                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        proc.stdin.write(b"quit\n")
        proc.stdin.close()
        if proc.wait() != 0:
            sys.exit("frame_session: %s ended with %d" % (binary, proc.returncode))
        times.append(time.monotonic() - t0)

        proc = subprocess.Popen([binary, "--headless", "--data-dir", data, "--content", content],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        proc.stdin.write(b"frame\n")
        proc.stdin.flush()
        for line in proc.stdout:  # up to the answer to "frame": the scene is loaded and has run a frame
            if line.startswith(b'{"frame"'):
                break
        peaks.append(status_mb(proc.pid, "VmHWM"))
        proc.stdin.write(b"quit\n")
        proc.stdin.close()
        proc.wait()
    shutil.rmtree(data, ignore_errors=True)
    return statistics.median(times), statistics.median(peaks)


class Session:
    """One launch of the window with its frame log; marks say when each step began and ended."""

    def __init__(self, binary, env, data, content, display):
        fd, self.log_path = tempfile.mkstemp(prefix="mentorel-frames-")
        os.close(fd)
        self.proc = subprocess.Popen([binary, "--fullscreen", "--data-dir", data, "--content", content],
                                     env=dict(env, MENTOREL_FIRST_FRAME="1", MENTOREL_FRAME_LOG=self.log_path),
                                     stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
        for line in self.proc.stderr:
            if "first frame shown" in line:
                break
        self.learner = Learner(display)
        self.learner.point(960, 540)  # with no window manager the keyboard follows the pointer
        self.marks = []  # (name, kind, start, end)

    def step(self, name, kind, action, hold):
        start = time.monotonic()
        action()
        time.sleep(hold)
        self.marks.append((name, kind, start, time.monotonic()))

    def finish(self):
        peak = status_mb(self.proc.pid, "VmHWM")
        self.learner.close()
        self.proc.terminate()
        self.proc.wait(timeout=20)
        frames = []
        with open(self.log_path) as f:
            for line in f:
                t, ms, painted = line.split()
                frames.append((float(t), float(ms), painted == "1"))
        os.unlink(self.log_path)
        return frames, self.marks, peak


def run_session(binary, env, content, display, idle):
    """The scripted session; returns the frames, the marks and the peak memory of both launches."""
    results = []
    data = prepared_data_dir(binary, content)
    s = Session(binary, env, data, content, display)
    L = s.learner
    s.step("launch", "idle", lambda: None, 4)
    s.step("walk", "walk", lambda: [(L.key(SPACE), time.sleep(0.25)) for _ in range(15)], 2)
    s.step("panel", "idle", lambda: None, idle)
    for rep in (1, 2):
        s.step("menu", "open", lambda: L.key(ESCAPE), 3)
        s.step("menu closed", "close", lambda: L.tap(MENU_CLOSE), idle)
        s.step("tree", "open", lambda: (L.key(ESCAPE), time.sleep(0.3), L.tap(MENU_TREE)), 3)
        s.step("tree closed", "close", lambda: L.tap(TREE_CLOSE), idle)
        s.step("detail", "open", lambda: (L.key(ESCAPE), time.sleep(0.3), L.tap(MENU_TREE), time.sleep(0.6),
                                          L.tap(TREE_FIRST_TOPIC)), 3)
        s.step("detail closed", "close", lambda: (L.tap(DETAIL_CLOSE), time.sleep(0.3), L.tap(TREE_CLOSE)), idle)
        s.step("board", "open", lambda: (L.key(ESCAPE), time.sleep(0.3), L.tap(MENU_BOARD)), 3)
        s.step("board closed", "close", lambda: (L.tap(BOARD_CLOSE), time.sleep(0.3), L.tap(MENU_CLOSE)), idle)
    results.append(s.finish())
    shutil.rmtree(data, ignore_errors=True)

    data = prepared_data_dir(binary, content, resume_at=295)
    s = Session(binary, env, data, content, display)
    L = s.learner
    L.point(1900, 1060)  # off the demo's buttons
    s.step("spawner", "demo", lambda: None, 4)
    for rep in (1, 2):
        s.step("menu over spawner", "overlay", lambda: L.key(ESCAPE), 4)
        s.step("spawner, menu closed", "close", lambda: L.tap(MENU_CLOSE), idle)
        s.step("board over spawner", "overlay", lambda: (L.key(ESCAPE), time.sleep(0.3), L.tap(MENU_BOARD)), 4)
        s.step("spawner, board closed", "close",
               lambda: (L.tap(BOARD_CLOSE), time.sleep(0.3), L.tap(MENU_CLOSE)), idle)
    results.append(s.finish())
    shutil.rmtree(data, ignore_errors=True)
    return results


def summarise(results):
    """Worst frame, each screen's opening frame, painted frames while still, overlay frame cost."""
    out = {"worst": 0.0, "open": {}, "still_painted": {}, "overlay": {}, "peak": 0.0, "worst_by_step": {}}
    for frames, marks, peak in results:
        out["peak"] = max(out["peak"], peak)
        out["worst"] = max([out["worst"]] + [ms for _, ms, _ in frames[1:]])
        for name, kind, start, end in marks:
            inside = [(t, ms, p) for t, ms, p in frames[1:] if start <= t < end]
            worst = out["worst_by_step"].get(name, 0.0)
            out["worst_by_step"][name] = max([worst] + [ms for _, ms, _ in inside])
            if kind in ("open", "overlay"):
                # The frames of the opening: the taps that lead there and the first frames of the screen.
                out["open"].setdefault(name, []).append(max([ms for _, ms, _ in inside] or [0]))
            if kind == "overlay":
                later = [ms for t, ms, _ in inside if t >= start + 1.0]
                out["overlay"].setdefault(name, []).append(statistics.median(later) if later else 0)
            if kind in ("idle", "close", "open"):
                # Still: from a second after the step began (a screen has settled and faded in by then).
                still = [p for t, _, p in inside if t >= start + (1.5 if kind == "close" else 2.0)]
                out["still_painted"].setdefault(name, []).append((sum(still), len(still)))
    return out


# ------------------------------------------------------------------------------------------------- main

def ratio(new, base):
    return "%.2fx" % (new / base) if base else "-"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "mentorel"))
    ap.add_argument("--baseline", help="a baseline binary; built from --baseline-commit when not given")
    ap.add_argument("--baseline-content", help="the baseline's content folder (default: its tree's, "
                    "or a content folder beside the build folder the binary is in)")
    ap.add_argument("--baseline-commit", default="2980339")
    ap.add_argument("--idle", type=float, default=40)
    ap.add_argument("--jobs", type=int, default=5)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--no-growth", action="store_true")
    ap.add_argument("--no-session", action="store_true")
    args = ap.parse_args()

    work = tempfile.mkdtemp(prefix="mentorel-frame-session-")
    base_tree = os.path.join(work, "baseline")
    try:
        if args.baseline:
            baseline = os.path.abspath(args.baseline)
            base_tree = None
            base_content = args.baseline_content or os.path.join(os.path.dirname(os.path.dirname(baseline)),
                                                                 "content")
        else:
            log("building the baseline from %s" % args.baseline_commit)
            subprocess.run(["git", "-C", ROOT, "worktree", "add", "--detach", base_tree, args.baseline_commit],
                           check=True, capture_output=True)
            add_frame_log(base_tree)
            baseline = build(base_tree, args.jobs)
            base_content = os.path.join(base_tree, "content")
        binaries = [("baseline", baseline, base_tree), ("this tree", os.path.abspath(args.binary), ROOT)]
        contents = {"baseline": os.path.abspath(base_content), "this tree": os.path.join(ROOT, "content")}

        if not args.no_session:
            display = ":%d" % (80 + os.getpid() % 9)
            xvfb = start_xvfb(display)
            env = dict(os.environ, DISPLAY=display)
            env.pop("SDL_VIDEODRIVER", None)
            try:
                sums = {}
                for label, binary, _ in binaries:
                    log("session: %s" % label)
                    sums[label] = summarise(run_session(binary, env, contents[label], display, args.idle))
            finally:
                xvfb.terminate()
                xvfb.wait()
            b, n = sums["baseline"], sums["this tree"]
            print("Window session at 1920x1080 (software renderer, %g s idle between steps), CPU ms per frame:"
                  % args.idle)
            print("  worst frame after the first: %.1f ms (baseline %.1f ms, %s)" %
                  (n["worst"], b["worst"], ratio(n["worst"], b["worst"])))
            print("  opening a screen (worst frame of the opening, first / second time):")
            for name in n["open"]:
                nv, bv = n["open"][name], b["open"].get(name, [0])
                print("    %-20s %5.1f / %5.1f ms   baseline %5.1f / %5.1f ms   %s" %
                      (name, nv[0], nv[-1], bv[0], bv[-1], ratio(max(nv), max(bv))))
            print("  overlay open over the live demo (median frame):")
            for name in n["overlay"]:
                nv, bv = statistics.median(n["overlay"][name]), statistics.median(b["overlay"][name])
                print("    %-20s %5.2f ms   baseline %5.2f ms   %s" % (name, nv, bv, ratio(nv, bv)))
            print("  frames painted while the screen stood still (painted / frames):")
            for name in n["still_painted"]:
                np_ = [sum(x) for x in zip(*n["still_painted"][name])]
                bp = [sum(x) for x in zip(*b["still_painted"].get(name, [(0, 0)]))]
                print("    %-22s %4d / %-5d baseline %4d / %d" % (name, np_[0], np_[1], bp[0], bp[1]))
            print("  worst frame of each step:")
            for name in n["worst_by_step"]:
                print("    %-22s %5.1f ms   baseline %5.1f ms" % (name, n["worst_by_step"][name],
                                                               b["worst_by_step"].get(name, 0)))
            print("  peak memory of the session: %.1f MB (baseline %.1f MB, %s)" %
                  (n["peak"], b["peak"], ratio(n["peak"], b["peak"])))

        if not args.no_growth:
            print("Headless start (to exit after \"quit\", median of %d) and peak memory by course size:" % args.runs)
            table = {}
            for label, binary, tree in binaries:
                if tree is None:
                    continue
                for factor in (1, 10, 100):
                    log("growth: %s at %dx" % (label, factor))
                    if factor == 1:
                        scaled, content = binary, os.path.join(tree, "content")
                    else:
                        copy = os.path.join(work, "%s-%dx" % (label.replace(" ", "-"), factor))
                        copy_tree(tree, copy)
                        add_frame_log(copy)
                        scaled = build(copy, args.jobs, PANELS * factor)
                        content = scaled_content(tree, factor, os.path.join(copy, "content-scaled"))
                    runs = args.runs if factor < 100 or label != "baseline" else max(1, args.runs // 2)
                    table[(label, factor)] = headless_start(scaled, content, runs)
            for label in ("baseline", "this tree"):
                if (label, 1) not in table:
                    continue
                row = [table[(label, f)] for f in (1, 10, 100)]
                print("  %-10s %s   100x/10x start %.1f" % (
                    label, "   ".join("%dx: %7.1f ms %6.1f MB" % (f, t * 1000, m) for f, (t, m) in
                                      zip((1, 10, 100), row)), row[2][0] / row[1][0]))
            if ("baseline", 1) in table:
                for f in (1, 10, 100):
                    print("  %dx against the baseline: start %s, memory %s" % (
                        f, ratio(table[("this tree", f)][0], table[("baseline", f)][0]),
                        ratio(table[("this tree", f)][1], table[("baseline", f)][1])))
    finally:
        if base_tree and os.path.isdir(base_tree):
            subprocess.run(["git", "-C", ROOT, "worktree", "remove", "--force", base_tree], capture_output=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
