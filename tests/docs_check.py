# Checks the documents against the programs: every message listed, the
# version written once.
#
# Every text a program prints must be listed for its users twice: in that
# program's list of messages (doc/*-messages.md), which the README links to,
# and in its manual page. The version must be written nowhere but in
# CMakeLists.txt. The filter's texts are those of its header, whole, and one
# column of the table of failures: HEADER#MEMBER takes only the texts given
# to that member of the header's rows. pray-revive's are a section of the
# English catalog of texts: CATALOG.json#SECTION.
#
#   docs_check.py messages README LIST MANUAL_PAGE HEADER[#MEMBER]|CATALOG.json#SECTION...
#   docs_check.py version VERSION FILE...
#
# Exit status 0 when all is listed, 1 with one line per missing text or
# link, 77 (skipped) when groff, needed to render the manual page, is not
# installed.
import json
import os
import re
import shutil
import subprocess
import sys

SKIP_EXIT_CODE = 77

# The escapes that a text of messages.h may use.
ESCAPES = {"n": "\n", "t": "\t", "\\": "\\", '"': '"', "'": "'"}

def message_texts(header_path):
    """The texts of the header as (constant name, text) pairs.

    Adjacent string literals are one text, as the compiler joins them.
    Spaces at either end of a text are trimmed: they are where the program
    joins it to the next piece ("Error: " and the message), and the
    documentation writes them as prose or not at all."""
    source = open(header_path, encoding="utf-8").read()
    texts = []
    name = None
    current = None  # the text being joined from adjacent literals
    i = 0
    while i < len(source):
        if source.startswith("//", i):
            i = source.find("\n", i)
            i = len(source) if i < 0 else i
            continue
        if source.startswith("/*", i):
            i = source.index("*/", i) + 2
            continue
        char = source[i]
        if char == "#" and source[source.rfind("\n", 0, i) + 1:i].strip() == "":
            i = source.find("\n", i)  # a preprocessor line: its quotes name files
            i = len(source) if i < 0 else i
            continue
        if char == "'":
            i = source.index("'", i + 2) + 1  # a character literal
            continue
        if char == '"':
            i += 1
            literal = []
            while source[i] != '"':
                if source[i] == "\\":
                    escape = source[i + 1]
                    if escape not in ESCAPES:
                        sys.exit(f"{header_path}: unsupported escape \\{escape} in {name}")
                    literal.append(ESCAPES[escape])
                    i += 2
                else:
                    literal.append(source[i])
                    i += 1
            i += 1
            current = (current or "") + "".join(literal)
            continue
        if char.isspace():
            i += 1
            continue
        if current is not None:
            texts.append((name, current))
            current = None
        match = re.compile(r"[A-Za-z_]\w*").match(source, i)
        if match:
            name = match.group()
            i = match.end()
        else:
            i += 1
    if current is not None:
        texts.append((name, current))
    return [(name, text.strip()) for name, text in texts]


def collapse(text):
    return " ".join(text.split())


def pieces_of(text):
    """The pieces of `text` around its fields in braces ("{missing}"),
    whitespace collapsed: a document writes a field as a placeholder of its
    own."""
    return [collapse(piece) for piece in re.split(r"\{\w+\}", text) if collapse(piece)]


def links_to(document_path, target_path):
    """Whether the Markdown document links to `target_path`: a link whose
    address, read from the document's folder, names it (an anchor after
    `#` aside)."""
    text = open(document_path, encoding="utf-8").read()
    folder = os.path.dirname(os.path.abspath(document_path))
    target = os.path.abspath(target_path)
    for address in re.findall(r"\]\(([^)\s]+)\)", text):
        path = address.partition("#")[0]
        if path and "://" not in path and os.path.normpath(os.path.join(folder, path)) == target:
            return True
    return False


def document_code(document_path):
    """The document's code, fenced blocks and inline spans, whitespace
    collapsed: a message counts as listed only where it is shown as the
    program's own text, not where prose happens to use its words."""
    text = open(document_path, encoding="utf-8").read()
    pieces = []

    def keep_fence(match):
        pieces.append(match.group(1))
        return "\n"

    text = re.sub(r"^```[^\n]*\n(.*?)^```", keep_fence, text, flags=re.S | re.M)
    pieces += re.findall(r"`([^`]+)`", text)
    return [collapse(piece) for piece in pieces]


def rendered_manual(manual_path):
    """The manual page as a reader sees it: plain ASCII without hyphenation
    or emphasis, whitespace collapsed, so that no line break splits a
    text."""
    rendered = subprocess.run(
        ["groff", "-man", "-Tascii", "-rHY=0", "-P-cbou", manual_path],
        check=True, capture_output=True, text=True).stdout
    return collapse(rendered)


def program_texts(headers):
    """The texts of each of `headers`: HEADER, all of them; HEADER#MEMBER,
    those of that member of its rows; CATALOG.json#SECTION, those of that
    section of a catalog of texts."""
    texts = []
    for header in headers:
        path, _, member = header.partition("#")
        if path.endswith(".json"):
            for name, text in json.load(open(path, encoding="utf-8"))[member].items():
                # A text counted in plural forms is listed in each.
                forms = text.values() if isinstance(text, dict) else [text]
                texts += [(name, form) for form in forms]
            continue
        texts += [(name, text) for name, text in message_texts(path)
                  if not member or name == member]
        if not texts:
            sys.exit(f"{header}: no texts found")
    return texts


def check_messages(readme_path, list_path, manual_path, *headers):
    texts = program_texts(headers)
    missing = 0
    if not links_to(readme_path, list_path):
        print(f"{readme_path} does not link to {list_path}, the list of messages")
        missing += 1
    code = document_code(list_path)
    for name, text in texts:
        if not all(any(piece in code_piece for code_piece in code) for piece in pieces_of(text)):
            print(f'{list_path} does not list "{text}" ({name})')
            missing += 1
    if shutil.which("groff") is None:
        print(f"skipped {manual_path}: groff is not installed (apt-get install groff-base)")
        return 1 if missing else SKIP_EXIT_CODE
    manual = rendered_manual(manual_path)
    for name, text in texts:
        if not all(piece in manual for piece in pieces_of(text)):
            print(f'{manual_path} does not list "{text}" ({name})')
            missing += 1
    return 1 if missing else 0


def check_version(version, paths):
    token = re.compile(r"(?<![\w.])" + re.escape(version) + r"(?![\w.])")
    found = 0
    for path in paths:
        for number, line in enumerate(open(path, encoding="utf-8"), 1):
            if token.search(line):
                print(f"{path}:{number} writes the version {version}, which only CMakeLists.txt may")
                found += 1
    return 1 if found else 0


if __name__ == "__main__":
    mode, *arguments = sys.argv[1:]
    if mode == "messages":
        sys.exit(check_messages(*arguments))
    if mode == "version":
        sys.exit(check_version(arguments[0], arguments[1:]))
    sys.exit(f"unknown mode {mode}")
