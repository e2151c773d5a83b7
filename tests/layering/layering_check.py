#!/usr/bin/env python3
"""Holds the source tree to its map: which folders may include which, and platform files in
pairs.

    layering_check.py SRC [TEST_SUPPORT]

Prints each breach and exits 1 if there is one.
"""
import re
import sys
from pathlib import Path

# What each layer may include, by the folder below src/ that an included path starts with.
# Window code (app, mainframe, common, about, resources) may include anything.
MAY_INCLUDE = {
    "core/system": ["core/system"],
    "core/display": ["core/display", "core/system"],
    "core/save": ["core/save", "core/system"],
    # A file converted while it is saved is one of the save's sources.
    "core/convert": ["core/convert", "core/save", "core/system"],
    # The boxes count their text's characters with the core's display helpers.
    "toolkit": ["toolkit", "core/display"],
}
# Each platform folder and the one that stands beside it for the other platform.
TWINS = {"posix": "win", "win": "posix", "gtk": "msw", "msw": "gtk"}
# Platform tests belong in the platform folders.
PLATFORM_TEST = re.compile(
    r"#\s*(if|ifdef|ifndef|elif)\b.*\b(_WIN32|_WIN64|__WXMSW__|__WXGTK__|__linux__|__unix__|__APPLE__)\b")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(relative: str):
    for layer in sorted(MAY_INCLUDE, key=len, reverse=True):
        if relative == layer or relative.startswith(layer + "/"):
            return layer
    return None


def platform_of(relative: str):
    parts = relative.split("/")[:-1]
    found = [p for p in parts if p in TWINS]
    return found[-1] if found else None


def check_includes(src: Path):
    breaches = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        relative = path.relative_to(src).as_posix()
        text = path.read_text(encoding="utf-8", errors="replace")
        layer = layer_of(relative)
        platform = platform_of(relative)
        for included in INCLUDE.findall(text):
            if not (src / included).exists():
                continue  # a generated header or one of the system's
            if layer and layer_of(included) not in MAY_INCLUDE[layer]:
                breaches.append(f"{relative}: {layer}/ includes {included}, a layer above it")
            theirs = platform_of(included)
            if theirs and theirs != platform:
                where = f"the {platform}/ side" if platform else "a shared file"
                breaches.append(f"{relative}: {where} includes {included}, {theirs}/ code")
        if not platform:
            for number, line in enumerate(text.splitlines(), 1):
                if PLATFORM_TEST.search(line):
                    breaches.append(f"{relative}:{number}: a platform test in a shared file")
    return breaches


def check_twins(root: Path, shown: str = ""):
    """A header beside a platform folder that implements it has a file in both platforms'."""
    breaches = []
    for folder in sorted(p for p in root.rglob("*") if p.is_dir() and p.name in TWINS):
        twin = folder.parent / TWINS[folder.name]
        for source in sorted(folder.glob("*.cpp")):
            header = folder.parent / (source.stem + ".h")
            if header.exists() and not (twin / source.name).exists():
                breaches.append(
                    f"{shown}{header.relative_to(root).as_posix()}: "
                    f"{folder.name}/{source.name} has no {twin.name}/{source.name}")
    return breaches


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    src = Path(argv[1])
    breaches = check_includes(src) + check_twins(src)
    for extra in argv[2:]:
        breaches += check_twins(Path(extra), extra.rstrip("/") + "/")
    for breach in breaches:
        print(breach)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
