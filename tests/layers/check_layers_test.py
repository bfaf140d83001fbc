#!/usr/bin/env python3
"""The layering check on small trees: what it lets through and what it names."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")

TABLE = """
# folder   layer  same-layer folders
engine     1
src/base   2
src/rules  3      src/model
src/model  3
src/shared 4
src/ui     4      src/shared
src/menus  4      src/shared
apps       5
"""


def run(files, table=TABLE):
    """Runs the check on a tree of {path: text}; gives (exit code, fault lines)."""
    with tempfile.TemporaryDirectory() as root:
        files = dict(files)
        files["scripts/layers.txt"] = table
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, [line for line in done.stdout.splitlines() if not line.startswith("layers:")]


def header(*includes):
    return "#pragma once\n" + "".join(f'#include "{name}"\n' for name in includes)


class CheckLayersTest(unittest.TestCase):
    def test_allowed_includes_pass(self):
        cases = {
            "lower layer and the platform": ("src/ui/View.h", header("base/Base.h", "engine/Node.h")),
            "own folder": ("src/rules/Rules.cpp", '#include "rules/Rules.h"\n'),
            "listed same-layer folder": ("src/rules/Rules.h", header("model/Model.h")),
            "shared screens": ("src/menus/Menu.h", header("shared/Dialog.h")),
            "beside the file": ("src/ui/Panel.h", header("View.h")),
            "system and third-party headers": ("src/base/Base.h", header("gtest/gtest.h") + "#include <vector>\n"),
            "the host above everything": ("apps/Main.cpp", header("ui/View.h", "menus/Menu.h")),
        }
        tree = {"engine/Node.h": "", "src/base/Base.h": "", "src/rules/Rules.h": "", "src/model/Model.h": "",
                "src/shared/Dialog.h": "", "src/ui/View.h": "", "src/menus/Menu.h": ""}
        for name, (path, text) in cases.items():
            with self.subTest(name):
                code, faults = run({**tree, path: text})
                self.assertEqual((code, faults), (0, []))

    def test_each_fault_names_file_include_and_rule(self):
        tree = {"src/base/Base.h": "", "src/rules/Rules.h": "", "src/model/Model.h": "", "src/ui/View.h": "",
                "src/menus/Menu.h": "", "engine/Node.h": ""}
        cases = {
            "higher layer": ("src/base/Clock.cpp", header("base/Base.h", "rules/Rules.h"),
                             'src/base/Clock.cpp:3: #include "rules/Rules.h": src/base (layer 2) may not include '
                             "the higher layer 3 (src/rules)"),
            "same layer, not listed": ("src/model/Tile.h", header("rules/Rules.h"),
                                       'src/model/Tile.h:2: #include "rules/Rules.h": src/model (layer 3) may include '
                                       "of its own layer only itself"),
            "one screens folder in another": ("src/menus/Main.cpp", header("ui/View.h"),
                                              'src/menus/Main.cpp:2: #include "ui/View.h": src/menus (layer 4) may '
                                              "include of its own layer only src/shared"),
            "a path that climbs out of the folder": ("src/base/Timer.h", header("../rules/Rules.h"),
                                                     'src/base/Timer.h:2: #include "../rules/Rules.h": src/base '
                                                     "(layer 2) may not include the higher layer 3 (src/rules)"),
            "the platform into the game": ("engine/Sprite.h", header("base/Base.h"),
                                           'engine/Sprite.h:2: #include "base/Base.h": engine (layer 1) may not '
                                           "include the higher layer 2 (src/base)"),
        }
        for name, (path, text, fault) in cases.items():
            with self.subTest(name):
                code, faults = run({**tree, path: text})
                self.assertEqual((code, faults), (1, [fault]))

    def test_a_folder_missing_from_the_table_fails(self):
        code, faults = run({"src/base/Base.h": "", "src/extra/Extra.h": header("base/Base.h")})
        self.assertEqual(code, 1)
        self.assertEqual(faults, ["src/extra: folder not in scripts/layers.txt (add its line there)"])

    def test_a_table_that_lists_another_layer_as_its_own_is_refused(self):
        code, _ = run({"src/base/Base.h": ""}, table="src/base 2 src/rules\nsrc/rules 3\n")
        self.assertNotEqual(code, 0)


if __name__ == "__main__":
    unittest.main()
