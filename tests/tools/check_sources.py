#!/usr/bin/env python3
"""Fails when a source file is in no build list: the lists are explicit, so a new .cpp that
nobody adds is never compiled (and a test file never runs). Usage: check_sources.py SOURCE_DIR"""
import pathlib
import re
import sys


def listed(root):
    """Every .cpp a CMakeLists.txt names, as paths relative to the root."""
    out = set()
    for cm in root.rglob("CMakeLists.txt"):
        if any(p.startswith("build") for p in cm.relative_to(root).parts):
            continue
        text = re.sub(r"#[^\n]*", "", cm.read_text(encoding="utf-8"))
        for word in re.findall(r"[\w./-]+\.cpp", text):
            out.add((cm.parent / word).resolve().relative_to(root.resolve()).as_posix())
    return out


def main(root):
    root = pathlib.Path(root)
    names = listed(root)
    missing = []
    for folder in ("engine", "game", "tests", "bench", "app", "tools"):
        for f in sorted((root / folder).rglob("*.cpp")):
            rel = f.relative_to(root).as_posix()
            if rel not in names:
                missing.append(rel)
    for m in missing:
        print(f"{m}: in no CMakeLists.txt source list")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
