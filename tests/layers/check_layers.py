#!/usr/bin/env python3
"""Checks that every engine folder includes only its own layer and those below.

Usage: check_layers.py REPOSITORY_ROOT
Prints each include that reaches up a layer and exits 1 when there is one.
"""
import pathlib
import re
import sys

# What each folder may include besides itself.
ALLOWED = {
    "platform": set(),
    "core": {"platform"},
    "resources": {"core", "platform"},
    "audio": {"core", "platform", "resources"},
    "animation": {"core", "platform"},
    "effects": {"core", "platform", "resources", "audio", "animation"},
    "timeline": {"core", "platform", "resources", "audio", "animation", "effects"},
    "app": {"core", "platform", "resources", "audio", "animation", "effects", "timeline"},
    "content": {"core", "resources", "audio", "animation", "effects", "timeline"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def allowed(folder, header):
    top = header.split("/", 1)[0]
    return top == folder or top in ALLOWED[folder]


def violations(root):
    for folder in ALLOWED:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp", ".c"):
                continue
            for header in INCLUDE.findall(path.read_text(errors="replace")):
                if "/" in header and not allowed(folder, header):
                    yield f"{path.relative_to(root)}: includes {header}"


def main():
    root = pathlib.Path(sys.argv[1])
    found = list(violations(root))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
