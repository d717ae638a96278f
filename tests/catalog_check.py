# Checks every catalog of texts against the English one: the same texts
# under the same keys, each with the same fields in braces, and the guide
# with the same fields. English is the fallback of a text a catalog lacks,
# so a lacking text would show English in the middle of another language,
# and a lacking or extra field would lose what the line must say.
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


def guide_texts(catalog):
    guide = catalog.get("guide", {})
    texts = {key: value for key, value in guide.items() if isinstance(value, str)}
    texts["Lines"] = "\n".join(guide.get("Lines", []))
    return texts


def faults_of(english, catalog, name):
    if not catalog.get("language"):
        yield f"{name}: no language name"
    for section in ("revive", "page"):
        wanted, given = english[section], catalog.get(section, {})
        yield from section_faults(wanted, given, f"{name} {section}")
    yield from section_faults(guide_texts(english), guide_texts(catalog), f"{name} guide")


def section_faults(wanted, given, where):
    for key in wanted:
        if key not in given:
            yield f"{where}: no text {key}"
        elif fields(given[key]) != fields(wanted[key]):
            yield f"{where}: {key} has the fields {fields(given[key])}, not {fields(wanted[key])}"
    for key in given:
        if key not in wanted:
            yield f"{where}: {key} is no text of the English catalog"


if __name__ == "__main__":
    english_path, *others = sys.argv[1:]
    english = json.load(open(english_path, encoding="utf-8"))
    faults = []
    for path in others:
        faults += faults_of(english, json.load(open(path, encoding="utf-8")), path)
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)
