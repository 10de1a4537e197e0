#!/usr/bin/env python3
"""Draws every SVG file of cases/ with headless Chromium into references/<name>.png.

The picture has the file's own width and height (the root's width and height attributes, whole
CSS pixels) at device scale 1 on white, as the page renderer draws it (ImageMagick's convert cuts it out of the window). Run it again after adding
or changing a case, look at the new pictures, and commit them with the case.

    make_references.py [NAME ...]     # only these cases (file names without .svg)
"""
import re
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
CASES = HERE / "cases"
REFERENCES = HERE / "references"


def root_size(svg: Path):
    text = svg.read_text(encoding="utf-8")
    root = re.search(r"<svg\b[^>]*>", text, re.S).group(0)
    size = []
    for name in ("width", "height"):
        found = re.search(r'\s%s="([0-9.]+)(px)?"' % name, root)
        if not found:
            sys.exit(f"{svg.name}: the root needs a width and a height in pixels")
        size.append(int(float(found.group(1))))
    return size


def render(svg: Path, out: Path):
    width, height = root_size(svg)
    # A small window does not show the whole document: the browser draws into a larger one and the
    # picture is cut to the document's size.
    window = (max(width, 800), max(height, 600))
    with tempfile.TemporaryDirectory() as profile:
        shot = Path(profile) / "shot.png"
        subprocess.run(
            ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
             "--force-device-scale-factor=1", "--default-background-color=ffffffff",
             "--force-color-profile=srgb", f"--user-data-dir={profile}",
             f"--window-size={window[0]},{window[1]}", f"--screenshot={shot}", svg.as_uri()],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        subprocess.run(["convert", str(shot), "-crop", f"{width}x{height}+0+0", "+repage", "-strip", str(out)],
                       check=True)


def main():
    REFERENCES.mkdir(exist_ok=True)
    names = sys.argv[1:] or sorted(p.stem for p in CASES.glob("*.svg"))
    for name in names:
        out = REFERENCES / f"{name}.png"
        render(CASES / f"{name}.svg", out)
        print(out.relative_to(HERE))
    version = subprocess.run(["chromium", "--version"], capture_output=True, text=True).stdout.strip()
    print(f"drawn by {version}")


if __name__ == "__main__":
    main()
