#!/usr/bin/python3
"""End to end: texts of a size nobody types, pasted into a drawing, open and draw.

A drawing made by ezdxf holds one MText of 4 MB (a page of general notes repeated:
paragraphs, underlining, colours, stacks, a width to wrap in) and one single-line text
of 1 MB in one group. The host opens it, draws it into a picture of the main window,
lists what the view shows and saves it; the run must end (no time is asserted: the
test's time-out is the limit), the view must show both texts whole, and ezdxf must read
both back unchanged from the saved drawing.

Usage: long_text_test.py HOST WORKDIR
"""
import os
import subprocess
import sys

import ezdxf

from golden import report

NOTE = ("{\\LGeneral notes:\\l} all dimensions in mm, {\\C1;verify on site} before cutting; "
        "tolerance \\S1/2; mm unless noted.\\P")
NOTE_SHOWN = "General notes: all dimensions in mm, verify on site before cutting; tolerance 1/2 mm unless noted.\n"
MTEXT_BYTES = 4 * 1024 * 1024
TEXT_BYTES = 1024 * 1024


def make_drawing(path):
    repeats = MTEXT_BYTES // len(NOTE)
    contents = NOTE * repeats
    line = "plain words " * (TEXT_BYTES // 12)
    doc = ezdxf.new("R2018")
    model = doc.modelspace()
    model.add_mtext(contents, dxfattribs={"insert": (0, 0), "char_height": 2.5, "width": 180})
    model.add_text(line, dxfattribs={"insert": (0, 20), "height": 2.5})
    doc.saveas(path)
    return contents, NOTE_SHOWN * repeats, line


def shown_texts(stdout):
    """The texts the view lists, unquoted, in drawing order."""
    prefix = '@ view text "'
    return [line[len(prefix):-1] for line in stdout.splitlines() if line.startswith(prefix)]


def main(host, work):
    os.makedirs(work, exist_ok=True)
    drawing, saved, shot = (os.path.join(work, n) for n in ("notes.dwg", "saved.dwg", "notes.png"))
    contents, mtext_shown, line = make_drawing(drawing)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", TMPDIR=work + "/",
               XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_STATE_HOME=os.path.join(work, "state"))
    script = f'@ui shot "{shot}"\n@ui show view\n'
    run = subprocess.run([host, "--module", "none", "--open", drawing, "--script", "-", "--save", saved],
                         input=script, capture_output=True, text=True, env=env)
    failures = []
    if run.returncode != 0:
        failures.append(f"exit status {run.returncode}: {run.stderr.strip()[:300]}")
    texts = sorted(shown_texts(run.stdout), key=len)
    # The view lists a line break as \n.
    expected = sorted([line, mtext_shown.replace("\n", "\\n")], key=len)
    if texts != expected:
        failures.append(f"the view shows texts of {[len(t) for t in texts]} characters, "
                        f"expected {[len(t) for t in expected]}")
    if not os.path.exists(shot):
        failures.append("no picture of the main window")
    if not failures:
        model = ezdxf.readfile(saved).modelspace()
        if [m.text for m in model.query("MTEXT")] != [contents]:
            failures.append("the saved MText differs from the one opened")
        if [t.dxf.text for t in model.query("TEXT")] != [line]:
            failures.append("the saved text differs from the one opened")
    return report(1, failures)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
