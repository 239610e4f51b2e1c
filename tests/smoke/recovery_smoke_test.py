#!/usr/bin/python3
"""Smoke test of drawing recovery on the desktop, under Xvfb.

A host run on a script (off screen) erases everything in a copy of the sample drawing,
writes its autosave with "@autosave" and is killed with kill -9. A host then started on
a virtual X display, with the same XDG_STATE_HOME, must ask the "Drawing Recovery"
question in a message box; a real key press answers Yes, and the main window must show
the drawing, modified ("plan.dwg*" in its title). Screenshots of the question and of the
window after it are saved into the work folder.

Where Xvfb, xdotool or xwd is missing the test says so and is skipped (exit 77).

Usage: recovery_smoke_test.py HOST DRAWING WORKDIR
"""
import glob
import os
import shutil
import signal
import subprocess
import sys
import time

from gui_smoke_test import SKIPPED, Display, report, save_png, start_work, stop, xwd_pixels

TIMEOUT = 60


def leave_autosave(host, drawing, env, work, folder):
    """A host that erased everything and autosaved, then killed: its autosave stays."""
    killed = subprocess.Popen([host, "--module", "none", "--script", "-", drawing], stdin=subprocess.PIPE,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, cwd=work)
    killed.stdin.write(b"ERASE\nALL\n\n@autosave\n")
    killed.stdin.flush()
    deadline = time.monotonic() + TIMEOUT
    while not glob.glob(os.path.join(folder, "*.autosave")) and time.monotonic() < deadline:
        time.sleep(0.05)
    killed.send_signal(signal.SIGKILL)
    killed.wait(timeout=TIMEOUT)
    return glob.glob(os.path.join(folder, "*.autosave"))


def shot_of_question(display, box, work):
    """The box's own pixels (a dump of the root shows a transient window black here),
    saved; answers a failure unless it shows more than its background."""
    data = subprocess.run(["xwd", "-id", box, "-silent"], env=display.env(), capture_output=True, timeout=20,
                          check=True).stdout
    width, height, pixel = xwd_pixels(data)
    save_png(os.path.join(work, "recovery-1-question.png"), width, height, pixel, (0, 0, width, height))
    colours = {pixel(px, py) for px in range(0, width, 3) for py in range(0, height, 3)}
    return [] if len(colours) > 2 else ["the question's box shows nothing"]


def window_box(display, window):
    geometry = dict(line.split("=") for line in display.tool("xdotool", "getwindowgeometry", "--shell",
                                                              window).split())
    return tuple(int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def main():
    host, source, work = (os.path.abspath(a) for a in sys.argv[1:4])
    if not start_work(work):
        return SKIPPED
    drawing = os.path.join(work, "plan.dwg")
    shutil.copyfile(source, drawing)
    folders = dict(XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_STATE_HOME=os.path.join(work, "state"),
                   TMPDIR=work + "/")
    autosaves = os.path.join(work, "state", "marvolt", "autosave")
    offscreen = dict(os.environ, QT_QPA_PLATFORM="offscreen", **folders)
    if not leave_autosave(host, drawing, offscreen, work, autosaves):
        print("the killed host left no autosave")
        return 1
    failures = []
    display = Display(work)
    program = subprocess.Popen([host, "--module", "none"], env=display.env(**folders), cwd=work,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        box = display.tool("xdotool", "search", "--sync", "--onlyvisible", "--name", "Drawing Recovery",
                           timeout=TIMEOUT).split()[0]
        time.sleep(1.0)
        x, y, w, h = window_box(display, box)
        failures += shot_of_question(display, box, work)
        # No window manager runs to activate it: the pointer over it, and the focus given.
        display.tool("xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h // 2))
        display.tool("xdotool", "windowfocus", "--sync", box)
        display.tool("xdotool", "key", "alt+y")
        main_window = display.tool("xdotool", "search", "--sync", "--onlyvisible", "--name",
                                   r"Marvolt Host - plan\.dwg\*", timeout=TIMEOUT).split()[0]
        time.sleep(1.0)
        display.shot("recovery-2-opened.png", window_box(display, main_window))
        if program.poll() is not None:
            failures.append(f"the program ended: {program.returncode} {program.stderr.read()}")
    except (subprocess.SubprocessError, IndexError) as e:
        failures.append(f"the desktop run failed: {e}")
    finally:
        stop(program, display)
    return report(failures, work)


if __name__ == "__main__":
    sys.exit(main())
