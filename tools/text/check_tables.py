#!/usr/bin/env python3
"""Checks the game's four text tables before they ship.

Usage: check_tables.py DIR

DIR holds lang_ui.json (UI words), lang_levels.json (instruction line of each
normal map, keyed by map number), lang_chap.json (instruction line of each
chapter map, keyed "<chapter name> <map number>") and lang_title.json (chapter
titles, keyed by chapter name). Each is {"ListMap": [row, ...]} and each row has
the string members "Level" (the key) and one per language, in the fixed order
of LANGUAGES below.

The game shows a missing text as its bare key and an empty cell as nothing at
all, and it never falls back to English, so every mistake here reaches the
player. Besides the shape of each file and row, it checks what a native reader
trips on that a machine can see: untranslated cells, placeholders, text that
is not NFC, and punctuation typed on the wrong keyboard (French spacing before
! ? : ;, Spanish opening marks, Latin marks in Chinese, Japanese, Arabic and
Greek). Every problem is printed as "file:line: row N (key), column: what",
and the exit status is 1 when there was any, 2 for a wrong command line.
"""

import json
import os
import re
import sys
import unicodedata

def read_languages():
    """The language columns, in order, from the game's own table of languages
    (progress/languages.h), so the checker and the game never disagree."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "progress", "languages.h")
    with open(header, encoding="utf-8") as f:
        rows = re.findall(r'\{LanguageName::\w+, "(\w+)", "\w+", (?:true|false)\}', f.read())
    if not rows:
        sys.exit(f"check_tables: no language rows found in {header}")
    return rows


LANGUAGES = read_languages()
MEMBERS = ["Level"] + LANGUAGES

UI_FILE, LEVELS_FILE, CHAP_FILE, TITLE_FILE = (
    "lang_ui.json", "lang_levels.json", "lang_chap.json", "lang_title.json")

# Every key the game asks the UI table for, in the order of its enum. The game
# matches keys ignoring case, but we keep them spelled exactly so a search of
# the code finds the row.
UI_KEYS = [
    "Chapter", "reqChapter", "Play", "PlayNow", "Replay", "Level", "Cong", "rec",
    "Get", "Bonus1", "Bonus2", "Noti", "Comming", "Complete", "UpdateReq",
    "UpdateDes1", "UpdateDes2", "RateUs", "loading", "Music", "Sound", "Vibrate",
    "Support", "pause", "Special", "SpecialNoti", "reqSpecialChapter", "Continue",
    "Revive", "GetMore", "Reward", "Submit", "LevelNotiTitle", "LevelNotiDes",
    "outGameLongTimeTitle", "outGameLongTimeDes", "stuckHintTitle", "stuckHintDes",
    "NoInternetTitle", "NoInternetDes", "NoInternetBtn", "RateDes", "NotNow",
    "Chapters",
]

# Reminder texts. The notification code replaces every capital Latin "X" in
# the two titles with the level number and every "Y" in the stuck-hint title
# with the level's instruction line; the other texts go out as written. So each
# language must carry exactly the placeholders listed, and no stray X or Y.
NOTIFICATION_PLACEHOLDERS = {
    "LevelNotiTitle": {"X": 1, "Y": 0},
    "stuckHintTitle": {"X": 1, "Y": 1},
    "LevelNotiDes": {"X": 0, "Y": 0},
    "outGameLongTimeTitle": {"X": 0, "Y": 0},
    "outGameLongTimeDes": {"X": 0, "Y": 0},
    "stuckHintDes": {"X": 0, "Y": 0},
}

# Letters a translator's keyboard gives instead of the Latin placeholder.
PLACEHOLDER_LOOKALIKES = {
    "X": "\u0425\u0445\u03a7\u03c7\uff38\u00d7",
    "Y": "\u0423\u03a5\uff39\u04ae",
}

# Format markers of other tools; nothing in the game fills them.
FOREIGN_PLACEHOLDER = re.compile(r"\{[^{}]*\}|%[0-9]*[sdif@]|\$\{|<[^<>]+>")

# Columns written in a script of their own: each cell needs at least one letter
# of it, and a Latin letter there is text nobody translated.
SCRIPTS = {
    "Chinese": [(0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF)],
    "Russian": [(0x0400, 0x04FF)],
    "Arabic": [(0x0600, 0x06FF), (0x0750, 0x077F), (0xFB50, 0xFDFF), (0xFE70, 0xFEFF)],
    "Greek": [(0x0370, 0x03FF), (0x1F00, 0x1FFF)],
    "Korean": [(0x1100, 0x11FF), (0x3130, 0x318F), (0xAC00, 0xD7AF)],
    "Japanese": [(0x3040, 0x309F), (0x30A0, 0x30FF), (0x3400, 0x4DBF), (0x4E00, 0x9FFF)],
}
LATIN_SCRIPT_COLUMNS = ["Portuguese", "Spanish", "French", "Vietnamese"]

DECIMAL = re.compile(r"[1-9][0-9]*")

# French sets a no-break space before these marks (the UI table uses U+00A0;
# the narrow U+202F is right too), so a line never starts with "!" or "?".
FRENCH_SPACED = "!?:;"
FRENCH_NO_BREAK = "\u00a0\u202f"

# Spanish opens every exclamation and question with its inverted mark.
SPANISH_PAIRS = [("\u00a1", "!"), ("\u00bf", "?")]

# Marks a Western keyboard gives in place of the script's own, with the mark
# the column takes instead.
NATIVE_MARKS = {
    "Chinese": {"!": "\uff01", "?": "\uff1f", ",": "\uff0c", ".": "\u3002", ":": "\uff1a",
                ";": "\uff1b", "(": "\uff08", ")": "\uff09"},
    "Japanese": {"!": "\uff01", "?": "\uff1f", ",": "\u3001", ".": "\u3002", ":": "\uff1a",
                 ";": "\uff1b", "(": "\uff08", ")": "\uff09"},
    "Arabic": {"?": "\u061f", ",": "\u060c", ";": "\u061b"},
    # Greek asks with ";" (U+037E folds into it under NFC); "?" reads as Latin.
    "Greek": {"?": ";"},
}


class Problems:
    def __init__(self):
        self.lines = []

    def add(self, where, message):
        self.lines.append(f"{where}: {message}")


class Table:
    """One parsed file, with enough of its source kept to point at lines."""

    def __init__(self, name, rows, row_lines):
        self.name = name
        self.rows = rows
        self.row_lines = row_lines

    def where(self, index, column=None):
        row = self.rows[index]
        key = row.get("Level") if isinstance(row, dict) else None
        line = self.row_lines[index] if index < len(self.row_lines) else None
        place = f"{self.name}:{line}" if line else self.name
        place += f": row {index + 1}"
        if isinstance(key, str):
            place += f" ({key!r})"
        if column:
            place += f", column {column}"
        return place


def reject_duplicate_members(pairs):
    seen = set()
    for name, _ in pairs:
        if name in seen:
            raise ValueError(f'member "{name}" appears twice in one object')
        seen.add(name)
    return dict(pairs)


def row_start_lines(text):
    """Line of each row's opening brace inside "ListMap", by a light scan."""
    lines = []
    depth = 0
    in_string = False
    escaped = False
    line = 1
    for ch in text:
        if ch == "\n":
            line += 1
        if in_string:
            if escaped:
                escaped = False
            elif ch == "\\":
                escaped = True
            elif ch == '"':
                in_string = False
            continue
        if ch == '"':
            in_string = True
        elif ch in "{[":
            depth += 1
            if ch == "{" and depth == 3:
                lines.append(line)
        elif ch in "}]":
            depth -= 1
    return lines


def load_table(directory, name, problems):
    path = os.path.join(directory, name)
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except OSError as e:
        problems.add(name, f"cannot be read ({e.strerror})")
        return None
    if raw.startswith(b"\xef\xbb\xbf"):
        problems.add(name, "starts with a byte-order mark; save it as UTF-8 without one")
        return None
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        line = raw[:e.start].count(b"\n") + 1
        problems.add(f"{name}:{line}", f"is not UTF-8 (byte {e.start})")
        return None
    try:
        document = json.loads(text, object_pairs_hook=reject_duplicate_members)
    except json.JSONDecodeError as e:
        problems.add(f"{name}:{e.lineno}", f"is not valid JSON: {e.msg} (column {e.colno})")
        return None
    except ValueError as e:
        problems.add(name, str(e))
        return None
    if not isinstance(document, dict) or list(document) != ["ListMap"]:
        problems.add(name, 'must be one object whose only member is "ListMap"')
        return None
    rows = document["ListMap"]
    if not isinstance(rows, list) or not rows:
        problems.add(name, '"ListMap" must be a non-empty array of rows')
        return None
    return Table(name, rows, row_start_lines(text))


def check_row_shape(table, problems):
    """Member names, order and types; returns the indices of usable rows."""
    usable = []
    for i, row in enumerate(table.rows):
        if not isinstance(row, dict):
            problems.add(table.where(i), "is not an object")
            continue
        names = list(row)
        missing = [m for m in MEMBERS if m not in row]
        unknown = [m for m in names if m not in MEMBERS]
        if missing:
            problems.add(table.where(i), "lacks " + ", ".join(missing))
        if unknown:
            problems.add(table.where(i), "has unknown members " + ", ".join(unknown)
                         + " (member names are case-sensitive)")
        if not missing and not unknown and names != MEMBERS:
            problems.add(table.where(i), "members are out of order; expected "
                         + ", ".join(MEMBERS))
        bad_type = [m for m in MEMBERS if m in row and not isinstance(row[m], str)]
        for m in bad_type:
            problems.add(table.where(i, m), "is not a string")
        if not missing and not bad_type:
            usable.append(i)
    return usable


def check_cell_text(table, i, column, text, problems):
    where = table.where(i, column)
    if not text.strip():
        problems.add(where, "is empty")
        return
    if text != text.strip():
        problems.add(where, "has spaces at its start or end")
    controls = sorted({f"U+{ord(c):04X}" for c in text if unicodedata.category(c) == "Cc"})
    if controls:
        problems.add(where, "holds control characters " + ", ".join(controls)
                     + " (tabs and line breaks break the tab-separated import)")
    if "\ufffd" in text:
        problems.add(where, "holds U+FFFD, the mark of text that was decoded wrongly")
    if not unicodedata.is_normalized("NFC", text):
        problems.add(where, "is not NFC-normalised (accents stored as separate marks)")
    if FOREIGN_PLACEHOLDER.search(text):
        problems.add(where, f"holds {FOREIGN_PLACEHOLDER.search(text).group(0)!r}, "
                     "a placeholder the game never fills")


def in_ranges(ch, ranges):
    code = ord(ch)
    return any(lo <= code <= hi for lo, hi in ranges)


def check_language(table, i, row, problems):
    english = row["English"]
    key = row["Level"]
    allowed = set(NOTIFICATION_PLACEHOLDERS.get(key, {}).keys()) if table.name == UI_FILE else set()
    for column, ranges in SCRIPTS.items():
        text = row[column]
        if not text.strip():
            continue
        if not any(in_ranges(c, ranges) for c in text):
            problems.add(table.where(i, column), f"has no {column} letters; is it translated?")
        latin = [c for c in dict.fromkeys(text) if c not in allowed and ("A" <= c <= "Z" or "a" <= c <= "z")]
        if latin:
            problems.add(table.where(i, column), "holds Latin letters "
                         + "".join(latin) + "; English left untranslated?")
    if any(c.isalpha() for c in english):
        for column in LATIN_SCRIPT_COLUMNS:
            if row[column] == english:
                problems.add(table.where(i, column), "is the same as the English text")


def mark_name(ch):
    return f'"{ch}" (U+{ord(ch):04X})'


def check_french_spacing(where, text, problems):
    for j, ch in enumerate(text):
        if ch not in FRENCH_SPACED:
            continue
        before = text[j - 1] if j else ""
        after = text[j + 1] if j + 1 < len(text) else ""
        if before in FRENCH_NO_BREAK or before in "!?":
            continue  # spaced already, or the second of "?!"
        if ch == ":" and before.isdigit() and after.isdigit():
            continue  # a time such as 10:30
        if before == " ":
            problems.add(where, f'has an ordinary space before {mark_name(ch)}; French takes the '
                         "no-break space U+00A0 there, or the mark can wrap onto a line of its own")
        else:
            problems.add(where, f'has no space before {mark_name(ch)}; French takes the '
                         "no-break space U+00A0 there")


def check_spanish_pairs(where, text, problems):
    for opening, closing in SPANISH_PAIRS:
        open_count = 0
        for ch in text:
            if ch == opening:
                open_count += 1
            elif ch == closing:
                if open_count == 0:
                    problems.add(where, f'closes with {mark_name(closing)} that no {mark_name(opening)} '
                                 "opened; Spanish opens every one")
                    break
                open_count -= 1
        else:
            if open_count:
                problems.add(where, f'opens with {mark_name(opening)} that no {mark_name(closing)} closes')


def check_native_marks(where, column, text, problems):
    marks = NATIVE_MARKS[column]
    found = [c for c in dict.fromkeys(text) if c in marks]
    if found:
        problems.add(where, "holds the Latin " + ", ".join(
            f"{mark_name(c)} where {column} writes {mark_name(marks[c])}" for c in found))


def check_punctuation(table, i, row, problems):
    """Marks a native reader sees as typed on the wrong keyboard."""
    if row["French"].strip():
        check_french_spacing(table.where(i, "French"), row["French"], problems)
    if row["Spanish"].strip():
        check_spanish_pairs(table.where(i, "Spanish"), row["Spanish"], problems)
    for column in NATIVE_MARKS:
        check_native_marks(table.where(i, column), column, row[column], problems)


def check_placeholders(table, i, row, problems):
    expected = NOTIFICATION_PLACEHOLDERS.get(row["Level"])
    if expected is None:
        return
    for column in LANGUAGES:
        text = row[column]
        for mark, count in expected.items():
            found = text.count(mark)
            if found == count:
                continue
            if count == 0:
                what = (f'holds "{mark}", which is not a placeholder here and '
                        "would reach the player as written")
            else:
                what = f'must hold the placeholder "{mark}" exactly {count} time(s), found {found}'
                if found > count:
                    what += f'; every "{mark}" gets replaced, so no other capital {mark} may appear'
                lookalikes = [c for c in PLACEHOLDER_LOOKALIKES[mark] if c in text]
                if found < count and lookalikes:
                    what += "; " + ", ".join(
                        f"U+{ord(c):04X} {unicodedata.name(c, '?')}" for c in lookalikes
                    ) + f" looks like it but only the Latin {mark} is replaced"
            problems.add(table.where(i, column), what)


def check_keys(table, usable, problems):
    first = {}
    for i in usable:
        key = table.rows[i]["Level"]
        if key != key.strip():
            continue  # already reported as a cell problem
        folded = key.casefold()
        if folded in first:
            problems.add(table.where(i, "Level"), f"repeats the key of row {first[folded] + 1}"
                         " (keys match ignoring case; only the first row is ever shown)")
        else:
            first[folded] = i


def check_ui_keys(table, usable, problems):
    present = {table.rows[i]["Level"] for i in usable}
    by_fold = {k.casefold(): k for k in UI_KEYS}
    for i in usable:
        key = table.rows[i]["Level"]
        if key in UI_KEYS:
            continue
        if key.casefold() in by_fold:
            problems.add(table.where(i, "Level"), f"is spelled {key!r}; the key is "
                         f"{by_fold[key.casefold()]!r}")
        else:
            problems.add(table.where(i, "Level"), "is not a key the game asks for")
    for key in UI_KEYS:
        if key not in present and key.casefold() not in {p.casefold() for p in present}:
            problems.add(table.name, f"has no row for the UI key {key!r}")


def check_level_keys(table, usable, problems):
    for i in usable:
        key = table.rows[i]["Level"]
        if not DECIMAL.fullmatch(key):
            problems.add(table.where(i, "Level"), "must be a map number in decimal, "
                         "without sign or leading zeros (the game looks up \"12\", never \"012\")")


def check_chapter_keys(table, usable, titles, problems):
    for i in usable:
        key = table.rows[i]["Level"]
        name, _, number = key.rpartition(" ")
        if not name or not DECIMAL.fullmatch(number):
            problems.add(table.where(i, "Level"),
                         'must be "<chapter name> <map number>", e.g. "Chapter1 101"')
        elif titles is not None and name.casefold() not in titles:
            problems.add(table.where(i, "Level"), f"names chapter {name!r}, which has no row in "
                         f"{TITLE_FILE}")


def check_directory(directory):
    problems = Problems()
    tables = {}
    for name in (UI_FILE, LEVELS_FILE, CHAP_FILE, TITLE_FILE):
        tables[name] = load_table(directory, name, problems)

    usable = {}
    for name, table in tables.items():
        if table is None:
            continue
        usable[name] = check_row_shape(table, problems)
        for i in usable[name]:
            row = table.rows[i]
            for column in MEMBERS:
                check_cell_text(table, i, column, row[column], problems)
            check_language(table, i, row, problems)
            check_punctuation(table, i, row, problems)
            if name == UI_FILE:
                check_placeholders(table, i, row, problems)
        check_keys(table, usable[name], problems)

    if tables[UI_FILE] is not None:
        check_ui_keys(tables[UI_FILE], usable[UI_FILE], problems)
    if tables[LEVELS_FILE] is not None:
        check_level_keys(tables[LEVELS_FILE], usable[LEVELS_FILE], problems)
    if tables[CHAP_FILE] is not None:
        titles = None
        if tables[TITLE_FILE] is not None:
            titles = {tables[TITLE_FILE].rows[i]["Level"].casefold() for i in usable[TITLE_FILE]}
        check_chapter_keys(tables[CHAP_FILE], usable[CHAP_FILE], titles, problems)
    return problems.lines, sum(len(t.rows) for t in tables.values() if t is not None)


def main(argv):
    if len(argv) != 2:
        print(f"usage: {os.path.basename(argv[0])} DIR", file=sys.stderr)
        return 2
    if not os.path.isdir(argv[1]):
        print(f"{argv[1]}: not a folder", file=sys.stderr)
        return 2
    lines, rows = check_directory(argv[1])
    for line in lines:
        print(line)
    if lines:
        print(f"{len(lines)} problem(s) in the text tables of {argv[1]}")
        return 1
    print(f"text tables OK: 4 files, {rows} rows, {len(LANGUAGES)} languages")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
