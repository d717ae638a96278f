#!/usr/bin/env python3
"""Browser tests of the web page, in headless Chromium: for a table of input
files, picked or dropped, what the page offers for download equals the native
filter's standard output byte for byte, under a name no other file chosen
has; the text it shows as the program's equals its standard error, folded
away in a closed "details"; a file with nothing to revive or no creature is
said to be so and offered for no download, and a failure is explained by its
kind; a file cut short is said to be so, with no card of its creature; every
creature is named, or called "this creature" where its file gives no name;
the cards come in the order given, however the workers finish; the card of
each export shows its creature, and the warning for one that died of old
age, alone, under a verdict of its own; the line counting the outcomes links
to each file that failed or died of old age; the .zip of all revived files
holds each of them and nothing else; each choice takes the place of the one
before, and Start again clears the page, even while files are revived; a
folder with folders in it, dropped through Chromium's own drag and drop or
chosen with the folder chooser, gives a card for each file a player would
take for a creature file (named .creature, or beginning as a PRAY file) in
the order of their paths, a line counting the outcomes and the other files,
and a .zip of the revived files under their paths inside the folder; all of
it at a desktop's size and on a phone's screen, where the drop zone and the
choosers come first; in every state no element and no text runs past its
card or the screen, in every language and on phones 320, 360 and 390 px
wide, the longest texts a card shows among them; axe-core finds nothing
wrong with the page in any of its states; and a browser that refuses the
worker is told what to do with the folder; the page asked for in a language
it has a catalog of (`?lang=de`) speaks it, with no English sentence left
but in the details, and in any other language English. The page is opened
from disk and served over HTTP; once loaded, it must make no network
request.
Screenshots of each of these are left in the site folder.

usage: browser_test.py SITE NATIVE_FILTER INPUTS EXAMPLE
"""

import functools
import json
import math
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import zipfile
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.common.by import By
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

# How long one file may take in the page before the test gives up on it.
FILE_TIMEOUT_SECONDS = 120
# A name with spaces and letters outside ASCII, which the download must keep.
SPECIAL_NAME = "Ñorn und Grendel – müde.creature"

# The exports make-web-inputs writes, named by moniker as the game names them.
LILO = "063-wind-gvqyh-ul36x-6hf64-rdnl2.creature"
OLD_AGE = "041-bold-xz3k1-tt9wp-mm2ka-4rf8e.creature"
BARE = "017-moss-k2p9q-a7c3v-uu1m0-d8s6w.creature"
# The longest texts a card shows: a creature that died of old age, with every
# fact on its card, its name and home world each one long word, under a long
# file name without spaces.
LONG_NAMED = "Supercalifragilisticexpialidocious_exported_from_my_first_world_backup.creature"
# Two exports whose name tag is empty: one that died of old age, one alive.
NAMELESS_OLD_AGE = "052-dusk-p4m8r-qq2zt-7yy3b-kk0ve.creature"
NAMELESS_ALIVE = "029-fern-w6c2n-hb8lk-3tt5s-zz9qa.creature"
# A copy of the example in a folder of the inputs, given beside the example:
# two files of one name.
EXAMPLE_COPY = "copy/dead-creature.pray"

# axe-core, which the page's accessibility is checked with, as npm brought it
# in at the version web/package-lock.json pins.
AXE = Path(__file__).resolve().parent / "node_modules" / "axe-core" / "axe.min.js"

# The file of each outcome but failure that is not a revival, and what the
# page must begin to say of it.
UNREVIVED = {
    "alive.creature": "Nothing to revive: this creature is alive.",
    NAMELESS_ALIVE: "Nothing to revive: this creature is alive.",
    "no-creature.pray": "This file holds no creature: nothing to revive.",
    "toy.agents": "This file is an agent, not a creature: nothing to revive.",
    "old-alive.creature": "Nothing to revive: this creature is alive.",
}
# The warning of old age on a creature that is alive, and on one that died
# of it whose file gives no name: "this creature", and its pronoun.
ALIVE_OLD_AGE = {
    "old-alive.creature": "The game ends a creature’s life when its last life stage, senile, is over, and "
                          "this creature has reached that point: it will die once imported into the game.",
}
NAMELESS_OLD_AGE_WARNING = ("The game ends a creature’s life when its last life stage, senile, is over, and "
                            "this creature died of old age: it will die again once imported into the game. The "
                            "revived file is still yours to download.")
# What the page must begin to say of some revived files: each creature by its
# name, or as this creature; one that died of old age not as done.
REVIVED = {
    LILO: "Done: Lilo is alive in the revived file below.",
    OLD_AGE: "Revived, but Grumbold will die of old age again once imported into the game.",
    NAMELESS_OLD_AGE: "Revived, but this creature will die of old age again once imported into the game.",
    LONG_NAMED: "Revived, but Supercalifragilisticexpialidocious will die of old age again once imported into "
                "the game.",
}
# Lilo's export cut short inside a block.
INCOMPLETE = "incomplete.creature"
# Where a PRAY file's first block header starts, and a header's size and
# fields: type, name, then the size of the stored data.
FIRST_BLOCK_OFFSET = 4
BLOCK_HEADER_SIZE = 144
NAME_END = 132
STORED_SIZE_END = 136
# The case of the four outcomes: revived, nothing to revive, no creature,
# cut short.
FOUR_OUTCOMES = "the four outcomes at once"

# Each case: the input files given together, from the inputs folder, by the
# file picker or dropped on the drop zone.
CASES = [
    ("the example", ["dead-creature.pray"], "pick"),
    (FOUR_OUTCOMES, [LILO, "alive.creature", "no-creature.pray", INCOMPLETE], "pick"),
    ("an alive creature", ["alive.creature"], "pick"),
    ("a file that is not PRAY", ["not-pray.txt"], "pick"),
    ("a PNG image, whose report lists every byte", ["photo.png"], "pick"),
    ("an empty creature file", ["empty.creature"], "pick"),
    ("a creature block that is not a creature archive", ["not-archive.creature"], "pick"),
    ("a LifeFaculty record cut short", ["cut-short.creature"], "pick"),
    ("a damaged stream", ["damaged.creature"], "pick"),
    ("a creature without a LifeFaculty record", ["no-life.creature"], "pick"),
    ("a record after bytes 0xFF", ["after-ff.creature"], "pick"),
    ("an export with every block and tag", [LILO], "pick"),
    ("a creature that died of old age", [OLD_AGE], "pick"),
    ("the longest texts: a long name, home world and file name", [LONG_NAMED], "pick"),
    ("an export without an information block or photographs", [BARE], "pick"),
    ("creatures whose file gives an empty name", [NAMELESS_OLD_AGE, NAMELESS_ALIVE], "pick"),
    ("two files of one name from two folders", ["dead-creature.pray", EXAMPLE_COPY, LILO], "pick"),
    ("two files of one name, dropped", [EXAMPLE_COPY, "dead-creature.pray"], "drop"),
    ("several files at once", ["dead-creature.pray", "not-pray.txt", "alive.creature"], "pick"),
    ("a name with spaces and non-ASCII letters", [SPECIAL_NAME], "pick"),
    ("several exports dropped at once", [LILO, "not-pray.txt", OLD_AGE], "drop"),
    ("files told for what they are", ["Norns.zip", "norn.gen", "norn.exp", "toy.agents", "old-alive.creature"],
     "pick"),
]
# Decodes past the page's memory; run from disk only, it takes seconds.
OUT_OF_MEMORY_CASE = ("a file too large for the page's memory", ["huge.pray"], "pick")

# Folders, each given on the page as loaded: what is checked, the folder's
# name, its files as the page must list them (each one's path in the folder
# and the input it is a copy of: the page lists a folder's files in the order
# of their paths, numbers by their value, and only counts those that are not
# named .creature and do not begin as PRAY files), what the line counting the
# outcomes must say, and whether it is dropped or chosen with the folder
# chooser.
FOLDER_CASES = [
    ("a folder with folders in it, dropped", "My Creatures", [
        ("Lilo/norn-2.creature", LILO),
        ("Lilo/norn-10.creature", "dead-creature.pray"),
        ("Lilo/notes.txt", "not-pray.txt"),
        (f"old/{OLD_AGE}", OLD_AGE),
        ("old/half/incomplete.creature", INCOMPLETE),
        ("old/half/readme.txt", "not-pray.txt"),
        ("still-alive.creature", "alive.creature"),
        ("zz-dead.creature", "dead-creature.pray"),
    ], "4 revived, 1 had nothing to revive, 1 failed. 2 files are not creature files.", "drop"),
    ("a folder chosen, one file in it not a creature file", "Box", [
        ("a/dead.creature", "dead-creature.pray"),
        ("b/notes.txt", "not-pray.txt"),
    ], "1 revived, 0 had nothing to revive, 0 failed. 1 file is not a creature file.", "choose"),
    ("a folder with two files of one name, an empty and a damaged creature file, dropped",
     "My Creatures", [
         ("Broken.CREATURE", "zeroed.creature"),
         ("empty.creature", "empty.creature"),
         ("nameless.creature", NAMELESS_OLD_AGE),
         ("norn-alive.creature", "alive.creature"),
         ("norn.creature", LILO),
         ("old/norn.creature", "dead-creature.pray"),
         ("photo.png", "photo.png"),
     ], "3 revived, 1 had nothing to revive, 2 failed. 1 file is not a creature file.", "drop"),
]
# The download names and paths in the .zip of the last folder's revived
# files, written out: neither takes norn-alive.creature, a file of the
# folder, nor the name of the other.
WRITTEN_OUT_NAMES = {
    "norn.creature": ("norn-alive-2.creature", "norn-alive-2.creature"),
    "old/norn.creature": ("norn-alive-3.creature", "old/norn-alive.creature"),
}
# A phone's screen, in CSS pixels.
PHONE = (390, 844)
# The widths of phones' screens, in CSS pixels, each language's cards are
# measured at: the narrowest in use, a common one and PHONE's.
PHONE_WIDTHS = [320, 360, 390]
# How far, in CSS pixels, an element may run past its card or the screen:
# boxes fall on fractions of a pixel.
OVERRUN_TOLERANCE = 1
# How many of the things that run past their card or the screen a fault
# names.
OVERRUNS_NAMED = 5
# Screenshots of folder cases, by their place in FOLDER_CASES: the file and
# the height at a desktop's size, and on a phone.
FOLDER_SCREENSHOTS = {
    0: {False: ("screenshot-folder.png", 1900), True: ("screenshot-phone-folder.png", 2400)},
    2: {False: ("screenshot-attention.png", 1400), True: ("screenshot-phone-attention.png", 2400)},
}

# The kind of failure the page must be told for each file that fails.
FAILURE_KINDS = {
    "not-pray.txt": "not-pray-file",
    "photo.png": "not-pray-file",
    "empty.creature": "empty",
    "zeroed.creature": "not-pray-file",
    "not-archive.creature": "not-creature-archive",
    "cut-short.creature": "life-faculty-cut-short",
    "damaged.creature": "damaged-stream",
    "no-life.creature": "no-life-faculty",
    "huge.pray": "out-of-memory",
    INCOMPLETE: "cut-short",
    "Norns.zip": "zip",
    "norn.gen": "genome",
    "norn.exp": "old-game",
}
# How the page's words for some failures begin, in English.
FAILURE_WORDS = {
    "not-pray.txt": "This is not a creature file. Check that you picked the exported creature file itself.",
    "empty.creature": "This file is empty: there is no creature in it.",
    "damaged.creature": "This file is damaged: part of it cannot be unpacked.",
    "no-life.creature": "The creature in this file lacks the part that records whether it is alive",
    "Norns.zip": "This is a .zip file. Unpack it first, then give this page the creature file from inside it.",
    "norn.gen": "This is a genome: a creature’s genes, not an exported creature.",
    "norn.exp": "This is a creature of Creatures 1 or 2. This page revives creatures of Creatures 3 and "
                "Docking Station only.",
}
# The plain words of the note on a cleared death trigger, which must never
# follow the old-age warning.
LOCUS_MEANING = "so the creature will not die again at once"


def rgba_from_rgb565(red, green, blue):
    """A photograph's pixel as the page draws it."""
    return [(red << 3) | (red >> 2), (green << 2) | (green >> 4), (blue << 3) | (blue >> 2), 255]


# What each export's card shows. The photograph is the last one's: its
# background differs from the first's.
LAST_PHOTO_CORNER = rgba_from_rgb565(10, 40, 24)
CARDS = {
    LILO: {"who": "Lilo, a female Norn", "stage": "Life stage: adult",
           "world": "Home world: Zo\u00eb\u2019s Albia", "time": "2024-03-03T14:05:00.000Z",
           "photo": LAST_PHOTO_CORNER, "old age": False},
    OLD_AGE: {"who": "Grumbold, a male Ettin", "stage": "Life stage: senile", "world": None,
              "time": None, "photo": rgba_from_rgb565(20, 30, 12), "old age": True},
    BARE: {"who": None, "stage": "Life stage: adult", "world": None, "time": None,
           "photo": None, "old age": False},
    NAMELESS_OLD_AGE: {"who": "A male Ettin (no name given)", "stage": "Life stage: senile",
                       "world": None, "time": None, "photo": rgba_from_rgb565(20, 30, 12),
                       "old age": True},
    NAMELESS_ALIVE: {"who": "A female Norn (no name given)", "stage": "Life stage: adult",
                     "world": None, "time": None, "photo": LAST_PHOTO_CORNER, "old age": False},
    LONG_NAMED: {"who": "Supercalifragilisticexpialidocious, a female Norn", "stage": "Life stage: senile",
                 "world": "Home world: NornsAndGrendelsForeverAndEver", "time": "2024-03-03T14:05:00.000Z",
                 "photo": LAST_PHOTO_CORNER, "old age": True},
}
# The photograph's size.
PHOTO_SIZE = [119, 139]

# Screenshots left in the site folder, from the top of the page: after which
# case, the file, and the window's height, enough for the case's cards.
SCREENSHOTS = {
    "the example": ("screenshot-example.png", 1240),
    FOUR_OUTCOMES: ("screenshot-outcomes.png", 2600),
    "an export with every block and tag": ("screenshot-card.png", 1430),
    "a creature that died of old age": ("screenshot-old-age.png", 1540),
    "several exports dropped at once": ("screenshot-several.png", 2350),
}


def native_run(native, path):
    """The native filter's exit status, standard output and standard error."""
    with open(path, "rb") as stdin:
        done = subprocess.run([native], stdin=stdin, capture_output=True, check=False)
    return done.returncode, done.stdout, done.stderr.decode("utf-8")


def revived_name(path, number=1):
    """The name, or the path, of the `number`th choice of name for the
    revived file of `path`: `-alive`, then `-alive-2` and on, before the
    extension of its last part."""
    folder, slash, name = path.rpartition("/")
    stem, dot, extension = name.rpartition(".")
    alive = "-alive" if number == 1 else f"-alive-{number}"
    return f"{folder}{slash}{stem}{alive}.{extension}" if dot and stem else f"{path}{alive}"


class CountingHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the site and counts every request."""

    requests = 0

    def do_GET(self):
        CountingHandler.requests += 1
        super().do_GET()

    def log_message(self, *args):
        pass


def start_browser(downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which(os.environ.get("CHROMIUM", "chromium")) or "/usr/bin/chromium"
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", f"--user-data-dir={tempfile.mkdtemp(prefix='chromium-')}",
                 "--window-size=1000,800"]:
        options.add_argument(flag)
    # Chromium will not start as root without it; users are not root.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = webdriver.Chrome(options=options)
    # axe-core's run over the whole page.
    driver.set_script_timeout(FILE_TIMEOUT_SECONDS)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": str(downloads)})
    return driver


def network_requests(driver):
    """The requests the page made since the last call, other than to blob: and data: URLs."""
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            url = message["params"]["request"]["url"]
            if not url.startswith(("blob:", "data:")):
                urls.append(url)
    return urls


def downloaded(folder, name):
    """The bytes of download `name` in `folder`, once it is complete."""
    path = folder / name
    deadline = time.monotonic() + FILE_TIMEOUT_SECONDS
    while not path.exists() or any(folder.glob("*.crdownload")):
        if time.monotonic() > deadline:
            return None
        time.sleep(0.05)
    return path.read_bytes()


def give_files(driver, paths, how):
    """Gives the page `paths` through its file picker, or by a drop on its
    drop zone: a DataTransfer holding the files, read in by an input of the
    test's own, in a synthetic drop event."""
    if how == "pick":
        driver.find_element(By.ID, "picker").send_keys("\n".join(paths))
        return
    carrier = driver.execute_script(
        "const input = document.createElement('input');"
        "input.type = 'file'; input.multiple = true; input.id = 'test-carrier';"
        "document.body.append(input); return input;")
    carrier.send_keys("\n".join(paths))
    driver.execute_script(
        "const input = document.getElementById('test-carrier');"
        "const carried = new DataTransfer();"
        "for (const file of input.files) carried.items.add(file);"
        "const zone = document.getElementById('drop-zone');"
        "zone.dispatchEvent(new DragEvent('dragover', { dataTransfer: carried, bubbles: true, cancelable: true }));"
        "zone.dispatchEvent(new DragEvent('drop', { dataTransfer: carried, bubbles: true, cancelable: true }));"
        "input.remove();")


def card_faults(driver, name, item):
    """What is wrong with the card of file `name` in list item `item`."""
    faults = []
    texts = {what: [e.text for e in item.find_elements(By.CSS_SELECTOR, selector)]
             for what, selector in [("who", ".creature .who"), ("stage", ".creature .stage"),
                                    ("world", ".creature .world"), ("old age", ".old-age"),
                                    ("unknown", ".creature .unknown")]}
    # A name left empty shows as a gap: "Nothing to revive:  is alive."
    said = [item.find_element(By.CSS_SELECTOR, ".summary").text, *texts["old age"], *texts["who"]]
    gaps = [text for text in said if "  " in text or text != text.strip() or " ," in text]
    if gaps:
        faults.append(f"{name}: a name left out in {gaps}")
    expected = CARDS.get(name)
    if expected is None:
        if texts["old age"] != ([ALIVE_OLD_AGE[name]] if name in ALIVE_OLD_AGE else []):
            faults.append(f"{name}: the old-age warnings {texts['old age']}")
        return faults
    if name == NAMELESS_OLD_AGE and texts["old age"] != [NAMELESS_OLD_AGE_WARNING]:
        faults.append(f"{name}: the old-age warning {texts['old age']}")
    for what in ["who", "stage", "world"]:
        want = [expected[what]] if expected[what] else []
        if texts[what] != want:
            faults.append(f"{name}: {what} shows {texts[what]}, not {want}")
    if not expected["who"] and not texts["unknown"]:
        faults.append(f"{name}: does not say that its creature is not known")
    times = [e.get_attribute("datetime") for e in item.find_elements(By.CSS_SELECTOR, ".creature time")]
    if times != ([expected["time"]] if expected["time"] else []):
        faults.append(f"{name}: export time {times}, not {expected['time']}")
    old_age = bool(texts["old age"]) and "died of old age" in texts["old age"][0]
    if old_age != expected["old age"]:
        faults.append(f"{name}: old-age warning {texts['old age']}")
    # Revived, but not done: a card of its own kind.
    if ("dies-again" in item.get_attribute("class").split()) != expected["old age"]:
        faults.append(f"{name}: its card's classes are {item.get_attribute('class')!r}")
    notes = [e.text for e in item.find_elements(By.CSS_SELECTOR, ".note")]
    if old_age and any(LOCUS_MEANING in text for text in notes):
        faults.append(f"{name}: the old-age warning is followed by {notes}")
    photo = driver.execute_script(
        "const canvas = arguments[0].querySelector('.creature canvas.photo');"
        "return canvas && [canvas.width, canvas.height,"
        " Array.from(canvas.getContext('2d').getImageData(0, 0, 1, 1).data)];", item)
    want_photo = [*PHOTO_SIZE, expected["photo"]] if expected["photo"] else None
    if photo != want_photo:
        faults.append(f"{name}: photograph {photo}, not {want_photo}")
    return faults


def outcome(name):
    """What the run on input `name` comes to: revived, nothing to revive or failed."""
    return "failed" if name in FAILURE_KINDS else "unchanged" if name in UNREVIVED else "revived"


def tally_words(sources, others):
    """The line counting the outcomes of the inputs `sources`, beside `others`
    files that are not creature files."""
    count = {kind: sum(outcome(name) == kind for name in sources) for kind in ["revived", "unchanged", "failed"]}
    line = f"{count['revived']} revived, {count['unchanged']} had nothing to revive, {count['failed']} failed."
    if others == 1:
        line += " 1 file is not a creature file."
    elif others:
        line += f" {others} files are not creature files."
    return line


def unique_name(taken, path):
    """The first revived name of `path` (revived_name) that `taken`, a set
    of names in lower case, does not hold; takes the name."""
    number = 1
    while revived_name(path, number).lower() in taken:
        number += 1
    taken.add(revived_name(path, number).lower())
    return revived_name(path, number)


def revived_names(chosen, cards):
    """The download name and the path in the .zip of the revived file of each
    of `cards`, in order: each card's path inside what was chosen, among
    `chosen`, every file's. Neither is any file's chosen, nor, regardless
    of case, another card's."""
    downloads = {Path(path).name.lower() for path in chosen}
    zip_paths = {path.lower() for path in chosen}
    return [(unique_name(downloads, Path(path).name), unique_name(zip_paths, path)) for path in cards]


def mark_stale(driver):
    """Marks the cards on the page, which the next choice must take away."""
    driver.execute_script("for (const item of document.querySelectorAll('li.file')) item.dataset.stale = '';")


def wait_for_cards(driver, count):
    """The `count` cards of the choice just made, once all are done and
    counted, or a fault: a card of the choice before still shown, say."""
    done = "li.file.revived, li.file.unchanged, li.file.failed"
    try:
        WebDriverWait(driver, FILE_TIMEOUT_SECONDS).until(
            lambda d: not d.find_elements(By.CSS_SELECTOR, "li.file[data-stale]")
            and len(d.find_elements(By.CSS_SELECTOR, done)) == count
            and d.find_element(By.ID, "tally-result").text)
    except TimeoutException:
        stale = len(driver.find_elements(By.CSS_SELECTOR, "li.file[data-stale]"))
        shown = len(driver.find_elements(By.CSS_SELECTOR, done))
        return None, f"{shown} cards done, not {count}, {stale} of the choice before still shown"
    return driver.find_elements(By.CSS_SELECTOR, "li.file"), ""


def check_case(driver, inputs, natives, downloads, files, how, phone):
    """What is wrong with the page's handling of `files`, given in place of
    the choice before, or ""."""
    mark_stale(driver)
    give_files(driver, [str(inputs / f) for f in files], how)
    items, fault = wait_for_cards(driver, len(files))
    if fault:
        return fault
    result = driver.find_element(By.ID, "tally-result").text
    faults = [] if result == tally_words(files, 0) else [f"the outcomes are counted as {result!r}"]
    # In the order given, however the workers finished; each under its
    # name, the folders it came from unknown to the page.
    names = [Path(f).name for f in files]
    revived = []
    for name, path, item, (download, zip_path) in zip(files, names, items, revived_names(names, names)):
        faults += item_faults(driver, inputs, natives, downloads, name, path, item, download, zip_path, revived)
    faults += [attention_faults(driver, list(zip(names, files))), zip_faults(driver, downloads, revived),
               overrun_faults(driver, PHONE[0] if phone else None)]
    return "; ".join(fault for fault in faults if fault)


def item_faults(driver, inputs, natives, downloads, name, path, item, download_name, zip_path, revived):
    """What is wrong with list item `item`, the card of a copy of input `name`
    given as `path`, whose revived file must be offered as `download_name`.
    Appends its path in the .zip and the filter's output for it to
    `revived`."""
    faults = []
    status, stdout, stderr = natives[name]
    shown_name = item.find_element(By.CSS_SELECTOR, ".name").text
    if shown_name != path:
        faults.append(f"{path}: shown as {shown_name!r}")
    # All the run wrote, exactly, inside a details that starts closed.
    shown = item.find_elements(By.CSS_SELECTOR, "details.written:not([open]) > .stderr")
    exact = "".join(e.get_attribute("textContent") + "\n" for e in shown)
    if exact != stderr:
        faults.append(f"{name}: shows {exact!r} in its details, the filter wrote {stderr!r}")
    if stderr and (any(e.is_displayed() for e in shown) or stderr.splitlines()[0] in item.text):
        faults.append(f"{name}: the filter's report is shown unfolded")
    if [e.text for e in item.find_elements(By.CSS_SELECTOR, "details.written > summary")] != \
            (["Details for someone helping you"] if stderr else []):
        faults.append(f"{name}: its details are not labelled for someone helping")
    said = item.find_element(By.CSS_SELECTOR, ".summary").text
    if not said:
        faults.append(f"{name}: no summary")
    faults += card_faults(driver, name, item)
    links = item.find_elements(By.CSS_SELECTOR, "a.download")
    if status != 0 or name in FAILURE_KINDS:
        kinds = [e.get_attribute("data-kind") for e in item.find_elements(By.CSS_SELECTOR, ".report")]
        plain = [e.text for e in item.find_elements(By.CSS_SELECTOR, ".report .plain")]
        if links:
            faults.append(f"{name}: a download after exit status {status}")
        elif not plain:
            faults.append(f"{name}: the report has no explanation")
        elif kinds != [FAILURE_KINDS.get(name)]:
            faults.append(f"{name}: told of a failure of kind {kinds}, not {FAILURE_KINDS.get(name)}")
        elif not plain[0].startswith(FAILURE_WORDS.get(name, "")):
            faults.append(f"{name}: says {plain[0]!r}, not {FAILURE_WORDS[name]!r}")
        elif name == INCOMPLETE:
            faults += cut_short_faults(item, incomplete_words(inputs / name))
        return faults
    if name in UNREVIVED:
        if not said.startswith(UNREVIVED[name]):
            faults.append(f"{name}: says {said!r}, not {UNREVIVED[name]!r}")
        if links:
            faults.append(f"{name}: a download of a file with nothing revived")
        return faults
    if name in REVIVED and not said.startswith(REVIVED[name]):
        faults.append(f"{name}: says {said!r}, not {REVIVED[name]!r}")
    revived.append((zip_path, stdout))
    if len(links) != 1 or links[0].get_attribute("download") != download_name:
        return faults + [f"{path}: no download named {download_name}"]
    if links[0].text != f"Download {download_name}":
        faults.append(f"{path}: its download says {links[0].text!r}")
    folder = Path(tempfile.mkdtemp(dir=downloads))
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": str(folder)})
    links[0].click()
    if downloaded(folder, download_name) != stdout:
        faults.append(f"{path}: the download differs from the filter's standard output")
    return faults


def size_words(count):
    """`count` bytes as the English page writes a size: in the unit of 1024
    that leaves the fewest digits, rounded down, to a tenth below ten."""
    units = ["bytes", "KB", "MB", "GB"]
    unit = 0
    while unit + 1 < len(units) and count >= 1024 ** (unit + 1):
        unit += 1
    if unit == 0:
        return "1 byte" if count == 1 else f"{count} bytes"
    scale = 1024 ** unit
    whole, tenths = count // scale, count % scale * 10 // scale
    return f"{whole}.{tenths} {units[unit]}" if whole < 10 else f"{whole} {units[unit]}"


def incomplete_words(path):
    """What the page must say of how much the file at `path` lacks: the
    least, up to the end of the block it ends inside."""
    data = path.read_bytes()
    at = FIRST_BLOCK_OFFSET
    while True:
        header = data[at:at + BLOCK_HEADER_SIZE]
        end = at + BLOCK_HEADER_SIZE + int.from_bytes(header[NAME_END:STORED_SIZE_END], "little")
        if end > len(data):
            break
        at = end
    return f"at least {size_words(end - len(data))} short"


def cut_short_faults(item, words):
    """What is wrong with the card of a file cut short in list item `item`:
    it must say that the file is incomplete, with `words`, and show nothing
    of the creature that a part of the file seems to hold."""
    name = item.find_element(By.CSS_SELECTOR, ".name").text
    plain = item.find_element(By.CSS_SELECTOR, ".report .plain").text
    faults = [] if "incomplete" in plain and words in plain else [f"{name}: {plain!r} lacks {words!r}"]
    shown = [e.text for e in item.find_elements(By.CSS_SELECTOR, ".creature")]
    return faults + ([f"{name}: shows a creature card {shown}"] if shown else [])



def axe_faults(driver):
    """What axe-core finds wrong with the page as it is now, or ""."""
    driver.execute_script(AXE.read_text(encoding="utf-8"))
    violations = driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        # Its stylesheets are the page's own; fetching them would be a request.
        "axe.run(document, { preload: false }).then((results) => done(results.violations.map((v) =>"
        " `${v.id} (${v.impact}): ${v.nodes.map((node) => node.target.join(' ')).join(', ')}`)),"
        " (error) => done([`axe-core failed: ${error}`]));")
    return "; ".join(violations)


def attention_faults(driver, cards):
    """What is wrong with the links to the files that need the player, beside
    the line counting the outcomes, or "": one for each of `cards` (the path
    shown and the input it is a copy of, in the order of the cards) that
    failed or died of old age, in that order, each to its card's heading,
    which the first link's click takes the focus to, in sight."""
    want = [(index, f"{path}: could not be revived" if outcome(source) == "failed"
             else f"{path}: revived, but will die again of old age")
            for index, (path, source) in enumerate(cards)
            if outcome(source) == "failed" or CARDS.get(source, {}).get("old age")]
    box = driver.find_element(By.ID, "attention")
    links = box.find_elements(By.CSS_SELECTOR, "a") if box.is_displayed() else []
    if [link.text for link in links] != [words for _, words in want]:
        return f"the files that need the player are {[link.text for link in links]}, not {[w for _, w in want]}"
    headings = [e.get_attribute("id") for e in driver.find_elements(By.CSS_SELECTOR, "li.file .name")]
    targets = [link.get_attribute("href").rpartition("#")[2] for link in links]
    if targets != [headings[index] for index, _ in want]:
        return f"the links lead to {targets}, not {[headings[index] for index, _ in want]}"
    if not links:
        return ""
    links[0].click()
    focused = driver.execute_script(
        "const focused = document.activeElement, box = focused.getBoundingClientRect();"
        "return [focused.id, box.top >= 0 && box.top < window.innerHeight];")
    return "" if focused == [targets[0], True] else f"the first link's click leaves the focus on {focused}"


def zip_faults(driver, downloads, revived):
    """What is wrong with the .zip of all revived files, or "": offered once
    two files or more are revived, it must hold each, in the order given,
    under its path in `revived`, as the native filter writes it."""
    button = driver.find_element(By.ID, "zip-button")
    if len(revived) < 2:
        return "a .zip is offered" if button.is_displayed() else ""
    if not button.is_displayed():
        return "no button for all revived files"
    if button.text != f"Download all {len(revived)} revived files as one .zip":
        return f"the button says {button.text!r} after {len(revived)} revived files"
    folder = Path(tempfile.mkdtemp(dir=downloads))
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": str(folder)})
    button.click()
    zipped = downloaded(folder, "revived-creatures.zip")
    if zipped is None:
        return "no revived-creatures.zip"
    with zipfile.ZipFile(folder / "revived-creatures.zip") as archive:
        entries = [(info.filename, archive.read(info)) for info in archive.infolist()]
    if [n for n, _ in entries] != [n for n, _ in revived]:
        return f"the .zip holds {[n for n, _ in entries]}, not {[n for n, _ in revived]}"
    wrong = [n for (n, data), (_, want) in zip(entries, revived) if data != want]
    return f"{wrong} differ from the filter's standard output" if wrong else ""


# Every element and every text of the page that runs past the screen, or
# past the card it is in, by more than the tolerance, on each side: the
# box a text's letters fill, not only its element's, which a word too long
# for its line leaves behind. What is not shown, as in a closed details, and
# what a box that scrolls holds, out of sight inside it, are not measured;
# what a box cuts off is. Takes the screen's width and the tolerance;
# returns the screen's width as laid out and the overruns, each what it is,
# where and by how much.
OVERRUNS_SCRIPT = """
const [screen, tolerance] = arguments;
const overruns = [];
const box = (node) => {
  if (node.nodeType === Node.ELEMENT_NODE) return node.getBoundingClientRect();
  const range = document.createRange();
  range.selectNodeContents(node);
  return range.getBoundingClientRect();
};
const past = (inner, outer) => Math.max(outer.left - inner.left, inner.right - outer.right,
                                        outer.top - inner.top, inner.bottom - outer.bottom);
const named = (node, card) => {
  const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
  const what = element.tagName.toLowerCase() + [...element.classList].map((name) => `.${name}`).join('');
  const words = node === element ? '' : ` "${node.textContent.trim().slice(0, 40)}"`;
  return `${card ? `the card of ${card.querySelector('.name').textContent}` : 'the page'}: ${what}${words}`;
};
const scrolls = (element) => ['auto', 'scroll'].includes(getComputedStyle(element).overflowX);
const measure = (node, card) => {
  if (node.nodeType === Node.TEXT_NODE && !node.textContent.trim()) return;
  if (node.nodeType === Node.ELEMENT_NODE && !node.checkVisibility({ visibilityProperty: true })) return;
  const shape = box(node);
  if (shape.width > 0 || shape.height > 0) {
    const byCard = card && card !== node ? past(shape, card.getBoundingClientRect()) : 0;
    const byScreen = Math.max(-shape.left, shape.right - screen);
    if (byCard > tolerance) overruns.push(`${named(node, card)} runs ${byCard.toFixed(1)} px past its card`);
    if (byScreen > tolerance) overruns.push(`${named(node, card)} runs ${byScreen.toFixed(1)} px past the screen`);
  }
  if (node.nodeType !== Node.ELEMENT_NODE || scrolls(node)) return;
  const inside = node.matches('li.file') ? node : card;
  for (const child of node.childNodes) measure(child, inside);
};
measure(document.body, null);
return [document.documentElement.clientWidth, overruns];
"""


def overrun_faults(driver, screen):
    """What runs past its card or the screen, or "": on a phone's screen
    `screen` CSS pixels wide, or, where it is None, in the window."""
    if screen is None:
        screen = driver.execute_script("return document.documentElement.clientWidth")
    laid_out, overruns = driver.execute_script(OVERRUNS_SCRIPT, screen, OVERRUN_TOLERANCE)
    if laid_out != screen:
        return f"the page is laid out {laid_out} px wide, not {screen}"
    if not overruns:
        return ""
    more = len(overruns) - OVERRUNS_NAMED
    return f"{screen} px wide: " + "; ".join(overruns[:OVERRUNS_NAMED]) + (f"; and {more} more" if more > 0 else "")


def check_start_again(driver, inputs, natives, downloads, phone):
    """What is wrong with Start again, or "": pressed while files are being
    revived, it must clear the cards, the count, the links and the .zip, take
    the focus back to the file chooser, and let the next choice show alone."""
    mark_stale(driver)
    give_files(driver, [str(inputs / f) for f in [LILO, OLD_AGE, "dead-creature.pray", INCOMPLETE]], "pick")
    button = driver.find_element(By.ID, "start-again")
    WebDriverWait(driver, FILE_TIMEOUT_SECONDS).until(lambda d: button.is_displayed())
    button.click()
    left = driver.execute_script(
        "const shown = (id) => document.getElementById(id).getClientRects().length > 0;"
        "return [...['tally-progress', 'attention', 'download-all', 'start-again'].filter(shown),"
        " ...(document.getElementById('tally-result').textContent ? ['tally-result'] : []),"
        " ...(document.querySelector('li.file') ? ['cards'] : [])];")
    focused = driver.execute_script("return document.activeElement.id")
    faults = [f"{left} left after Start again"] if left else []
    if focused != "picker":
        faults.append(f"the focus is on {focused!r}, not the file chooser")
    faults.append(check_case(driver, inputs, natives, downloads, ["alive.creature"], "pick", phone))
    return "; ".join(fault for fault in faults if fault)


def make_folder(inputs, root, name, files):
    """Folder `name` in `root`, made to hold a copy of each input of `files`
    at its path."""
    folder = root / name
    for path, source in files:
        (folder / path).parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(inputs / source, folder / path)
    return folder


def drop_folder(driver, folder):
    """Drops `folder` on the drop zone through Chromium's own drag and drop,
    as a player's drag from a file manager comes."""
    x, y = driver.execute_script(
        "const zone = document.getElementById('drop-zone').getBoundingClientRect();"
        "return [zone.x + zone.width / 2, zone.y + zone.height / 2];")
    data = {"items": [], "files": [str(folder)], "dragOperationsMask": 1}
    for kind in ["dragEnter", "dragOver", "drop"]:
        driver.execute_cdp_cmd("Input.dispatchDragEvent", {"type": kind, "x": x, "y": y, "data": data})


def check_folder(driver, inputs, natives, downloads, folder, files, tally, give, phone):
    """What is wrong with the page's handling of `folder`, which holds
    `files` and is given by calling `give`, on a page with nothing else in
    it, or "": the line counting the outcomes must say `tally`; each file of
    the folder that is named .creature, in any case, or begins as a PRAY
    file has its card, in the order of `files` and under its path, and only
    those; and the .zip holds the revived files under their paths inside
    the folder, so that it unpacks into the folder itself."""
    give()
    result = driver.find_element(By.ID, "tally-result")
    try:
        WebDriverWait(driver, FILE_TIMEOUT_SECONDS).until(lambda d: result.text)
    except TimeoutException:
        return "the outcomes are never counted"
    faults = [] if result.text == tally else [f"the outcomes are counted as {result.text!r}, not {tally!r}"]
    cards = [(path, source) for path, source in files
             if path.lower().endswith(".creature") or (inputs / source).read_bytes()[:4] == b"PRAY"]
    items = [item for item in driver.find_elements(By.CSS_SELECTOR, "li.file") if item.is_displayed()]
    shown = [item.find_element(By.CSS_SELECTOR, ".name").text for item in items]
    paths = [f"{folder.name}/{path}" for path, _ in cards]
    if shown != paths:
        return "; ".join(faults + [f"the cards are {shown}, not {paths}"])
    revived = []
    names = [WRITTEN_OUT_NAMES.get(path, computed) for (path, _), computed in
             zip(cards, revived_names([path for path, _ in files], [path for path, _ in cards]))]
    for (path, source), shown_path, item, (download, zip_path) in zip(cards, paths, items, names):
        faults += item_faults(driver, inputs, natives, downloads, source, shown_path, item, download, zip_path,
                              revived)
    faults += [attention_faults(driver, list(zip(paths, [source for _, source in cards]))),
               zip_faults(driver, downloads, revived), overrun_faults(driver, PHONE[0] if phone else None)]
    return "; ".join(fault for fault in faults if fault)


def emulate_phone(driver, height, width=PHONE[0]):
    """Has the page shown as on a phone's screen, `height` CSS pixels of it
    and `width` wide."""
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": True})


# The files a page in another language is checked over: every kind of card,
# and the longest texts.
LANGUAGE_FILES = [LILO, OLD_AGE, NAMELESS_ALIVE, "not-pray.txt", "empty.creature", INCOMPLETE,
                  "damaged.creature", "no-creature.pray", LONG_NAMED]
# A language the page has no catalog of, which is English, as the browser
# of the tests is.
UNKNOWN_LANGUAGE = "xx"


def english_sentences(driver):
    """The English page's texts, as the pieces between their fields that
    are long enough to be a sentence's words rather than a name."""
    texts = driver.execute_script("return CATALOGS.en.page")
    found = []

    def walk(value):
        if isinstance(value, str):
            found.extend(piece.strip() for piece in re.split(r"\{\w+\}", value)
                         if len(piece.split()) >= 3)
        else:
            for inner in value.values() if isinstance(value, dict) else value:
                walk(inner)
    walk(texts)
    return found


def check_language(driver, url, inputs, asked, phone):
    """What is wrong with the page opened with `?lang=asked`, given every
    kind of file: its language must be the one it names or English, with no
    English sentence on a page of another language but in the details, and
    nothing may run past its card or the screen: on a phone, at each of
    PHONE_WIDTHS, the same page turned to each."""
    driver.get(f"{url}?lang={asked}")
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.readyState") == "complete")
    wanted = "en" if asked == UNKNOWN_LANGUAGE else asked
    faults = []
    shown = driver.execute_script("return document.documentElement.lang")
    if shown != wanted:
        faults.append(f"the page speaks {shown!r}, not {wanted!r}")
    chosen = driver.find_element(By.ID, "language").get_attribute("value")
    if chosen != wanted:
        faults.append(f"the choice of language shows {chosen!r}")
    mark_stale(driver)
    give_files(driver, [str(inputs / f) for f in LANGUAGE_FILES], "pick")
    _, fault = wait_for_cards(driver, len(LANGUAGE_FILES))
    if fault:
        return fault
    # What a player reads: the page but for the filter's exact words, which
    # the details hold, and the names of the files.
    read = driver.execute_script(
        "const page = document.body.cloneNode(true);"
        "for (const hidden of page.querySelectorAll('details, script, .path, .exact')) hidden.remove();"
        "return page.textContent;")
    read = " ".join(read.split())
    english = [sentence for sentence in english_sentences(driver) if " ".join(sentence.split()) in read]
    if wanted == "en" and not english:
        faults.append("no English on a page that speaks English")
    if wanted != "en" and english:
        faults.append(f"English on the page: {english[:3]}")
    if phone:
        for width in PHONE_WIDTHS:
            emulate_phone(driver, PHONE[1], width)
            faults.append(overrun_faults(driver, width))
        emulate_phone(driver, PHONE[1])
    else:
        faults.append(overrun_faults(driver, None))
    faults.append(axe_faults(driver))
    return "; ".join(fault for fault in faults if fault)


def check_first_screen(driver, url, site):
    """What is wrong with the page's first screen on a phone of 390 x 844
    CSS pixels, or "": the drop zone and both choosers must be inside it,
    nothing run past it, and the guide come after them."""
    driver.get(url)
    boxes = driver.execute_script(
        "const box = (selector) => { const r = document.querySelector(selector).getBoundingClientRect();"
        " return [r.left, r.top, r.right, r.bottom]; };"
        "return { 'the drop zone': box('#drop-zone'), 'Choose files': box('label[for=picker]'),"
        " 'Choose a folder': box('label[for=folder-picker]'), guide: box('.guide') };")
    driver.save_screenshot(str(site / "screenshot-phone.png"))
    faults = [f"{what} is at {box}, outside the first screen"
              for what, box in boxes.items() if what != "guide"
              and not (box[0] >= 0 and box[1] >= 0 and box[2] <= PHONE[0] and box[3] <= PHONE[1])]
    if boxes["guide"][1] < boxes["the drop zone"][3]:
        faults.append("the guide comes before the drop zone")
    return "; ".join(fault for fault in faults + [overrun_faults(driver, PHONE[0])] if fault)


def check_refused_worker(driver, url, inputs, site):
    """What is wrong with the page's message when the browser refuses to start
    its worker, as some do for a page opened from disk, or ""."""
    driver.get(url)
    driver.execute_script("window.Worker = function () { throw new Error('refused'); };")
    give_files(driver, [str(inputs / "alive.creature")], "pick")
    problem = driver.find_element(By.ID, "problem")
    WebDriverWait(driver, 30).until(lambda d: problem.is_displayed())
    driver.execute_script("window.scrollTo(0, 0)")
    driver.save_screenshot(str(site / "screenshot-refused.png"))
    text = problem.text
    missing = [words for words in ["unpacked the .zip", "build-web", "python3 -m http.server",
                                   "http://localhost:8000/"] if words not in text]
    return f"the message lacks {missing}: {text!r}" if missing else axe_faults(driver)


def main():
    site, native, inputs, example = (Path(arg).resolve() for arg in sys.argv[1:5])
    (inputs / EXAMPLE_COPY).parent.mkdir(exist_ok=True)
    for copy in ["dead-creature.pray", SPECIAL_NAME, EXAMPLE_COPY]:
        shutil.copyfile(example, inputs / copy)
    natives = {name: native_run(native, inputs / name)
               for _, files, _ in CASES for name in files}
    natives.update({source: native_run(native, inputs / source)
                    for _, _, files, _, _ in FOLDER_CASES for _, source in files})
    natives["huge.pray"] = (1, b"", "Error: out of memory\n")

    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(CountingHandler, directory=str(site)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    downloads = Path(tempfile.mkdtemp(prefix="downloads-"))
    driver = start_browser(downloads)

    passed = failed = 0

    def report(what, fault):
        nonlocal passed, failed
        print(f"{'FAIL' if fault else 'ok  '} {what}{': ' + fault if fault else ''}", flush=True)
        if fault:
            failed += 1
        else:
            passed += 1

    def screenshot(name, height, phone):
        """The page from its top, `height` CSS pixels of it, into the site folder."""
        if phone:
            emulate_phone(driver, height)
        else:
            driver.set_window_size(1000, height)
        driver.execute_script("window.scrollTo(0, 0)")
        driver.save_screenshot(str(site / name))
        if phone:
            emulate_phone(driver, PHONE[1])
        else:
            driver.set_window_size(1000, 800)

    served_url = f"http://127.0.0.1:{server.server_port}/index.html"
    # Where the page is opened from and at what size: the first place alone
    # takes the case too large for memory, the screenshots at a desktop's
    # size and the refused worker.
    places = [("from disk", (site / "index.html").as_uri(), False, True),
              ("served", served_url, False, False),
              ("served, on a phone", served_url, True, False)]
    try:
        for place, url, phone, first in places:
            if phone:
                emulate_phone(driver, PHONE[1])
                report(f"{place}: the drop zone and choosers are in the first screen",
                       check_first_screen(driver, url, site))
            driver.get(url)
            WebDriverWait(driver, 30).until(
                lambda d: d.execute_script("return document.readyState") == "complete")
            network_requests(driver)
            served_at_load = CountingHandler.requests
            report(f"{place}: axe-core finds nothing wrong with the page as loaded", axe_faults(driver))
            shown = [e.get_attribute("id") for e in driver.find_elements(By.CSS_SELECTOR, ".tally [id], #attention, #download-all")
                     if e.is_displayed() and e.get_attribute("id") != "tally-result"]
            report(f"{place}: nothing of a choice is shown before one is made",
                   f"{shown} shown" if shown else "")
            driver.find_element(By.TAG_NAME, "body").send_keys(Keys.TAB)
            focused = driver.execute_script("return document.activeElement.id")
            report(f"{place}: the file picker takes the keyboard's focus",
                   "" if focused == "picker" else f"the first Tab focuses {focused!r}")
            # Each case in place of the one before.
            for what, files, how in CASES + ([OUT_OF_MEMORY_CASE] if first else []):
                faults = [check_case(driver, inputs, natives, downloads, files, how, phone), axe_faults(driver)]
                report(f"{place}: {what}{' (dropped)' if how == 'drop' else ''}, and axe-core's verdict",
                       "; ".join(fault for fault in faults if fault))
                if first and what in SCREENSHOTS:
                    screenshot(*SCREENSHOTS[what], False)
            report(f"{place}: Start again while files are revived, and axe-core's verdict",
                   "; ".join(fault for fault in [check_start_again(driver, inputs, natives, downloads, phone),
                                                 axe_faults(driver)] if fault))
            problem = driver.find_element(By.ID, "problem")
            report(f"{place}: no problem shown", "" if not problem.is_displayed() else problem.text)
            requests = network_requests(driver)
            served = CountingHandler.requests - served_at_load
            report(f"{place}: no network request after load",
                   "" if not requests and served == 0 else f"{requests}, {served} served")
            errors = [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"]
            report(f"{place}: no errors in the console", "; ".join(e[:300] for e in errors))
            for index, (what, name, files, tally, how) in enumerate(FOLDER_CASES):
                folder = make_folder(inputs, Path(tempfile.mkdtemp(prefix="folder-")), name, files)
                driver.get(url)
                network_requests(driver)
                served_at_load = CountingHandler.requests
                give = (lambda: drop_folder(driver, folder)) if how == "drop" else \
                    (lambda: driver.find_element(By.ID, "folder-picker").send_keys(str(folder)))
                faults = [check_folder(driver, inputs, natives, downloads, folder, files, tally, give, phone),
                          axe_faults(driver)]
                requests = network_requests(driver)
                if requests or CountingHandler.requests > served_at_load:
                    faults.append(f"network requests {requests}")
                report(f"{place}: {what}, the .zip under the paths inside the folder and axe-core's verdict",
                       "; ".join(fault for fault in faults if fault))
                if (first or phone) and index in FOLDER_SCREENSHOTS:
                    screenshot(*FOLDER_SCREENSHOTS[index][phone], phone)
            if not first:
                # Every language the page has a catalog of, and one it has not.
                codes = driver.execute_script("return Object.keys(CATALOGS)")
                widths = f" at {', '.join(map(str, PHONE_WIDTHS[:-1]))} and {PHONE_WIDTHS[-1]} px" if phone else ""
                for asked in [code for code in codes if code != "en"] + [UNKNOWN_LANGUAGE]:
                    report(f"{place}: the page asked for in {asked!r} speaks it or English, nothing runs past "
                           f"a card or the screen{widths}, and axe-core's verdict",
                           check_language(driver, url, inputs, asked, phone))
            if phone:
                driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
            if first:
                report(f"{place}: a refused worker is met with what to do",
                       check_refused_worker(driver, url, inputs, site))
    finally:
        driver.quit()
        server.shutdown()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
