#!/usr/bin/python3
"""End to end: a path that names a named pipe (also through a link) or a device is no
drawing, and every way a drawing is chosen refuses it at once with "The path PATH is
not a file." - without opening it, so that nothing waits for a writer that never
comes. The pipe is a real one (os.mkfifo) that nobody writes: a host that opened it
for reading would wait for ever, and the run's time-out would end the case.

Usage: not_a_file_test.py HOST DRAWING WORKDIR
"""
import os
import shutil
import stat
import subprocess
import sys

from golden import report

# A host that opened the pipe waits for ever; a refusal comes at once.
WAIT = 60
REFUSED = "The path {p} is not a file."

FIELD_PAGE = 'marvolt\n@ui tab 103:102 " Field Manager "\n'

# name, drawing arguments, script, exit status, lines expected in standard output,
# the line standard error must hold ({p} is the path refused)
CASES = [
    ("--open a pipe", ["--open", "pipe.dwg"], "", 4, [], "marvolt-host: cannot open pipe.dwg: " + REFUSED),
    ("a pipe as a drawing argument", ["pipe.dwg"], "", 4, [], "marvolt-host: cannot open pipe.dwg: " + REFUSED),
    ("@open a link to a pipe", [], "@open link.dwg\n", 4, [], "marvolt-host: input:1: cannot open link.dwg: " + REFUSED),
    ("@open a device", [], "@open /dev/zero\n", 4, [], "marvolt-host: input:1: cannot open /dev/zero: " + REFUSED),
    ("File/Open chooses a pipe", [], '@ui menu "File/Open..."\n@ui answer "pipe.dwg"\n@ui answer OK\n', 0,
     ["[Open Drawing] cannot open pipe.dwg: " + REFUSED], ""),
    ("Get From Other Drawing chooses a pipe", [],
     FIELD_PAGE + '@ui choose 105:125 "Get From Other Drawing"\n@ui answer "pipe.dwg"\n@ui answer OK\n', 0,
     ["[Marvolt Host] Error: Can't read the drawing pipe.dwg", REFUSED], ""),
    ("Save To Other Drawing chooses a pipe", [],
     FIELD_PAGE + '@ui choose 105:125 "Save To Other Drawing"\n@ui answer "pipe.dwg"\n@ui answer Yes\n@ui answer OK\n',
     0, ["[Marvolt Host] Error: Can't read the drawing pipe.dwg", REFUSED], ""),
    # Typed, a name that is no drawing file waits for Enter; then it is refused.
    ("the Block Manager's path names a pipe", [], 'marvolt\n@ui type 104:117 "pipe.dwg"\n@ui key 104:117 Enter\n@ui show 104:119\n', 0,
     [REFUSED, "@ 104:119 rows=0"], ""),
]


def path_of(case_name):
    return "/dev/zero" if "device" in case_name else ("link.dwg" if "link" in case_name else "pipe.dwg")


def main(host, drawing, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.mkfifo(os.path.join(work, "pipe.dwg"))
    os.symlink("pipe.dwg", os.path.join(work, "link.dwg"))
    shutil.copyfile(drawing, os.path.join(work, "drawing.dwg"))
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", TMPDIR=work + "/",
               XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_STATE_HOME=os.path.join(work, "state"))
    failures = []
    for name, drawings, script, status, out_lines, err_line in CASES:
        p = path_of(name)
        command = [host, "--open", "drawing.dwg"] + drawings + ["--script", "-"]
        try:
            run = subprocess.run(command, input=script, capture_output=True, text=True, env=env, cwd=work,
                                 timeout=WAIT)
        except subprocess.TimeoutExpired:
            failures.append(f"{name}: the host was still waiting after {WAIT} s")
            continue
        if run.returncode != status:
            failures.append(f"{name}: exit status {run.returncode}, expected {status}: {run.stderr.strip()[:200]}")
        shown = run.stdout.splitlines()
        failures += [f"{name}: no line {line.format(p=p)!r} in {shown}" for line in out_lines
                     if line.format(p=p) not in shown]
        if err_line and err_line.format(p=p) not in run.stderr.splitlines():
            failures.append(f"{name}: standard error {run.stderr!r}, expected {err_line.format(p=p)!r}")
        if not stat.S_ISFIFO(os.lstat(os.path.join(work, "pipe.dwg")).st_mode):
            failures.append(f"{name}: the pipe was replaced")
    return report(len(CASES), failures)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
