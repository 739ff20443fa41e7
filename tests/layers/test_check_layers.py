#!/usr/bin/env python3
"""The layer check on small made-up builds: each fault it must find, and what it must let
pass (links and includes downwards, through other targets, within a target)."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import check, check_readme  # noqa: E402

# Three targets: "low" (layer 0), "mid" (1, links low), "high" (2, links mid).
BASE = """target low 0
target mid 1
target high 2
link mid low
link high mid
source low /src/low/a.cpp
source low /src/low/a.h
source mid /src/mid/b.cpp
source mid /src/mid/b.h
source mid /src/mid/w.h
source high /src/high/c.cpp
source high /src/high/c.h
source high /src/mid/w.cpp
"""


def faults(extra_lines="", texts=None):
    files = {"low/a.cpp": "", "low/a.h": "", "mid/b.cpp": "", "mid/b.h": "", "mid/w.h": "",
             "high/c.cpp": "", "high/c.h": "", "mid/w.cpp": ""}
    files.update(texts or {})
    return check((BASE + extra_lines).splitlines(), "/src", lambda rel: files[rel])


class LayerCheck(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (what, extra manifest lines, file texts, the faults' beginnings)
            ("clean build", "", {}, []),
            ("includes down, also through another target", "",
             {"high/c.cpp": '#include "mid/b.h"\n#include "low/a.h"\n', "mid/b.h": '#include "low/a.h"'}, []),
            ("own headers and system headers", "", {"low/a.cpp": '#include "low/a.h"\n#include <QWidget>\n'}, []),
            ("a link upwards", "link low high\n", {}, ["low (layer 0) links high of layer 2"]),
            ("an include upwards", "", {"low/a.h": '  #  include "mid/b.h"'},
             ["low/a.h (low, layer 0) includes mid/b.h of mid, layer 1"]),
            ("an include of a target not linked", "target side 1\nsource side /src/side/s.h\n",
             {"high/c.cpp": '#include "side/s.h"', "side/s.h": ""},
             ["high/c.cpp (high) includes side/s.h of side, which high does not link"]),
            ("a target without a layer", "target new -\n", {}, ["new has no layer"]),
            # mid lists w.h, but high builds w.cpp: the header is high's, and mid may not use it.
            ("a header belongs to the target of its .cpp", "", {"mid/b.cpp": '#include "mid/w.h"'},
             ["mid/b.cpp (mid, layer 1) includes mid/w.h of high, layer 2"]),
        ]
        for what, extra, texts, expected in cases:
            with self.subTest(what):
                found = faults(extra, texts)
                self.assertEqual(len(found), len(expected), found)
                for fault, beginning in zip(found, expected):
                    self.assertTrue(fault.startswith(beginning), (fault, beginning))

    def test_readme_table(self):
        good = "| 0 | `low` |\n| 1 | `mid` (folder) |\n| 2 | `high`, with words |\n"
        cases = [
            ("the same layers", good, []),
            ("a target in another layer", good.replace("| 1 | `mid`", "| 2 | `mid`"), ["README.md gives mid layer 2, the table 1"]),
            ("a target missing", good.replace("`high`", "high"), ["README.md gives high layer none, the table 2"]),
            ("a target the build lacks", good + "| 3 | `gone` |\n", ["README.md names gone, which the build lacks"]),
        ]
        for what, readme, expected in cases:
            with self.subTest(what):
                self.assertEqual(check_readme(BASE.splitlines(), readme), expected)


if __name__ == "__main__":
    unittest.main()
