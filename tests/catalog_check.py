# Checks every catalog of texts against the English one: the same texts
# under the same keys, each with the same fields in braces, and the guide
# with the same fields. English is the fallback of a text a catalog lacks,
# so a lacking text would show English in the middle of another language,
# and a lacking or extra field would lose what the line must say. Every
# guide's lines, the English one's too, fit Notepad's 78 columns with a
# release's folder name in them.
#
#   catalog_check.py EN_JSON OTHER_JSON...
#
# Exit status 0 where every catalog is whole, 1 with one line per fault.
import json
import re
import sys

FIELD = re.compile(r"\{(\w+)\}")


def fields(text):
    return sorted(FIELD.findall(text))


PLURAL_CATEGORIES = {"zero", "one", "two", "few", "many", "other"}


def is_plural(value):
    """Whether `value` holds the forms of a text by plural category, which
    each language has its own of: "other" always."""
    return isinstance(value, dict) and value.keys() <= PLURAL_CATEGORIES and "other" in value


def leaves(value, path=""):
    """The texts of `value` by their dotted paths: a plural's forms stand as
    one text each under its path, to be compared with the English "other"."""
    if isinstance(value, str):
        return {path: [value]}
    if is_plural(value):
        return {path: [form for key, form in value.items() if key != "other"] + [value["other"]]}
    items = value.items() if isinstance(value, dict) else enumerate(value)
    found = {}
    for key, inner in items:
        found.update(leaves(inner, f"{path}.{key}" if path else str(key)))
    return found


def guide_texts(catalog):
    guide = dict(catalog.get("guide", {}))
    guide["Lines"] = "\n".join(guide.get("Lines", []))
    return guide


def has_words(text):
    """Whether `text` holds a letter outside its fields: one of only fields,
    digits and punctuation reads the same in every language."""
    return any(character.isalpha() for character in FIELD.sub("", text))


def untranslated_faults(english, catalog, name):
    """Texts left as the English ones, unless the catalog names them, by
    their dotted paths, among the texts meant to stay ("sameAsEnglish"):
    names, units and the like."""
    kept = set(catalog.get("sameAsEnglish", []))
    known = set()
    sections = [(section, english[section], catalog.get(section, {})) for section in ("revive", "page")]
    sections.append(("guide", guide_texts(english), guide_texts(catalog)))
    for section, wanted, given in sections:
        wanted, given = leaves(wanted), leaves(given)
        known.update(f"{section}.{key}" for key in wanted)
        for key, forms in given.items():
            path = f"{section}.{key}"
            if path in kept or key not in wanted:
                continue
            if any(form in wanted[key] and has_words(form) for form in forms):
                yield f"{name}: {path} is the English text; translate it, or name it in sameAsEnglish"
    for path in sorted(kept - known):
        yield f"{name}: sameAsEnglish names {path}, no text of the English catalog"


GUIDE_WIDTH = 78
# A folder's name as long as a release's ever is.
LONGEST_FOLDER = "pray-resurrect-10.10.10-win64"


def guide_line_faults(catalog, name):
    """The guide's lines longer than Notepad's window once the folder's name
    stands in them; the web page's sentence, which {page} takes, among them."""
    guide = catalog.get("guide", {})
    blocks = [("line", guide.get("Lines", []))]
    blocks += [(f"{key} line", guide[key].split("\n")) for key in ("PageAddress", "PageUnknown") if key in guide]
    for label, lines in blocks:
        for number, line in enumerate(lines, start=1):
            length = len(line.replace("{folder}", LONGEST_FOLDER))
            if length > GUIDE_WIDTH:
                yield (f"{name} guide: {label} {number} is {length} characters long with the folder's name"
                       f" in it, more than {GUIDE_WIDTH}: {line}")


def faults_of(english, catalog, name):
    if not catalog.get("language"):
        yield f"{name}: no language name"
    for section in ("revive", "page"):
        yield from section_faults(english[section], catalog.get(section, {}), f"{name} {section}")
    yield from section_faults(guide_texts(english), guide_texts(catalog), f"{name} guide")
    yield from untranslated_faults(english, catalog, name)
    yield from guide_line_faults(catalog, name)


def section_faults(wanted, given, where):
    wanted, given = leaves(wanted), leaves(given)
    for key, forms in wanted.items():
        if key not in given:
            yield f"{where}: no text {key}"
            continue
        for form in given[key]:
            if fields(form) != fields(forms[-1]):
                yield f"{where}: {key} has the fields {fields(form)}, not {fields(forms[-1])}"
    for key in given:
        if key not in wanted:
            yield f"{where}: {key} is no text of the English catalog"


if __name__ == "__main__":
    english_path, *others = sys.argv[1:]
    english = json.load(open(english_path, encoding="utf-8"))
    faults = list(guide_line_faults(english, english_path))
    for path in others:
        faults += faults_of(english, json.load(open(path, encoding="utf-8")), path)
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)
