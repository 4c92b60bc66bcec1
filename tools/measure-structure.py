#!/usr/bin/env python3
"""Where the source outgrows its bounds: functions over 120 lines, classes
with over 60 members declared in their body (data and functions), classes
whose definitions spread over more than one .cpp file or add up over 1,000
lines, and .cpp files over 1,000 lines.

Needs Universal Ctags (JSON output). Usage: tools/measure-structure.py [src]
Limits can be changed with FN, MEM and CPP in the environment."""
import collections
import json
import os
import subprocess
import sys

root = sys.argv[1] if len(sys.argv) > 1 else 'src'
fn_limit = int(os.environ.get('FN', 120))
member_limit = int(os.environ.get('MEM', 60))
cpp_limit = int(os.environ.get('CPP', 1000))

out = subprocess.run(['ctags', '-R', '--languages=C++', '--kinds-C++=+p', '--fields=+neKZs', '--extras=-q',
                      '--output-format=json', '-f', '-', root], capture_output=True, text=True, check=True).stdout
tags = [json.loads(line) for line in out.splitlines() if line.startswith('{')]


def lines_of(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return sum(1 for _ in f)


print(f'== functions over {fn_limit} lines')
for t in tags:
    if t['kind'] == 'function' and 'end' in t and t['end'] - t['line'] + 1 > fn_limit:
        print(f"{t['end'] - t['line'] + 1:5d} {t['path']}:{t['line']} {t.get('scope', '')}::{t['name']}")

print(f'== classes over {member_limit} members')
members = collections.Counter()
where = {}
for t in tags:
    if t['kind'] in ('class', 'struct'):
        where[(t['scope'] + '::' if t.get('scope') else '') + t['name']] = t['path']
    elif (t.get('scopeKind') in ('class', 'struct') and t['kind'] in ('member', 'function', 'prototype')
          and t['path'].endswith('.h')):
        members[t['scope']] += 1
for name, n in members.most_common():
    if n > member_limit:
        print(f'{n:5d} {name} {where.get(name, "")}')

print(f'== classes spread over several .cpp files or over {cpp_limit} lines of .cpp')
files = collections.defaultdict(set)
for t in tags:
    if t['kind'] == 'function' and t['path'].endswith('.cpp') and t.get('scopeKind') in ('class', 'struct'):
        files[t['scope']].add(t['path'])
for name, paths in sorted(files.items()):
    total = sum(lines_of(p) for p in paths)
    if total > cpp_limit or len(paths) > 1:
        print(f'{total:5d} {name}: {", ".join(sorted(paths))}')

print(f'== .cpp files over {cpp_limit} lines')
for folder, _, names in os.walk(root):
    for name in sorted(names):
        path = os.path.join(folder, name)
        if name.endswith('.cpp') and lines_of(path) > cpp_limit:
            print(f'{lines_of(path):5d} {path}')
