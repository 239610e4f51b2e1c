#!/usr/bin/python3
"""End to end: the command line's habits as a person meets them, typed with "@ui keys"
and clicked in the view. Each script in habits/ runs marvolt-host on a drawing made here
by ezdxf (four lines; linear precision 2; a layer whose name has a blank), its
transcript compared whole with the golden file beside it, and the saved drawing read
back by ezdxf for what the script did to it.

Usage: command_habits_test.py HOST WORKDIR
"""
import glob
import os
import shutil
import sys

import ezdxf

from golden import report, run_script

HERE = os.path.dirname(os.path.abspath(__file__))

LINES = {"bottom": ((0, 10), (100, 10)), "left": ((10, 0), (10, 100)), "top": ((0, 100), (100, 100)),
         "right": ((100, 0), (100, 90))}


def make_drawing(path):
    doc = ezdxf.new("R2018")
    doc.header["$LUPREC"] = 2
    doc.layers.add("MY LAYER")
    for start, end in LINES.values():
        doc.modelspace().add_line(start, end)
    doc.saveas(path)


def remaining_lines(doc):
    return sorted((tuple(e.dxf.start)[:2], tuple(e.dxf.end)[:2]) for e in doc.modelspace().query("LINE"))


def lines_named(*names):
    return sorted((tuple(float(c) for c in LINES[n][0]), tuple(float(c) for c in LINES[n][1])) for n in names)


# What each script leaves in the saved drawing: the current layer and the lines.
EXPECTED = {
    "repeat_and_recall": ("MY LAYER", lines_named("bottom", "left", "top", "right")),
    "edit_keys": ("0", []),
    "completion": ("0", lines_named("bottom", "left", "top", "right")),
    "picks": ("0", lines_named("top", "right")),
}


def main(host, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    drawing = os.path.join(work, "lines.dwg")
    make_drawing(drawing)
    failures = []
    scripts = sorted(glob.glob(os.path.join(HERE, "habits", "*.scr")))
    for script in scripts:
        name = os.path.splitext(os.path.basename(script))[0]
        saved = os.path.join(work, name + ".out.dwg")
        ran, problems = run_script(host, drawing, script, saved, work)
        failures += [f"{name}: {p}" for p in problems]
        if not ran or name not in EXPECTED:
            continue
        doc = ezdxf.readfile(saved)
        layer, lines = EXPECTED[name]
        if doc.header.get("$CLAYER") != layer:
            failures.append(f"{name}: current layer {doc.header.get('$CLAYER')!r}, expected {layer!r}")
        if remaining_lines(doc) != lines:
            failures.append(f"{name}: lines {remaining_lines(doc)}, expected {lines}")
    return report(len(scripts), failures)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
