#!/usr/bin/python3
"""Seeds for the text formatting fuzzer: every distinct text value (groups 1 and 3) of
the drawings in a folder that holds a code, a field or a %% sequence, one per file.

Usage: extract_texts.py DRAWINGS_DIR OUT_DIR
"""
import os
import sys

MARKS = ("\\", "{", "%%", "%<", "^")


def texts(path):
    with open(path, "rb") as f:
        lines = f.read().decode("utf-8", "replace").splitlines()
    for code, value in zip(lines[0::2], lines[1::2]):
        if code.strip() in ("1", "3") and any(m in value for m in MARKS):
            yield value


def main(drawings, out):
    os.makedirs(out, exist_ok=True)
    found = sorted({t for name in sorted(os.listdir(drawings)) for t in texts(os.path.join(drawings, name))})
    for i, text in enumerate(found):
        # The first byte sets the wrapping width and the attachment.
        with open(os.path.join(out, f"text-{i:03}"), "wb") as f:
            f.write(b"\x13" + text.encode("utf-8"))


if __name__ == "__main__":
    main(*sys.argv[1:3])
