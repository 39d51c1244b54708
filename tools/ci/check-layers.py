#!/usr/bin/env python3
"""check-layers.py [ROOT]: no folder of src/ includes a folder above it.

The order is ZETO_FOLDERS in CMakeLists.txt (a library may use only those before it; main.cpp sits
on top of all). The document readers in src/library/import/ need no window: they use only the
platform, the foundation and each other. Prints each upward include and exits 1 when there is one.
"""
import pathlib
import re
import sys

# Upward includes the order tolerates, each with its reason. Keep it short: an entry here is a
# debt, and a new upward include belongs behind a closure or an interface that app/ installs.
ALLOWED = {
    ("mainwindow", "account"):
        "the settings window shows the account and feedback sections; account uses nothing of "
        "mainwindow (it sits below it in fact, after it only in the list)",
}

IMPORT = "library/import"
IMPORT_MAY_USE = ("platform", "foundation", IMPORT)

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_order(root):
    text = (root / "CMakeLists.txt").read_text()
    block = re.search(r"set\(ZETO_FOLDERS(.*?)\)", text, re.S)
    if not block:
        sys.exit("check-layers: no ZETO_FOLDERS in CMakeLists.txt")
    return [f.removeprefix("src/") for f in block.group(1).split()]


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    order = folder_order(root)
    rank = {name: i for i, name in enumerate(order)}
    problems = []
    used_allowances = set()
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(root / "src").as_posix()
        room = relative.split("/")[0]
        if room not in rank:
            continue  # main.cpp: above everything
        in_import = relative.startswith(IMPORT + "/")
        text = path.read_text(errors="replace")
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            other = target.split("/")[0]
            if other not in rank:
                continue  # generated headers (BuildSettings.h) and the standard library
            line = text.count("\n", 0, match.start()) + 1
            where = f"src/{relative}:{line}"
            if in_import and not target.startswith(tuple(p + "/" for p in IMPORT_MAY_USE)):
                problems.append(f'{where}: the document readers include "{target}"')
            elif rank[other] > rank[room]:
                if (room, other) in ALLOWED:
                    used_allowances.add((room, other))
                else:
                    problems.append(f'{where}: {room} includes "{target}", a room above it')
    for pair in sorted(set(ALLOWED) - used_allowances):
        problems.append(f"check-layers.py: the allowance {pair[0]} -> {pair[1]} is no longer "
                        "needed: remove it")
    for p in problems:
        print(p)
    if problems:
        print(f"check-layers: {len(problems)} upward include(s); the order is "
              f"{' -> '.join(order)} (CMakeLists.txt, docs/ARCHITECTURE.md)")
        return 1
    print(f"check-layers: src/ includes only downward ({len(ALLOWED)} allowance(s))")
    return 0


if __name__ == "__main__":
    sys.exit(main())
