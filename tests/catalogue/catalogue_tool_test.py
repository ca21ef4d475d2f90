#!/usr/bin/env python3
"""tools/catalogue.py: the texts it refuses to compile, the code it refuses to take, and the
round trip of a message from the code through a .po into the compiled table."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

TOOL = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "tools", "catalogue.py")

HEADER = ('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=%s\\n"\n'
          '"Content-Transfer-Encoding: 8bit\\n"\n\n')


def po(entries, charset="UTF-8", extra=""):
    text = HEADER % charset + extra
    for msgid, msgstr in entries:
        text += 'msgid "%s"\nmsgstr "%s"\n\n' % (msgid, msgstr)
    return text


def run(*args):
    return subprocess.run([sys.executable, TOOL] + list(args), capture_output=True, text=True)


def write(path, text, encoding="utf-8"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding=encoding) as f:
        f.write(text)


class Compile(unittest.TestCase):
    def compile(self, name, text, encoding="utf-8"):
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, name)
            write(path, text, encoding)
            out = os.path.join(work, "table.cpp")
            # The template: every message of the cases, used by the game's code, but one of the
            # page's only.
            pot = os.path.join(work, "messages.pot")
            write(pot, "".join('#: src/screens/s.cpp\nmsgid "%s"\nmsgstr ""\n\n' % m for m in
                               ["Rata:", "Ker\u00e4tyt rahat:", "- Haluan Yl\u00f6s!",
                                "Aloita peli", "Lopetus", "taksi"]) +
                  '#: src/backend/web/page/index.html\nmsgid "Sivun sana\u2026"\nmsgstr ""\n')
            result = run("compile", out, pot, path)
            table = ""
            if os.path.exists(out):
                with open(out, encoding="utf-8") as f:
                    table = f.read()
            return result, table

    def test_refuses_what_the_screen_cannot_show(self):
        cases = [
            ("a character without a code", "en.po", po([("Rata:", "Level \u20ac")]),
             r"U\+20AC.*no code"),
            ("a letter outside code page 437", "en.po", po([("Rata:", "\u0141evel")]),
             r"U\+0141"),
            ("a control character", "en.po", po([("Rata:", "Le\\tvel")]), r"control"),
            ("a file not in UTF-8", "en.po", po([("Rata:", "Niveau")], "ISO-8859-1"),
             r"charset=UTF-8"),
            ("a file msgfmt cannot read", "en.po", HEADER % "UTF-8" + 'msgid "Rata:"\n',
             r"en\.po:\d+"),
            ("a catalogue not named by a language", "english.po", po([("Rata:", "Level:")]),
             r"language code"),
            ("a second Finnish", "fi.po", po([("Rata:", "Rata:")]), r"language code"),
            ("plural forms", "en.po",
             HEADER % "UTF-8" + 'msgid "taksi"\nmsgid_plural "taksia"\n'
             'msgstr[0] "taxi"\nmsgstr[1] "taxis"\n', r"plural"),
        ]
        for what, name, text, says in cases:
            with self.subTest(what):
                result, table = self.compile(name, text)
                self.assertNotEqual(result.returncode, 0, table)
                self.assertRegex(result.stderr, says)
                self.assertEqual(table, "")

    def test_table_holds_the_games_messages_in_code_page_437_sorted_as_gettext_leaves_them(self):
        text = po([("Ker\u00e4tyt rahat:", "Money \\\"earned\\\":"),  # quotes escaped, as a .po has them
                   ("- Haluan Yl\u00f6s!", "- Take me up! \\\\ ?"),
                   ("Aloita peli", ""),  # untranslated
                   ("Sivun sana\u2026", "A page\u2019s word\u2026"),  # the page's only
                   ]) + '#, fuzzy\nmsgid "Lopetus"\nmsgstr "Quit"\n'
        result, table = self.compile("en.po", text)
        self.assertEqual(result.returncode, 0, result.stderr)
        pairs = re.findall(r'\{("(?:[^"\\]|\\.)*"), ("(?:[^"\\]|\\.)*")\}', table)
        decoded = [tuple(decode(a) for a in pair) for pair in pairs]
        self.assertEqual(decoded, [
            (b"- Haluan Yl\x94s!", b"- Take me up! \\ ?"),
            (b"Ker\x84tyt rahat:", b'Money "earned":'),
        ])
        self.assertIn('Catalogue("en", Entries_en)', table)


def decode(literal):
    """The bytes of a C++ literal as the generated table writes them."""
    body = literal[1:-1]
    out = bytearray()
    i = 0
    while i < len(body):
        if body[i] == "\\":
            out.append(int(body[i + 1:i + 4], 8))
            i += 4
        else:
            out.append(ord(body[i]))
            i += 1
    return bytes(out)


class Check(unittest.TestCase):
    """A small source tree: one screen, its template and an English catalogue."""

    SCREEN = ('void f(Services& s) {\n'
              '  PrintText(s.screen, Translated(s, "Ker\\x84tyt rahat:"));\n'
              '  PrintInField(s.screen, Translated(s, "RATA"), 6);\n'
              '  s.tunes.PlayTune("mb o3c22");\n'
              '  printLine(s.screen, 4, 28, "--------------");\n'
              '}\n'
              'constexpr Item Items[] = {{MessageText("Aloita " "peli")}};\n')
    ENGLISH = [("Ker\u00e4tyt rahat:", "Money earned:"), ("RATA", "LEVEL"),
               ("Aloita peli", "Start game")]

    def check(self, screen=SCREEN, english=ENGLISH, pot=None):
        with tempfile.TemporaryDirectory() as root:
            write(os.path.join(root, "src/screens/screen.cpp"), screen)
            made = run("template", root)
            write(os.path.join(root, "po/messages.pot"), made.stdout if pot is None else pot)
            write(os.path.join(root, "po/en.po"), po(english))
            return made, run("check", root)

    def test_template_lists_the_messages_in_utf8_with_their_fields(self):
        made, checked = self.check()
        self.assertEqual(made.returncode, 0, made.stderr)
        self.assertEqual(checked.returncode, 0, checked.stderr)
        self.assertEqual(re.findall(r'^msgid "(.+)"$', made.stdout, re.M),
                         ["Ker\u00e4tyt rahat:", "RATA", "Aloita peli"])
        self.assertIn("#. printed in a field of 6 cells", made.stdout)
        self.assertIn("charset=UTF-8", made.stdout)

    def test_refuses_code_and_catalogues_that_disagree(self):
        cases = [
            ("a text printed without the catalogue",
             self.SCREEN.replace('Translated(s, "RATA")', '"RATA"'), self.ENGLISH, None,
             r'"RATA" is printed without the catalogue'),
            ("a message without English", self.SCREEN, self.ENGLISH[:2], None,
             r"not defined in"),
            ("an untranslated message", self.SCREEN, self.ENGLISH[:2] + [("Aloita peli", "")],
             None, r"untranslated"),
            ("English for a message the code no longer has", self.SCREEN,
             self.ENGLISH + [("Lopetus", "Quit")], None, r"not used"),
            ("a stale template", self.SCREEN, self.ENGLISH, HEADER % "UTF-8",
             r"messages.pot is not what the code calls for"),
            ("an empty message", self.SCREEN.replace('"RATA"', '""'), self.ENGLISH, None,
             r"empty message"),
        ]
        for what, screen, english, pot, says in cases:
            with self.subTest(what):
                _, checked = self.check(screen, english, pot)
                self.assertNotEqual(checked.returncode, 0)
                self.assertRegex(checked.stderr, says)


if __name__ == "__main__":
    unittest.main(verbosity=1)
