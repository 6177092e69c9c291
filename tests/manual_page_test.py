#!/usr/bin/env python3
"""The manual page renders with no warning from man and groff, has the
sections a reader looks for, and its OPTIONS name exactly the long options
that `mivo --help` lists. Skipped (77) where man is missing.

usage: manual_page_test.py MIVO_1 MIVO_BINARY
"""
import os
import re
import shutil
import subprocess
import sys

SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEY SCRIPT", "MACHINE FOLDER", "EXIT STATUS",
            "FILES", "EXAMPLES", "SEE ALSO"]


def rendered(page):
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
    env.pop("MANPAGER", None)
    env.pop("PAGER", None)
    r = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", page], env=env, capture_output=True, text=True)
    if r.returncode != 0 or r.stderr:
        sys.exit(f"FAILED: man --warnings -l {page} (status {r.returncode}) said:\n{r.stderr}")
    return r.stdout


def sections(text):
    """The page's sections by heading: a line in capitals at the left margin."""
    found, name = {}, None
    for line in text.splitlines():
        if re.fullmatch(r"[A-Z][A-Z ]+", line):
            name = line
            found[name] = []
        elif name:
            found[name].append(line)
    return found


def page_options(lines):
    """The long options of the OPTIONS section's tags (the lines at the
    first indent that start with a dash)."""
    names = set()
    for line in lines:
        m = re.match(r"^ {7}(-\S.*)$", line)
        if m:
            names.update(re.findall(r"(--[a-z][a-z-]*)", m.group(1)))
    return names


def help_options(mivo):
    r = subprocess.run([mivo, "--help"], capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"FAILED: mivo --help: status {r.returncode}")
    names = set()
    for line in r.stdout.splitlines():
        m = re.match(r"^  (-\S.*)$", line)
        if m:
            left = re.split(r"\s{2,}", m.group(1))[0]
            names.update(re.findall(r"(--[a-z][a-z-]*)", left))
    return names


def main():
    page, mivo = sys.argv[1], sys.argv[2]
    if not shutil.which("man"):
        print("SKIPPED: man is missing (Debian package man-db; scripts/setup test installs it)")
        sys.exit(77)
    found = sections(rendered(page))
    missing = [s for s in SECTIONS if s not in found]
    if missing:
        sys.exit(f"FAILED: the page lacks the sections {missing}; it has {list(found)}")
    in_page = page_options(found["OPTIONS"])
    in_help = help_options(mivo)
    if not in_help:
        sys.exit("FAILED: no option found in mivo --help")
    if in_page != in_help:
        sys.exit(f"FAILED: options only in --help: {sorted(in_help - in_page)}; "
                 f"only in the page: {sorted(in_page - in_help)}")
    print(f"the manual page names the {len(in_help)} options of --help, with no warning")


if __name__ == "__main__":
    main()
