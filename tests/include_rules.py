#!/usr/bin/env python3
"""Checks that the sources keep to the floors of the house.

Every floor of src/floors.txt is a unit; a unit may include its own headers
and those of the units it sits on (that table, followed downwards). An include
that reaches a unit not below it, or a system library used outside the one
front-end folder that owns it, is reported with its file and line, and the
check fails. A file in a folder the table does not know fails too, so a new
folder is placed on a floor on purpose; so does a floor that names one it
does not know.

Usage: include_rules.py SRC_DIR
"""
import re
import sys
from pathlib import Path

FLOOR_PLAN = "floors.txt"


def read_floor_plan(src: Path):
    """The floor plan: floor -> the floors directly beneath it."""
    sits_on = {}
    for line in (src / FLOOR_PLAN).read_text(encoding="utf-8").splitlines():
        line = line.split("[", 1)[0].strip()
        if not line or line.startswith("#"):
            continue
        floor, _, below = line.partition(":")
        sits_on[floor.strip()] = below.split()
    return sits_on


SITS_ON = {}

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
            faults.append(f"src/{rel}: in a folder on no floor; add it to src/{FLOOR_PLAN}")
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
    src = Path(sys.argv[1])
    SITS_ON.update(read_floor_plan(src))
    faults = [f"src/{FLOOR_PLAN}: {floor} sits on {below}, which is no floor"
              for floor, beneath in SITS_ON.items() for below in beneath if below not in SITS_ON]
    faults += check(src)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the floors")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
