#!/usr/bin/env python3
"""Builds the byte-pair models of the page decoder's charset guess and writes them, zlib-compressed,
to engine/html/CharsetModelData.cpp.

The text comes from the translated message catalogues (.mo files) that Debian packages install
under /usr/share/locale: the translations (never the English originals) of the languages each
model stands for, encoded into the model's code page. charset-model-sources.txt lists every
catalogue read, with the package and version that installed it, so a rebuild reads the same text.

A model holds one 4-bit weight for each ordered byte pair (a, b), pair index a * 256 + b, two
weights a byte (high nibble first). Only pairs with at least one byte of 0x80 or above carry a
weight: the detector never looks at the others. The weights grow with the square root of the
pair's share of the text, so that the rarer letters of a language still count, and the most
frequent pair gets 15.

Usage:
  generate_charset_models.py            rebuild from the catalogues in the sources list
  generate_charset_models.py --check    rebuild in memory and compare with the committed file
  generate_charset_models.py --collect  list the catalogues installed now (rewrites the sources list)
"""
import collections
import math
import pathlib
import struct
import subprocess
import sys
import unicodedata
import zlib

from generated_file import write_or_check

ROOT = pathlib.Path(__file__).resolve().parents[2]
SOURCES = pathlib.Path(__file__).resolve().parent / "charset-model-sources.txt"
OUTPUT = ROOT / "engine" / "html" / "CharsetModelData.cpp"
LOCALE = pathlib.Path("/usr/share/locale")

# Model order and code pages are fixed by the decoder; the languages are ours.
MODELS = [
    (874, "cp874", ["th"]),
    (1250, "cp1250", ["pl"]),
    (1250, "cp1250", ["cs", "sk", "sl", "hr"]),
    (1250, "cp1250", ["hu", "ro"]),
    (1251, "cp1251", ["ru"]),
    (1251, "cp1251", ["uk", "be"]),
    (1251, "cp1251", ["bg", "sr", "mk"]),
    (1252, "cp1252", ["de", "nl", "da", "sv", "nb", "fi", "is"]),
    (1252, "cp1252", ["fr", "it", "ca"]),
    (1252, "cp1252", ["es", "pt", "pt_BR", "gl"]),
    (1253, "cp1253", ["el"]),
    (1254, "cp1254", ["tr", "az"]),
    (1255, "cp1255", ["he"]),
    (1256, "cp1256", ["ar", "fa", "ur"]),
    (1257, "cp1257", ["lt"]),
    (1257, "cp1257", ["lv", "et"]),
    (1258, "cp1258", ["vi"]),
    (20866, "koi8_r", ["ru"]),
    (21866, "koi8_u", ["uk"]),
]

MODEL_SIZE = 32768
MAX_TEXT_BYTES = 4_000_000   # per model; enough for stable statistics
MIN_PAIR_SHARE = 2e-5        # pairs rarer than this are noise (names, stray symbols)

# Letters a code page lacks but writes with a close relative, as text in that code page does.
SUBSTITUTES = {
    "cp1250": {"ș": "ş", "Ș": "Ş", "ț": "ţ", "Ț": "Ţ"},
    "cp1254": {"ə": "e", "Ə": "E"},
    "cp1256": {"ی": "ي", "ۀ": "ه"},
}


def read_mo(path):
    """The translated strings of a GNU message catalogue, plural forms included."""
    data = path.read_bytes()
    magic = struct.unpack("<I", data[:4])[0]
    order = "<" if magic == 0x950412DE else ">"
    _, count, _, translations = struct.unpack(order + "4I", data[4:20])
    texts = []
    for i in range(count):
        length, offset = struct.unpack(order + "2I", data[translations + 8 * i:translations + 8 * i + 8])
        raw = data[offset:offset + length]
        if i == 0 and raw.startswith(b"Project-Id-Version") or b"Content-Type:" in raw[:400]:
            continue  # the catalogue's header entry
        for part in raw.split(b"\0"):
            try:
                texts.append(part.decode("utf-8"))
            except UnicodeDecodeError:
                pass
    return texts


# The five tone marks cp1258 writes as combining characters after the letter.
CP1258_TONES = "\u0300\u0301\u0303\u0309\u0323"


def encode_cp1258(text):
    """Vietnamese as cp1258 writes it: the letter precomposed with its vowel marks where the code
    page has it, the tone mark as a combining character after it."""
    out = bytearray()
    for ch in unicodedata.normalize("NFC", text):
        try:
            out += ch.encode("cp1258")
            continue
        except UnicodeEncodeError:
            pass
        parts = unicodedata.normalize("NFD", ch)
        letter = unicodedata.normalize("NFC", "".join(c for c in parts if c not in CP1258_TONES))
        tones = "".join(c for c in parts if c in CP1258_TONES)
        out += letter.encode("cp1258") + tones.encode("cp1258")
    return bytes(out)


def encode(text, codec):
    for wrong, right in SUBSTITUTES.get(codec, {}).items():
        text = text.replace(wrong, right)
    if codec == "cp1258":
        return encode_cp1258(text)
    return unicodedata.normalize("NFC", text).encode(codec)


def catalogues(language):
    folder = LOCALE / language / "LC_MESSAGES"
    if not folder.is_dir():
        return []
    # The iso-codes catalogues are lists of names, not running text.
    return sorted(p for p in folder.glob("*.mo") if not p.name.startswith("iso"))


def owners(paths):
    """The package and version that installed each file, asked of dpkg in one go."""
    found = {}
    result = subprocess.run(["dpkg", "-S"] + [str(p) for p in paths], capture_output=True, text=True)
    for line in result.stdout.splitlines():
        package, _, path = line.partition(": ")
        found[path.strip()] = package.split(":")[0].strip()
    versions = {}
    for package in sorted(set(found.values())):
        versions[package] = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True,
                                           text=True).stdout.strip()
    return {path: (package, versions[package]) for path, package in found.items()}


def collect():
    entries = []
    for model, (_, _, languages) in enumerate(MODELS):
        for language in languages:
            entries += [(model, language, path) for path in catalogues(language)]
    known = owners(sorted({path for _, _, path in entries}))
    lines = ["# Catalogues read by generate_charset_models.py: model, language, package, version, file.",
             "# Regenerate with --collect on a machine with the packages installed."]
    for model, language, path in entries:
        package, version = known.get(str(path), ("unknown", "unknown"))
        lines.append(f"{model}\t{language}\t{package}\t{version}\t{path}")
    SOURCES.write_text("\n".join(lines) + "\n")
    print(f"wrote {SOURCES}")


def sources():
    per_model = collections.defaultdict(list)
    for line in SOURCES.read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        model, _, _, _, path = line.split("\t")
        per_model[int(model)].append(pathlib.Path(path))
    return per_model


def model_text(codec, paths):
    """The model's text in its code page, each message on a line of its own; messages the code
    page cannot write are left out."""
    chunks = []
    size = 0
    # Catalogues in turn, a message at a time, so that every package contributes until the cap.
    streams = [read_mo(p) for p in paths if p.exists()]
    index = 0
    while size < MAX_TEXT_BYTES and any(index < len(s) for s in streams):
        for stream in streams:
            if index >= len(stream):
                continue
            try:
                encoded = encode(stream[index], codec)
            except UnicodeEncodeError:
                continue
            chunks.append(encoded)
            size += len(encoded) + 1
        index += 1
    return b"\n".join(chunks)


def pair_counts(text):
    counts = collections.Counter()
    for first, second in zip(text, text[1:]):
        if first >= 0x80 or second >= 0x80:
            counts[first * 256 + second] += 1
    return counts


def weights(counts):
    total = sum(counts.values())
    top = max(counts.values())
    table = {}
    for index, count in counts.items():
        if count / total < MIN_PAIR_SHARE:
            continue
        weight = int(math.floor(15 * math.sqrt(count / top) + 0.5))
        if weight > 0:
            table[index] = min(weight, 15)
    return table


def build():
    per_model = sources()
    blob = bytearray()
    report = []
    for model, (code_page, codec, languages) in enumerate(MODELS):
        text = model_text(codec, per_model.get(model, []))
        if not text:
            raise SystemExit(f"model {model} ({code_page}, {' '.join(languages)}): no text")
        table = weights(pair_counts(text))
        packed = bytearray(MODEL_SIZE)
        for index, weight in table.items():
            if index % 2 == 0:
                packed[index // 2] |= weight << 4
            else:
                packed[index // 2] |= weight
        blob += packed
        report.append(f"model {model:2} cp{code_page:<5} {' '.join(languages):<22} {len(text):>8} bytes "
                      f"{len(table):>4} pairs")
    return bytes(blob), report


def render(compressed):
    lines = [
        "// Generated by tools/charset/generate_charset_models.py; do not edit.",
        "// The 19 byte-pair models of the charset guess, zlib-compressed.",
        '#include "engine/html/CharsetModelData.h"',
        "",
        "namespace orvel {",
        "",
        "const unsigned char kCharsetModelsZlib[] = {",
    ]
    for row in range(0, len(compressed), 16):
        lines.append("    " + " ".join(f"0x{b:02X}," for b in compressed[row:row + 16]))
    lines += [
        "};",
        "",
        "const std::size_t kCharsetModelsZlibSize = sizeof(kCharsetModelsZlib);",
        "",
        "}  // namespace orvel",
        "",
    ]
    return "\n".join(lines)


def main(argv):
    if "--collect" in argv:
        collect()
        return 0
    blob, report = build()
    compressed = zlib.compress(blob, 9)
    text = render(compressed)
    for line in report:
        print(line)
    print(f"{len(blob)} bytes inflated, {len(compressed)} compressed")
    return write_or_check(OUTPUT, text, "--check" in argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
