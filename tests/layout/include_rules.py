#!/usr/bin/env python3
"""The include rules of the source tree, checked on every file: the floors
(text/ <- web/ <- app/), app/'s folders one way, and no platform header or
_WIN32 test in the shared core. Prints each include that breaks a rule."""
import pathlib
import re
import sys

# What each folder of app/ may include of app/; anything not named is off limits.
APP_FOLDERS = {
    "words": set(),
    "catalogue": {"words"},
    "user_files": {"catalogue", "words"},
    "start": {"catalogue", "user_files", "words"},
    "window": {"catalogue", "user_files", "words"},
    "launch": {"start", "catalogue", "user_files", "words"},
    "qt": {"window", "launch", "start", "catalogue", "user_files", "words", "qt"},
    "win32": {"window", "start", "catalogue", "user_files", "words", "win32"},
}
FLOORS = {"text": {"text"}, "web": {"text", "web"}}
PLATFORM_HEADERS = re.compile(r'#include\s*<(windows|winsock2|wininet|shellapi|curl/|iconv|Q[A-Z])')
PLATFORM_FILE = re.compile(r"_(win|posix|iconv|curl|wininet)\.(cpp|h)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def folder_of(path):
    parts = path.parts
    return parts[1] if parts[0] == "app" and len(parts) > 2 else None


def main(root):
    root = pathlib.Path(root)
    broken = []
    for path in sorted(p for top in ("text", "web", "app") for p in (root / top).rglob("*")
                       if p.suffix in (".cpp", ".h")):
        rel = path.relative_to(root)
        source = path.read_text(encoding="utf-8", errors="replace")
        core = not PLATFORM_FILE.search(rel.name) and rel.parts[1] not in (
            "qt", "win32", "curl", "wininet")
        if core and (PLATFORM_HEADERS.search(source) or "_WIN32" in source):
            broken.append(f"{rel}: a platform header or _WIN32 in the shared core")
        for included in INCLUDE.findall(source):
            top = included.split("/")[0]
            if rel.parts[0] in FLOORS:
                if top not in FLOORS[rel.parts[0]] and "/" in included:
                    broken.append(f"{rel}: includes {included} from a floor above")
                continue
            if top != "app":
                continue
            mine = folder_of(rel)
            theirs = folder_of(pathlib.PurePath(included))
            if theirs is None:
                broken.append(f"{rel}: includes {included}, outside app's folders")
            elif mine != theirs and theirs not in APP_FOLDERS.get(mine, set()):
                broken.append(f"{rel}: app/{mine} may not include {included}")
    for line in broken:
        print(line)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
