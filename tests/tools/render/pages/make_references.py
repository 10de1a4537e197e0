#!/usr/bin/env python3
"""Draws the page pictures' references with headless Chromium into references/<case>.png.

The cases (the test PagePictures in tests/tools/render/PagePictureTests.cpp draws the same):
  layout-<page>   every layout reference page, of $KORVANE_TESTDATA/layout/pages (default
                  ../shared/testdata beside the repository) and of tests/engine/layout/pages, drawn
                  from a copy with the test font in fonts/ beside it, 800 x 600
  tutorial        dist/docs/tutorial.html, 800 wide and as tall as the page
  showcase        tests/tools/render/showcase.html, 800 wide and as tall as the page

Every page is drawn with the fonts of fonts.conf beside this script, at device scale 1 on white. Look at
the new pictures before you commit them.

    make_references.py [CASE ...]     # only these cases
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[3]
REFERENCES = HERE / "references"
TESTDATA = Path(os.environ.get("KORVANE_TESTDATA", ROOT.parent / "shared" / "testdata")) / "layout"
LAYOUT_HEIGHT = 600
MEASURE = ("<script>addEventListener('load', () => { const p = document.createElement('pre'); "
           "p.id = '__height'; p.textContent = Math.ceil(document.documentElement.getBoundingClientRect().height); "
           "document.body.appendChild(p); });</script>")


def chromium(profile, *arguments, **options):
    environment = dict(os.environ, FONTCONFIG_FILE=str(HERE / "fonts.conf"))
    return subprocess.run(
        ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
         "--force-device-scale-factor=1", "--default-background-color=ffffffff", "--force-color-profile=srgb",
         f"--user-data-dir={profile}", *arguments],
        check=True, capture_output=True, text=True, timeout=120, env=environment, **options)


def page_height(page: Path, profile):
    # A copy beside the page (so that its relative references hold) with a script that reports the height.
    copy = page.with_name(f".measure-{page.name}")
    text = page.read_text(encoding="utf-8")
    copy.write_text(text.replace("</head>", MEASURE + "</head>", 1), encoding="utf-8")
    try:
        dom = chromium(profile, "--window-size=800,600", "--virtual-time-budget=3000", "--dump-dom",
                       copy.as_uri()).stdout
    finally:
        copy.unlink()
    return int(re.search(r'<pre id="__height">(\d+)</pre>', dom).group(1))


def screenshot(page: Path, height, out: Path, profile):
    with tempfile.TemporaryDirectory() as folder:
        shot = Path(folder) / "shot.png"
        chromium(profile, f"--window-size=800,{height}", f"--screenshot={shot}", page.as_uri())
        subprocess.run(["convert", str(shot), "-crop", f"800x{height}+0+0", "+repage", "-strip", str(out)], check=True)


def layout_pages():
    pages = {}
    for folder in (TESTDATA / "pages", ROOT / "tests/engine/layout/pages"):
        for page in sorted(folder.glob("*.html")):
            pages["layout-" + page.stem] = page
    return pages


def main():
    REFERENCES.mkdir(exist_ok=True)
    layout = layout_pages()
    others = {"tutorial": ROOT / "dist/docs/tutorial.html", "showcase": ROOT / "tests/tools/render/showcase.html"}
    names = sys.argv[1:] or sorted(layout) + sorted(others)
    with tempfile.TemporaryDirectory() as work:
        profile = Path(work) / "profile"
        # The layout pages from a copy with the test font in fonts/ beside it, as the test draws them.
        (Path(work) / "pages").mkdir()
        shutil.copytree(TESTDATA / "fonts", Path(work) / "fonts")
        for name in names:
            out = REFERENCES / f"{name}.png"
            if name in layout:
                copy = Path(work) / "pages" / layout[name].name
                shutil.copyfile(layout[name], copy)
                screenshot(copy, LAYOUT_HEIGHT, out, profile)
            else:
                page = others[name]
                screenshot(page, page_height(page, profile), out, profile)
            print(out.relative_to(HERE))
    print("drawn by", subprocess.run(["chromium", "--version"], capture_output=True, text=True).stdout.strip())


if __name__ == "__main__":
    main()
