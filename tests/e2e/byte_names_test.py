#!/usr/bin/python3
"""End to end: drawings named in bytes that are not UTF-8, as files copied from older
systems and archives are named. A drawing named in Latin-1 ("caf\\xe9.dwg") opens from
the command line and from a script's "@open" line, saves to another Latin-1 name by
"--save" and by "@save", and ezdxf reads each saved file back through its byte name. The
window and the transcript show the name with its foreign byte as \\xE9. A name holding
a line break opens and saves the same way.

Usage: byte_names_test.py HOST DRAWING WORKDIR
"""
import os
import shutil
import subprocess
import sys

import ezdxf

from golden import report

SHOW = b"@ui show main\n@ui show view\n"

# name, the drawing opened, arguments, script, the files the run must save, lines the
# transcript must hold
CASES = [
    ("--open and --save", b"caf\xe9.dwg", [b"--open", b"caf\xe9.dwg", b"--save", b"s\xe9e.dwg"], SHOW, [b"s\xe9e.dwg"],
     [b'@ document "caf\\xE9.dwg" modified=0 current', b'@ view entities=8 path="caf\\xE9.dwg"']),
    ("a drawing argument", b"caf\xe9.dwg", [b"caf\xe9.dwg"], SHOW + b"@save r\xe9sum\xe9.dwg\n", [b"r\xe9sum\xe9.dwg"],
     [b'@ document "caf\\xE9.dwg" modified=0 current']),
    ("@open and @save", b"caf\xe9.dwg", [], b"@open caf\xe9.dwg\n@save \xc0 la carte.dwg\n" + SHOW,
     [b"\xc0 la carte.dwg"], [b'@ document "\\xC0 la carte.dwg" modified=0 current']),
    ("a line break in the name", b"two\nlines.dwg", [b"--open", b"two\nlines.dwg", b"--save", b"saved\n.dwg"], SHOW,
     [b"saved\n.dwg"], []),
    ("a missing Latin-1 name is named in the message", None, [b"--open", b"gone\xe9.dwg"], b"", [], []),
]


def main(host, drawing, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    wb = os.fsencode(work)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", TMPDIR=work + "/",
               XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_STATE_HOME=os.path.join(work, "state"))
    failures = []
    for name, opened, arguments, script, saved, lines in CASES:
        folder = os.path.join(wb, name.replace(" ", "-").encode())
        os.makedirs(folder)
        if opened:
            shutil.copyfile(os.fsencode(drawing), os.path.join(folder, opened))
        run = subprocess.run([os.fsencode(host), b"--module", b"none"] + arguments + [b"--script", b"-"], input=script,
                             capture_output=True, env=env, cwd=folder, timeout=120)
        status = 0 if opened else 4
        if run.returncode != status:
            failures.append(f"{name}: exit status {run.returncode}, expected {status}: {run.stderr!r}")
        shown = run.stdout.splitlines()
        failures += [f"{name}: no line {line!r} in {shown}" for line in lines if line not in shown]
        for target in saved:
            try:
                # ezdxf takes a name as text: the file system's own decoding keeps the bytes.
                entities = len(ezdxf.readfile(os.fsdecode(os.path.join(folder, target))).modelspace())
                if entities != 8:
                    failures.append(f"{name}: {target!r} holds {entities} entities, expected 8")
            except (OSError, ezdxf.DXFError) as e:
                failures.append(f"{name}: ezdxf cannot read {target!r}: {e}")
        if not opened and b"The drawing gone\\xE9.dwg does not exist." not in run.stderr:
            failures.append(f"{name}: standard error {run.stderr!r}")
    return report(len(CASES), failures)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
