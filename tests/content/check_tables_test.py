#!/usr/bin/env python3
"""Feeds the text-table checker copies of the real tables with one fault each.

Each case must fail the checker with a message that points at the file, the row
and the column a translator has to fix; the untouched copy must pass.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unicodedata
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECKER = os.path.join(ROOT, "tools", "text", "check_tables.py")
TABLES = os.path.join(ROOT, "content", "text")


def load(directory, name):
    with open(os.path.join(directory, name), encoding="utf-8") as f:
        return json.load(f)


def save(directory, name, document):
    with open(os.path.join(directory, name), "w", encoding="utf-8") as f:
        json.dump(document, f, ensure_ascii=False, indent=2)


def row_of(document, key):
    return next(r for r in document["ListMap"] if r["Level"] == key)


def edit(name, change):
    """A fault made by loading `name`, changing its document and saving it."""
    def apply(directory):
        document = load(directory, name)
        change(document)
        save(directory, name, document)
    return apply


def set_cell(name, key, column, text):
    return edit(name, lambda d: row_of(d, key).__setitem__(column, text))


def drop_row(name, key):
    return edit(name, lambda d: d["ListMap"].remove(row_of(d, key)))


def reorder_row(name, key):
    def change(document):
        row = row_of(document, key)
        french = row.pop("French")
        items = list(row.items())
        items.insert(items.index(("Korean", row["Korean"])), ("French", french))
        row.clear()
        row.update(items)
    return edit(name, change)


def duplicate_row(name, key, new_key):
    def change(document):
        copy = dict(row_of(document, key))
        copy["Level"] = new_key
        document["ListMap"].append(copy)
    return edit(name, change)


def write_raw(name, text):
    def apply(directory):
        with open(os.path.join(directory, name), "w", encoding="utf-8") as f:
            f.write(text)
    return apply


# (case, fault, words the output must contain)
CASES = [
    ("missing UI key", drop_row("lang_ui.json", "Cong"),
     ["lang_ui.json", "'Cong'"]),
    ("UI key in the wrong case", set_cell("lang_ui.json", "Level", "Level", "level"),
     ["lang_ui.json", "'level'", "'Level'"]),
    ("members out of order", reorder_row("lang_title.json", "Chapter2"),
     ["lang_title.json", "row 2", "out of order"]),
    ("empty cell", set_cell("lang_levels.json", "7", "Korean", " "),
     ["lang_levels.json", "('7')", "column Korean", "empty"]),
    # The copy lands after the last row, however many chapters the table holds.
    ("key repeated in another case", duplicate_row("lang_title.json", "Special", "special"),
     ["lang_title.json", f"row {len(load(TABLES, 'lang_title.json')['ListMap']) + 1}",
      "repeats the key of row 3"]),
    ("Cyrillic letter in place of the X placeholder",
     set_cell("lang_ui.json", "LevelNotiTitle", "Russian", "Уровень \u0425 ждёт тебя!"),
     ["('LevelNotiTitle')", "column Russian", "U+0425"]),
    ("stuck-hint title without the level title",
     set_cell("lang_ui.json", "stuckHintTitle", "Vietnamese", "Màn X"),
     ["('stuckHintTitle')", "column Vietnamese", '"Y"']),
    ("capital Y that the stuck-hint title would replace",
     set_cell("lang_ui.json", "stuckHintTitle", "Spanish", "Nivel X: Y ¡Ya!"),
     ["column Spanish", "found 2"]),
    ("placeholder in a text that goes out as written",
     set_cell("lang_ui.json", "outGameLongTimeDes", "English", "Level X misses you"),
     ["('outGameLongTimeDes')", "column English", "not a placeholder here"]),
    ("accents stored as separate marks",
     set_cell("lang_levels.json", "2", "Vietnamese",
              unicodedata.normalize("NFD", "Tìm chiếc chìa khóa bị giấu")),
     ["('2')", "column Vietnamese", "NFC"]),
    ("English left in a Latin-script column",
     set_cell("lang_chap.json", "Chapter2 202", "Spanish", "Find the lost kite"),
     ["lang_chap.json", "('Chapter2 202')", "column Spanish", "same as the English"]),
    ("English left in a Japanese column",
     set_cell("lang_levels.json", "3", "Japanese", "ネコ help"),
     ["('3')", "column Japanese", "Latin letters"]),
    ("untranslated Greek column", set_cell("lang_title.json", "Chapter1", "Greek", "Home"),
     ["column Greek", "no Greek letters"]),
    ("chapter line of an unknown chapter", duplicate_row("lang_chap.json", "Chapter1 101", "Chapter9 901"),
     ["'Chapter9 901'", "no row in lang_title.json"]),
    ("map number with leading zeros", set_cell("lang_levels.json", "9", "Level", "009"),
     ["lang_levels.json", "'009'", "leading zeros"]),
    ("tab inside a text", set_cell("lang_ui.json", "Play", "French", "Jouer\tmaintenant"),
     ["('Play')", "column French", "U+0009"]),
    ("format marker of another tool", set_cell("lang_ui.json", "Level", "Arabic", "المستوى {0}"),
     ["('Level')", "column Arabic", "'{0}'"]),
    ("broken JSON", write_raw("lang_title.json", '{"ListMap": [\n  {"Level": "Chapter1",\n}\n]}'),
     ["lang_title.json:3", "not valid JSON"]),
    ("member given twice", write_raw("lang_title.json", '{"ListMap": [{"Level": "a", "Level": "b"}]}'),
     ["lang_title.json", '"Level" appears twice']),
    ("map number given two rows", duplicate_row("lang_levels.json", "7", "7"),
     ["lang_levels.json", "('7')", "repeats the key of row 7"]),
    ("Greek question mark stored as U+037E",
     set_cell("lang_ui.json", "stuckHintDes", "Greek", "Κόλλησες\u037e Μια βοήθεια σε περιμένει!"),
     ["('stuckHintDes')", "column Greek", "NFC"]),
]

# Punctuation typed on the wrong keyboard: (file, key, column, text, words).
PUNCTUATION_CASES = [
    ("lang_ui.json", "Cong", "French", "Bravo !", ['"!"', "ordinary space", "U+00A0"]),
    ("lang_levels.json", "14", "French", "Le chaton a faim. Que doit-il manger ?", ['"?"', "ordinary space"]),
    ("lang_ui.json", "stuckHintTitle", "French", "Niveau X : Y", ['":"', "ordinary space"]),
    ("lang_ui.json", "Play", "French", "Joue ; gagne", ['";"', "ordinary space"]),
    ("lang_ui.json", "rec", "French", "Tu as gagné un indice gratuit!", ['"!"', "no space before"]),
    ("lang_ui.json", "Cong", "Spanish", "Felicidades!", ['"!"', "no \"¡\""]),
    ("lang_ui.json", "stuckHintDes", "Spanish", "¿Te has atascado? ¡Una pista te espera", ['"¡"', "no \"!\" (U+0021) closes"]),
    ("lang_levels.json", "14", "Spanish", "El gatito tiene hambre. Qué debería comer?", ['"?"', "no \"¿\""]),
    ("lang_ui.json", "Cong", "Chinese", "恭喜过关!", ['"!"', "U+FF01"]),
    ("lang_levels.json", "1", "Chinese", "擦掉乌云,让太阳露出来", ['","', "U+FF0C"]),
    ("lang_ui.json", "stuckHintTitle", "Japanese", "レベルX:Y", ['":"', "U+FF1A"]),
    ("lang_levels.json", "9", "Japanese", "テーブルの脚を一本だけ切って,ボールをかごに転がそう.", ['","', "U+3001", '"."', "U+3002"]),
    ("lang_ui.json", "stuckHintDes", "Arabic", "هل علقت? تلميح بانتظارك!", ['"?"', "U+061F"]),
    ("lang_levels.json", "11", "Arabic", "اعثر على الجرو, لكن لا تزعج النحل", ['","', "U+060C"]),
    ("lang_levels.json", "11", "Arabic", "اعثر على الجرو; لكن لا تزعج النحل", ['";"', "U+061B"]),
    ("lang_ui.json", "stuckHintDes", "Greek", "Κόλλησες? Μια βοήθεια σε περιμένει!", ['"?"', '";" (U+003B)']),
]

# Forms a native reader writes that the punctuation checks must let through.
NATIVE_FORMS = [
    ("lang_ui.json", "stuckHintDes", "French", "Tu bloques\u00a0?! Un indice t’attend\u202f!"),
    ("lang_ui.json", "Play", "French", "Rendez-vous à 10:30\u00a0!"),
    ("lang_ui.json", "stuckHintDes", "Spanish", "¿Te has atascado? ¡Una pista te espera!"),
    ("lang_levels.json", "15", "Spanish", "¡A dormir! ¿Qué ayuda al gatito a dormirse?"),
    ("lang_levels.json", "32", "Japanese", "板を2枚とも切って、たまごをフライパンに落とそう"),
    ("lang_ui.json", "stuckHintTitle", "Arabic", "المستوى X: Y"),
    ("lang_levels.json", "14", "Greek", "Το γατάκι πεινάει. Τι να φάει;"),
]


class CheckTablesTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="rubout_text_")
        for name in os.listdir(TABLES):
            shutil.copy(os.path.join(TABLES, name), self.dir)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_checker(self, *args):
        return subprocess.run([sys.executable, CHECKER, *args], capture_output=True,
                              text=True, encoding="utf-8", check=False)

    def test_untouched_copy_passes(self):
        result = self.run_checker(self.dir)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_each_fault_is_named_where_it_is(self):
        pristine = {}
        for name in os.listdir(self.dir):
            with open(os.path.join(self.dir, name), "rb") as f:
                pristine[name] = f.read()
        for name, fault, words in CASES:
            with self.subTest(name):
                for file, data in pristine.items():
                    with open(os.path.join(self.dir, file), "wb") as f:
                        f.write(data)
                fault(self.dir)
                result = self.run_checker(self.dir)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                for word in words:
                    self.assertIn(word, result.stdout)

    def restore(self, pristine):
        for file, data in pristine.items():
            with open(os.path.join(self.dir, file), "wb") as f:
                f.write(data)

    def pristine(self):
        data = {}
        for name in os.listdir(self.dir):
            with open(os.path.join(self.dir, name), "rb") as f:
                data[name] = f.read()
        return data

    def test_each_wrong_mark_is_named(self):
        pristine = self.pristine()
        for file, key, column, text, words in PUNCTUATION_CASES:
            with self.subTest(f"{key} {column}: {text}"):
                self.restore(pristine)
                set_cell(file, key, column, text)(self.dir)
                result = self.run_checker(self.dir)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                for word in [file, f"({key!r})", f"column {column}", *words]:
                    self.assertIn(word, result.stdout)

    def test_native_punctuation_passes(self):
        pristine = self.pristine()
        for file, key, column, text in NATIVE_FORMS:
            with self.subTest(f"{key} {column}: {text}"):
                self.restore(pristine)
                set_cell(file, key, column, text)(self.dir)
                result = self.run_checker(self.dir)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_missing_file_and_bad_arguments(self):
        os.remove(os.path.join(self.dir, "lang_chap.json"))
        result = self.run_checker(self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertIn("lang_chap.json: cannot be read", result.stdout)
        self.assertEqual(self.run_checker().returncode, 2)
        self.assertEqual(self.run_checker(os.path.join(self.dir, "nowhere")).returncode, 2)


if __name__ == "__main__":
    unittest.main()
