#!/usr/bin/env python3
"""Compares the pages of the Windows build, as rendered under wine, with the same pages rendered by
the Linux build (both written by tst_pagewalk: <page>.png and <page>.json).

Usage: compare-pages.py LINUX_DIR WINDOWS_DIR

The layouts must match: the same items in the same order, with the same texts, each within a few
pixels of its Linux place and size (the two font engines round glyph advances differently). The
pictures must match too, apart from edge pixels of text and the frames of animations: ImageMagick
counts the pixels that differ by more than a fuzz, and a page passes below a small share of the
window. Prints one line per page and exits 1 when any page differs.
"""

import json
import pathlib
import subprocess
import sys

PLACE_TOLERANCE = 4  # pixels, for x, y, width and height
FUZZ = "20%"  # colour distance below which two pixels count as the same
MAX_DIFFERENT_SHARE = 0.04  # of the window's pixels


def layout_problems(linux, windows):
    problems = []
    if (linux["width"], linux["height"]) != (windows["width"], windows["height"]):
        problems.append("window %dx%d, Linux %dx%d" % (windows["width"], windows["height"],
                                                       linux["width"], linux["height"]))
    if linux["page"] != windows["page"]:
        problems.append("page %s, Linux %s" % (windows["page"], linux["page"]))
    a, b = linux["items"], windows["items"]
    if [i["path"] for i in a] != [i["path"] for i in b]:
        only_linux = sorted({i["path"] for i in a} - {i["path"] for i in b})
        only_windows = sorted({i["path"] for i in b} - {i["path"] for i in a})
        problems.append("items differ: only on Linux %s, only on Windows %s" % (only_linux, only_windows))
        return problems
    for x, y in zip(a, b):
        if x.get("text") != y.get("text"):
            problems.append("%s: text %r, Linux %r" % (y["path"], y.get("text"), x.get("text")))
        for key in ("x", "y", "width", "height"):
            if abs(x[key] - y[key]) > PLACE_TOLERANCE:
                problems.append("%s: %s %d, Linux %d" % (y["path"], key, y[key], x[key]))
    return problems


def different_share(linux_png, windows_png, diff_png):
    # "compare" prints the count of differing pixels on stderr and exits 1 when there are any.
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", FUZZ, str(linux_png), str(windows_png),
                             str(diff_png)], capture_output=True, text=True, timeout=60)
    if result.returncode not in (0, 1):
        raise RuntimeError(result.stderr.strip())
    count = float(result.stderr.split()[0])
    size = subprocess.run(["identify", "-format", "%w %h", str(linux_png)], capture_output=True,
                          text=True, check=True, timeout=60).stdout.split()
    return count / (int(size[0]) * int(size[1]))


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    linux_dir, windows_dir = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    pages = sorted(p.stem for p in linux_dir.glob("*.json"))
    if not pages:
        print("FAIL: no Linux pages in %s" % linux_dir)
        return 1
    failed = False
    for page in pages:
        linux_json, windows_json = linux_dir / (page + ".json"), windows_dir / (page + ".json")
        if not windows_json.exists():
            print("FAIL %s: not rendered under wine" % page)
            failed = True
            continue
        problems = layout_problems(json.loads(linux_json.read_text()), json.loads(windows_json.read_text()))
        share = different_share(linux_dir / (page + ".png"), windows_dir / (page + ".png"),
                                windows_dir / (page + ".diff.png"))
        if share > MAX_DIFFERENT_SHARE:
            problems.append("%.1f%% of the pixels differ (see %s.diff.png)" % (100 * share, page))
        if problems:
            failed = True
            print("FAIL %s: %s" % (page, "; ".join(problems)))
        else:
            print("ok   %s (%.2f%% of the pixels differ)" % (page, 100 * share))
    extra = sorted({p.stem for p in windows_dir.glob("*.json")} - set(pages))
    if extra:
        print("FAIL: pages only rendered under wine: %s" % ", ".join(extra))
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
