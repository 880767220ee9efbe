#!/usr/bin/env python3
"""Fails when a source file includes an outside library its folder may not.

Box2D belongs to engine/physics, SDL and GL to engine/. The build stops such
an include in every file it compiles; this looks at every C++ file of the
tree, the ones no build of this machine compiles included (fuzz targets
under clang, tools built on request, headers nobody includes yet).

usage: check_includes.py SOURCE_DIR ALLOWANCES_FILE
ALLOWANCES_FILE: lines "<family> <path>" for files whose target was allowed
a family by name (rubout_allow_includes in CMake).
"""
import os
import re
import sys

FAMILIES = {
    "box2d": (re.compile(r'^\s*#\s*include\s*[<"]box2d/'), ("engine/physics/",)),
    "sdl": (re.compile(r'^\s*#\s*include\s*[<"](SDL2/|SDL[A-Za-z0-9_]*\.h|GL/|GLES[23]?/|EGL/|KHR/)'), ("engine/",)),
}
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".inl")
SKIPPED_FOLDERS = {".git", "build"}
# Files that break the rule on purpose, to show that the build refuses them.
PROBES = "tests/layering/probe/"


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    root, allowances_file = argv[1], argv[2]
    allowed = set()
    with open(allowances_file, encoding="utf-8") as f:
        for line in f:
            parts = line.split(maxsplit=1)
            if len(parts) == 2:
                allowed.add((parts[0], parts[1].strip()))

    problems = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if d not in SKIPPED_FOLDERS and not d.startswith("build"))
        for name in sorted(files):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    for family, (pattern, homes) in FAMILIES.items():
                        if not pattern.match(line):
                            continue
                        if relative.startswith(homes + (PROBES,)) or (family, relative) in allowed:
                            continue
                        problems.append(f"{relative}:{number}: {line.strip()} (only {' and '.join(homes)} may)")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} forbidden include(s); see cmake/layering.cmake", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
