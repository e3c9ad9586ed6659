#!/usr/bin/env python3
"""The layer check on a copy of the tree, held to the build's own link graph:
the tree as it is passes, and each kind of forbidden include, added to one
file, fails, naming that file and line.

Usage: check_layers_test.py GRAPH ROOT"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-layers")
GRAPH, ROOT = (os.path.abspath(a) for a in sys.argv[1:3]) if len(sys.argv) == 3 else (None, None)

FORBIDDEN = [
    # (what it shows, file, the line added at its top)
    ("a library's header in angle brackets, below it",
     "platform/text/strings.cpp", "#include <cipher/cipher_table.h>"),
    ("a library that the terminal's library does not link",
     "cli/terminal/terminal.cpp", '#include "cipher/cipher_table.h"'),
    ("an include sideways", "info/unit3.cpp", '#include "tables/unit2.h"'),
    ("the editor's windows from the tools", "table_tools/table_drawing.cpp", '#include "tables/unit2.h"'),
    ("the tool's own header from its terminal library",
     "cli/terminal/input_places.cpp", '#include "cli/arguments.h"'),
    ("Qt below the windows", "cipher/cipher_table.cpp", "#include <QString>"),
    ("Qt in the command line", "cli/terminal/terminal.cpp", "  #  include <QtCore/QString>"),
    ("a kit in the program", "cipher/cipher_table.cpp", '#include "platform/text/testing/temp_folder.h"'),
    ("GoogleTest in the program", "cipher/cipher_table.cpp", "#include <gtest/gtest.h>"),
    ("another library's private header", "cli/main.cpp", '#include "cipher/internal/decoder.h"'),
    ("another folder's test helper", "app/tests/main_window_test.cpp", '#include "tables/tests/tables_fixture.h"'),
    ("a file that is not there", "cipher/cipher_table.cpp", '#include "cipher/none.h"'),
]

ALLOWED = [
    # What the graph lets through, in the same files.
    ("what the tool links, in angle brackets", "cli/main.cpp", "#include <cipher/cipher_table.h>"),
    ("a library's own private header in its tests", "cipher/tests/encrypt_test.cpp",
     '#include "cipher/internal/decoder.h"'),
    ("a public header handed on by what it links", "tables/unit2.cpp", '#include "platform/text/files.h"'),
]


def built_sources(graph):
    """The files that this configuration builds: a build without the windows
    leaves theirs out, and the check does not look at them."""
    with open(graph, encoding="utf-8") as lines:
        return {fields[2] for fields in (line.rstrip("\n").split("\t") for line in lines)
                if fields[0] == "source" and len(fields) == 3}


def copy_tree(source, target):
    """The sources and the CMakeLists.txt files, without build or hidden folders."""
    for folder, subfolders, files in os.walk(source):
        subfolders[:] = [d for d in subfolders if not d.startswith(".")
                         and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt"))]
        relative = os.path.relpath(folder, source)
        for name in files:
            if name.endswith((".h", ".hpp", ".cpp", ".cc")) or name == "CMakeLists.txt":
                os.makedirs(os.path.join(target, relative), exist_ok=True)
                shutil.copy(os.path.join(folder, name), os.path.join(target, relative, name))


@unittest.skipIf(GRAPH is None, "usage: check_layers_test.py GRAPH ROOT")
class LayerCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.root = cls.folder.name
        copy_tree(ROOT, cls.root)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def check_with(self, path, line):
        """The check's exit status and report with the line added to the file."""
        full = os.path.join(self.root, path)
        with open(full, encoding="utf-8") as source:
            original = source.read()
        try:
            with open(full, "w", encoding="utf-8") as source:
                source.write(line + "\n" + original)
            return self.run_check()
        finally:
            with open(full, "w", encoding="utf-8") as source:
                source.write(original)

    def run_check(self):
        run = subprocess.run([sys.executable, CHECKER, GRAPH, self.root], capture_output=True, text=True)
        return run.returncode, run.stderr

    def test_the_tree_as_it_is_passes(self):
        self.assertEqual(self.run_check(), (0, ""))

    def test_each_forbidden_include_fails_and_is_named(self):
        built = built_sources(GRAPH)
        for shows, path, line in FORBIDDEN:
            with self.subTest(shows):
                if path not in built:
                    self.skipTest(f"{path} is not built in this configuration")
                code, errors = self.check_with(path, line)
                self.assertEqual(code, 1, errors)
                self.assertIn(f"{path}:1:", errors)
                self.assertEqual(len(errors.splitlines()), 1, errors)

    def test_what_the_graph_allows_passes(self):
        built = built_sources(GRAPH)
        for shows, path, line in ALLOWED:
            with self.subTest(shows):
                if path not in built:
                    self.skipTest(f"{path} is not built in this configuration")
                self.assertEqual(self.check_with(path, line), (0, ""))

    def test_a_file_in_no_target_fails(self):
        stray = os.path.join(self.root, "plugins", "extra.cpp")
        os.makedirs(os.path.dirname(stray))
        try:
            with open(stray, "w", encoding="utf-8") as source:
                source.write("int x;\n")
            code, errors = self.run_check()
        finally:
            shutil.rmtree(os.path.dirname(stray))
        self.assertEqual(code, 1)
        self.assertIn("plugins/extra.cpp: belongs to no target", errors)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
