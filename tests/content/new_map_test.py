#!/usr/bin/env python3
"""The new-map tool on a copy of the content: the map it starts loads in the
game, validate names what is still missing, and nothing that is already
there is ever overwritten.

Usage: new_map_test.py RUBOUT (the built program)
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TOOL = os.path.join(ROOT, "tools", "level", "new_map.py")
RUBOUT = None


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def free_numbers(content, count):
    """Map numbers the content does not use yet, above its highest, so the
    tests keep working as maps are added."""
    listed = json.loads(read(os.path.join(content, "level_list.json")))["Level"]
    highest = max(int(entry["name"].split()[-1]) for entry in listed)
    return [str(highest + 1 + i) for i in range(count)]


class NewMapTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.mkdtemp(prefix="rubout-new-map-")
        self.content = os.path.join(self.temp, "content")
        shutil.copytree(os.path.join(ROOT, "content"), self.content)

    def tearDown(self):
        shutil.rmtree(self.temp)

    def new_map(self, *args):
        return subprocess.run([sys.executable, TOOL, *args, "--content", self.content],
                              capture_output=True, text=True)

    def validate(self):
        return subprocess.run([RUBOUT, "validate"], capture_output=True, text=True,
                              env=dict(os.environ, RUBOUT_CONTENT=self.content), timeout=300)

    def test_each_kind_starts_a_map_that_validate_reads_and_names_what_it_lacks(self):
        drawn, physical, story = free_numbers(self.content, 3)
        cases = [
            (drawn, "drawn", ["the map has no hint part", 'the map has no RecordedStroke of outcome "win"']),
            (physical, "physical", ["the map has no hint part", 'the map has no RecordedStroke of outcome "win"']),
            (story, "story", ["a story map needs AnimMain", "a story map needs the picture of answer 1"]),
        ]
        for number, kind, _ in cases:
            made = self.new_map(number, "--kind", kind, "--text", "Pop the balloon")
            self.assertEqual(made.returncode, 0, made.stderr)
        listed = json.loads(read(os.path.join(self.content, "level_list.json")))
        names = [entry["name"] for entry in listed["Level"]]
        self.assertEqual(names[-3:], ["Level %04d" % int(number) for number, _, _ in cases])
        rows = json.loads(read(os.path.join(self.content, "text", "lang_levels.json")))["ListMap"]
        row = next(r for r in rows if r["Level"] == drawn)
        self.assertEqual(row["English"], "Pop the balloon")
        self.assertEqual(len(row), 12, "the key and all eleven languages")

        checked = self.validate()
        self.assertEqual(checked.returncode, 2, checked.stderr)
        for number, kind, lacks in cases:
            for line in lacks:
                self.assertIn("levels/Level %04d.json: at /objects/0" % int(number), checked.stderr)
                self.assertIn(line, checked.stderr, kind)
        self.assertIn('the Greek text of "%s" is empty, so players see nothing there' % drawn, checked.stderr)
        # The map itself loads: no problem names its template as broken.
        self.assertNotIn("cannot", checked.stderr)

    def test_what_is_already_there_is_never_overwritten(self):
        [number] = free_numbers(self.content, 1)
        self.assertEqual(self.new_map(number, "--text", "Pop the balloon").returncode, 0)
        files = ["levels/Level %04d.json" % int(number), "level_list.json", "text/lang_levels.json"]
        before = {f: read(os.path.join(self.content, f)) for f in files}
        again = self.new_map(number, "--kind", "physical", "--text", "Something else")
        self.assertEqual(again.returncode, 2)
        self.assertIn("already there; a new map never replaces one", again.stderr)
        self.assertIn("nothing was written", again.stderr)
        for f in files:
            self.assertEqual(read(os.path.join(self.content, f)), before[f], f)
        # An existing map of the game is refused the same way.
        self.assertEqual(self.new_map("1").returncode, 2)

    def test_the_tables_it_touches_keep_their_layout(self):
        before = read(os.path.join(self.content, "text", "lang_levels.json"))
        [number] = free_numbers(self.content, 1)
        self.assertEqual(self.new_map(number).returncode, 0)
        after = read(os.path.join(self.content, "text", "lang_levels.json"))
        self.assertTrue(after.startswith(before[:before.rindex("}\n  ]\n}")]), "only a row is appended")


if __name__ == "__main__":
    RUBOUT = sys.argv.pop(1)
    unittest.main()
