#!/usr/bin/env python3
"""Prints HACKING.md's window table (registry name | caption | class | file) from the sources.

Run from the project root after adding or renaming a window, and paste the output over the table:
    python3 scripts/window-table.py
"""
import pathlib
import re

SRC = pathlib.Path(__file__).resolve().parent.parent / "src"

files = {p: p.read_text(encoding="utf-8") for p in SRC.rglob("*") if p.suffix in (".cpp", ".h")}

registrations = []  # (key, class)
for text in files.values():
    for m in re.finditer(r'registerClass<(\w+)>\(\s*QStringLiteral\("(\w+)"\)', text):
        registrations.append((m.group(2), m.group(1)))
    for m in re.finditer(r'registerWindow\(\s*QStringLiteral\("(\w+)"\)\s*,\s*\[[^\]]*\]\s*(?:\([^)]*\))?\s*\{\s*return new (\w+)', text):
        registrations.append((m.group(1), m.group(2)))


def header_of(cls):
    for p, text in files.items():
        if p.suffix == ".h" and re.search(r"\bclass\s+" + cls + r"\b[^;]*?\{", text):
            return p.relative_to(SRC.parent).as_posix()
    return ""


def caption_of(cls):
    for p, text in files.items():
        if p.suffix != ".cpp":
            continue
        m = re.search(r"\b" + cls + "::" + cls + r"\s*\(", text)
        if not m:
            continue
        body = text[m.end():m.end() + 1500]
        t = re.search(r'\.title = QStringLiteral\("([^"]*)"\)', body[:body.find(") {\n")])
        if t:  # a base built from a page description given its title
            return t.group(1)
        t = re.search(r"setWindowTitle\(([^;]*)\);", body)
        if t:
            words = re.findall(r'QStringLiteral\("([^"]*)"\)', t.group(1))
            if words:
                return " / ".join(dict.fromkeys(words))
        init = body[:body.find("{")]  # the base given its caption in the initializer list
        words = re.findall(r'QStringLiteral\("([^"]*)"\)', init)
        if words:
            return words[0]
    return ""


print("| Registry name | Caption | Class | File |")
print("|---|---|---|---|")
for key, cls in sorted(set(registrations)):
    print(f"| `{key}` | {caption_of(cls)} | `{cls}` | `{header_of(cls)}` |")
