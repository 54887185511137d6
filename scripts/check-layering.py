#!/usr/bin/env python3
"""Checks the includes of every source file against the declared component graph.

    check-layering.py BUILD_DIR

BUILD_DIR/components.txt (written by CMake) declares each component, its direct dependencies and
its files. A file of a component may include headers of that component and of the components below
it in the graph; a test may also include the test helpers of those components' test folders;
examples and their tests (tests/examples) may include only headers that are not internal
(*_impl.hpp). An include that goes up or
sideways, that reaches outside the tree by a relative path, or that no component provides is an
error. The graph itself must have no cycle.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE = re.compile(r"\.(cpp|hpp)$")


def read_graph(path):
    components = {}
    current = None
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "component":
                current = {"name": words[1], "tests": words[2] if len(words) > 2 else None, "deps": [], "files": []}
                components[words[1]] = current
            elif words[0] == "deps":
                current["deps"] = words[1:]
            elif words[0] == "file":
                current["files"].append(words[1])
    return components


def closures(components):
    errors = []
    result = {}

    def visit(name, trail):
        if name in result:
            return result[name]
        if name in trail:
            errors.append("the component graph has a cycle: " + " -> ".join(trail + [name]))
            return {name}
        below = {name}
        for d in components[name]["deps"]:
            if d not in components:
                errors.append(f"component {name} depends on {d}, which is not declared")
                continue
            below |= visit(d, trail + [name])
        result[name] = below
        return below

    for name in components:
        visit(name, [])
    return result, errors


def key_of(path):
    return re.sub(r"^(src|platform)/", "", path)


def main():
    build = sys.argv[1]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    os.chdir(root)
    components = read_graph(os.path.join(build, "components.txt"))
    below, errors = closures(components)

    owner = {}  # header key -> component
    file_owner = {}  # path -> component
    for c in components.values():
        for f in c["files"]:
            file_owner[f] = c["name"]
            if f.endswith(".hpp"):
                owner[key_of(f)] = c["name"]
    test_owner = {c["tests"]: c["name"] for c in components.values() if c["tests"]}

    def test_component(path):
        # The component whose test folder holds path (a folder of helpers below it counts too).
        d = os.path.dirname(path)
        while d and d != "tests":
            if d in test_owner:
                return test_owner[d]
            d = os.path.dirname(d)
        return None

    def check(path, allowed, who, tests_too=False, public_only=False):
        with open(path, errors="replace") as f:
            lines = f.readlines()
        for n, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            inc = m.group(1)
            where = f"{path}:{n}: "
            if inc.startswith("/") or ".." in inc.split("/"):
                errors.append(where + f'"{inc}" reaches outside the component by a relative path')
                continue
            target = None
            local = os.path.normpath(os.path.join(os.path.dirname(path), inc))
            if local in file_owner:
                target = file_owner[local]
                key = key_of(local)
            elif inc in owner:
                target = owner[inc]
                key = inc
            elif allowed is None and (os.path.isfile(local) or os.path.isfile(os.path.join("examples", inc))):
                continue  # a host's own files
            elif tests_too and (os.path.isfile(os.path.join("tests", inc)) or os.path.isfile(local)):
                helper = os.path.join("tests", inc) if os.path.isfile(os.path.join("tests", inc)) else local
                target = test_component(helper)
                key = None
                if target is None:
                    errors.append(where + f'"{inc}" is a test helper outside every component\'s test folder')
                    continue
            else:
                errors.append(where + f'"{inc}" is provided by no component')
                continue
            if allowed is not None and target not in allowed:
                errors.append(where + f'{who} includes "{inc}" of {target}, which it does not build on')
            if public_only and key and key.endswith("_impl.hpp"):
                errors.append(where + f'"{inc}" is internal to {target}')

    for c in components.values():
        for f in c["files"]:
            check(f, below[c["name"]], c["name"])

    for dirpath, _, names in os.walk("tests"):
        for name in sorted(names):
            path = os.path.join(dirpath, name)
            if not SOURCE.search(name) or path.startswith(("tests/install/", "tests/examples/")):
                continue
            c = test_component(path)
            if c is None:
                errors.append(f"{path}: lies in no component's test folder")
                continue
            check(path, below[c], f"a test of {c}", tests_too=True)

    # Hosts and their tests use the library as a host would; benchmarks and fuzz targets may look inside.
    for top, public_only in (("examples", True), ("tests/examples", True), ("bench", False), ("fuzz", False)):
        for dirpath, _, names in os.walk(top):
            for name in sorted(names):
                if SOURCE.search(name):
                    check(os.path.join(dirpath, name), None, top, public_only=public_only)

    if errors:
        print("layering check failed:")
        for e in errors:
            print("  " + e)
        return 1
    print(f"layering check: {len(components)} components, includes follow the declared graph")
    return 0


if __name__ == "__main__":
    sys.exit(main())
