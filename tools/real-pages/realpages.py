#!/usr/bin/env python3
"""Measures the layout on real manual pages against Debian's chromium.

The pages are HTML manuals of well-known free software projects as Debian installs them (pages.txt
lists them with their packages). Each page is prepared the same way for both engines:

* its linked style sheets (and their @import rules) are inlined as <style> elements that keep their
  media attribute, and url() references in them point to the files;
* the fixed-metric test font is forced on every element (family, normal weight, style and variant),
  so that only layout differs; characters of the text that the font lacks become a letter of the font
  (the browser would draw them with a fallback font of other metrics);
* every element of the body that has no id gets one ("k-N"), so that every element's border box is
  compared; ids that occur twice are left out of the comparison;
* scripts are dropped (the engine runs none, and pages change their elements with them), and so are
  the comments of the style sheets;
* images keep their files (absolute file: URLs); their sizes go to layout-dump through --images.

Then chromium's boxes are taken with the measuring script of the shared layout folder's extract.py
(at 800 px, the page's scrollbar hidden: the view's scrollbar is an overlay that takes no room) and
tools/layout-dump's boxes are scored against them:

* loose: x, width and height within 4 px, y within 2 % of the page's height;
* tight: x, y, width and height within 1 px.

  realpages.py install                      apt-get installs the packages of pages.txt
  realpages.py measure [--refs DIR] [PAGE]  prepares, takes chromium's boxes (kept in DIR, reused),
                                            runs layout-dump and prints the scores
  realpages.py prepare OUT PAGE...          writes prepared copies of pages (for the test folder)
  realpages.py refs PAGES REFS              takes chromium's boxes for prepared pages that have none
  realpages.py score PAGES REFS [--thresholds FILE]  scores prepared pages against references

measure and refs take --design-rules [fonts,fit,logical,scrollbars,words], a diagnosis: chromium then
imitates those rules of this layout's design (whole-pixel font sizes, lines that fill their room exactly
fit it, no logical properties, scrollbars that take no room, words that break only at white space), so
what a page still loses against such references is a fault or another rule (the share is always
measured against the plain references).

Only the Python standard library is needed (and chromium for references).
"""
import argparse
import concurrent.futures
import html
import html.parser
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unicodedata
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TESTDATA = os.environ.get("KORVANE_TESTDATA", os.path.join(ROOT, "..", "shared", "testdata"))
LAYOUT = os.path.join(TESTDATA, "layout")
PAGES_LIST = os.path.join(HERE, "pages.txt")

FORCED_FONT = (
    "@font-face { font-family: KorvaneBox; src: url(../fonts/KorvaneBox.ttf); }\n"
    + "".join(selector + " { font-family: KorvaneBox !important; font-weight: normal !important;"
              " font-style: normal !important; font-variant: normal !important; }\n"
              # one rule each: a selector list with one unknown selector is dropped whole
              for selector in ("*", "*::before", "*::after", "*::marker")))
# The page scrollbar would take 15 px of the 800 in chromium; the view's scrollbar takes none.
NO_SCROLLBAR = "<style>html::-webkit-scrollbar { display: none; } html { scrollbar-width: none; }</style>"
# For diagnosis only (--design-rules): chromium imitating rules of the layout's design, so that what a
# page still loses against such references is a fault or one of the other rules.
# - fonts: every element's font size a whole number of pixels (its computed size taken to the nearest
#   integer, halves to even; lengths in em then follow the whole size, as here). Percentages of a
#   line-height follow the whole size in chromium but the computed size here, so pages with them keep
#   a small drift;
# - fit: a line as wide as its room fits it. Chromium rounds the width of every run of text up to the
#   next 1/64 px, so a line of the test font that fills its room exactly is a little too wide there
#   and its last word goes to the next line; a letter-spacing of -0.005 px takes that back (the font
#   probe then warns of 99.95 px, as it should);
# - logical: the logical properties (padding-inline-start, margin-block-end, inset-inline, ...) are
#   not built: their declarations are taken out of the page's style sheets;
# - scrollbars: no scrollbar takes room;
# - words: words break only at white space: no break inside words (overflow-wrap, word-break) nor
#   after a hyphen, a slash, a dot or any other sign (words with a sign inside are wrapped in nowrap
#   elements of a name no sheet knows).
DESIGN_RULES = {
    "fonts":
        "<script>document.addEventListener('DOMContentLoaded', function () {"
        " var all = document.querySelectorAll('*'), sizes = [], i;"
        " for (i = 0; i < all.length; i++) sizes.push(parseFloat(getComputedStyle(all[i]).fontSize));"
        " for (i = 0; i < all.length; i++) {"
        "  var s = sizes[i], f = Math.floor(s), whole = s - f === 0.5 ? (f % 2 ? f + 1 : f) : Math.round(s);"
        "  all[i].style.setProperty('font-size', whole + 'px', 'important'); } });</script>",
    "fit":
        "<style>* { letter-spacing: -0.005px !important; }</style>",
    "logical":
        "<script>document.addEventListener('DOMContentLoaded', function () {"
        " var logical = /^(margin|padding|border|inset)-(inline|block)|^(inline|block)-size$|-(inline|block)-size$/;"
        " function strip(rules) { for (var i = 0; i < rules.length; i++) { var r = rules[i];"
        "  if (r.cssRules) strip(r.cssRules);"
        "  if (!r.style) continue;"
        "  for (var j = r.style.length - 1; j >= 0; j--)"
        "   if (logical.test(r.style[j])) r.style.removeProperty(r.style[j]); } }"
        " for (var k = 0; k < document.styleSheets.length; k++) strip(document.styleSheets[k].cssRules); });"
        "</script>",
    "scrollbars":
        "<style>*::-webkit-scrollbar { display: none; } * { scrollbar-width: none; }</style>",
    "words":
        "<style>* { overflow-wrap: normal !important; word-break: normal !important; }"
        " k-nowrap { white-space: nowrap; }</style>"
        "<script>document.addEventListener('DOMContentLoaded', function () {"
        " var walk = document.createTreeWalker(document.body || document.documentElement, NodeFilter.SHOW_TEXT),"
        " texts = [], n, word = /[^\\s]*[^\\w\\s][^\\s]+/g;"
        " while ((n = walk.nextNode())) { word.lastIndex = 0; if (word.test(n.data)) texts.push(n); }"
        " texts.forEach(function (t) {"
        "  var tag = t.parentNode.nodeName.toLowerCase();"
        "  if (tag === 'style' || tag === 'script' || tag === 'textarea') return;"
        "  var frag = document.createDocumentFragment(), text = t.data, last = 0, m;"
        "  word.lastIndex = 0;"
        "  while ((m = word.exec(text))) {"
        "   frag.appendChild(document.createTextNode(text.slice(last, m.index)));"
        "   var w = document.createElement('k-nowrap'); w.textContent = m[0]; frag.appendChild(w);"
        "   last = m.index + m[0].length; }"
        "  frag.appendChild(document.createTextNode(text.slice(last)));"
        "  t.parentNode.replaceChild(frag, t); }); });</script>",
}

SKIP_TAGS = {"html", "head", "title", "meta", "link", "style", "script", "noscript", "template", "base"}
FOREIGN = {"svg", "math"}
VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}


def read_pages_list():
    """[(package, path)] from pages.txt: 'package<TAB>path' lines, '#' comments."""
    pages = []
    with open(PAGES_LIST, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            package, path = line.split(None, 1)
            pages.append((package, path))
    return pages


def page_name(path):
    """A short unique name: the package folder and the file name."""
    parts = [p for p in path.split("/") if p]
    keep = [p for p in parts if p not in ("usr", "share", "doc", "html")]
    name = "-".join(keep[:1] + keep[-2:]) if len(keep) > 2 else "-".join(keep)
    return re.sub(r"[^A-Za-z0-9._-]", "_", name[:-5] if name.endswith(".html") else name)


def decode(data):
    m = re.search(rb'charset=["\']?([A-Za-z0-9_-]+)', data[:2048])
    enc = m.group(1).decode("ascii") if m else "utf-8"
    try:
        return data.decode(enc)
    except (LookupError, UnicodeDecodeError):
        return data.decode("latin-1")


def local_path(ref, folder):
    """The file a reference names, without its query and fragment; None when it is not local."""
    parsed = urllib.parse.urlsplit(ref)
    if parsed.scheme and parsed.scheme != "file":
        return None
    path = urllib.parse.unquote(parsed.path)
    if not path:
        return None
    return os.path.normpath(path if os.path.isabs(path) else os.path.join(folder, path))


def file_url(path):
    return "file://" + urllib.parse.quote(path)


CSS_COMMENT_RE = re.compile(r"/\*.*?\*/", re.S)
# The test font has the printable characters of Latin-1 only; chromium draws any other character with
# a fallback font of other widths and heights, which moves line breaks for reasons that are no layout.
FONT_LAST = 0xFF
OUT_OF_FONT = "x"  # a letter of the font: a letter beside letters, digits or quotes is no break opportunity
CHAR_REF_RE = re.compile(r"&(#[xX][0-9a-fA-F]+|#[0-9]+|[A-Za-z][A-Za-z0-9]*);")
TEXT_RE = re.compile(r"(<(script|style|textarea)\b.*?</\2\s*>|<!--.*?-->|<[^>]*>)|([^<]+)", re.S | re.I)
URL_RE = re.compile(r"url\(\s*(['\"]?)([^)'\"]*)\1\s*\)", re.I)
IMPORT_RE = re.compile(r"@import\s+(?:url\(\s*)?['\"]?([^'\")\s;]+)['\"]?\s*\)?\s*([^;]*);", re.I)


def inline_css(path, depth=0):
    """The sheet's text with @import rules replaced by the imported text and url()s made absolute."""
    try:
        with open(path, "rb") as f:
            text = decode(f.read())
    except OSError:
        return ""
    folder = os.path.dirname(path)

    def fix_url(m):
        target = local_path(m.group(2), folder)
        return "url(%s)" % file_url(target) if target and not m.group(2).startswith("data:") else m.group(0)

    def do_import(m):
        target = local_path(m.group(1), folder)
        if depth > 8 or not target:
            return ""
        inner = inline_css(target, depth + 1)
        media = m.group(2).strip()
        return "@media %s {\n%s\n}\n" % (media, inner) if media else inner

    text = IMPORT_RE.sub(do_import, text)
    return URL_RE.sub(fix_url, text)


def image_size(path):
    """(width, height) of a PNG, GIF or JPEG file, None for anything else."""
    try:
        with open(path, "rb") as f:
            data = f.read(1 << 16)
            if data[:8] == b"\x89PNG\r\n\x1a\n":
                return struct.unpack(">II", data[16:24])
            if data[:6] in (b"GIF87a", b"GIF89a"):
                return struct.unpack("<HH", data[6:10])
            if data[:2] == b"\xff\xd8":
                f.seek(2)
                while True:
                    marker = f.read(4)
                    if len(marker) < 4 or marker[0] != 0xFF:
                        return None
                    length = struct.unpack(">H", marker[2:4])[0]
                    if marker[1] in (0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF):
                        h, w = struct.unpack(">HH", f.read(5)[1:5])
                        return (w, h)
                    f.seek(length - 2, 1)
    except OSError:
        return None
    return None


class Rewriter(html.parser.HTMLParser):
    """Collects the edits of the page: start tags to rewrite and link elements to replace."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.text = text
        self.line_starts = [0]
        for m in re.finditer("\n", text):
            self.line_starts.append(m.end())
        self.edits = []  # (start, end, replacement)
        self.stack = []
        self.in_body = False
        self.foreign = 0
        self.counter = 0
        self.ids = {}
        self.head_end = None
        self.script_start = None  # scripts are dropped: neither engine runs them

    def char_offset(self):
        line, col = self.getpos()
        return self.line_starts[line - 1] + col

    def handle_starttag(self, tag, attrs):
        start = self.char_offset()
        raw = self.get_starttag_text()
        end = start + len(raw)
        a = dict(attrs)
        if tag == "script":
            self.script_start = start
            return
        if tag == "body":
            self.in_body = True
        if tag == "link" and "stylesheet" in (a.get("rel") or "").lower().split():
            target = local_path(a.get("href") or "", self.folder)
            css = inline_css(target) if target else ""
            media = a.get("media")
            media_attr = ' media="%s"' % html.escape(media) if media else ""
            self.edits.append((start, end, "<style%s>\n%s\n</style>" % (media_attr, css.replace("</", "<\\/"))))
            return
        if tag in FOREIGN:
            self.foreign += 1
        changes = {}
        if tag == "img" and a.get("src"):
            target = local_path(a["src"], self.folder)
            if target and image_size(target):
                changes["src"] = file_url(target)
                self.images[changes["src"]] = image_size(target)
        if self.in_body and tag not in SKIP_TAGS and self.foreign == (1 if tag in FOREIGN else 0):
            if a.get("id"):
                self.ids[a["id"]] = self.ids.get(a["id"], 0) + 1
            else:
                self.counter += 1
                changes["id"] = "k-%d" % self.counter
        if changes:
            self.edits.append((start, end, rewrite_tag(raw, tag, attrs, changes)))
        if tag not in VOID and not raw.endswith("/>"):
            self.stack.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if self.stack and self.stack[-1] == tag:
            self.stack.pop()

    def handle_endtag(self, tag):
        if tag == "script" and self.script_start is not None:
            end = self.text.find(">", self.char_offset()) + 1
            self.edits.append((self.script_start, end, ""))
            self.script_start = None
            return
        if tag == "head" and self.head_end is None:
            self.head_end = self.char_offset()
        if tag in FOREIGN and self.foreign:
            self.foreign -= 1
        if tag in self.stack:
            while self.stack and self.stack.pop() != tag:
                pass


def rewrite_tag(raw, tag, attrs, changes):
    out = "<" + tag
    for name, value in attrs:
        if name in changes:
            value = changes.pop(name)
        out += " " + name if value is None else ' %s="%s"' % (name, html.escape(value))
    for name, value in changes.items():
        out += ' %s="%s"' % (name, html.escape(value))
    return out + (" />" if raw.endswith("/>") else ">")


def prepare(path):
    """(prepared text, image sizes by URL, ids to compare) of the page at path."""
    with open(path, "rb") as f:
        text = decode(f.read())
    text = re.sub(r"<meta[^>]*charset[^>]*>", "", text, flags=re.I)
    parser = Rewriter(text)
    parser.folder = os.path.dirname(path)
    parser.images = {}
    parser.feed(text)
    parser.close()
    out, last = [], 0
    head_end = parser.head_end
    forced = '<meta charset="utf-8"><style>\n' + FORCED_FONT + "</style>"
    for start, end, replacement in sorted(parser.edits):
        if head_end is not None and last <= head_end <= start:
            out.append(text[last:head_end] + forced)
            last = head_end
            head_end = None
        out.append(text[last:start])
        out.append(replacement)
        last = end
    if head_end is not None and head_end >= last:
        out.append(text[last:head_end] + forced)
        last = head_end
        head_end = None
    out.append(text[last:])
    result = "".join(out)
    if head_end is not None or parser.head_end is None:
        result = forced + result
    if not result.lstrip().lower().startswith("<!doctype"):
        pass  # quirks mode is the page's own choice
    # Comments in style sheets carry no layout, only the sheet authors' notes.
    result = re.sub(r"(<style[^>]*>)(.*?)(</style>)",
                    lambda m: m.group(1) + CSS_COMMENT_RE.sub("", m.group(2)) + m.group(3), result, flags=re.S | re.I)
    result = text_in_font(result)
    duplicates = {k for k, n in parser.ids.items() if n > 1}
    return result, parser.images, duplicates


def in_font(ch):
    """Whether both engines draw ch the same way: a character of the test font, or one without a glyph
    (white space, controls, format characters and combining marks)."""
    return ord(ch) <= FONT_LAST or unicodedata.category(ch)[0] in "ZCM"


def text_in_font(text):
    """The page with every character of its text that the test font lacks replaced by OUT_OF_FONT,
    written out or as a character reference; markup, style sheets and scripts are left alone."""
    def char_ref(m):
        ch = html.unescape(m.group(0))
        return m.group(0) if len(ch) != 1 or in_font(ch) else OUT_OF_FONT

    def part(m):
        if m.group(1):
            return m.group(1)
        data = CHAR_REF_RE.sub(char_ref, m.group(3))
        return "".join(ch if in_font(ch) else OUT_OF_FONT for ch in data)

    body = re.search(r"<body\b", text, re.I)
    at = body.start() if body else 0
    return text[:at] + TEXT_RE.sub(part, text[at:])


# ------------------------------------------------------------------ scoring --

def within(ref, ours, tol_x, tol_y):
    if ref is None:
        return ours is None
    if not isinstance(ours, list) or len(ours) != 4:
        return False
    return (abs(ours[0] - ref[0]) <= tol_x and abs(ours[1] - ref[1]) <= tol_y and abs(ours[2] - ref[2]) <= tol_x
            and abs(ours[3] - ref[3]) <= tol_x)


def score_page(ref, ours, skip=()):
    """(boxes, loose matches, tight matches) of one page; ids in skip are left out."""
    height = max(ref.get("page_height", 0), 1)
    boxes = loose = tight = 0
    mine = ours.get("boxes", {}) if ours else {}
    for key, box in ref["boxes"].items():
        if key in skip:
            continue
        boxes += 1
        got = mine.get(key)
        loose += within(box, got, 4, 0.02 * height)
        tight += within(box, got, 1, 1)
    return boxes, loose, tight


def run_layout_dump(dump, pages, out, images):
    img_file = os.path.join(out, "images.tsv")
    with open(img_file, "w") as f:
        for url, (w, h) in sorted(images.items()):
            f.write("%s\t%d\t%d\n" % (url, w, h))
    cmd = [dump, "--out", out, "--images", img_file] + pages
    subprocess.run(cmd, check=False)


def report(results, thresholds=None):
    """Prints one line per page and the totals; returns the pages below their threshold."""
    total = [0, 0, 0]
    failing = []
    for name in sorted(results, key=lambda n: results[n][1] / max(results[n][0], 1)):
        boxes, loose, tight = results[name]
        total = [total[0] + boxes, total[1] + loose, total[2] + tight]
        share = loose / max(boxes, 1)
        limit = (thresholds or {}).get(name)
        mark = ""
        if limit is not None and share < limit:
            failing.append(name)
            mark = "  BELOW %.1f%%" % (100 * limit)
        print("%-40s %6d boxes  loose %5.1f%%  1px %5.1f%%%s" % (name, boxes, 100 * share,
                                                               100 * tight / max(boxes, 1), mark))
    print("overall: %d pages, %d boxes, loose %.1f%%, 1px %.1f%%" %
          (len(results), total[0], 100 * total[1] / max(total[0], 1), 100 * total[2] / max(total[0], 1)))
    return failing


# ----------------------------------------------------------------- chromium --

def load_extract():
    sys.path.insert(0, LAYOUT)
    import extract  # the shared harness: chromium flags, measuring script, calibration
    return extract


def chromium_refs(prepared, refs_dir, jobs, design_rules=()):
    """Takes chromium's boxes for every prepared page (name -> path) that has none in refs_dir;
    chromium imitates the rules of the layout's design named in design_rules (DESIGN_RULES)."""
    extract = load_extract()
    chrome = extract.find_chrome(None)
    todo = {n: p for n, p in prepared.items() if not os.path.exists(os.path.join(refs_dir, n + ".json"))}
    if not todo:
        return
    os.makedirs(refs_dir, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="korvane-realpages-")
    try:
        os.makedirs(os.path.join(tmp, "pages"))
        shutil.copytree(os.path.join(LAYOUT, "fonts"), os.path.join(tmp, "fonts"))
        window = extract.calibrate(chrome, tmp, 5000, 60)

        def one(name):
            with open(todo[name], encoding="utf-8") as f:
                text = f.read()
            inst = os.path.join(tmp, "pages", name + ".html")
            m = re.search(r"</head\s*>", text, re.I)
            at = m.start() if m else 0
            with open(inst, "w", encoding="utf-8") as f:
                f.write(text[:at] + NO_SCROLLBAR + "".join(DESIGN_RULES[r] for r in design_rules)
                        + extract.SCRIPT_TAG + text[at:])
            for budget in (10000, 30000):
                dom, _err = extract.run_chrome(chrome, tmp, extract.file_url(inst), window,
                                               ["--virtual-time-budget=%d" % budget, "--dump-dom"], 120)
                g = extract.geom_from_dom(dom)
                if g:
                    break
            if not g:
                return name, None, "no geometry"
            problems = []
            if g["client"][0] != 800:
                problems.append("client width %r" % g["client"][0])
            if g["probe"] != [100, 10]:
                problems.append("font probe %r" % (g["probe"],))
            ref = {"viewport": 800, "viewport_height": 600, "page_height": g["scroll"][1],
                   "boxes": {k: g["boxes"][k] for k in g["order"] if k not in g["dup"]}}
            return name, ref, "; ".join(problems)

        with concurrent.futures.ThreadPoolExecutor(jobs) as ex:
            for name, ref, problem in ex.map(one, sorted(todo)):
                if problem:
                    print("WARN %s: %s" % (name, problem), file=sys.stderr)
                if ref:
                    with open(os.path.join(refs_dir, name + ".json"), "w") as f:
                        json.dump(ref, f, indent=0)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def find_dump(explicit):
    for c in [explicit, os.path.join(ROOT, "build", "native", "tools", "layout-dump", "layout-dump")]:
        if c and os.path.exists(c):
            return c
    sys.exit("layout-dump not found: cmake --build --preset native --target layout-dump")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = ap.add_subparsers(dest="cmd", required=True)
    sub.add_parser("install")
    m = sub.add_parser("measure")
    m.add_argument("pages", nargs="*")
    m.add_argument("--work", default=os.path.join(ROOT, "build", "real-pages"))
    m.add_argument("--refs", help="folder of chromium's boxes (default WORK/refs); missing ones are made")
    m.add_argument("--dump", help="layout-dump binary")
    m.add_argument("--jobs", type=int, default=3)
    m.add_argument("--worst", type=int, default=0, help="print the N worst boxes of each page")
    design_help = ("diagnosis: references from chromium imitating rules of the layout's design, a "
                   "comma list of %s (all when no list is given), kept apart in WORK/refs-RULES; "
                   "the share itself is measured against plain references" % ",".join(DESIGN_RULES))
    m.add_argument("--design-rules", nargs="?", const=",".join(DESIGN_RULES), default="", help=design_help)
    p = sub.add_parser("prepare")
    p.add_argument("out")
    p.add_argument("pages", nargs="+")
    r = sub.add_parser("refs")
    r.add_argument("pages")
    r.add_argument("refs")
    r.add_argument("--jobs", type=int, default=3)
    r.add_argument("--design-rules", nargs="?", const=",".join(DESIGN_RULES), default="", help=design_help)
    s = sub.add_parser("score")
    s.add_argument("pages")
    s.add_argument("refs")
    s.add_argument("--dump")
    s.add_argument("--thresholds")
    args = ap.parse_args()
    rules = [r for r in getattr(args, "design_rules", "").split(",") if r]
    unknown = [r for r in rules if r not in DESIGN_RULES]
    if unknown:
        ap.error("unknown design rules: %s (known: %s)" % (",".join(unknown), ",".join(DESIGN_RULES)))

    if args.cmd == "install":
        packages = sorted({pkg for pkg, _ in read_pages_list()} | {"chromium"})
        return subprocess.run(["apt-get", "install", "-y"] + packages).returncode

    if args.cmd == "prepare":
        os.makedirs(args.out, exist_ok=True)
        images = {}
        for path in args.pages:
            text, imgs, _dups = prepare(path)
            images.update(imgs)
            with open(os.path.join(args.out, page_name(path) + ".html"), "w", encoding="utf-8") as f:
                f.write(text)
        if images:
            print("images (not copied):", " ".join(sorted(images)), file=sys.stderr)
        return 0

    if args.cmd == "refs":
        names = sorted(f[:-5] for f in os.listdir(args.pages) if f.endswith(".html"))
        chromium_refs({n: os.path.abspath(os.path.join(args.pages, n + ".html")) for n in names},
                      os.path.abspath(args.refs), args.jobs, rules)
        return 0

    if args.cmd == "score":
        dump = find_dump(args.dump)
        names = sorted(f[:-5] for f in os.listdir(args.pages) if f.endswith(".html"))
        out = tempfile.mkdtemp(prefix="korvane-realpages-")
        try:
            run_layout_dump(dump, [os.path.join(args.pages, n + ".html") for n in names], out, {})
            results = {}
            for n in names:
                with open(os.path.join(args.refs, n + ".json")) as f:
                    ref = json.load(f)
                ours = json.load(open(os.path.join(out, n + ".json"))) if os.path.exists(
                    os.path.join(out, n + ".json")) else None
                results[n] = score_page(ref, ours)
        finally:
            shutil.rmtree(out, ignore_errors=True)
        thresholds = {}
        if args.thresholds:
            for line in open(args.thresholds):
                if line.strip() and not line.startswith("#"):
                    n, v = line.split()[:2]
                    thresholds[n] = float(v) / 100
        return 1 if report(results, thresholds) else 0

    # measure
    dump = find_dump(args.dump)
    work = args.work
    pages_dir = os.path.join(work, "pages")
    out_dir = os.path.join(work, "out")
    refs = args.refs or os.path.join(work, "refs-" + "+".join(rules) if rules else "refs")
    for d in (pages_dir, out_dir):
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
    chosen = read_pages_list()
    if args.pages:
        chosen = [(pkg, path) for pkg, path in chosen if page_name(path) in args.pages or path in args.pages]
    prepared, images, skip = {}, {}, {}
    for _pkg, path in chosen:
        if not os.path.exists(path):
            print("missing (realpages.py install): %s" % path, file=sys.stderr)
            continue
        name = page_name(path)
        text, imgs, dups = prepare(path)
        images.update(imgs)
        skip[name] = dups
        prepared[name] = os.path.join(pages_dir, name + ".html")
        with open(prepared[name], "w", encoding="utf-8") as f:
            f.write(text)
    chromium_refs(prepared, refs, args.jobs, rules)
    run_layout_dump(dump, sorted(prepared.values()), out_dir, images)
    results = {}
    for name in prepared:
        ref_path = os.path.join(refs, name + ".json")
        if not os.path.exists(ref_path):
            continue
        with open(ref_path) as f:
            ref = json.load(f)
        ours_path = os.path.join(out_dir, name + ".json")
        ours = json.load(open(ours_path)) if os.path.exists(ours_path) else None
        results[name] = score_page(ref, ours, skip[name])
        if args.worst and ours:
            height = max(ref.get("page_height", 0), 1)
            bad = []
            for key, box in ref["boxes"].items():
                got = ours.get("boxes", {}).get(key)
                if key not in skip[name] and not within(box, got, 4, 0.02 * height):
                    bad.append((key, box, got))
            for key, box, got in bad[:args.worst]:
                print("  %s #%s ref %s ours %s" % (name, key, box, got))
    report(results)
    return 0


if __name__ == "__main__":
    sys.exit(main())
