#!/usr/bin/env python3
"""Keeps a module's undefined symbols to its allow-list.

usage:
  check_symbols.py runtime --nm NM --out FILE [--linker SYMBOL...] --libraries LIBRARY...
      Writes the symbols the C and C++ run-times define, and those the
      linker makes itself, one a line.
  check_symbols.py check --nm NM --module NAME --runtime FILE --stamp FILE
                         --library FILE [--objects OBJECT...] --project LIBRARY...
      Refuses every symbol the library (or the objects) leaves undefined that
      neither the project's own libraries nor the run-times define: a call
      into a system or toolkit library that no platform header declares, such
      as a hand-declared Win32 function, links (the back ends bring those
      libraries) but must not be made from here.
"""
import os
import subprocess
import sys

UNDEFINED_TYPES = {'U', 'w', 'v'}


def parse(argv, keys):
    opts = {k: [] for k in keys}
    opts['args'] = []
    key = None
    for arg in argv:
        if arg in keys:
            key = arg
        elif key:
            opts[key].append(arg)
        else:
            opts['args'].append(arg)
    return opts


def nm(tool, *args):
    run = subprocess.run([tool, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        sys.exit(f'check_symbols.py: {tool} {" ".join(args)} failed:\n{run.stderr}')
    return run.stdout.splitlines()


def defined(tool, path):
    """External symbols PATH defines: a shared object's dynamic ones, else its own."""
    shared = '.so' in os.path.basename(path)
    names = set()
    for line in nm(tool, *(['-D'] if shared else []), '-g', '--defined-only', '-P', path):
        fields = line.split()
        if len(fields) >= 2 and len(fields[1]) == 1 and fields[1] not in UNDEFINED_TYPES:
            names.add(fields[0].split('@')[0])
    return names


def undefined(tool, paths, demangle):
    """(object, symbol) for each undefined symbol, in nm's order."""
    rows = []
    for line in nm(tool, '-A', '-u', '-P', *(['-C'] if demangle else []), *paths):
        where, sep, rest = line.partition(': ')
        fields = rest.rstrip().rsplit(' ', 1)
        if not sep or len(fields) != 2 or fields[1] not in UNDEFINED_TYPES:
            continue
        rows.append((where, fields[0]))
    return rows


def runtime(argv):
    opts = parse(argv, ['--nm', '--out', '--linker', '--libraries'])
    names = set(opts['--linker'])
    for path in opts['--libraries']:
        names |= defined(opts['--nm'][0], path)
    with open(opts['--out'][0] + '.tmp', 'w') as f:
        f.write(''.join(f'{n}\n' for n in sorted(names)))
    os.replace(opts['--out'][0] + '.tmp', opts['--out'][0])
    return 0


def check(argv):
    opts = parse(argv, ['--nm', '--module', '--runtime', '--stamp', '--library', '--objects', '--project'])
    tool = opts['--nm'][0]
    module = opts['--module'][0]
    library = opts['--library'][0]
    checked = opts['--objects'] or [library]
    with open(opts['--runtime'][0]) as f:
        known = {line.strip() for line in f}
    for path in opts['--project']:
        if os.path.exists(path):
            known |= defined(tool, path)
    raw = undefined(tool, checked, False)
    shown = undefined(tool, checked, True)
    if len(raw) != len(shown):
        shown = raw
    refused = [(where, name, pretty) for (where, name), (_, pretty) in zip(raw, shown)
               if name not in known]
    if refused:
        for where, name, pretty in refused:
            obj = where[where.find('[') + 1:-1] if where.endswith(']') else where
            also = f' ({name})' if pretty != name else ''
            print(f'{library}: error: {obj} uses {pretty}{also}, which neither the project\'s '
                  f'libraries nor the C and C++ run-times define: {module} may call only those',
                  file=sys.stderr)
        return 1
    with open(opts['--stamp'][0], 'w') as f:
        f.write(f'{len(raw)} undefined symbols, each defined by the project or the run-times\n')
    return 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == 'runtime':
        return runtime(sys.argv[2:])
    if len(sys.argv) > 1 and sys.argv[1] == 'check':
        return check(sys.argv[2:])
    sys.exit(__doc__)


if __name__ == '__main__':
    sys.exit(main())
