#!/usr/bin/env python3
"""Times the web page in headless Chromium as a user meets it: for each run a
new browser and the page opened from disk, and the time from the file picker's
change event, when the page learns of the chosen file, to the download button
of its revived file being in the page. Prints the seconds of each run, and
writes the last run's download to OUTPUT.

usage: bench_browser.py SITE INPUT OUTPUT RUNS
"""

import sys
import tempfile
from pathlib import Path

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from browser_test import FILE_TIMEOUT_SECONDS, downloaded, revived_name, start_browser

# Stamps, in the page's own clock, the change event, at the window before any
# of the page's handlers, and the first download button once it is added.
STAMP = """
window.benchTimes = {};
window.addEventListener('change', () => (benchTimes.chosen = performance.now()), true);
new MutationObserver((changes, observer) => {
  if (document.querySelector('#results a.download')) {
    benchTimes.offered = performance.now();
    observer.disconnect();
  }
}).observe(document.getElementById('results'), { childList: true, subtree: true });
"""


def main():
    site, source, output = (Path(arg).resolve() for arg in sys.argv[1:4])
    runs = int(sys.argv[4])
    downloads = Path(tempfile.mkdtemp(prefix="bench-downloads-"))
    for run in range(runs):
        # A browser of its own for each run: nothing compiled for the page
        # before is kept.
        driver = start_browser(downloads)
        try:
            driver.get((site / "index.html").as_uri())
            driver.execute_script(STAMP)
            driver.find_element(By.ID, "picker").send_keys(str(source))
            WebDriverWait(driver, FILE_TIMEOUT_SECONDS).until(
                lambda d: d.execute_script("return benchTimes.offered !== undefined"))
            times = driver.execute_script("return benchTimes")
            print(f"{(times['offered'] - times['chosen']) / 1000:.4f}", flush=True)
            if run == runs - 1:
                folder = Path(tempfile.mkdtemp(dir=downloads))
                driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                       {"behavior": "allow", "downloadPath": str(folder)})
                driver.find_element(By.CSS_SELECTOR, "#results a.download").click()
                revived = downloaded(folder, revived_name(source.name))
                if revived is None:
                    print("no download", file=sys.stderr)
                    return 1
                output.write_bytes(revived)
        finally:
            driver.quit()
    return 0


if __name__ == "__main__":
    sys.exit(main())
