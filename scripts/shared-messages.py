#!/usr/bin/env python3
"""List message texts written both in the engine and in a window folder.

A message that the engine checks should be written once, in the engine; a
window shows it through attempt(). Prints each shared text with where it is
written, then the count. Run from the repository root.
"""
import os
import re
import sys

ENGINE = "src/engine"
WINDOWS = ["src/masterdata", "src/stock", "src/finance", "src/shell",
           "src/statistics", "src/accounts", "src/purchasing", "src/sales",
           "src/pos", "src/assemblydesk", "src/ui"]
# A string literal containing Chinese and ending in a full-width ! or ?.
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*[\u4e00-\u9fff](?:[^"\\\n]|\\.)*[！？])"')


def texts(root):
    found = {}
    for dirpath, _, files in os.walk(root):
        for name in files:
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(dirpath, name)
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    for text in LITERAL.findall(line):
                        found.setdefault(text, []).append(f"{path}:{number}")
    return found


def main():
    folders = sys.argv[1:] or WINDOWS
    engine = texts(ENGINE)
    shared = 0
    for folder in folders:
        for text, places in sorted(texts(folder).items()):
            if text in engine:
                shared += 1
                print(text)
                for place in engine[text]:
                    print("    engine ", place)
                for place in places:
                    print("    window ", place)
    print(f"{shared} texts written both in the engine and in a window")


if __name__ == "__main__":
    main()
