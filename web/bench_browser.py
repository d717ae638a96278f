#!/usr/bin/env python3
"""Times the web page in headless Chromium as a user meets it: for each run a
new browser and the page opened from disk. Given a file, the time from the
file picker's change event, when the page learns of the chosen file, to the
download button of its revived file being in the page; the last run's
download is written to OUTPUT. Given a folder, chosen with the folder
chooser, with the browser telling the page of WORKERS cores, the time from
the change event to the line that counts the outcomes, which the page writes
as it offers the last file's download; the last run's .zip of all revived
files is written to OUTPUT. Prints the seconds of each run.

usage: bench_browser.py SITE INPUT OUTPUT RUNS [WORKERS]
"""

import sys
import tempfile
from pathlib import Path

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from browser_test import FILE_TIMEOUT_SECONDS, downloaded, revived_name, start_browser

# Stamps, in the page's own clock, the change event, at the window before any
# of the page's handlers, and the moment the element `done` picks is in the
# page (DONE, below).
STAMP = """
const done = DONE;
window.benchTimes = {};
window.addEventListener('change', () => (benchTimes.chosen = performance.now()), true);
new MutationObserver((changes, observer) => {
  if (done()) {
    benchTimes.offered = performance.now();
    observer.disconnect();
  }
}).observe(document.querySelector('main'), { childList: true, subtree: true, characterData: true });
"""
# What the page shows once it is done: the download button of a file's
# revived file, or the line counting a folder's outcomes.
DONE_FILE = "() => document.querySelector('#results a.download')"
DONE_FOLDER = "() => document.getElementById('tally-result').textContent !== ''"


def main():
    site, source, output = (Path(arg).resolve() for arg in sys.argv[1:4])
    runs = int(sys.argv[4])
    workers = int(sys.argv[5]) if len(sys.argv) > 5 else None
    folder = source.is_dir()
    downloads = Path(tempfile.mkdtemp(prefix="bench-downloads-"))
    for run in range(runs):
        # A browser of its own for each run: nothing compiled for the page
        # before is kept.
        driver = start_browser(downloads)
        try:
            if workers:
                driver.execute_cdp_cmd("Emulation.setHardwareConcurrencyOverride",
                                       {"hardwareConcurrency": workers})
            driver.get((site / "index.html").as_uri())
            driver.execute_script(STAMP.replace("DONE", DONE_FOLDER if folder else DONE_FILE))
            driver.find_element(By.ID, "folder-picker" if folder else "picker").send_keys(str(source))
            WebDriverWait(driver, FILE_TIMEOUT_SECONDS * 10).until(
                lambda d: d.execute_script("return benchTimes.offered !== undefined"))
            times = driver.execute_script("return benchTimes")
            print(f"{(times['offered'] - times['chosen']) / 1000:.4f}", flush=True)
            if run == runs - 1:
                into = Path(tempfile.mkdtemp(dir=downloads))
                driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                       {"behavior": "allow", "downloadPath": str(into)})
                button = "#zip-button" if folder else "#results a.download"
                name = "revived-creatures.zip" if folder else revived_name(source.name)
                driver.find_element(By.CSS_SELECTOR, button).click()
                revived = downloaded(into, name)
                if revived is None:
                    print("no download", file=sys.stderr)
                    return 1
                output.write_bytes(revived)
        finally:
            driver.quit()
    return 0


if __name__ == "__main__":
    sys.exit(main())
