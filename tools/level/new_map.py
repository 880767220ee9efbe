#!/usr/bin/env python3
"""Starts a new map from a working file.

Usage: new_map.py NUMBER [--kind drawn|physical|story] [--text "English instruction"] [--content DIR]

Writes content/levels/Level NNNN.json with the map descriptor (its number,
kind and English instruction, an empty win pattern over the game scene's 80
check cells, the lose face), a play area the eraser works over, and nothing
else; appends the map to the level list (level_list.json); and adds its
instruction row to the level text table in every language, English filled
in and the others left empty for the translators. The game loads the file
as it is; `rubout validate` then names what is still missing (hint parts,
the recorded strokes, the empty translations), and `rubout verify-levels`
what the map has not proved yet.

A map file, a level-list entry or a text row that is already there is never
overwritten: the tool stops before writing anything (exit 2). The level
table a player climbs (PrefManager.defMap in scenes/loading.json) is left
alone: a map joins the sequence when it is finished.
"""

import argparse
import json
import os
import sys
import tempfile

# The game scene's check grid: 8 columns, 10 rows.
GRID_CELLS = 80
# The play area the eraser and the check cells cover, in world units.
PLAY_AREA = [10.6667, 13.3333]
ERASE_AREA_LAYER = 10


def read_languages(root):
    """The text tables' columns, in order, from the game's own table."""
    sys.path.insert(0, os.path.join(root, "tools", "text"))
    import check_tables  # noqa: E402  (the checker knows where the table is)

    return check_tables.read_languages()


def template_name(number):
    return "Level %04d" % number


def map_document(number, kind, text):
    fields = {"no": number, "levelRequestENG": text}
    if kind == "story":
        fields["gamePlay"] = "Story"
        fields["chooseWin"] = "choose1"
    else:
        fields["dataMapWin"] = ",".join(["0"] * GRID_CELLS)
    if kind == "physical":
        fields["PhysicalMap"] = True
    fields["LoseEmoji"] = "loseEmoji"
    fields["partHint"] = []
    children = []
    if kind != "story":
        children.append({
            "name": "EraseArea",
            "layer": ERASE_AREA_LAYER,
            "components": [{"type": "BoxCollider2D", "fields": {"size": PLAY_AREA, "isTrigger": True}}],
        })
    children.append({
        "id": "loseEmoji",
        "name": "LoseEmoji",
        "active": False,
        "position": [0.6667, 5.0],
        "components": [{"type": "SpriteRenderer", "fields": {"sortingLayer": "Effects", "sortingOrder": 5}}],
    })
    return {"objects": [{
        "id": "root",
        "name": template_name(number),
        "components": [{"type": "Map", "id": "map", "fields": fields}],
        "children": children,
    }]}


def write_atomically(path, text):
    """Through a file beside it, renamed over it: never half a file."""
    folder = os.path.dirname(path)
    fd, temp = tempfile.mkstemp(dir=folder, prefix="." + os.path.basename(path) + ".")
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            f.write(text)
            f.flush()
            os.fsync(f.fileno())
        if os.path.exists(path):
            os.chmod(temp, os.stat(path).st_mode & 0o7777)
        else:
            os.chmod(temp, 0o644)
        os.replace(temp, path)
    except BaseException:
        if os.path.exists(temp):
            os.unlink(temp)
        raise


def main(argv):
    parser = argparse.ArgumentParser(description="Start a new map from a working file.")
    parser.add_argument("number", type=int, help="the map number: the file is Level NNNN.json")
    parser.add_argument("--kind", choices=["drawn", "physical", "story"], default="drawn")
    parser.add_argument("--text", default="", help="the English instruction the HUD shows")
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.normpath(os.path.join(here, "..", ".."))
    parser.add_argument("--content", default=os.path.join(root, "content"), help="the content folder")
    args = parser.parse_args(argv)
    if not 1 <= args.number <= 9999:
        parser.error("the map number goes from 1 to 9999")
    if "\n" in args.text:
        parser.error("--text is one line")

    name = template_name(args.number)
    level_file = os.path.join(args.content, "levels", name + ".json")
    list_file = os.path.join(args.content, "level_list.json")
    text_file = os.path.join(args.content, "text", "lang_levels.json")

    problems = []
    if os.path.exists(level_file):
        problems.append("%s: already there; a new map never replaces one" % level_file)
    with open(list_file, encoding="utf-8") as f:
        level_list = json.load(f)
    if any(entry.get("name") == name for entry in level_list.get("Level", [])):
        problems.append('%s: already lists "%s"' % (list_file, name))
    with open(text_file, encoding="utf-8") as f:
        texts = json.load(f)
    key = str(args.number)
    if any(str(row.get("Level", "")).lower() == key for row in texts.get("ListMap", [])):
        problems.append('%s: already has a row "%s"' % (text_file, key))
    if problems:
        for p in problems:
            print("new_map: " + p, file=sys.stderr)
        print("new_map: nothing was written", file=sys.stderr)
        return 2

    row = {"Level": key}
    for language in read_languages(root):
        row[language] = args.text if language == "English" else ""
    texts["ListMap"].append(row)
    level_list["Level"].append({"name": name, "Level": "levels/" + name})

    # Each file in the layout the content keeps it in.
    write_atomically(level_file, json.dumps(map_document(args.number, args.kind, args.text), indent=1) + "\n")
    write_atomically(list_file, json.dumps(level_list, indent=1) + "\n")
    write_atomically(text_file, json.dumps(texts, indent=2, ensure_ascii=False) + "\n")
    print("new_map: wrote %s, its level-list entry and its text row; rubout validate names what is missing"
          % level_file)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
