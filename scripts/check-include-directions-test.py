#!/usr/bin/env python3
"""The include check's rules on a small tree of its own: which arrows it lets pass."""

import os
import runpy
import tempfile
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
# The checker's file name has dashes, so it is run as a file and its names are taken from it.
checker = types.SimpleNamespace(
    **runpy.run_path(os.path.join(HERE, "check-include-directions.py"), run_name="checker")
)

README = """# A tree

## Layout

| folder | what |
| --- | --- |
| `top/` | the top |
| `app/a1/` … `app/a3/` | three peers |
| `mid/`, `side/` | one level of two folders |
| `scaffold/` | what the tests share |
| `low/` | the floor of the code |
| `base/` | the bottom |

## After
| `after/` | not a row: below the table |
"""


class IncludeDirectionsTest(unittest.TestCase):
    def Check(self, files):
        with tempfile.TemporaryDirectory() as root:
            with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as readme:
                readme.write(README)
            for path, includes in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as source:
                    source.write("".join(f'#include "{name}"\n' for name in includes))
            return checker.check(root, "scaffold/")

    def testArrowsDownAndWithinAFolderPass(self):
        self.assertEqual(
            self.Check(
                {
                    "top/T.cpp": ["app/a2/A.h", "low/L.h", "top/T.h", "T.h"],
                    "top/T.h": [],
                    "app/a2/A.h": ["mid/M.h", "base/B.h"],
                    "mid/M.h": ["side/S.h", "low/L.h"],
                    "side/S.h": ["mid/M.h"],
                    "low/L.h": ["embedded/Generated.h"],
                    "base/B.h": [],
                }
            ),
            [],
        )

    def testArrowsUpAndBetweenPeersAreNamed(self):
        faults = self.Check(
            {
                "low/L.cpp": ["top/T.h"],
                "app/a1/A.cpp": ["app/a3/A.h"],
                "app/a3/A.h": [],
                "top/T.h": [],
            }
        )
        self.assertEqual(
            faults,
            [
                "app/a1/A.cpp:1: app/a1/ -> app/a3/ runs sideways (app/a3/A.h)",
                "low/L.cpp:1: low/ -> top/ runs up (top/T.h)",
            ],
        )

    def testATestReachesWhatTheScaffoldingReachesAndNoHigher(self):
        faults = self.Check(
            {
                "base/tests/BTest.cpp": ["scaffold/Fixture.h", "low/L.h", "top/T.h"],
                "scaffold/Fixture.h": ["low/L.h"],
                "low/L.h": [],
                "top/T.h": [],
            }
        )
        self.assertEqual(faults, ["base/tests/BTest.cpp:3: base/ -> top/ runs up (top/T.h)"])

    def testFilesOutsideTheTableAndMissingIncludesAreNamed(self):
        faults = self.Check({"after/X.cpp": [], "low/L.cpp": ["low/Gone.h"]})
        self.assertEqual(
            faults,
            [
                "after/X.cpp: its folder is not in the README's layout table",
                "low/L.cpp:1: includes low/Gone.h, which is no file of the tree",
            ],
        )


if __name__ == "__main__":
    unittest.main()
