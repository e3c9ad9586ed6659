#!/usr/bin/env python3
"""The layer check on small trees: one that keeps the rules passes, and each
kind of forbidden include fails, naming the file and line."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-layers")

# A tree that keeps every rule; each case below adds one file to it.
ALLOWED = {
    "platform/text/files.h": "#pragma once\n",
    "platform/text/testing/temp_folder.h": '#include "platform/text/files.h"\n#include <gtest/gtest.h>\n',
    "cipher/table.h": '#pragma once\n#include "platform/text/files.h"\n#include <string>\n',
    "cipher/tests/support.h": '#include "platform/text/testing/temp_folder.h"\n',
    "cipher/tests/table_test.cpp": '#include "support.h"\n#include "cipher/table.h"\n',
    "table_tools/table_checks.h": '#include "cipher/table.h"\n',
    "table_tools/testing/written_sets.h": "#pragma once\n",
    "tables/tests/fixture.h": '#include "table_tools/testing/written_sets.h"\n',
    "platform/ui/form.h": "#include <QWidget>\n",
    "tables/unit2.h": '#include "platform/ui/form.h"\n#include "table_tools/table_checks.h"\n',
    "info/settings.h": "#pragma once\n",
    "cli/arguments.cpp": '#include "table_tools/table_checks.h"\n',
    "cli/tests/tools_test.cpp": '#include "table_tools/testing/written_sets.h"\n',
    "fuzz/fuzz_checks.cpp": '#include "table_tools/testing/written_sets.h"\n',
    "app/main.cpp": '#include "tables/unit2.h"\n#include "info/settings.h"\n#include <QApplication>\n',
}

FORBIDDEN = [
    # (what it shows, file, its text, the line the check must name)
    ("an include upwards", "platform/text/strings.cpp", '#include "cipher/table.h"\n', 1),
    ("an include sideways", "cli/main.cpp", '// version\n#include "info/settings.h"\n', 2),
    ("the editor's windows from the tools", "table_tools/table_drawing.cpp", '#include "tables/unit2.h"\n', 1),
    ("Qt below the windows", "cipher/table.cpp", "#include <QString>\n", 1),
    ("Qt in the command line", "cli/terminal/terminal.cpp", "  #  include <QtCore/QString>\n", 1),
    ("a kit in the program", "cipher/table.cpp", '#include "platform/text/testing/temp_folder.h"\n', 1),
    ("GoogleTest in the program", "cipher/table.cpp", "#include <gtest/gtest.h>\n", 1),
    ("another folder's test helper", "app/tests/window_test.cpp", '#include "tables/tests/fixture.h"\n', 1),
    ("a file that is not there", "cipher/table.cpp", '#include "cipher/none.h"\n', 1),
    ("a folder in no layer", "plugins/extra.cpp", "int x;\n", None),
]


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


def check(files):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        run = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        return run.returncode, run.stderr


class LayerCheck(unittest.TestCase):
    def test_a_tree_that_keeps_the_rules_passes(self):
        self.assertEqual(check(ALLOWED), (0, ""))

    def test_each_forbidden_include_fails_and_is_named(self):
        for shows, path, text, line in FORBIDDEN:
            with self.subTest(shows):
                code, errors = check({**ALLOWED, path: text})
                self.assertEqual(code, 1)
                named = f"{path}:{line}:" if line else f"{path}:"
                self.assertIn(named, errors)
                self.assertEqual(len(errors.splitlines()), 1, errors)

    def test_build_and_hidden_folders_are_not_read(self):
        bad = '#include "app/main.h"\n'
        code, errors = check({**ALLOWED, "build-x/CMakeCache.txt": "", "build-x/gen/moc.cpp": bad,
                              ".git/hooks/x.cpp": bad})
        self.assertEqual((code, errors), (0, ""))


if __name__ == "__main__":
    unittest.main()
