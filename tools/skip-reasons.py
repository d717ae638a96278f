#!/usr/bin/env python3
# Says why each test of the last run in a build folder was skipped: ctest
# lists the skipped tests, but shows what they printed only with -V. Reads
# test-results.xml, the JUnit file that the test presets write there.
#
#   tools/skip-reasons.py BUILD_DIR...
#
# Prints each reason that tests printed, then the tests that were skipped
# for it; nothing where no test was skipped.
import re
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

RESULTS = "test-results.xml"
# GoogleTest's own lines around a skip's message.
GTEST_LINE = re.compile(r"^(\[|Running main\(\) from |Note: Google Test filter = |\S+:\d+: Skipped$)")


def reason(output):
    lines = (line.strip() for line in output.splitlines())
    return " ".join(line for line in lines if line and not GTEST_LINE.match(line))


def main(build_dirs):
    for build_dir in build_dirs:
        results = Path(build_dir) / RESULTS
        if not results.exists():
            continue
        skipped = {}  # the tests skipped for each reason, in the order run
        for case in ElementTree.parse(results).iter("testcase"):
            if case.find("skipped") is not None:
                said = reason(case.findtext("system-out") or "") or "no reason printed"
                skipped.setdefault(said, []).append(case.get("name"))
        for said, names in skipped.items():
            print(f"Skipped in {build_dir}: {said}")
            for name in names:
                print(f"    {name}")


if __name__ == "__main__":
    main(sys.argv[1:])
