#!/usr/bin/env python3
"""One picture of every map: its start screen and its win screen, side by side.

Usage: contact_sheet.py [--rubout PROGRAM] [--out SHEET.png] [--lang CODE] [--jobs N]

For each map of the level list (level_list.json)
the game runs headless at 540x960 from a fresh data folder twice: once to
the start of play (`rubout record --level MAP`, which opens the map itself
and puts a new chapter's announcement away), once through the map's
recorded win (--play-solution at the first level that plays the map, which
ends a second into the win popup). The screenshots are laid out with ImageMagick's
montage, two tiles a map, each labelled with the level and map number. A map
of the level list that the level table never reaches gets a tile saying so;
a run that fails gets a tile naming its exit code.

The sheet is for looking at, not for the repository: it goes to
build/contact_sheet.png unless --out says otherwise.
"""

import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SIZE = "540x960"
# The labels' font: the Noto the game's own fonts come from (fonts-noto-core).
FONT = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"


def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def level_table(content):
    """The map of each level (PrefManager.defMap), as the loading scene sets it."""
    scene = read_json(os.path.join(content, "scenes", "loading.json"))
    found = {}

    def walk(objects):
        for o in objects:
            for c in o.get("components", []):
                if c.get("type") == "PrefManager":
                    found.update(c.get("fields", {}))
            walk(o.get("children", []))

    walk(scene.get("objects", []))
    return [int(n) for n in str(found.get("defMap", "")).split(",") if n.strip()]


def run(rubout, args, data, script=None):
    cmd = [rubout, "--headless", "--data-dir", data, "--size", SIZE] + args
    if script is not None:
        path = data + "-script.json"
        with open(path, "w") as f:
            json.dump(script, f)
        cmd += ["--script", path]
    return subprocess.run(cmd, capture_output=True, text=True, timeout=300).returncode


def shoot(rubout, work, name, level, lang):
    """The start and win screenshots of one map; an exit code for a shot that failed."""
    number = int(name.split()[-1])
    language = ["--lang", lang] if lang else []
    start = os.path.join(work, "map%04d-start.png" % number)
    win = os.path.join(work, "map%04d-win.png" % number)
    # The recorder opens the map itself, the way a designer sees it, with
    # nothing drawn; the solution plays it through to the win popup.
    codes = [run(rubout, ["record", "--level", str(number), "--frames", "90", "--screenshot", start] + language,
                 os.path.join(work, "start%d" % number))]
    if level:
        codes.append(run(rubout, ["--level", str(level), "--play-solution", "--screenshot", win] + language,
                         os.path.join(work, "win%d" % number)))
    shots = [(path if code == 0 and os.path.exists(path) else code) for path, code in zip((start, win), codes)]
    return shots + [None] * (2 - len(shots))


def placeholder(work, name, text):
    path = os.path.join(work, name)
    subprocess.run(["montage", "-font", FONT, "-size", SIZE, "-background", "#F6E7C8", "-fill", "#5A3E2B", "-pointsize", "28",
                    "-gravity", "center", "label:" + text, "-geometry", SIZE + "+0+0", path], check=True)
    return path


def main(argv):
    parser = argparse.ArgumentParser(description="Make a contact sheet of every map's start and win screens.")
    parser.add_argument("--rubout", default=os.path.join(ROOT, "build", "release", "app", "rubout"))
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "contact_sheet.png"))
    parser.add_argument("--lang", default="", help="the device language of the runs, e.g. de or ar")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args(argv)
    if not shutil.which("montage"):
        print("contact_sheet: ImageMagick's montage is needed (apt-get install imagemagick)", file=sys.stderr)
        return 2
    if not os.access(args.rubout, os.X_OK):
        print("contact_sheet: no program at %s; build it first (scripts/build release)" % args.rubout,
              file=sys.stderr)
        return 2

    content = os.environ.get("RUBOUT_CONTENT") or os.path.join(ROOT, "content")
    table = level_table(content)
    listed = [e["name"] for e in read_json(os.path.join(content, "level_list.json")).get("Level", [])]
    # The first level each map is played at.
    first_level = {}
    for index, number in enumerate(table):
        first_level.setdefault("Level %04d" % number, index + 1)

    work = tempfile.mkdtemp(prefix="rubout-sheet-")
    try:
        tiles = {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            jobs = {name: pool.submit(shoot, args.rubout, work, name, first_level.get(name), args.lang)
                    for name in listed}
            for name, job in jobs.items():
                tiles[name] = job.result()
        files, failed = [], 0
        for name in listed:
            level = first_level.get(name)
            for shot, what in zip(tiles[name], ("start", "win")):
                if shot is None:
                    shot = placeholder(work, "%s-%s-none.png" % (name, what), "%s\nis not in the level table" % name)
                elif not isinstance(shot, str):
                    failed += 1
                    shot = placeholder(work, "%s-%s-failed.png" % (name, what),
                                       "%s %s\nrun failed (exit %s)" % (name, what, shot))
                label = "%s  %s" % (name, what) if what == "win" or not level else "%s  level %d  start" % (name, level)
                files += ["-label", label, shot]
        os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
        subprocess.run(["montage", "-font", FONT, *files, "-tile", "8x", "-geometry", "270x480+6+6", "-pointsize", "16",
                        "-background", "#FFFFFF", args.out], check=True)
        print("contact_sheet: %d maps, %d failed shots: %s" % (len(listed), failed, args.out))
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
