#!/usr/bin/env python3
"""Frame times of a scripted window session, and how start-up grows with the course; standard library only.

  bench/frame_session.py [--binary build/mentorel] [--baseline PATH [--baseline-content DIR] |
                         --baseline-commit 2980339 | --no-baseline]
                         [--idle 40] [--jobs 5] [--no-growth] [--no-session]
                         [--renderer software|opengl|opengles2] [--keep-logs DIR]

Both the binary under test and a baseline run side by side in one run, and every figure is also given as a
ratio to the baseline. Without --baseline, the baseline is built from --baseline-commit in a temporary git
worktree (the frame log below is added to its window loop first, the same few lines this tree carries).
Each binary reads the content of its own tree: the baseline's course files are of an older form.

The session runs under a virtual X server (Xvfb) with a 1920x1080 screen, the window full screen with SDL's
software renderer, driven by keys and taps sent through the X server's test extension as a learner's would
arrive: first launch, a walk over 15 panels, then the menu, the topic tree, a topic's detail panel and the
milestone board, each opened and closed twice with --idle seconds of real time between (nothing is sped up:
the app's caches see the real idle time), first over a plain panel and then, in a second launch resumed at
panel 295, the menu and the board over the spawner demo. MENTOREL_FRAME_LOG makes the app write each frame's
CPU time, whether it painted, the page faults it took and what it made itself (texts and pictures it did not
find ready). Printed: the worst frame after the first, each screen's first frame, the frames painted while
the screen stood still, the per-frame cost while an overlay is open over the live demo, and each step's worst
frame with its page faults (those read from a file are pages the system took back while the app stood idle)
and what it made.

What the session measures is what it says:
- The window covers the whole screen, or the run stops. With no window manager an app may leave its window
  at its windowed size; the bench then places it over the screen itself (as a window manager would) and
  says so.
- Every tap is aimed where the app says its control is: the same steps are first rehearsed headless on a
  copy of the same data, and the driver's `where` gives each control's rect and whether a tap at its centre
  reaches it (the rehearsal stops if not). A baseline without `where` is aimed by this tree's rehearsal.
- Every step is proved to have landed on the screen, or the run stops: each Space of the walk changes the
  screen; a screen that opens shows its own close button where none stood at any earlier step, and holds
  it still; a screen that closes no longer shows it.

With --renderer opengl or opengles2 the same session runs on SDL's accelerated renderer on that API; under
Xvfb that is Mesa's software GL, llvmpipe (scripts/packages.sh --bench installs it), which draws on threads
of its own, so each frame's wall time stands in for its CPU time where the binary logs one. A session whose
process has no GL driver mapped on an accelerated renderer, or one on the software renderer, stops.

The growth table: headless start (process start to exit after "quit", median of runs) and peak memory with
the course at 1x, 10x and 100x panels: a temporary copy of each tree with the panel count raised, built
there, reading a generated copy of its content (rows repeated with new ids, the tutorial's instance count
raised). The shipped course is not touched.
"""
import argparse
import json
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
KEEP_LOGS = None  # --keep-logs

# The controls the session taps, by scene path: where each lies is asked of the app itself (the driver's
# `where`, in a headless rehearsal of the same steps on a copy of the same data), never written down here.
MENU_BUTTON = "Canvas/TopBar/MenuButton"  # what Escape taps while the menu is closed
MENU_TREE = "Canvas/Menu/TreeButton"
MENU_BOARD = "Canvas/Menu/ProgressButton"
MENU_CLOSE = "Canvas/Menu/CloseButton"
TREE_TILES = "Canvas/TreePanel/Tree"  # its first tile a tap reaches
TREE_CLOSE = "Canvas/TreePanel/CloseButton"
DETAIL_CLOSE = "Canvas/TreePanel/Detail/CloseButton"
BOARD_CLOSE = "Canvas/Progress/CloseButton"
# Each screen the session opens, by the control that only it shows: that control's rect on the screen
# changes when the screen opens, holds still while it is open, and changes again when it closes.
SCREENS = {"menu": MENU_CLOSE, "tree": TREE_CLOSE, "detail": DETAIL_CLOSE, "board": BOARD_CLOSE}
CANVAS = (1920, 1080)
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
    header = os.path.join(tree, "src", "app", "window.h")
    if "FrameLog" in text or (os.path.exists(header) and "FrameLog" in open(header).read()):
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
        # The bounds the loaders set on one course (instances of a template, nodes of a scene, one YAML file's
        # size and nodes) are raised in the copy, where its tree has them: they grow with the panels.
        bounds = [
            ("scene_loader.cpp", r"kMaxInstances = \d+;", "kMaxInstances = %d;" % max(10000, panels)),
            ("scene_loader.h", r"kMaxSceneNodes = \d+;", "kMaxSceneNodes = %d;" % max(50000, panels * 40)),
            ("yaml.h", r"kMaxYamlBytes = [^;]+;", "kMaxYamlBytes = size_t{%d} << 20;" % max(4, panels // PANELS * 2)),
            ("yaml.h", r"kMaxYamlNodes = \d+;", "kMaxYamlNodes = %d;" % max(250000, panels * 20)),
        ]
        for name, pattern, bound in bounds:
            path = os.path.join(tree, "src", "scene", name)
            if not os.path.exists(path):
                continue
            with open(path) as f:
                text = f.read()
            with open(path, "w") as f:
                f.write(re.sub(pattern, bound, text))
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


class Driver:
    """The headless app driven through its commands, one answer a line."""

    def __init__(self, binary, data, content):
        self.proc = subprocess.Popen([binary, "--headless", "--data-dir", data, "--content", content],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     text=True)

    def run(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        return json.loads(self.proc.stdout.readline())

    def where(self, path):
        return self.run('where "%s"' % path)

    def tap(self, path, step):
        """Taps the control as the learner would; its centre on the canvas. Fails unless a tap there reaches it."""
        w = self.where(path)
        if not w.get("reachable"):
            sys.exit("frame_session: step '%s': a tap on %s would not reach it (%s)" % (step, path, w))
        answer = self.run('tap "%s"' % path)
        if "error" in answer:
            sys.exit("frame_session: step '%s': tap %s: %s" % (step, path, answer["error"]))
        x, y, wd, ht = w["rect"]
        return (x + wd / 2, y + ht / 2)

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()


# A step: its name and kind (for the figures), what the learner does, how long it then holds, and which of
# SCREENS is open at its end (None: only the panel). An action is ("key", keysym, path the key taps),
# ("tap", path), ("first", parent: its first child a tap reaches) or ("walk", presses of Space).
def plain_steps(idle):
    steps = [("launch", "idle", [], 4, None), ("walk", "walk", [("walk", 15)], 2, None),
             ("panel", "idle", [], idle, None)]
    escape = ("key", ESCAPE, MENU_BUTTON)
    for _ in (1, 2):
        steps += [
            ("menu", "open", [escape], 3, "menu"),
            ("menu closed", "close", [("tap", MENU_CLOSE)], idle, None),
            ("tree", "open", [escape, ("tap", MENU_TREE)], 3, "tree"),
            ("tree closed", "close", [("tap", TREE_CLOSE)], idle, None),
            ("detail", "open", [escape, ("tap", MENU_TREE), ("first", TREE_TILES)], 3, "detail"),
            ("detail closed", "close", [("tap", DETAIL_CLOSE), ("tap", TREE_CLOSE)], idle, None),
            ("board", "open", [escape, ("tap", MENU_BOARD)], 3, "board"),
            ("board closed", "close", [("tap", BOARD_CLOSE), ("tap", MENU_CLOSE)], idle, None),
        ]
    return steps


def spawner_steps(idle):
    steps = [("spawner", "demo", [], 4, None)]
    escape = ("key", ESCAPE, MENU_BUTTON)
    for _ in (1, 2):
        steps += [
            ("menu over spawner", "overlay", [escape], 4, "menu"),
            ("spawner, menu closed", "close", [("tap", MENU_CLOSE)], idle, None),
            ("board over spawner", "overlay", [escape, ("tap", MENU_BOARD)], 4, "board"),
            ("spawner, board closed", "close", [("tap", BOARD_CLOSE), ("tap", MENU_CLOSE)], idle, None),
        ]
    return steps


def rehearse(binary, content, data, steps):
    """The steps run headless on a copy of the data: the canvas point of every tap, and each screen's rect.

    A baseline whose driver has no `where` is aimed by this tree's rehearsal (the proofs below still hold it
    to every step)."""
    copy = tempfile.mkdtemp(prefix="mentorel-rehearsal-")
    shutil.copytree(data, copy, dirs_exist_ok=True)
    d = Driver(binary, copy, content)
    try:
        d.run("wait 1")
        if "error" in d.where(MENU_CLOSE):
            return None
        aims = []
        for name, _, actions, _, _ in steps:
            points = []
            for act in actions:
                if act[0] == "key":
                    d.tap(act[2], name)
                    points.append(None)
                elif act[0] == "tap":
                    points.append(d.tap(act[1], name))
                elif act[0] == "first":
                    tiles = d.run('dump "%s" 1' % act[1])["node"]["children"]
                    reached = [t["name"] for t in tiles if d.where(act[1] + "/" + t["name"]).get("reachable")]
                    if not reached:
                        sys.exit("frame_session: step '%s': no tile of %s is reachable" % (name, act[1]))
                    points.append(d.tap(act[1] + "/" + reached[0], name))
                elif act[0] == "walk":
                    for _ in range(act[1]):
                        panel = d.run("state")["dialogue"]
                        d.tap("Canvas/Tutorial/%d/Forward" % panel, name)
                        d.run("wait 0.25")
                    points.append(None)
                d.run("wait 0.6")
            aims.append(points)
        rects = {screen: d.where(path)["rect"] for screen, path in SCREENS.items()}
        return aims, rects
    finally:
        d.close()
        shutil.rmtree(copy, ignore_errors=True)


def gl_drivers(pid):
    """The GL drivers (Mesa's *_dri.so) the process has mapped."""
    with open("/proc/%d/maps" % pid) as f:
        return sorted({os.path.basename(line.split()[-1]) for line in f if line.rstrip().endswith("_dri.so")})


class Session:
    """One launch of the window with its frame log; marks say when each step began and ended, and every step
    is proved to have landed on the screen, or the run stops."""

    def __init__(self, binary, env, data, content, display, renderer):
        self.renderer = renderer
        fd, self.log_path = tempfile.mkstemp(prefix="mentorel-frames-")
        os.close(fd)
        self.proc = subprocess.Popen([binary, "--fullscreen", "--data-dir", data, "--content", content],
                                     env=dict(env, MENTOREL_FIRST_FRAME="1", MENTOREL_FRAME_LOG=self.log_path),
                                     stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
        for line in self.proc.stderr:
            if "first frame shown" in line:
                break
        drivers = gl_drivers(self.proc.pid)
        if (renderer == "software") == bool(drivers):
            self.proc.kill()
            sys.exit("frame_session: asked for the %s renderer, and the app has %s mapped%s" %
                     (renderer, ", ".join(drivers) or "no GL driver",
                      "" if drivers else " (scripts/packages.sh --bench installs Mesa's)"))
        self.learner = Learner(display)
        self.placed = self.fill_screen()
        self.learner.point(960, 540)  # with no window manager the keyboard follows the pointer
        self.marks = []  # (name, kind, start, end)
        self.grabs = []  # per step: {screen: digest of its rect} at the step's end

    def fill_screen(self):
        """Makes sure the window covers the 1920x1080 screen; True when the bench had to place it itself (an
        app that leaves its window at its windowed size under no window manager)."""
        placed = False
        for attempt in range(20):
            shown = [w for w in self.learner.windows() if w[3] * w[4] > 1]
            if shown and shown[0][1:] == (0, 0) + CANVAS:
                return placed
            if shown and attempt == 0:
                self.learner.place(shown[0][0], 0, 0, *CANVAS)
                placed = True
            time.sleep(0.1)
        sys.exit("frame_session: the window does not fill the 1920x1080 screen: %s" % self.learner.windows())

    def screen_point(self, canvas_point):
        # The window covers the screen, which is the canvas's size: a canvas point is a screen point.
        return (int(round(canvas_point[0])), int(round(canvas_point[1])))

    def grab_screens(self, rects):
        return {screen: self.learner.grab(*rect) for screen, rect in rects.items()}

    def step(self, step, points, rects):
        name, kind, actions, hold, shows = step
        L = self.learner
        start = time.monotonic()
        for act, point in zip(actions, points):
            if act[0] == "key":
                L.key(act[1])
            elif act[0] in ("tap", "first"):
                L.tap(self.screen_point(point))
            elif act[0] == "walk":
                for k in range(act[1]):
                    before = L.grab(0, 0, *CANVAS)
                    L.key(SPACE)
                    time.sleep(0.25)
                    if L.grab(0, 0, *CANVAS) == before:
                        sys.exit("frame_session: step '%s': Space %d of %d changed nothing on the screen" %
                                 (name, k + 1, act[1]))
            time.sleep(0.6)
        time.sleep(hold)
        self.marks.append((name, kind, start, time.monotonic()))
        self.prove(name, shows, rects)

    def prove(self, name, shows, rects):
        """The screen changed as the step should: the screen it opens shows its own control, standing still,
        where it did not before; a screen it closes no longer shows that control."""
        now = self.grab_screens(rects)
        before = self.grabs[-1] if self.grabs else None
        if shows:
            time.sleep(0.3)
            if self.learner.grab(*rects[shows]) != now[shows]:
                sys.exit("frame_session: step '%s': the %s is not standing still" % (name, shows))
            earlier = [g[shows] for g, s in zip(self.grabs, self.shown) if s != shows]
            if before is None or now[shows] in earlier:
                sys.exit("frame_session: step '%s': the %s did not open" % (name, shows))
        if before is not None and self.shown[-1] and self.shown[-1] != shows:
            closed = self.shown[-1]
            if now[closed] == before[closed]:
                sys.exit("frame_session: step '%s': the %s did not close" % (name, closed))
        self.grabs.append(now)
        self.shown.append(shows)

    def run(self, steps, aims, rects):
        self.shown = []
        for step, points in zip(steps, aims):
            self.step(step, points, rects)

    def finish(self):
        peak = status_mb(self.proc.pid, "VmHWM")
        self.learner.close()
        self.proc.terminate()
        self.proc.wait(timeout=20)
        frames, self.walls, faults = [], [], []
        with open(self.log_path) as f:
            for line in f:
                # An older binary writes no wall time, nor the page faults, nor what the frame made itself.
                t, ms, painted, *rest = line.split()
                frames.append((float(t), float(ms), painted == "1"))
                self.walls.append(float(rest[0]) if rest else None)
                faults.append((int(rest[1]), int(rest[2]), int(rest[3]) if len(rest) >= 4 else None)
                              if len(rest) >= 3 else None)
        if KEEP_LOGS:
            # The frame log and the steps' time spans beside it, for a look at single frames.
            name = os.path.join(KEEP_LOGS, "launch-%d" % (len(os.listdir(KEEP_LOGS)) // 2))
            shutil.copy(self.log_path, name + ".frames")
            with open(name + ".steps.json", "w") as f:
                json.dump(self.marks, f)
        os.unlink(self.log_path)
        if self.renderer != "software" and all(w is not None for w in self.walls):
            # On a GL renderer the wall time stands in for the CPU time: it holds the driver's threads too.
            frames = [(t, max(ms, wall), p) for (t, ms, p), wall in zip(frames, self.walls)]
        return frames, self.marks, peak, faults


def run_session(binary, env, content, display, idle, renderer="software"):
    """The scripted session; returns the frames, the marks and the peak memory of both launches, and whether
    the bench had to place the window over the screen itself."""
    results, placed = [], False
    for steps, resume_at in ((plain_steps(idle), None), (spawner_steps(idle), 295)):
        data = prepared_data_dir(binary, content, resume_at)
        plan = rehearse(binary, content, data, steps) or rehearse(os.path.join(ROOT, "build", "mentorel"),
                                                                    os.path.join(ROOT, "content"), data, steps)
        if plan is None:
            sys.exit("frame_session: neither binary answers the driver's `where`")
        aims, rects = plan
        s = Session(binary, env, data, content, display, renderer)
        placed = placed or s.placed
        if resume_at is not None:
            s.learner.point(1900, 1060)  # off the demo's buttons
        s.run(steps, aims, rects)
        results.append(s.finish())
        shutil.rmtree(data, ignore_errors=True)
    return results, placed


def summarise(results):
    """Worst frame, each screen's opening frame, painted frames while still, overlay frame cost."""
    out = {"worst": 0.0, "open": {}, "still_painted": {}, "overlay": {}, "peak": 0.0, "worst_by_step": {},
           "faults_by_step": {}}
    for frames, marks, peak, faults in results:
        out["peak"] = max(out["peak"], peak)
        out["worst"] = max([out["worst"]] + [ms for _, ms, _ in frames[1:]])
        for name, kind, start, end in marks:
            inside = [(t, ms, p) for t, ms, p in frames[1:] if start <= t < end]
            worst = out["worst_by_step"].get(name, 0.0)
            out["worst_by_step"][name] = max([worst] + [ms for _, ms, _ in inside])
            # The page faults the step's worst frame took, where the binary logs them.
            slowest = max((k for k in range(1, len(frames)) if start <= frames[k][0] < end),
                          key=lambda k: frames[k][1], default=None)
            if slowest is not None and faults[slowest] and frames[slowest][1] >= worst:
                out["faults_by_step"][name] = faults[slowest]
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
    ap.add_argument("--no-baseline", action="store_true", help="the session of --binary alone")
    ap.add_argument("--keep-logs", metavar="DIR", help="keep each launch's frame log and step times in DIR")
    ap.add_argument("--renderer", choices=("software", "opengl", "opengles2"), default="software",
                    help="SDL's renderer for the session: its own software one, or the accelerated one on GL")
    args = ap.parse_args()
    global KEEP_LOGS
    if args.keep_logs:
        os.makedirs(args.keep_logs, exist_ok=True)
        KEEP_LOGS = os.path.abspath(args.keep_logs)

    work = tempfile.mkdtemp(prefix="mentorel-frame-session-")
    base_tree = os.path.join(work, "baseline")
    try:
        if args.no_baseline:
            baseline = base_content = base_tree = None
        elif args.baseline:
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
        binaries = [("this tree", os.path.abspath(args.binary), ROOT)]
        contents = {"this tree": os.path.join(ROOT, "content")}
        if baseline:
            binaries.insert(0, ("baseline", baseline, base_tree))
            contents["baseline"] = os.path.abspath(base_content)

        if not args.no_session:
            display = ":%d" % (80 + os.getpid() % 9)
            xvfb = start_xvfb(display)
            env = dict(os.environ, DISPLAY=display)
            env.pop("SDL_VIDEODRIVER", None)
            if args.renderer != "software":
                env["SDL_RENDER_DRIVER"] = args.renderer
            try:
                sums, placed = {}, {}
                for label, binary, _ in binaries:
                    log("session: %s" % label)
                    results, placed[label] = run_session(binary, env, contents[label], display, args.idle,
                                                         args.renderer)
                    sums[label] = summarise(results)
            finally:
                xvfb.terminate()
                xvfb.wait()
            n, b = sums["this tree"], sums.get("baseline")
            unit = "CPU ms on the app's thread" if args.renderer == "software" else \
                "wall ms (the GL driver's threads included; CPU ms for a binary that logs no wall time)"
            print("Window session at 1920x1080 (%s renderer, %g s idle between steps), %s per frame; "
                  "every step proved on the screen:" % (args.renderer, args.idle, unit))
            for label in placed:
                if placed[label]:
                    print("  (%s: its window stayed at its windowed size; the bench placed it over the screen)" %
                          label)

            def base(text, new=None, old=None):
                """The baseline's figure (and this tree's ratio to it), or nothing without a baseline."""
                if b is None:
                    return ""
                return "   baseline " + text + ("   " + ratio(new, old) if new is not None else "")

            print("  worst frame after the first: %.1f ms%s" %
                  (n["worst"], base("%.1f ms" % b["worst"], n["worst"], b["worst"]) if b else ""))
            print("  opening a screen (worst frame of the opening, first / second time):")
            for name in n["open"]:
                nv = n["open"][name]
                bv = b["open"].get(name, [0]) if b else [0]
                print("    %-20s %5.1f / %5.1f ms%s" %
                      (name, nv[0], nv[-1], base("%5.1f / %5.1f ms" % (bv[0], bv[-1]), max(nv), max(bv))))
            print("  overlay open over the live demo (median frame):")
            for name in n["overlay"]:
                nv = statistics.median(n["overlay"][name])
                bv = statistics.median(b["overlay"][name]) if b else 0
                print("    %-20s %5.2f ms%s" % (name, nv, base("%5.2f ms" % bv, nv, bv)))
            print("  frames painted while the screen stood still (painted / frames):")
            for name in n["still_painted"]:
                np_ = [sum(x) for x in zip(*n["still_painted"][name])]
                bp = [sum(x) for x in zip(*b["still_painted"].get(name, [(0, 0)]))] if b else [0, 0]
                print("    %-22s %4d / %-5d%s" % (name, np_[0], np_[1], base("%4d / %d" % tuple(bp))))
            print("  worst frame of each step (this tree's page faults in it: all / read from a file; what it "
                  "made itself, not found ready):")
            for name in n["worst_by_step"]:
                bv = b["worst_by_step"].get(name, 0) if b else 0
                f = n["faults_by_step"].get(name)
                said = ""
                if f:
                    said = " (%d / %d faults%s)" % (f[0], f[1], "" if f[2] is None else ", %d made" % f[2])
                print("    %-22s %5.1f ms%s%s" % (name, n["worst_by_step"][name], said, base("%5.1f ms" % bv)))
            print("  peak memory of the session: %.1f MB%s" %
                  (n["peak"], base("%.1f MB" % b["peak"], n["peak"], b["peak"]) if b else ""))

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
