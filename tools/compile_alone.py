#!/usr/bin/env python3
"""Checks that every C++ file of tests/, bench/ and tools/ compiles on its own.

The test build compiles each test program as one unit (a unity build), where
a file may use what a neighbour included; the run command's build compiles
only src/. This check compiles each source file of tests/, bench/ and tools/
that a build of BUILD_DIR compiles (a configuration of the test build without
the unity build and without precompiled headers, of which only the compile
commands are read) alone, syntax only, with its own compiler and flags, and
fails naming every file that does not compile.

    tools/compile_alone.py BUILD_DIR JOBS [SOURCE_DIR]

(SOURCE_DIR, whose tests/, bench/ and tools/ are checked: this repository.)

The checks run through ninja, JOBS at a time, in BUILD_DIR/checks: a second
run checks again only the files whose text, or a header's they include,
changed. With clang, a file whose first line of code is
`#include <gtest/gtest.h>` is compiled with that header precompiled, made
with the same flags: the same as the file's own first line, at a third of
the time.
"""
import json
import os
import re
import shlex
import subprocess
import sys

CHECKED = ("tests/", "bench/", "tools/")
GTEST_FIRST = "#include <gtest/gtest.h>"


def first_code_line(path):
    """The file's first line that is not blank or a comment."""
    in_block = False
    with open(path, encoding="utf-8", errors="replace") as text:
        for line in text:
            line = line.strip()
            if in_block:
                if "*/" in line:
                    in_block = False
                    line = line.split("*/", 1)[1].strip()
                else:
                    continue
            if not line or line.startswith("//"):
                continue
            if line.startswith("/*"):
                in_block = "*/" not in line
                continue
            return line
    return ""


def syntax_flags(entry):
    """The entry's compiler and flags, without its output and source."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    flags = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if arg in ("-c", "-MD", "-MMD") or arg == entry["file"]:
            continue
        flags.append(arg)
    return flags


def ninja_quote(text):
    return re.sub(r"([ :$\n])", r"$\1", text)


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    build, jobs = os.path.abspath(sys.argv[1]), sys.argv[2]
    source = os.path.abspath(sys.argv[3]) if len(sys.argv) == 4 else \
        os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(os.path.join(build, "compile_commands.json")) as commands:
        entries = json.load(commands)
    out = os.path.join(build, "checks")
    os.makedirs(out, exist_ok=True)

    files = {}
    for entry in entries:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        relative = os.path.relpath(path, source)
        if relative.startswith(CHECKED) and relative not in files:
            files[relative] = (path, syntax_flags(entry))
    if not files:
        print("compile_alone: no file of tests/, bench/ or tools/ in " + build, file=sys.stderr)
        return 2

    prefix = os.path.join(out, "gtest_first.h")
    with open(prefix + ".new", "w") as header:
        header.write(GTEST_FIRST + "\n")
    if not os.path.exists(prefix) or open(prefix).read() != GTEST_FIRST + "\n":
        os.replace(prefix + ".new", prefix)
    else:
        os.remove(prefix + ".new")

    lines = [
        "builddir = .",
        "rule pch",
        "  command = $flags -x c++-header $in -o $out -MD -MT $out -MF $out.d",
        "  depfile = $out.d",
        "  deps = gcc",
        "  description = Precompiling <gtest/gtest.h> for the files that include it first",
        "rule alone",
        "  command = $flags $pch -fsyntax-only $in -MD -MT $out -MF $out.d && touch $out",
        "  depfile = $out.d",
        "  deps = gcc",
        "  description = Compiling $source alone",
    ]
    pchs = {}
    stamps = []
    for relative, (path, flags) in sorted(files.items()):
        flags_text = " ".join(shlex.quote(flag) for flag in flags)
        pch = ""
        implicit = ""
        if "clang" in os.path.basename(flags[0]) and first_code_line(path) == GTEST_FIRST:
            if flags_text not in pchs:
                name = "gtest_first.%d.pch" % len(pchs)
                pchs[flags_text] = name
                lines += [
                    "build %s: pch %s" % (name, ninja_quote(prefix)),
                    "  flags = " + flags_text,
                ]
            pch = "-include-pch " + pchs[flags_text]
            implicit = " | " + pchs[flags_text]
        stamp = relative.replace("/", "__") + ".ok"
        stamps.append(stamp)
        lines += [
            "build %s: alone %s%s" % (ninja_quote(stamp), ninja_quote(path), implicit),
            "  flags = " + flags_text,
            "  pch = " + pch,
            "  source = " + relative,
        ]
    lines.append("default " + " ".join(ninja_quote(stamp) for stamp in stamps))
    with open(os.path.join(out, "build.ninja.new"), "w") as ninja:
        ninja.write("\n".join(lines) + "\n")
    os.replace(os.path.join(out, "build.ninja.new"), os.path.join(out, "build.ninja"))

    print("Compiling each of the %d C++ files of tests/, bench/ and tools/ alone (syntax only), %s at a time."
          % (len(files), jobs), flush=True)
    run = subprocess.run(["ninja", "-C", out, "-j", jobs, "-k", "0", "--quiet"],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    sys.stdout.write(run.stdout)
    if run.returncode == 0:
        return 0
    failed = sorted({relative for relative in files
                     if "FAILED: " + relative.replace("/", "__") + ".ok" in run.stdout})
    print("\nCOMPILE-ALONE CHECK FAILED: %s not compile on its own (it uses what a file beside it "
          "includes in the unity build; include what it uses):" % ("these files do" if len(failed) > 1
                                                                   else "this file does"),
          file=sys.stderr)
    for relative in failed or ["(see the output above)"]:
        print("  " + relative, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
