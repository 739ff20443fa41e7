#!/usr/bin/env python3
"""Checks the program's targets against their layers (cmake/VorkleLayers.cmake), from the
manifest the build writes (build/vorkle_layers.txt) and the #include lines of the sources:
every target has a layer; no target links a target of a higher layer; no source includes a
header of a target of a higher layer, nor one of a target its own target does not link; the
README's layer table says what the build has.
Usage: check_layers.py MANIFEST SOURCE_DIR. Prints each fault; exit code 1 when there is one."""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# A row of the README's layer table: "| 3 | `vorkle_files` ... |".
README_ROW = re.compile(r"^\| (\d+) \|(.*)\|$", re.M)


def read_manifest(lines):
    """The targets' layers (None when missing), sources and direct links."""
    layers, sources, links = {}, {}, {}
    for line in lines:
        kind, name, value = line.rstrip("\n").split(" ", 2)
        if kind == "target":
            layers[name] = None if value == "-" else int(value)
            sources.setdefault(name, [])
            links.setdefault(name, [])
        elif kind == "source":
            sources.setdefault(name, []).append(value)
        elif kind == "link":
            links.setdefault(name, []).append(value)
    return layers, sources, links


def owners(sources, source_dir):
    """The target of each file (relative to SOURCE_DIR): a header belongs to the target that
    builds the .cpp file of its name, else to the one that lists it."""
    listed, built = {}, {}
    for target, files in sources.items():
        for path in files:
            rel = os.path.relpath(os.path.realpath(path), source_dir)
            (built if rel.endswith(".cpp") else listed).setdefault(rel, target)
    owner = dict(listed)
    owner.update(built)
    for rel, target in built.items():
        header = rel[:-4] + ".h"
        if header in listed:
            owner[header] = target
    return owner


def reachable(target, links, layers):
    """The targets that TARGET links, directly or through others."""
    seen, todo = set(), [target]
    while todo:
        for dep in links.get(todo.pop(), []):
            if dep in layers and dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen


def check(lines, source_dir, read_text):
    """The faults of the manifest LINES; READ_TEXT(relative path) gives a file's text."""
    layers, sources, links = read_manifest(lines)
    faults = []
    for target, layer in sorted(layers.items()):
        if layer is None:
            faults.append("%s has no layer in cmake/VorkleLayers.cmake" % target)
    for target in sorted(layers):
        for dep in links[target]:
            if dep in layers and None not in (layers[target], layers[dep]) and layers[dep] > layers[target]:
                faults.append("%s (layer %d) links %s of layer %d" % (target, layers[target], dep, layers[dep]))
    owner = owners(sources, source_dir)
    for rel, target in sorted(owner.items()):
        if layers.get(target) is None:
            continue
        visible = reachable(target, links, layers) | {target}
        for included in INCLUDE.findall(read_text(rel)):
            dep = owner.get(included)
            if dep is None or dep == target or layers.get(dep) is None:
                continue
            if layers[dep] > layers[target]:
                faults.append("%s (%s, layer %d) includes %s of %s, layer %d" %
                              (rel, target, layers[target], included, dep, layers[dep]))
            elif dep not in visible:
                faults.append("%s (%s) includes %s of %s, which %s does not link" %
                              (rel, target, included, dep, target))
    return faults


def check_readme(lines, readme):
    """The faults of the README's layer table (text README) against the manifest LINES."""
    layers = read_manifest(lines)[0]
    stated = {}
    for layer, cells in README_ROW.findall(readme):
        for name in re.findall(r"`(\w+)`", cells):
            stated[name] = int(layer)
    faults = []
    for target, layer in sorted(layers.items()):
        if layer is not None and stated.get(target) != layer:
            faults.append("README.md gives %s layer %s, the table %d" % (target, stated.get(target, "none"), layer))
    faults += ["README.md names %s, which the build lacks" % name for name in sorted(set(stated) - set(layers))]
    return faults


def main():
    manifest, source_dir = sys.argv[1], os.path.realpath(sys.argv[2])

    def read_text(rel):
        with open(os.path.join(source_dir, rel), encoding="utf-8") as f:
            return f.read()

    with open(manifest, encoding="utf-8") as f:
        lines = [line for line in f if line.strip()]
    faults = check(lines, source_dir, read_text) + check_readme(lines, read_text("README.md"))
    for fault in faults:
        print("FAIL: " + fault)
    layers = read_manifest(lines)[0]
    print("%d targets in %d layers checked, %d faults" %
          (len(layers), len({v for v in layers.values() if v is not None}), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
