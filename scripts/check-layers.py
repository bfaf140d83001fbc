#!/usr/bin/env python3
"""Checks every quoted #include of the layered folders against scripts/layers.txt.

Prints one line per include against the table (file:line, the include, the
rule it breaks) and exits 1 when there is any, 0 otherwise. An include is
resolved as the compiler does: beside the including file first, then under
src/ and the project root; includes that resolve to no file of the project
(system and third-party headers) are not checked. A source folder of src/
that the table does not list fails too, so that no folder escapes the check.

Usage: scripts/check-layers.py [project root]
"""
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_table(path):
    folders = {}
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if len(words) < 2 or not words[1].isdigit():
                sys.exit(f"{path}:{number}: expected 'folder layer [same-layer folders]'")
            folders[words[0]] = (int(words[1]), set(words[2:]))
    for folder, (layer, same) in folders.items():
        for other in same:
            if folders.get(other, (None,))[0] != layer:
                sys.exit(f"{path}: {folder} lists {other}, which is not a folder of layer {layer}")
    return folders


def folder_of(path, folders):
    """The table's folder that holds path (the longest match), or None."""
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def resolve(root, including, name):
    for base in (os.path.dirname(including), "src", ""):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    return None


def rule(folder, target, folders):
    layer, same = folders[folder]
    other, _ = folders[target]
    if other > layer:
        return f"{folder} (layer {layer}) may not include the higher layer {other} ({target})"
    return f"{folder} (layer {layer}) may include of its own layer only {' '.join(sorted(same)) or 'itself'}"


def allowed(folder, target, folders):
    layer, same = folders[folder]
    return target == folder or folders[target][0] < layer or target in same


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    folders = read_table(os.path.join(root, "scripts", "layers.txt"))
    faults = []
    src = os.path.join(root, "src")
    for entry in sorted(os.listdir(src)):
        if os.path.isdir(os.path.join(src, entry)) and "src/" + entry not in folders:
            faults.append(f"src/{entry}: folder not in scripts/layers.txt (add its line there)")
    checked = 0
    for top in sorted({folder.split("/")[0] for folder in folders}):
        for directory, subdirs, files in os.walk(os.path.join(root, top)):
            subdirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
                folder = folder_of(path, folders)
                if folder is None:
                    continue
                checked += 1
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target_path = resolve(root, path, match.group(1))
                        if target_path is None:
                            continue
                        target = folder_of(target_path, folders)
                        if target is None:
                            faults.append(f'{path}:{number}: #include "{match.group(1)}": {target_path} '
                                          f"is outside the layered folders")
                        elif not allowed(folder, target, folders):
                            faults.append(f'{path}:{number}: #include "{match.group(1)}": '
                                          f"{rule(folder, target, folders)}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"layers: {len(faults)} include(s) against scripts/layers.txt")
        return 1
    print(f"layers: {checked} files follow scripts/layers.txt")
    return 0


if __name__ == "__main__":
    sys.exit(main())
