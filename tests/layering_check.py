# Checks that no source includes a header of a layer above its own. The
# layers, lowest first: src/parsers (the formats and the codec), src/main
# (the filter), src/page (what a person sees of a creature), src/revive
# (pray-revive). A file may include its own layer's headers and those of the
# layers below; web/ stands above the page's readers, beside pray-revive.
#
#   layering_check.py ROOT
#
# Exit status 0 where every include points down, 1 with one line for each
# that points up.
import pathlib
import re
import sys

LAYERS = ["parsers", "main", "page", "revive"]
# Where each folder outside src/ stands, as the layer it may reach up to.
OTHER_FOLDERS = {"web": "page"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^/"]+)/', re.M)


def layer_of(root, path):
    parts = path.relative_to(root).parts
    if parts[0] == "src" and len(parts) > 2 and parts[1] in LAYERS:
        return parts[1]
    return OTHER_FOLDERS.get(parts[0])


def sources(root):
    """The sources of the folders that have a layer, and no others: the
    build trees beside them change while the suite runs."""
    for folder in ["src", *OTHER_FOLDERS]:
        for suffix in ("*.h", "*.cc"):
            yield from (root / folder).glob(f"**/{suffix}")


def upward_includes(root):
    for path in sorted(sources(root)):
        layer = layer_of(root, path)
        if layer is None:
            continue
        for match in INCLUDE.finditer(path.read_text(encoding="utf-8")):
            included = match.group(1)
            if included in LAYERS and LAYERS.index(included) > LAYERS.index(layer):
                number = path.read_text(encoding="utf-8")[:match.start()].count("\n") + 1
                yield f"{path}:{number} includes {included}/, a layer above {layer}/"


if __name__ == "__main__":
    faults = list(upward_includes(pathlib.Path(sys.argv[1])))
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)
