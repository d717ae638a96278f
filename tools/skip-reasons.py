#!/usr/bin/env python3
# Says why each test of the last run in a build folder was skipped: ctest
# lists the skipped tests, but shows what they printed only with -V. Reads
# test-results.xml, the JUnit file that the test presets write there.
#
#   tools/skip-reasons.py BUILD_DIR...
#
# Prints a line per skipped test, its name and the reason it printed;
# nothing where no test was skipped.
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
        for case in ElementTree.parse(results).iter("testcase"):
            if case.find("skipped") is not None:
                said = reason(case.findtext("system-out") or "")
                print(f"skipped in {build_dir}: {case.get('name')}: {said or 'no reason printed'}")


if __name__ == "__main__":
    main(sys.argv[1:])
