#!/usr/bin/env python3
"""The game's message catalogues: the template made from the code, the check that code, template
and translations agree, and the compiled tables the game and the page are built with.

  catalogue.py template SRC             the template (po/messages.pot) the code calls for, on stdout
  catalogue.py check SRC                fails when a text of the code is no message, when
                                        po/messages.pot is not what the code calls for, or when a
                                        po/*.po lacks a message or has one the code no longer uses
  catalogue.py compile OUT.cpp POT PO...  the C++ table of every catalogue (Finnish first,
                                        empty), of the messages POT names in the game's code
  catalogue.py page OUT.js PO...        the page's and the viewer's table of every catalogue

The messages are the Finnish texts of the code. The code's texts are code page 437 bytes; the .po
files are UTF-8, as translators' tools expect, and compiling maps them back, refusing a
character that code page 437 has no code for. msgfmt (GNU gettext) reads and checks each .po.
"""
import os
import re
import struct
import subprocess
import sys
import tempfile

# Where the game's and the page's texts are written: every string literal there is a message or
# is allowed below.
CODE_FOLDERS = [
    "src/screens", "src/game", "src/scores", "src/program", "src/platform/help"]
PAGE_FOLDER = "src/backend/web/page"

# Literals in the code folders that are no text to translate: the tune strings, file names, and
# any literal without a letter (the title's frame of dashes).
NOT_TEXT = re.compile(r"(?:PlayTune\s*\(|FileName\s*=)\s*$")
LETTER = re.compile(r"[^\W\d_]")

HEADER = """\
# The messages of holvikiituri: its Finnish texts, as the code prints them.
# The game prints code page 437. Here every text is UTF-8, and the build maps it back: ä is
# byte 0x84, ö 0x94, Ä 0x8E, Ö 0x99, å 0x86, Å 0x8F, and any other character of a translation
# must have a code in code page 437 too; the build refuses one that has none.
# Fields: a text in a fixed field says so in a comment; keep the translation within it.
msgid ""
msgstr ""
"Project-Id-Version: holvikiituri\\n"
"MIME-Version: 1.0\\n"
"Content-Type: text/plain; charset=UTF-8\\n"
"Content-Transfer-Encoding: 8bit\\n"
"""

class Refusal(Exception):
    pass


# ---- reading the code -------------------------------------------------------------------------

def c_literal_bytes(body, where):
    """The bytes of a C++ string literal's body (between the quotes)."""
    out = bytearray()
    i = 0
    simple = {"n": 10, "t": 9, "r": 13, "0": 0, "\\": 92, '"': 34, "'": 39, "?": 63, "a": 7,
              "b": 8, "f": 12, "v": 11}
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        e = body[i + 1]
        if e == "x":
            m = re.match(r"[0-9a-fA-F]+", body[i + 2:])
            out.append(int(m.group(0), 16))
            i += 2 + len(m.group(0))
        elif e in "01234567":
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(int(m.group(0), 8))
            i += 1 + len(m.group(0))
        elif e in simple:
            out.append(simple[e])
            i += 2
        else:
            raise Refusal("%s: an escape \\%s this tool does not read" % (where, e))
    return bytes(out)


def cpp_literals(text):
    """(offset, line, body) of every string literal outside comments and character literals,
    adjacent literals joined into one."""
    found = []
    i, n = 0, len(text)
    while i < n:
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            i = text.find("*/", i) + 2
        elif text[i] == "'":
            m = re.compile(r"'(?:[^'\\\n]|\\.)*'").match(text, i)
            i = m.end()
        elif text[i] == '"':
            start = i
            bodies = []
            pattern = re.compile(r'"((?:[^"\\\n]|\\.)*)"\s*')
            m = pattern.match(text, i)
            while m:
                bodies.append(m.group(1))
                i = m.end()
                m = pattern.match(text, i)
            found.append((start, text.count("\n", 0, start) + 1, bodies))
        elif text.startswith("#include", i):
            i = text.find("\n", i)
        else:
            i += 1
    return found


def field_of(text, start):
    """The width N of the field a message is printed in, where its statement is
    PrintInField(..., N); None otherwise."""
    head = max(text.rfind(";", 0, start), text.rfind("{", 0, start), text.rfind("}", 0, start))
    end = text.find(";", start)
    statement = text[head + 1:end]
    m = re.fullmatch(r"\s*PrintInField\s*\(.*,\s*(\d+)\s*\)\s*", statement, re.DOTALL)
    return int(m.group(1)) if m else None


def code_messages(root, refusals):
    """{message (UTF-8 str): Message} of the game's code, in the order they appear; bare texts
    go to refusals."""
    messages = {}
    for folder in CODE_FOLDERS:
        for dirpath, _, files in sorted(os.walk(os.path.join(root, folder))):
            for name in sorted(files):
                if not name.endswith((".cpp", ".hpp")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                text = open(path, encoding="utf-8").read()
                for start, line, bodies in cpp_literals(text):
                    where = "%s:%d" % (rel, line)
                    raw = b"".join(c_literal_bytes(b, where) for b in bodies)
                    before = text[max(0, start - 200):start]
                    if re.search(r"(?:Translated\s*\([^()\"]*,|MessageText\s*\()\s*$", before):
                        if not raw:
                            refusals.append("%s: an empty message" % where)
                            continue
                        message = messages.setdefault(raw.decode("cp437"), Message())
                        message.add(rel, field_of(text, start))
                    elif LETTER.search(raw.decode("cp437")) and not NOT_TEXT.search(before):
                        refusals.append("%s: the text \"%s\" is printed without the catalogue "
                                        "(Translated or MessageText)" %
                                        (where, raw.decode("cp437")))
    return messages


class Message:
    """Where a message is used, by file, and the fields it is printed in."""

    def __init__(self):
        self.files = []
        self.fields = []

    def add(self, path, field):
        if path not in self.files:
            self.files.append(path)
        if field is not None and field not in self.fields:
            self.fields.append(field)


def page_messages(root):
    """{message: Message} of the page and the viewer: words('...') in their scripts, and in
    the HTML of each page that loads words.js the title and the elements marked data-words."""
    messages = {}
    folder = os.path.join(root, PAGE_FOLDER)
    if not os.path.isdir(folder):
        return messages
    call = re.compile(r"\bwords\(\s*'((?:[^'\\\n]|\\.)*)'\s*[,)]")
    title = re.compile(r"<title>([^<]*)</title>")
    marked = re.compile(r"<(\w+)([^>]*\bdata-words\b[^>]*)>([^<]*)(?=<)")
    attribute = re.compile(r"\b(title|aria-label|placeholder)=\"([^\"]*)\"")
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        rel = os.path.relpath(path, root)
        text = open(path, encoding="utf-8").read()
        places = []
        if name.endswith(".js"):
            places = [(m.start(), m.group(1).replace("\\'", "'")) for m in call.finditer(text)]
        elif name.endswith(".html") and 'src="words.js"' in text:
            places += [(m.start(1), m.group(1)) for m in title.finditer(text)]
            for m in marked.finditer(text):
                if LETTER.search(m.group(3)):
                    places.append((m.start(3), m.group(3).strip()))
                places += [(m.start(2) + a.start(2), a.group(2))
                           for a in attribute.finditer(m.group(2))]
        for _, message in places:
            messages.setdefault(message, Message()).add(rel, None)
    return messages


def po_string(s):
    escaped = s.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    return '"%s"' % escaped


def template(root):
    refusals = []
    messages = code_messages(root, refusals)
    for text, message in page_messages(root).items():
        kept = messages.setdefault(text, Message())
        for path in message.files:
            kept.add(path, None)
    if refusals:
        raise Refusal("\n".join(refusals))
    out = [HEADER]
    for text, message in messages.items():
        entry = ""
        for field in message.fields:
            entry += "#. printed in a field of %d cells: keep the translation within it\n" % field
        entry += "#: " + " ".join(message.files) + "\n"
        entry += "msgid %s\nmsgstr \"\"\n" % po_string(text)
        out.append(entry)
    return "\n".join(out)


# ---- reading the catalogues -------------------------------------------------------------------

def read_po(path):
    """{msgid: msgstr} of the translated entries of a .po, read by msgfmt, which checks the
    file and leaves out fuzzy and empty entries, as gettext does."""
    with tempfile.TemporaryDirectory() as work:
        mo = os.path.join(work, "catalogue.mo")
        run = subprocess.run(["msgfmt", "--check", "-o", mo, path], capture_output=True,
                             text=True)
        if run.returncode != 0:
            raise Refusal(run.stderr.strip() or "%s: msgfmt failed" % path)
        data = open(mo, "rb").read()
    magic, _, count, ids, strs = struct.unpack("<5I", data[:20])
    if magic != 0x950412DE:
        raise Refusal("%s: msgfmt wrote no little-endian catalogue" % path)
    entries = {}
    header = ""
    for k in range(count):
        id_len, id_off = struct.unpack("<2I", data[ids + 8 * k:ids + 8 * k + 8])
        str_len, str_off = struct.unpack("<2I", data[strs + 8 * k:strs + 8 * k + 8])
        msgid = data[id_off:id_off + id_len].decode("utf-8")
        msgstr = data[str_off:str_off + str_len].decode("utf-8")
        if msgid == "":
            header = msgstr
        elif "\0" in msgid:
            raise Refusal("%s: plural forms are not used by the game: %r" % (path, msgid))
        else:
            entries[msgid] = msgstr
    if not re.search(r"charset=UTF-8", header, re.IGNORECASE):
        raise Refusal("%s: the header must say charset=UTF-8" % path)
    return entries


def cp437(text, path, message):
    """The code page 437 bytes of a text; refuses a character without a code and a control."""
    out = bytearray()
    for ch in text:
        try:
            b = ch.encode("cp437")
        except UnicodeEncodeError:
            raise Refusal("%s: the translation of \"%s\" holds %r (U+%04X), which code page 437 "
                          "has no code for" % (path, message, ch, ord(ch))) from None
        if b[0] < 32 or b[0] == 127:
            raise Refusal("%s: the translation of \"%s\" holds the control character U+%04X" %
                          (path, message, ord(ch)))
        out += b
    return bytes(out)


def language_of(path):
    name = os.path.splitext(os.path.basename(path))[0]
    if not re.fullmatch(r"[a-z]{2,3}(_[A-Z]{2})?", name) or name == "fi":
        raise Refusal("%s: a catalogue is named by its language code, as en.po" % path)
    return name


def game_messages(pot):
    """The messages of the template that the game's code uses (the page's are not shown in
    code page 437 and stay out of the game's table)."""
    messages = set()
    places = []
    with open(pot, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#: "):
                places = line[3:].split()
            elif line.startswith("msgid ") and places:
                message = line[len("msgid "):].strip()[1:-1]
                message = re.sub(r"\\(.)", lambda m: {"n": "\n"}.get(m.group(1), m.group(1)),
                                 message)
                if any(not p.startswith(PAGE_FOLDER + "/") for p in places):
                    messages.add(message)
                places = []
    return messages


def catalogues(pot, paths):
    game = game_messages(pot)
    out = []
    for path in sorted(paths, key=language_of):
        entries = []
        for message, translation in read_po(path).items():
            if message in game:
                entries.append((cp437(message, path, message), cp437(translation, path, message)))
        out.append((language_of(path), sorted(entries)))
    return out


def cpp_string(b):
    # Octal escapes take at most three digits, so a following character never joins them.
    return '"' + "".join(chr(c) if 32 <= c < 127 and c not in (34, 92, 63) else "\\%03o" % c
                         for c in b) + '"'


def compile_cpp(out_path, pot, paths):
    lines = ["// Made at build time by tools/catalogue.py from po/*.po: do not edit.",
             '#include "platform/text/catalogue.hpp"', "", "#include <array>", "",
             "namespace hk {", "namespace {", ""]
    names = []
    for language, entries in catalogues(pot, paths):
        name = "Entries_" + language
        names.append((language, name))
        lines.append("constexpr CatalogueEntry %s[] = {" % name)
        for message, translation in entries:
            lines.append("    {%s, %s}," % (cpp_string(message), cpp_string(translation)))
        lines.append("};")
        lines.append("")
    lines.append("constexpr std::array<Catalogue, %d> All = {" % (len(names) + 1))
    lines.append("    Catalogue(),")
    for language, name in names:
        lines.append('    Catalogue("%s", %s),' % (language, name))
    lines += ["};", "", "}  // namespace", "",
              "std::span<const Catalogue> Catalogues() { return All; }", "",
              "}  // namespace hk", ""]
    write_if_changed(out_path, "\n".join(lines))


def compile_page(out_path, paths):
    import json
    table = {"fi": {}}
    for path in sorted(paths, key=language_of):
        table[language_of(path)] = dict(sorted(read_po(path).items()))
    text = ("// Made at build time by tools/catalogue.py from po/*.po: do not edit.\n"
            "'use strict';\nwindow.holvikiituriWords = " +
            json.dumps(table, ensure_ascii=False, indent=1, sort_keys=True) + ";\n")
    write_if_changed(out_path, text)


def write_if_changed(path, text):
    if os.path.exists(path) and open(path, encoding="utf-8").read() == text:
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


# ---- the check --------------------------------------------------------------------------------

def check(root):
    problems = []
    try:
        made = template(root)
    except Refusal as refusal:
        raise Refusal(str(refusal)) from None
    pot = os.path.join(root, "po", "messages.pot")
    kept = open(pot, encoding="utf-8").read() if os.path.exists(pot) else ""
    if kept != made:
        problems.append("po/messages.pot is not what the code calls for: make it again with\n"
                        "  tools/catalogue.py template . > po/messages.pot\n"
                        "and bring the translations up to date with\n"
                        "  msgmerge --update --no-fuzzy-matching po/LANGUAGE.po po/messages.pot")
    for name in sorted(os.listdir(os.path.join(root, "po"))):
        if not name.endswith(".po"):
            continue
        path = os.path.join(root, "po", name)
        language_of(path)
        # msgcmp names every message of the template the catalogue lacks or leaves untranslated,
        # and every entry of the catalogue that the template no longer has.
        run = subprocess.run(["msgcmp", "-N", path, pot], capture_output=True, text=True)
        if run.returncode != 0 or run.stderr.strip():
            problems.append(run.stderr.strip())
    if problems:
        raise Refusal("\n".join(problems))


def main(argv):
    try:
        if len(argv) == 3 and argv[1] == "template":
            sys.stdout.write(template(argv[2]))
        elif len(argv) == 3 and argv[1] == "check":
            check(argv[2])
        elif len(argv) >= 4 and argv[1] == "compile":
            compile_cpp(argv[2], argv[3], argv[4:])
        elif len(argv) >= 3 and argv[1] == "page":
            compile_page(argv[2], argv[3:])
        else:
            sys.stderr.write(__doc__)
            return 2
    except Refusal as refusal:
        sys.stderr.write("catalogue: %s\n" % refusal)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
