#!/usr/bin/env python3
"""The layering check fails on an upward include planted in lib/ or editor/, and passes without.

Builds a small tree with the project's own docs/layers.txt and docs/architecture.md, a few
folders of lib/ and editor/ that include downward, then plants one upward include at a time.

Usage: check_layers_test.py ROOT   (the repository, for its docs/ and the check)
"""
import os
import shutil
import subprocess
import sys
import tempfile

CLEAN = {
    "lib/data/CMakeLists.txt": "",
    "lib/data/labels.h": "#pragma once\n",
    "lib/expr/CMakeLists.txt": "",
    "lib/expr/runner.h": '#include "data/labels.h"\n',
    "editor/database/include/database/layout.h": '#include "platform/messages.h"\n',
    "editor/engine/include/engine/lom_engine.h": '#include "database/layout.h"\n#include "viewmodel/grid.h"\n',
    "editor/view/model/include/viewmodel/grid.h": '#include "database/layout.h"\n',
    "platform/include/platform/messages.h": "#pragma once\n",
}

# (what is planted, the fault's words the check must print)
PLANTED = [
    ("lib/data/labels.cpp", '#include "expr/runner.h"\n', "data includes expr/runner.h, a higher level"),
    ("editor/database/src/layout.cpp", '#include "engine/lom_engine.h"\n',
     "editor/database includes editor/engine"),
    ("editor/view/model/src/grid.cpp", '#include "engine/lom_engine.h"\n',
     "editor/view/model includes editor/engine"),
    ("editor/newfolder/src/thing.cpp", '#include "database/layout.h"\n', "editor/newfolder/src/thing.cpp: in no row"),
]


def make_tree(root, repo, files):
    os.makedirs(os.path.join(root, "docs"))
    for doc in ("layers.txt", "architecture.md"):
        shutil.copy(os.path.join(repo, "docs", doc), os.path.join(root, "docs", doc))
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


def run_check(repo, root):
    check = os.path.join(repo, "tests", "layers", "check_layers.py")
    return subprocess.run([sys.executable, check, root], capture_output=True, text=True)


def main():
    repo = sys.argv[1]
    failures = []
    cases = [(None, None, None)] + PLANTED
    for path, text, words in cases:
        with tempfile.TemporaryDirectory() as root:
            files = dict(CLEAN)
            if path:
                files[path] = text
            make_tree(root, repo, files)
            result = run_check(repo, root)
            expected = 1 if path else 0
            if result.returncode != expected or (words and words not in result.stdout):
                failures.append(f"{path or 'clean tree'}: exit {result.returncode}, output:\n{result.stdout}")
    for failure in failures:
        print(failure)
    print(f"planted includes: {len(cases) - len(failures)} of {len(cases)} cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
