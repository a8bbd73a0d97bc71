#!/usr/bin/env python3
"""Shows that the compile-alone check fails on the faults it exists for.

    tools/compile_alone_test.py CXX_COMPILER
"""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

FILES = {
    # In a unity build these two make one unit: Uses.cpp has <string> from Includes.cpp.
    "tests/a/Includes.cpp": "#include <string>\nstd::string Named() { return \"a\"; }\n",
    "tests/a/Uses.cpp": "std::string Other() { return \"b\"; }\n",
    # <gtest/gtest.h> first, after a comment (precompiled): what it includes may be used,
    # what it does not include may not.
    "tests/b/GtestFirstTest.cpp": "// A test.\n#include <gtest/gtest.h>\n\n#include <vector>\n"
                                  "TEST(A, B) { std::vector<int> v; std::map<int, int> m; EXPECT_TRUE(v.empty()); }\n",
    "tests/b/DequeTest.cpp": "/* A test\n   of a queue. */\n#include <gtest/gtest.h>\n"
                             "TEST(A, C) { std::deque<int> q; EXPECT_TRUE(q.empty()); }\n",
    # Not first: compiled as it stands.
    "bench/LaterGtest.cpp": "#define VARSEN_LATER 1\n#include <gtest/gtest.h>\nTEST(A, D) { EXPECT_EQ(VARSEN_LATER, 1); }\n",
    # src/ is the run command's build's to check.
    "src/Unchecked.cpp": "std::string Unchecked();\n",
}
MENDED = {
    "tests/a/Uses.cpp": "#include <string>\nstd::string Other() { return \"b\"; }\n",
    "tests/b/DequeTest.cpp": "#include <gtest/gtest.h>\n\n#include <deque>\n"
                             "TEST(A, C) { std::deque<int> q; EXPECT_TRUE(q.empty()); }\n",
}


def check(compiler, tree, build):
    entries = [{"directory": build, "file": os.path.join(tree, name),
                "command": f"{compiler} -std=c++20 -DGTEST_HAS_PTHREAD=1 -o {name}.o -c {os.path.join(tree, name)}"}
               for name in FILES]
    with open(os.path.join(build, "compile_commands.json"), "w") as commands:
        json.dump(entries, commands)
    return subprocess.run([sys.executable, os.path.join(HERE, "compile_alone.py"), build, "2", tree],
                          capture_output=True, text=True)


def main():
    compiler = sys.argv[1] if len(sys.argv) > 1 else "clang++"
    failed = []
    with tempfile.TemporaryDirectory() as tree, tempfile.TemporaryDirectory() as build:
        for name, text in FILES.items():
            os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
            with open(os.path.join(tree, name), "w") as f:
                f.write(text)
        first = check(compiler, tree, build)
        named = [line.strip() for line in first.stderr.splitlines() if line.startswith("  ")]
        if first.returncode != 1 or named != ["tests/a/Uses.cpp", "tests/b/DequeTest.cpp"]:
            failed.append(f"the faulty files not named: code {first.returncode}, named {named}")
        # Mended, the check passes, and a run after it has nothing to do.
        for name, text in MENDED.items():
            with open(os.path.join(tree, name), "w") as f:
                f.write(text)
        second = check(compiler, tree, build)
        if second.returncode != 0:
            failed.append(f"the mended files do not pass: {second.stdout}{second.stderr}")
        third = subprocess.run(["ninja", "-C", os.path.join(build, "checks"), "-n"], capture_output=True, text=True)
        if "no work to do" not in third.stdout:
            failed.append(f"a run after a pass checks again: {third.stdout}")
    for failure in failed:
        print("FAILED: " + failure)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
