#!/usr/bin/env python3
"""The symbols the shared library exports, against the list checked in.

    exported-symbols.py check LIBRARY LIST    fails with the difference when they disagree
    exported-symbols.py update LIBRARY LIST   writes the library's symbols into LIST
    exported-symbols.py count LIBRARY         prints how many symbols it exports

The list holds the library's own symbols, demangled, one a line, sorted: its classes' members,
virtual tables and type records, its functions and variables, C functions. Left out are what
follows from those without being chosen: the instantiations of standard-library and Boost
templates the compiler makes for the library's types, the type records of function and pointer
types, the sanitizers' markers and the linker's own symbols. A change to the list is a change of
what hosts may link against: make it on purpose, and update the list with the command the check
prints.
"""

import difflib
import os
import re
import subprocess
import sys

LINKER = {"_init", "_fini", "_edata", "_end", "__bss_start"}
FOREIGN = {"std", "__gnu_cxx", "__cxxabiv1", "boost"}
STD_ABBREVIATIONS = ("St", "Sa", "Sb", "Ss", "Si", "So", "Sd")
SPECIAL = ("TV", "TI", "TS", "TT", "TH", "TW", "GV", "GR")


def defined_symbols(library):
    out = subprocess.run(["nm", "-D", "--defined-only", "--format=posix", library], check=True,
                         capture_output=True, text=True).stdout
    return [line.split()[0] for line in out.splitlines() if line.strip()]


def outermost_scope(mangled):
    """The outermost namespace or class of a mangled name, "" for a type that has none (function
    and pointer types), None for a name at global scope."""
    s = mangled[2:]
    # A thunk or a local static stands for the function it belongs to.
    s = re.sub(r"^(T[hv]n?\d+_(n?\d+_)?|Tc(h|v)n?\d+_(n?\d+_)?(h|v)n?\d+_(n?\d+_)?|Z)", "", s)
    special = s.startswith(SPECIAL)
    if special:
        s = s[2:]
    if s.startswith("N"):
        s = s[1:].lstrip("rVKRO")
    if s.startswith(STD_ABBREVIATIONS):
        return "std"
    m = re.match(r"(\d+)", s)
    if m:
        return s[len(m.group(1)):len(m.group(1)) + int(m.group(1))]
    return "" if special else None


def chosen(name):
    if name in LINKER or name.startswith("__odr_asan"):
        return False
    if not name.startswith("_Z"):
        return True  # a C function or variable
    scope = outermost_scope(name)
    return scope != "" and scope not in FOREIGN


def library_list(library):
    names = [n for n in defined_symbols(library) if chosen(n)]
    out = subprocess.run(["c++filt"], input="\n".join(names) + "\n", check=True, capture_output=True,
                         text=True).stdout
    return sorted(set(out.splitlines()))


def read_list(path):
    with open(path) as f:
        return [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]


HEADER = """# The symbols libqirmirtkiv exports: its own, demangled, sorted (see scripts/exported-symbols.py).
# Made by the test build (scripts/test.sh); a change to it is a change of what hosts link against.
"""


def main(argv):
    if len(argv) < 3 or argv[1] not in ("check", "update", "count") or len(argv) != (3 if argv[1] == "count" else 4):
        print("usage: exported-symbols.py check|update LIBRARY LIST | exported-symbols.py count LIBRARY",
              file=sys.stderr)
        return 64
    mode, library = argv[1], argv[2]
    symbols = library_list(library)
    if mode == "count":
        print(f"{len(symbols)} symbols of the library's own ({len(defined_symbols(library))} dynamic symbols in all)")
        return 0
    path = argv[3]
    if mode == "update":
        with open(path, "w") as f:
            f.write(HEADER)
            f.writelines(s + "\n" for s in symbols)
        print(f"exported symbols: {len(symbols)} written to {path}")
        return 0
    listed = read_list(path) if os.path.exists(path) else []
    if listed == symbols:
        print(f"exported symbols: {len(symbols)}, as listed in {path}")
        return 0
    sys.stdout.writelines(difflib.unified_diff([s + "\n" for s in listed], [s + "\n" for s in symbols],
                                               fromfile=path, tofile=os.path.basename(library)))
    added = len(set(symbols) - set(listed))
    removed = len(set(listed) - set(symbols))
    build = os.path.dirname(os.path.abspath(library))
    print(f"exported symbols differ from {path}: {added} new, {removed} gone (above). When the change is\n"
          f"meant, update the list and commit it with the change:\n"
          f"    cmake --build {build} --target update-exported-symbols")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
