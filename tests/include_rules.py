#!/usr/bin/env python3
"""Checks that the sources keep to the floors of the house.

Every folder of src/ is a unit; a unit may include its own headers and those
of the units it sits on (the table below, followed downwards). An include
that reaches a unit not below it, or a system library used outside the one
front-end folder that owns it, is reported with its file and line, and the
check fails. A file in a folder the table does not know fails too, so a new
folder is placed on a floor on purpose.

Usage: include_rules.py SRC_DIR
"""
import re
import sys
from pathlib import Path

# unit -> the units directly beneath it. Subfolders belong to their parent's
# unit unless they are named here themselves.
SITS_ON = {
    "platform": [],
    "console": ["platform"],
    "handoff": ["console"],
    "screens": ["handoff"],
    "install": ["screens"],
    "installer": ["install"],
    "dos/memory_options": ["installer"],
    "dos/session": ["dos/memory_options"],
    "dos/disks": ["dos/session"],
    "dos/shell": ["dos/disks"],
    "dos/diskettes": ["dos/shell"],
    "dos/programs": ["dos/diskettes"],
    "dos/boot": ["dos/programs"],
    "front/common": ["dos/boot", "front/png"],
    "front/picture": ["console"],
    "front/png": ["front/picture"],
    "front/headless": ["front/common", "front/png"],
    "front/audio": [],
    "front/terminal": ["front/common", "front/png", "front/audio"],
    "front/web": ["front/common", "front/headless", "front/picture"],
    "front/window": ["front/headless", "front/audio"],
    "main.cpp": ["front/headless", "front/terminal", "front/window"],
}

# System headers that only the units named may include.
OWNED_HEADERS = {
    r"png\.h|zlib\.h": ("front/png",),
    r"n?cursesw?\.h|ncursesw/.*|term\.h": ("front/terminal",),
    r"SDL[^/]*\.h|SDL2/.*": ("front/audio", "front/window"),
    r"emscripten\.h|emscripten/.*": ("front/web",),
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def unit_of(path: str):
    """The unit a path under src/ belongs to: its longest named folder."""
    best = None
    for unit in SITS_ON:
        if path == unit or path.startswith(unit + "/"):
            if best is None or len(unit) > len(best):
                best = unit
    return best


def reachable(unit: str):
    seen, todo = set(), [unit]
    while todo:
        u = todo.pop()
        if u in seen:
            continue
        seen.add(u)
        todo.extend(SITS_ON[u])
    return seen


def check(src: Path):
    faults = []
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp") or not file.is_file():
            continue
        rel = file.relative_to(src).as_posix()
        unit = unit_of(rel)
        if unit is None:
            faults.append(f"src/{rel}: in a folder on no floor; add it to the table in {Path(__file__).name}")
            continue
        allowed = reachable(unit)
        for number, line in enumerate(file.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            bracket, header = m.groups()
            if bracket == "<":
                for pattern, owners in OWNED_HEADERS.items():
                    if re.fullmatch(pattern, header) and unit not in owners:
                        faults.append(f"src/{rel}:{number}: includes <{header}>, which only "
                                      f"{' and '.join(owners)} may use")
                continue
            target = unit_of(header)
            if target is None:
                faults.append(f"src/{rel}:{number}: includes \"{header}\", which is on no floor")
            elif target not in allowed:
                beneath = ", ".join(sorted(allowed - {unit})) or "nothing"
                faults.append(f"src/{rel}:{number}: {unit} includes \"{header}\" of {target}; "
                              f"{unit} may include only: {beneath}")
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    faults = check(Path(sys.argv[1]))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the floors")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
