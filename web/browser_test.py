#!/usr/bin/env python3
"""Browser tests of the web page, in headless Chromium: for a table of input
files, what the page offers for download equals the native filter's standard
output byte for byte and the notes and report it shows equal its standard
error. The page is opened from disk and served over HTTP; once loaded, it
must make no network request.

usage: browser_test.py SITE NATIVE_FILTER INPUTS EXAMPLE
"""

import functools
import json
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

# How long one file may take in the page before the test gives up on it.
FILE_TIMEOUT_SECONDS = 120
# A name with spaces and letters outside ASCII, which the download must keep.
SPECIAL_NAME = "Ñorn und Grendel – müde.creature"

# Each case: the input files picked together, from the inputs folder.
CASES = [
    ("the example", ["dead-creature.pray"]),
    ("an alive creature", ["alive.creature"]),
    ("a file that is not PRAY", ["not-pray.txt"]),
    ("a damaged stream", ["damaged.creature"]),
    ("a creature without a LifeFaculty record", ["no-life.creature"]),
    ("a record after bytes 0xFF", ["after-ff.creature"]),
    ("several files at once", ["dead-creature.pray", "not-pray.txt", "alive.creature"]),
    ("a name with spaces and non-ASCII letters", [SPECIAL_NAME]),
]
# Decodes past the page's memory; run from disk only, it takes seconds.
OUT_OF_MEMORY_CASE = ("a file too large for the page's memory", ["huge.pray"])


def native_run(native, path):
    """The native filter's exit status, standard output and standard error."""
    with open(path, "rb") as stdin:
        done = subprocess.run([native], stdin=stdin, capture_output=True, check=False)
    return done.returncode, done.stdout, done.stderr.decode("utf-8")


def revived_name(name):
    stem, dot, extension = name.rpartition(".")
    return f"{stem}-alive.{extension}" if dot and stem else f"{name}-alive"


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


def check_case(driver, inputs, natives, downloads, files):
    """What is wrong with the page's handling of `files`, or ""."""
    before = len(driver.find_elements(By.CSS_SELECTOR, "li.file"))
    driver.find_element(By.ID, "picker").send_keys("\n".join(str(inputs / f) for f in files))
    WebDriverWait(driver, FILE_TIMEOUT_SECONDS).until(
        lambda d: len(d.find_elements(By.CSS_SELECTOR, "li.file.revived, li.file.failed")) >=
        before + len(files))
    # Newest first: this batch is on top, in reverse order.
    items = driver.find_elements(By.CSS_SELECTOR, "li.file")[:len(files)][::-1]
    faults = []
    for name, item in zip(files, items):
        status, stdout, stderr = natives[name]
        shown_name = item.find_element(By.CSS_SELECTOR, ".name").text
        if shown_name != name:
            faults.append(f"{name}: shown as {shown_name!r}")
        exact = "".join(e.get_attribute("textContent") + "\n"
                        for e in item.find_elements(By.CSS_SELECTOR, ".exact"))
        if exact != stderr:
            faults.append(f"{name}: shows {exact!r}, the filter wrote {stderr!r}")
        if not item.find_element(By.CSS_SELECTOR, ".summary").text:
            faults.append(f"{name}: no summary")
        links = item.find_elements(By.CSS_SELECTOR, "a.download")
        if status != 0:
            if links:
                faults.append(f"{name}: a download after exit status {status}")
            elif not item.find_elements(By.CSS_SELECTOR, ".report .plain"):
                faults.append(f"{name}: the report has no explanation")
            continue
        if len(links) != 1 or links[0].get_attribute("download") != revived_name(name):
            faults.append(f"{name}: no download named {revived_name(name)}")
            continue
        folder = Path(tempfile.mkdtemp(dir=downloads))
        driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                               {"behavior": "allow", "downloadPath": str(folder)})
        links[0].click()
        if downloaded(folder, revived_name(name)) != stdout:
            faults.append(f"{name}: the download differs from the filter's standard output")
    return "; ".join(faults)


def main():
    site, native, inputs, example = (Path(arg).resolve() for arg in sys.argv[1:5])
    shutil.copyfile(example, inputs / "dead-creature.pray")
    shutil.copyfile(example, inputs / SPECIAL_NAME)
    natives = {name: native_run(native, inputs / name)
               for _, files in CASES for name in files}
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

    try:
        places = [("from disk", (site / "index.html").as_uri(), True),
                  ("served", f"http://127.0.0.1:{server.server_port}/index.html", False)]
        for place, url, first in places:
            driver.get(url)
            WebDriverWait(driver, 30).until(
                lambda d: d.execute_script("return document.readyState") == "complete")
            network_requests(driver)
            served_at_load = CountingHandler.requests
            driver.find_element(By.TAG_NAME, "body").send_keys(Keys.TAB)
            focused = driver.execute_script("return document.activeElement.id")
            report(f"{place}: the file picker takes the keyboard's focus",
                   "" if focused == "picker" else f"the first Tab focuses {focused!r}")
            for what, files in CASES + ([OUT_OF_MEMORY_CASE] if first else []):
                report(f"{place}: {what}", check_case(driver, inputs, natives, downloads, files))
                if first and files == ["dead-creature.pray"]:
                    driver.execute_script("window.scrollTo(0, 0)")
                    driver.save_screenshot(str(site / "screenshot.png"))
            problem = driver.find_element(By.ID, "problem")
            report(f"{place}: no problem shown", "" if not problem.is_displayed() else problem.text)
            requests = network_requests(driver)
            served = CountingHandler.requests - served_at_load
            report(f"{place}: no network request after load",
                   "" if not requests and served == 0 else f"{requests}, {served} served")
            errors = [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"]
            report(f"{place}: no errors in the console", "; ".join(e[:300] for e in errors))
    finally:
        driver.quit()
        server.shutdown()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
