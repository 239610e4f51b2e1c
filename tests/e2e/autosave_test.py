#!/usr/bin/python3
"""End to end: nothing lost when the host dies.

Each case runs marvolt-host on a script fed line by line from standard input
(--script -), with TMPDIR, XDG_CONFIG_HOME and XDG_STATE_HOME in fresh folders, so that
the test can stop it between two lines: with kill -9 after "@autosave", or with a signal.
The change made is ERASE ALL on a copy of the sample drawing. What is checked: the
autosave that ezdxf reads and that holds the change, the drawing's own file byte for byte
as it was, the next host's RECOVER (Yes opens the drawing modified, "@save" writes it with
the previous bytes in its .bak and the autosave gone; No deletes), a second host beside a
living one offered nothing, a save and a close each removing the autosave, the AUTOSAVE
setting kept, and autosaves that are damaged or cut short.

Usage: autosave_test.py HOST DRAWING WORKDIR
"""
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

import ezdxf

from drawingchecks import Failures

TIMEOUT = 60
QUESTION = re.compile(r"\[Drawing Recovery\] These drawings have autosaved changes that were never saved:\n"
                      r"((?:.* \(autosaved \d{4}-\d\d-\d\d \d\d:\d\d\)(?: \(damaged\))?\n)+)Open them\?")


class Host:
    """A host reading its script from a pipe; its output gathered as it comes."""

    def __init__(self, host, case, *drawings):
        self.case = case
        self.process = subprocess.Popen([host, "--module", "none", "--script", "-", *drawings],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        env=case.env, cwd=case.work)
        self.output = b""
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while chunk := os.read(self.process.stdout.fileno(), 65536):
            with self.lock:
                self.output += chunk

    def text(self):
        with self.lock:
            return self.output.decode("utf-8", "replace")

    def send(self, *lines):
        self.process.stdin.write("".join(line + "\n" for line in lines).encode())
        self.process.stdin.flush()

    def documents(self):
        """Sends "@ui show main" and answers the document lines it prints."""
        start = len(self.text())
        # The empty line shows the prompt again once the facts are out.
        self.send("@ui show main", "")
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            shown = self.text()[start:]
            # The transcript up to the prompt is out before the host waits again.
            if "@ main " in shown and shown.rstrip().endswith("Command:"):
                return [line for line in shown.splitlines() if line.startswith("@ document ")]
            if self.process.poll() is not None:
                break
            time.sleep(0.02)
        raise RuntimeError(f"no documents shown; output:\n{self.text()}")

    def finish(self):
        """Ends the script and answers the exit status."""
        self.process.stdin.close()
        status = self.process.wait(timeout=TIMEOUT)
        self.reader.join(timeout=TIMEOUT)
        return status

    def kill(self, sig=signal.SIGKILL):
        self.process.send_signal(sig)
        status = self.process.wait(timeout=TIMEOUT)
        self.reader.join(timeout=TIMEOUT)
        return status


class Case:
    """A fresh folder with a copy of the drawing and the host's own folders in it."""

    def __init__(self, root, name, source):
        self.work = os.path.join(root, name)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.env = dict(os.environ, TMPDIR=self.work + "/", XDG_CONFIG_HOME=os.path.join(self.work, "config"),
                        XDG_STATE_HOME=os.path.join(self.work, "state"))
        self.autosaves = os.path.join(self.work, "state", "marvolt", "autosave")
        self.drawing = os.path.join(self.work, "plan.dwg")
        shutil.copyfile(source, self.drawing)
        self.original = read_bytes(self.drawing)
        self.entities = entities(self.drawing)

    def records(self):
        return sorted(glob.glob(os.path.join(self.autosaves, "*.autosave")))

    def autosave_files(self):
        return sorted(n for n in os.listdir(self.autosaves) if not n.endswith(".lock")) \
            if os.path.isdir(self.autosaves) else []


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def entities(path):
    return len(ezdxf.readfile(path).modelspace())


def erase_all(host):
    """ERASE takes what ALL selects: not what stands on a locked layer."""
    host.send("ERASE", "ALL", "")


def erased(case, path):
    """Whether the drawing at path lost entities to ERASE ALL."""
    return entities(path) < case.entities


def offered(transcript):
    """The drawings the question named, one line each; None when it was not asked."""
    found = QUESTION.search(transcript)
    return found.group(1).splitlines() if found else None


def check_autosave_left(case, f, what):
    """One autosave, holding the change, the drawing untouched."""
    records = case.records()
    f.expect(len(records) == 1, f"{what}: autosave records {case.autosave_files()}")
    if records:
        drawing = records[0][:-len(".autosave")] + ".dwg"
        try:
            f.expect(erased(case, drawing), f"{what}: the autosave holds all {case.entities} entities")
        except Exception as e:  # noqa: BLE001 - any failure of the peer's read is the finding
            f.append(f"{what}: ezdxf cannot read the autosave: {e}")
        with open(records[0], encoding="utf-8") as r:
            f.expect(f"path={case.drawing}\n" in r.read(), f"{what}: the record does not name {case.drawing}")
    f.expect(read_bytes(case.drawing) == case.original, f"{what}: the drawing's own file changed")


def check_recover_and_save(host_program, case, f, what):
    """The next host's RECOVER and Yes open the drawing modified; @save writes it."""
    host = Host(host_program, case)
    host.send("RECOVER", "@ui answer Yes")
    documents = host.documents()
    host.send("@save")
    status = host.finish()
    transcript = host.text()
    f.expect(status == 0, f"{what}: the recovering host ended {status}")
    lines = offered(transcript)
    f.expect(lines is not None and len(lines) == 1 and lines[0].startswith(case.drawing + " (autosaved "),
             f"{what}: the question offered {lines} in\n{transcript}")
    f.expect('@ document "plan.dwg" modified=1 current' in documents, f"{what}: documents {documents}")
    f.expect(erased(case, case.drawing), f"{what}: the saved drawing holds all {case.entities} entities")
    backup = os.path.join(case.work, "plan.bak")
    f.expect(os.path.exists(backup) and read_bytes(backup) == case.original,
             f"{what}: plan.bak does not hold the previous bytes")
    f.expect(not case.autosave_files(), f"{what}: left in the autosave folder {case.autosave_files()}")
    f.expect(not os.listdir(case.autosaves), f"{what}: lock files left {os.listdir(case.autosaves)}")


def autosaved(host_program, case):
    """A host on the drawing that erased everything and wrote its autosave."""
    host = Host(host_program, case, case.drawing)
    erase_all(host)
    host.send("@autosave")
    # "@autosave" returns once the files are on disk; the next line's output says it has.
    host.documents()
    return host


def killed_after_autosave(host_program, case, f):
    autosaved(host_program, case).kill()
    check_autosave_left(case, f, "kill -9")
    check_recover_and_save(host_program, case, f, "kill -9")


def ended_by_signal(sig):
    def case_(host_program, case, f):
        host = Host(host_program, case, case.drawing)
        erase_all(host)
        host.documents()
        status = host.kill(sig)
        f.expect(status == -sig, f"{sig.name}: the host ended {status}, not by the signal")
        check_autosave_left(case, f, sig.name)
        check_recover_and_save(host_program, case, f, sig.name)
    return case_


def second_host_beside_a_living_one(host_program, case, f):
    first = autosaved(host_program, case)
    second = Host(host_program, case)
    second.send("RECOVER")
    f.expect(second.finish() == 0, "the second host failed")
    f.expect(offered(second.text()) is None, f"the second host was offered the first's: {second.text()}")
    f.expect("No autosaved drawings to recover." in second.text(), f"second host:\n{second.text()}")
    f.expect(len(case.records()) == 1, f"the first host's autosave is gone: {case.autosave_files()}")
    first.kill()
    third = Host(host_program, case)
    third.send("RECOVER", "@ui answer No")
    f.expect(third.finish() == 0, "the third host failed")
    f.expect(offered(third.text()) is not None, f"the first host gone, nothing offered:\n{third.text()}")


def no_deletes(host_program, case, f):
    autosaved(host_program, case).kill()
    second = Host(host_program, case)
    second.send("RECOVER", "@ui answer No")
    documents = second.documents()
    f.expect(second.finish() == 0, "the host answering No failed")
    f.expect(documents == ['@ document "Drawing1" modified=0 current'], f"No opened something: {documents}")
    f.expect(not case.autosave_files(), f"No left {case.autosave_files()}")
    f.expect(read_bytes(case.drawing) == case.original, "No changed the drawing")
    third = Host(host_program, case)
    third.send("RECOVER")
    f.expect(third.finish() == 0 and "No autosaved drawings to recover." in third.text(),
             f"offered again after No:\n{third.text()}")


def save_and_close_remove_it(host_program, case, f):
    other = os.path.join(case.work, "other.dwg")
    shutil.copyfile(case.drawing, other)
    host = Host(host_program, case, other, case.drawing)
    # The save's erase is taken back after it, so that the close has a change too.
    for what, ending in (("a save", ["@save", "U"]), ("a close", ['@ui menu "File/Close"'])):
        erase_all(host)
        host.send("@autosave")
        host.documents()
        f.expect(len(case.records()) == 1, f"{what}: autosaves before {case.autosave_files()}")
        host.send(*ending)
        documents = host.documents()
        f.expect(not case.autosave_files(), f"{what}: autosaves left {case.autosave_files()} ({documents})")
    f.expect(host.finish() == 0, f"the host failed:\n{host.text()}")


def interval_kept(host_program, case, f):
    first = Host(host_program, case)
    first.send("AUTOSAVE", "5")
    f.expect(first.finish() == 0, "AUTOSAVE failed")
    second = Host(host_program, case)
    second.send("AUTOSAVE", "")
    f.expect(second.finish() == 0, "AUTOSAVE failed")
    f.expect("Minutes between autosaves, 0 for none <10>: 5" in first.text(), f"first:\n{first.text()}")
    f.expect("Minutes between autosaves, 0 for none <5>: " in second.text(), f"second:\n{second.text()}")


def damaged_and_cut_short(host_program, case, f):
    """Two autosaves of a host gone: one cut short, one not a drawing at all."""
    autosaved(host_program, case).kill()
    record = case.records()[0]
    whole = read_bytes(record[:-len(".autosave")] + ".dwg")
    with open(record, encoding="utf-8") as r:
        text = r.read()
    os.remove(record)
    os.remove(record[:-len(".autosave")] + ".dwg")
    for serial, body, name in ((1, whole[:len(whole) * 2 // 3], "cut.dwg"), (2, b"\0not a drawing\0", "junk.dwg")):
        stem = os.path.join(case.autosaves, f"host-1-dead.{serial}")
        with open(stem + ".dwg", "wb") as d:
            d.write(body)
        with open(stem + ".autosave", "w", encoding="utf-8") as r:
            r.write(text.replace(case.drawing, os.path.join(case.work, name)))
    second = Host(host_program, case)
    second.send("RECOVER", "@ui answer Yes")
    documents = second.documents()
    f.expect(second.finish() == 0, f"recovering failed:\n{second.text()}")
    lines = offered(second.text()) or []
    f.expect(any(line.startswith(os.path.join(case.work, "junk.dwg")) and line.endswith("(damaged)") for line in lines),
             f"the damaged one is not named so: {lines}")
    f.expect(any(line.startswith(os.path.join(case.work, "cut.dwg")) and not line.endswith("(damaged)")
                 for line in lines), f"the cut-short one: {lines}")
    f.expect("problem" in second.text() and "repaired:" in second.text(), f"no recovery report:\n{second.text()}")
    f.expect('@ document "cut.dwg" modified=1 current' in documents, f"documents {documents}")
    f.expect(any(n.startswith("host-1-dead.2.") for n in case.autosave_files()),
             f"the damaged autosave was deleted unasked: {case.autosave_files()}")


CASES = [
    ("killed", killed_after_autosave),
    ("sigterm", ended_by_signal(signal.SIGTERM)),
    ("sighup", ended_by_signal(signal.SIGHUP)),
    ("sigint", ended_by_signal(signal.SIGINT)),
    ("beside", second_host_beside_a_living_one),
    ("no", no_deletes),
    ("save-close", save_and_close_remove_it),
    ("interval", interval_kept),
    ("damaged", damaged_and_cut_short),
]


def main(host, source, root):
    os.makedirs(root, exist_ok=True)
    failures = Failures()
    for name, run in CASES:
        case = Case(root, name, source)
        try:
            run(host, case, failures)
        except (RuntimeError, subprocess.SubprocessError, OSError, IndexError) as e:
            failures.append(f"{name}: {e}")
    for message in failures:
        print("FAIL:", message)
    print(f"{len(CASES)} cases, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
