"""Writing a generated source file, or checking that the committed one is what the generator makes."""
import pathlib


def write_or_check(path: pathlib.Path, text: str, check: bool) -> int:
    """With check, compares text with the file and answers 1 when they differ; else writes it."""
    if check:
        same = path.exists() and path.read_text() == text
        print(f"{path}: {'up to date' if same else 'DIFFERS'}")
        return 0 if same else 1
    path.write_text(text)
    print(f"wrote {path}")
    return 0
