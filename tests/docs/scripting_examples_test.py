#!/usr/bin/python3
"""The examples of docs/scripting.md, run: each script block is given to marvolt-host
and what it prints must be the transcript block that follows it, so that the page and
the program cannot drift apart.

An example is a fenced block whose info string begins with "marvolt-script", then any
of these words:
  open=PATH     the drawing to open (--open PATH) before the script runs
  module=none   run without the module (the default loads it)
  status=N      the exit status expected (0 unless said)
followed by a "marvolt-transcript" block, the standard output expected, and optionally
a "marvolt-stderr" block, the standard error expected. Each example runs in a fresh
folder holding a copy of the repository's samples/ folder, with its settings there.

Usage: scripting_examples_test.py HOST REPOSITORY WORKDIR [--show]
  --show prints what each example printed, for writing the page.
"""
import difflib
import os
import re
import shutil
import subprocess
import sys

FENCE = re.compile(r"^```(\S*)(.*)$")


def blocks(text):
    """(info word, rest of the info string, body, line number) of each fenced block."""
    found, lines, i = [], text.splitlines(), 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m or not m.group(1):
            i += 1
            continue
        start = i
        i += 1
        body = []
        while i < len(lines) and lines[i] != "```":
            body.append(lines[i])
            i += 1
        found.append((m.group(1), m.group(2).split(), "\n".join(body) + "\n" if body else "", start + 1))
        i += 1
    return found


def examples(text):
    """Each example: its line, options, script, transcript and standard error (or None)."""
    found, pending = [], None
    for kind, words, body, line in blocks(text):
        if kind == "marvolt-script":
            pending = {"line": line, "options": dict(w.split("=", 1) for w in words), "script": body,
                       "transcript": None, "stderr": None}
            found.append(pending)
        elif kind == "marvolt-transcript" and pending:
            pending["transcript"] = body
        elif kind == "marvolt-stderr" and pending:
            pending["stderr"] = body
        else:
            pending = None
    return found


def run(host, repository, folder, example):
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(os.path.join(repository, "samples"), os.path.join(folder, "samples"))
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", TMPDIR=folder + "/",
               XDG_CONFIG_HOME=os.path.join(folder, "config"), XDG_STATE_HOME=os.path.join(folder, "state"))
    options = example["options"]
    command = [host]
    if "open" in options:
        command += ["--open", options["open"]]
    if options.get("module") == "none":
        command += ["--module", "none"]
    command += ["--script", "-"]
    return subprocess.run(command, input=example["script"], capture_output=True, text=True, env=env, cwd=folder,
                          timeout=120)


def differences(name, want, got):
    # A fenced block ends its last line; the program's output may not.
    want, got = want.rstrip("\n") + "\n", got.rstrip("\n") + "\n"
    return [f"{name}:\n" + "".join(difflib.unified_diff(want.splitlines(True), got.splitlines(True),
                                                        "page", "program"))] if want != got else []


def main(host, repository, work, *flags):
    with open(os.path.join(repository, "docs", "scripting.md"), encoding="utf-8") as f:
        found = examples(f.read())
    failures = []
    if not found:
        failures.append("the page holds no examples")
    for n, example in enumerate(found):
        name = f"the example at line {example['line']}"
        result = run(host, repository, os.path.join(work, f"example-{n}"), example)
        if "--show" in flags:
            print(f"== {name}: status {result.returncode}\n{result.stdout}== standard error\n{result.stderr}")
        status = int(example["options"].get("status", "0"))
        if result.returncode != status:
            failures.append(f"{name}: exit status {result.returncode}, expected {status}: {result.stderr.strip()}")
        if example["transcript"] is None:
            failures.append(f"{name}: no transcript block follows it")
            continue
        failures += differences(name, example["transcript"], result.stdout)
        failures += differences(name + " (standard error)", example["stderr"] or "", result.stderr)
    for f in failures:
        print(f)
    print(f"{len(found)} examples, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
