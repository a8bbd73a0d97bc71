#!/usr/bin/env python3
"""Shows that the link check of the layers fails on a call that runs up.

Builds a small tree of three layers with the build's own layer functions
(cmake/VarsenLayers.cmake) and linker (cmake/VarsenLinker.cmake) in a
temporary folder: the lowest layer is one of two folders that call each
other, which its link check takes as one library and links; the middle one
calls a function of the highest, and its link check must fail on that call
even though nothing includes a header of the higher layer.
Usage: link_check_test.py [CMAKE]
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

FILES = {
    "layers.txt": "# lowest first\nlow low/part\nmid\nhigh\nmain.cpp\n",
    # The two folders of one layer call each other.
    "src/low/Low.cpp": "int PartOnly();\nint Low() { return 1; }\nint LowTwice() { return 2 * PartOnly(); }\n",
    "src/low/part/Part.cpp": "int Low();\nint PartOnly() { return Low() + 1; }\n",
    # A scratch call up the order, declared in place: no include betrays it.
    "src/mid/Mid.cpp": "int Low();\nint HighOnly();\nint Mid() { return Low() + HighOnly(); }\n",
    "src/high/High.cpp": "int Mid();\nint HighOnly() { return 2; }\nint High() { return Mid(); }\n",
    "CMakeLists.txt": """cmake_minimum_required(VERSION 3.25)
project(LinkCheckTest CXX)
include({root}/cmake/VarsenLinker.cmake)
include({root}/cmake/VarsenLayers.cmake)
varsen_read_layers(folders ${{CMAKE_SOURCE_DIR}}/layers.txt)
add_library(check_main OBJECT {root}/tools/LinkCheck.cpp)
varsen_add_layers(SOURCE_DIR ${{CMAKE_SOURCE_DIR}}/src FOLDERS ${{folders}} CHECK_MAIN check_main TOP top)
""",
}


def main():
    cmake = sys.argv[1] if len(sys.argv) > 1 else shutil.which("cmake") or "cmake"
    with tempfile.TemporaryDirectory() as work:
        src = os.path.join(work, "tree")
        for name, text in FILES.items():
            path = os.path.join(src, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text.format(root=ROOT) if name == "CMakeLists.txt" else text)
        build = os.path.join(work, "build")
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        configured = subprocess.run([cmake, "-S", src, "-B", build, *generator], capture_output=True, text=True)
        if configured.returncode != 0:
            print("FAILED: the scratch tree did not configure:\n" + configured.stdout + configured.stderr)
            return 1

        def link(target):
            return subprocess.run([cmake, "--build", build, "--target", target], capture_output=True, text=True)

        failed = 0
        clean = link("varsen_low_links")
        if clean.returncode != 0:
            failed += 1
            print("FAILED: the lowest layer (low and low/part) did not link:\n" + clean.stdout + clean.stderr)
        upward = link("varsen_mid_links")
        if upward.returncode == 0 or "HighOnly" not in upward.stdout + upward.stderr:
            failed += 1
            print("FAILED: a call from mid up to high linked:\n" + upward.stdout + upward.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
