#!/usr/bin/env python3
"""Shows that the layer check fails on the faults it exists for."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

CASES = [
    # (files of a small tree, a fault the check must name; None: it passes)
    ({"store/records/A.h": '#include "base/B.h"\n', "base/B.h": ""}, None),
    ({"store/records/A.h": '#include "store/Workspace.h"\n', "store/Workspace.h": ""}, "runs up"),
    ({"entry/A.h": '#include "entry/gui/frmX.h"\n', "entry/gui/frmX.h": ""}, "window header"),
    ({"store/A.cpp": "#include <QString>\n"}, "Qt header"),
    ({"entry/gui/frmX.cpp": '#include <QString>\n#include "app/StartUp.h"\n', "app/StartUp.h": ""}, None),
    ({"misc/A.h": ""}, "not in the layer order"),
    # sharing and sharing/requests make one layer: each may include the
    # other, and a higher layer either; a lower one may include neither.
    ({"sharing/B.h": '#include "sharing/requests/A.h"\n', "sharing/requests/A.h": '#include "sharing/B.h"\n',
      "app/C.h": '#include "sharing/requests/A.h"\n'}, None),
    ({"years/C.h": '#include "sharing/requests/A.h"\n', "sharing/requests/A.h": ""},
     "runs up from years to sharing/requests"),
    ({"years/gui/frmC.h": '#include "sharing/requests/gui/frmA.h"\n', "sharing/requests/gui/frmA.h": ""},
     "window of a higher folder"),
]


def run(files):
    with tempfile.TemporaryDirectory() as src:
        for name, text in files.items():
            path = os.path.join(src, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        return subprocess.run([sys.executable, os.path.join(HERE, "layers.py"), src],
                              capture_output=True, text=True)


def main():
    failed = 0
    for files, fault in CASES:
        result = run(files)
        ok = (result.returncode == 0) if fault is None else (result.returncode == 1 and fault in result.stdout)
        if not ok:
            failed += 1
            print(f"FAILED: {sorted(files)} expected {fault or 'a pass'}, got:\n{result.stdout}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
