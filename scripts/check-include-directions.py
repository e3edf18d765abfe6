#!/usr/bin/env python3
"""Reads every quoted #include of the tree against the README's layout table.

The table's rows are the levels, highest first. A file belongs to the longest folder of the
table that holds it (or to the row that names the file itself); it may include its own folder and the folders of the rows below its own.
Folders named together in one row are one level and may include each other, except a range
(`a1/` ... `a4/`), whose folders are peers that never include each other. A file under a
`tests/` folder counts as the folder that holds that tests/, and may include besides what
the shared test scaffolding (platform/testing/) may include, since tests sit above what they
test. Every arrow that runs up or sideways is named, and so is an include that names no file.

Usage: check-include-directions.py [SOURCE_ROOT]
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".cpp")
SKIPPED_FOLDERS = {".git", "build"}
TEST_SCAFFOLDING = "platform/testing/"
# Generated beside the target that includes it (terrix_embed_files).
GENERATED_PREFIX = "embedded/"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
FOLDER = re.compile(r"`([^`]+)`")
RANGE = re.compile(r"^(.*?)(\d+)/$")


def read_levels(readme):
    """The table's folders, each with its row number and the peers it may not include."""
    with open(readme, encoding="utf-8") as text:
        lines = text.read().split("\n")
    start = lines.index("## Layout")
    levels = {}
    row = 0
    for line in lines[start + 1 :]:
        if line.startswith("## "):
            break
        if not line.startswith("| `"):
            continue
        cell = line.split("|")[1]
        folders = FOLDER.findall(cell)
        peers = set()
        if len(folders) == 2 and "…" in cell:
            first, last = (RANGE.match(folder) for folder in folders)
            if first and last and first.group(1) == last.group(1):
                folders = [
                    f"{first.group(1)}{number}/"
                    for number in range(int(first.group(2)), int(last.group(2)) + 1)
                ]
                peers = set(folders)
        for folder in folders:
            if folder in levels:
                sys.exit(f"the layout table names {folder} twice")
            levels[folder] = (row, peers - {folder})
        row += 1
    if not levels:
        sys.exit(f"{readme} has no layout table")
    return levels


def folder_of(path, levels):
    """The longest folder of the table that holds path (or the row that names the file), or None."""
    best = None
    for folder in levels:
        holds = path.startswith(folder) if folder.endswith("/") else path == folder
        if holds and (best is None or len(folder) > len(best)):
            best = folder
    return best


def may_include(source, target, levels):
    if source == target:
        return True
    source_row, source_peers = levels[source]
    target_row, _ = levels[target]
    if target in source_peers:
        return False
    return target_row >= source_row


def source_files(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(
            name
            for name in subfolders
            if name not in SKIPPED_FOLDERS and not name.startswith("build")
        )
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root)


def check(root, scaffolding=TEST_SCAFFOLDING):
    levels = read_levels(os.path.join(root, "README.md"))
    faults = []
    for path in source_files(root):
        path = path.replace(os.sep, "/")
        source = folder_of(path, levels)
        if source is None:
            faults.append(f"{path}: its folder is not in the README's layout table")
            continue
        is_test = "/tests/" in "/" + path
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                name = match.group(1)
                if name.startswith(GENERATED_PREFIX):
                    continue
                beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
                if os.path.isfile(os.path.join(root, name)):
                    included = name
                elif os.path.isfile(os.path.join(root, beside)):
                    included = beside.replace(os.sep, "/")
                else:
                    faults.append(f"{path}:{number}: includes {name}, which is no file of the tree")
                    continue
                target = folder_of(included, levels)
                if target is None:
                    faults.append(f"{path}:{number}: includes {name}, outside the layout table")
                    continue
                if may_include(source, target, levels):
                    continue
                if is_test and scaffolding in levels and may_include(scaffolding, target, levels):
                    continue
                way = "sideways" if levels[source][0] == levels[target][0] else "up"
                faults.append(f"{path}:{number}: {source} -> {target} runs {way} ({name})")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(__file__))
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layout table")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
