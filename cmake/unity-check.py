#!/usr/bin/env python3
"""Checks the batches of a batched (unity) build: run it on a configured build
folder. In a batch the files are one translation unit, so what one file keeps
to itself (an anonymous namespace, a static function or variable, a macro, a
file-wide using-directive) is seen by every file after it. Two definitions of
one name fail to compile at best; at worst they overload each other and a call
quietly reaches the other file's function. So any such name of one file that a
later file of its batch mentions at all is reported, and the check fails.

Names come from universal-ctags; a name counts as mentioned when it appears
as a word in the later file outside comments and string literals.

The test programs (merlo_tests) are batched the same way, with one easing: a
file with a file-wide using-directive may be followed by files that open
with the same directives themselves, before any code of their own. Their
batches are separate compile units of one program, so a class, function or
variable that two of its files define outside an anonymous namespace would
be one name with two meanings: that is reported too.
"""
import glob
import json
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^#include "([^"]+\.cpp)"', re.M)
TEST_BATCHES = os.path.join('**', 'tests_*_batches', 'batch_*.cpp')
USING = re.compile(r'^using\s+namespace\s+([\w:]+)\s*;', re.M)
WORD = re.compile(r'[A-Za-z_]\w*')
# Comments, then string and character literals (raw strings are rare here and
# only make the check stricter).
NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def words(path):
    with open(path, encoding='utf-8') as f:
        text = NOISE.sub(' ', f.read())
    return set(WORD.findall(text)), text


def private_names(paths):
    """Per file, the names it defines for itself alone: [(name, kind, line)]."""
    out = subprocess.run(
        ['ctags', '--output-format=json', '--c++-kinds=+l-m', '--fields=+KZSEn',
         '--extras=+F', '-o', '-', '--language-force=C++'] + list(paths),
        check=True, capture_output=True, text=True).stdout
    names = {p: [] for p in paths}
    for line in out.splitlines():
        tag = json.loads(line)
        if tag.get('_type') != 'tag':
            continue
        kind = tag.get('kind')
        scope = tag.get('scope', '')
        if kind in ('local', 'parameter', 'member'):
            continue
        # A named namespace inside an anonymous one is private too, and two
        # of them in one batch would merge.
        if kind == 'namespace' and ('__anon' not in scope or tag['name'].startswith('__anon')):
            continue
        anon = '__anon' in scope
        static = 'file' in tag and kind in ('function', 'variable') and not scope
        # A const or constexpr variable at namespace scope is internal as well.
        pattern = tag.get('pattern', '')
        if (kind == 'variable' and tag.get('scopeKind', 'namespace') == 'namespace'
                and re.search(r'\b(const|constexpr)\b', pattern.split('=')[0])
                and not re.search(r'\b(extern|inline)\b', pattern)):
            static = True
        # A member of a class in an anonymous namespace is reached through its
        # class; the class's own name is what can clash.
        if kind != 'macro' and tag.get('scopeKind') in ('class', 'struct', 'union', 'enum'):
            continue
        if kind == 'macro' or anon or static:
            names.setdefault(tag['path'], []).append((tag['name'], kind, tag.get('line', 0)))
    return names


class Unit:
    def __init__(self, path, names):
        self.path = path
        self.words, text = words(path)
        self.names = [n for n in names
                      if not (n[1] == 'macro' and undefined_later(text, n[0], n[2]))]
        self.usings = USING.findall(text)
        # The directives the file makes before any code of its own.
        code = re.search(r'^(?!\s*(#|using\s+namespace\b|$)).', text, re.M)
        self.opening = set(USING.findall(text[:code.start()] if code else text))

    def reaches(self, other):
        """What of this file a later file `other` of its batch would see."""
        return [n for n in self.names if n[0] in other.words]

    def fits_before(self, other, tests):
        """Whether `other` may follow this file in a batch."""
        if self.reaches(other) or other.reaches(self):
            return False
        return not self.usings or (tests and set(self.usings) <= other.opening)


def undefined_later(text, name, line):
    # A macro the file itself #undefs does not reach the next file.
    return re.search(r'^\s*#\s*undef\s+' + re.escape(name) + r'\b', text, re.M) is not None


def check(build):
    batches = sorted(glob.glob(os.path.join(build, '**', 'Unity', 'unity_*_cxx.cxx'), recursive=True))
    tests = set(glob.glob(os.path.join(build, TEST_BATCHES), recursive=True))
    batches += sorted(tests)
    lists = {}
    for batch in batches:
        with open(batch, encoding='utf-8') as f:
            lists[batch] = INCLUDE.findall(f.read())
    allsrc = sorted({s for l in lists.values() for s in l})
    names = private_names(allsrc) if allsrc else {}
    units = {s: Unit(s, names.get(s, [])) for s in allsrc}
    problems = []
    for batch, sources in lists.items():
        where = os.path.relpath(batch, build)
        for i, src in enumerate(sources):
            u = units[src]
            for other in sources[i + 1:]:
                for name, kind, line in u.reaches(units[other]):
                    problems.append(f'{src}:{line}: {kind} "{name}" is also named in {other} ({where})')
            for other in sources[i + 1:]:
                for ns in u.usings:
                    if batch not in tests or ns not in units[other].opening:
                        problems.append(f'{src}: "using namespace {ns};" reaches {other} ({where})')
    programs = {}
    for batch in tests:
        programs.setdefault(os.path.dirname(batch), []).extend(lists[batch])
    for folder, sources in sorted(programs.items()):
        problems += shared_names(sources, os.path.relpath(folder, build))
    for p in problems:
        print(p)
    print(f'unity-check: {len(batches)} batches, {len(allsrc)} files, {len(problems)} problems')
    return 1 if problems else 0


def shared_names(paths, where):
    """Names two files of one program define outside an anonymous namespace."""
    out = subprocess.run(
        ['ctags', '--output-format=json', '--c++-kinds=-m-l-p', '--fields=+KZSEn',
         '-o', '-', '--language-force=C++'] + list(paths),
        check=True, capture_output=True, text=True).stdout
    seen = {}
    for line in out.splitlines():
        tag = json.loads(line)
        if tag.get('_type') != 'tag' or tag.get('kind') in ('macro', 'namespace', 'enumerator', 'externvar'):
            continue
        scope = tag.get('scope', '')
        if '__anon' in scope or tag['name'].startswith('__anon'):
            continue
        # A static function or variable is the file's own.
        if 'file' in tag and tag.get('kind') in ('function', 'variable'):
            continue
        if tag.get('scopeKind') in ('class', 'struct', 'union', 'enum', 'function'):
            continue
        # Each file's main is renamed in its batch.
        if tag['name'] == 'main' and not scope:
            continue
        key = (scope, tag['name'], tag.get('kind'), tag.get('signature', ''))
        seen.setdefault(key, []).append(f"{tag['path']}:{tag.get('line', 0)}")
    return [f'{where}: {key[2]} "{"::".join(filter(None, key[:2]))}" defined in both {" and ".join(places)}'
            for key, places in sorted(seen.items()) if len(places) > 1]


def plan(listfile, outfile, size, tests=False):
    """Groups each target's files into batches of at most `size` in which no
    file sees what another keeps to itself. Input lines: target<TAB>file, in
    the target's order; output lines: file<TAB>group, for files that share a
    batch (a file left out compiles alone)."""
    order = []
    with open(listfile, encoding='utf-8') as f:
        for line in f:
            target, src = line.rstrip('\n').split('\t')
            order.append((target, src))
    names = private_names([s for _, s in order])
    units = {s: Unit(s, names.get(s, [])) for _, s in order}
    groups = []  # (target, [units])
    open_groups = {}
    for target, src in order:
        u = units[src]
        placed = False
        # The first open batch of the target that the file fits; a file that
        # brings in a whole namespace must be the last of its batch (of a
        # test program's: followed only by files opening with the same).
        for g in open_groups.get(target, []):
            fits = all(a.fits_before(u, tests) for a in g)
            if fits and len(g) < size:
                g.append(u)
                placed = True
                break
        if not placed:
            g = [u]
            groups.append((target, g))
            open_groups.setdefault(target, []).append(g)
        if (u.usings and not tests) or len(g) >= size:
            open_groups[target].remove(g)
    with open(outfile, 'w', encoding='utf-8') as f:
        n = 0
        for target, g in groups:
            if len(g) < 2:
                continue
            for u in g:
                f.write(f'{u.path}\t{target}_{n}\n')
            n += 1
    return 0


def main():
    if len(sys.argv) == 5 and sys.argv[1] == '--plan':
        return plan(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    if len(sys.argv) == 6 and sys.argv[1:3] == ['--plan', '--tests']:
        return plan(sys.argv[3], sys.argv[4], int(sys.argv[5]), tests=True)
    return check(sys.argv[1] if len(sys.argv) > 1 else 'build')


if __name__ == '__main__':
    sys.exit(main())
