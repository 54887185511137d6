#!/usr/bin/env python3
"""Checks the includes of every source file against the declared component graph.

    check-layering.py BUILD_DIR           checks
    check-layering.py BUILD_DIR --graph   prints the graph as README.md shows it

BUILD_DIR/components.txt (written by CMake) declares each component, its direct dependencies and
its files. The declared dependencies must be exactly what the component's files include: a file
may include headers of its own component and of the components it declares, and every declared
component must be included by some file (a dependency reached only through another one, or one
never used, is an error). A test may include headers of its component and of every component
below it, and the test helpers of those components' test folders; examples and their tests
(tests/examples) may include only headers that are not internal (*_impl.hpp). An include that goes
up or sideways, that reaches outside the tree by a relative path, or that no component provides is
an error. The graph itself must have no cycle, and README.md prints it as declared (between the
lines "<!-- component graph -->" and "<!-- end of component graph -->").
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
                current = {"name": words[1], "tests": words[2] if len(words) > 2 else None, "deps": [],
                           "files": [], "dir": None}
                components[words[1]] = current
            elif words[0] == "dir":
                current["dir"] = words[1] if len(words) > 1 else None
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


GRAPH_START = "<!-- component graph -->"
GRAPH_END = "<!-- end of component graph -->"


def graph_text(components):
    """The declared graph as README.md prints it: a line a component, bottom up, with its folder
    (or "(files)" for a component of listed files) and its direct dependencies, wrapped at 100
    columns."""
    name_width = max(len("component"), *(len(c["name"]) for c in components.values())) + 1
    dir_width = max(len("folder"), *(len(c["dir"] or "(files)") for c in components.values())) + 1
    lines = [f"    {'component':<{name_width}} {'folder':<{dir_width}} builds on (directly)"]
    for c in components.values():
        head = f"    {c['name']:<{name_width}} {c['dir'] or '(files)':<{dir_width}} "
        words = c["deps"] or ["-"]
        line = head
        for w in words:
            if len(line) + len(w) + 1 > 100 and line.strip() != head.strip():
                lines.append(line.rstrip())
                line = " " * len(head)
            line += w + " "
        lines.append(line.rstrip())
    return "\n".join(lines)


def readme_graph():
    with open("README.md") as f:
        text = f.read()
    if GRAPH_START not in text or GRAPH_END not in text:
        return None
    block = text.split(GRAPH_START, 1)[1].split(GRAPH_END, 1)[0]
    # The block is an indented code block between blank lines.
    return "\n".join(l for l in block.strip("\n").split("\n"))


def main():
    build = sys.argv[1]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    os.chdir(root)
    components = read_graph(os.path.join(build, "components.txt"))
    if "--graph" in sys.argv[2:]:
        print(GRAPH_START + "\n\n" + graph_text(components) + "\n\n" + GRAPH_END)
        return 0
    below, errors = closures(components)
    used = {name: set() for name in components}  # component -> the components its files include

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

    def check(path, allowed, who, tests_too=False, public_only=False, uses=None):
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
            if uses is not None:
                uses.add(target)
            if allowed is not None and target not in allowed:
                if uses is not None and target in below[who]:
                    errors.append(where + f'{who} includes "{inc}" of {target}, which it reaches only '
                                  "through another dependency: declare it")
                else:
                    errors.append(where + f'{who} includes "{inc}" of {target}, which it does not build on')
            if public_only and key and key.endswith("_impl.hpp"):
                errors.append(where + f'"{inc}" is internal to {target}')

    for c in components.values():
        direct = {c["name"]} | set(c["deps"])
        for f in c["files"]:
            check(f, direct, c["name"], uses=used[c["name"]])
        for d in c["deps"]:
            if d not in used[c["name"]]:
                errors.append(f"component {c['name']} declares {d}, which none of its files includes")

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

    printed = readme_graph()
    if printed is None:
        errors.append(f'README.md prints no component graph (between "{GRAPH_START}" and "{GRAPH_END}")')
    elif printed != graph_text(components):
        errors.append("README.md prints another component graph than the one declared; "
                      f"print it again with: scripts/check-layering.py {build} --graph")

    if errors:
        print("layering check failed:")
        for e in errors:
            print("  " + e)
        return 1
    print(f"layering check: {len(components)} components, includes follow the declared direct dependencies")
    return 0


if __name__ == "__main__":
    sys.exit(main())
