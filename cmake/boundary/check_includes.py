#!/usr/bin/env python3
"""Compiler launcher that keeps a module's includes to its allow-list.

usage: check_includes.py --module NAME --trees ROOT --project DIR... --stdlib DIR...
                         -- COMPILER ARGS...

Before compiling, the source is run through the preprocessor (the same
command with -E) and the include tree rebuilt from the line markers'
enter/leave flags. Every header included from a project file (a file under a
--project directory: the source tree, the build tree) must be either one of
the project's headers in an include tree under ROOT that this compile has
with -I, or a header of the C++ standard library (under a --stdlib
directory). A project header is a project file too, so its own includes are
held to the same rule: no tunnel through the module's own headers. The
includes of the standard library are its own business. A refused include
stops the build with the includer's file and line; else the compile runs.
"""
import os
import re
import shlex
import subprocess
import sys

# '# LINE "FILE" FLAGS': flag 1 enters an included file, 2 returns to the includer.
MARKER = re.compile(rb'^# (\d+) "((?:[^"\\]|\\.)*)"((?: \d)*)\s*$')
# A line directive in a project file, #line or the GNU '# 12 "x" 1' form, would
# rename the file or forge an entry, hiding the includes after it.
LINE_DIRECTIVE = re.compile(r'^(?:[ \t]|\\\n)*#(?:[ \t]|\\\n)*(?:line\b|[0-9])', re.M)
# An include directive as -dI writes it back (clang adds a comment).
DIRECTIVE = re.compile(rb'^#(include|include_next|import) (.*?)(?:\s*/\* clang -E -dI \*/)?\s*$')
# Options that name the compile's outputs, with a separate argument or joined.
OUTPUT_WITH_ARG = {'-o', '-MF', '-MT', '-MQ'}
OUTPUT_FLAGS = {'-c', '-MD', '-MMD', '-MP'}
INCLUDE_DIR_OPTS = ('-I', '-isystem', '-iquote', '-idirafter')


def under(path, dirs):
    return any(path == d or path.startswith(d + os.sep) for d in dirs)


def parse_args(argv):
    opts = {'--module': [], '--trees': [], '--project': [], '--stdlib': []}
    i = 0
    key = None
    while i < len(argv) and argv[i] != '--':
        if argv[i] in opts:
            key = argv[i]
        elif key:
            opts[key].append(argv[i])
        else:
            sys.exit(f'check_includes.py: unexpected argument {argv[i]}')
        i += 1
    if i == len(argv) or i + 1 == len(argv) or not opts['--module'] or not opts['--trees']:
        sys.exit('usage: check_includes.py --module NAME --trees ROOT --project DIR... '
                 '--stdlib DIR... -- COMPILER ARGS...')
    return opts, argv[i + 1:]


def expand_response_files(command):
    """The arguments with each @FILE read in (CMake passes the includes so on Windows)."""
    out = []
    for arg in command:
        if arg.startswith('@') and os.path.isfile(arg[1:]):
            with open(arg[1:], encoding='utf-8', errors='replace') as f:
                out.extend(expand_response_files(shlex.split(f.read())))
        else:
            out.append(arg)
    return out


def include_dirs(command):
    command = expand_response_files(command)
    dirs = []
    i = 0
    while i < len(command):
        arg = command[i]
        for opt in INCLUDE_DIR_OPTS:
            if arg == opt and i + 1 < len(command):
                i += 1
                dirs.append(command[i])
                break
            if arg.startswith(opt) and len(arg) > len(opt):
                dirs.append(arg[len(opt):])
                break
        i += 1
    return [os.path.normpath(os.path.abspath(d)) for d in dirs]


def preprocess_command(command):
    out = []
    i = 0
    while i < len(command):
        arg = command[i]
        if arg in OUTPUT_WITH_ARG:
            i += 2
            continue
        if arg in OUTPUT_FLAGS or any(arg.startswith(o) and len(arg) > len(o) for o in OUTPUT_WITH_ARG):
            i += 1
            continue
        out.append(arg)
        i += 1
    return out + ['-E']


def search_lists(stderr):
    """The quote and bracket search lists the compiler printed for -v."""
    quote, bracket, into = [], [], None
    for line in stderr.decode(errors='replace').splitlines():
        if line.startswith('#include "..." search starts here:'):
            into = quote
        elif line.startswith('#include <...> search starts here:'):
            into = bracket
        elif line.startswith('End of search list.'):
            break
        elif into is not None and line.startswith(' '):
            into.append(os.path.normpath(os.path.abspath(line.strip())))
    return quote, bracket


def main():
    opts, command = parse_args(sys.argv[1:])
    module = opts['--module'][0]
    root = os.path.normpath(os.path.abspath(opts['--trees'][0]))
    project = [os.path.normpath(os.path.abspath(d)) for d in opts['--project']]
    stdlib = [os.path.normpath(os.path.abspath(d)) for d in opts['--stdlib']]
    trees = [d for d in include_dirs(command) if under(d, [root]) and d != root]

    # -dI keeps each #include in the output, also one a header's include guard
    # skips: no line marker shows where that one leads, so it is looked up in
    # the search lists -v prints. A failed run still shows the includes up to
    # its failure; the compile itself reports the failure, unless a refusal
    # comes first.
    pre = subprocess.run(preprocess_command(command) + ['-dI', '-v'],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    quote_dirs, bracket_dirs = search_lists(pre.stderr)

    def is_project(path):
        return under(path, project)

    def allowed(path):
        return under(path, trees) or under(path, stdlib)

    errors = []
    scanned = set()

    def scan_directives(path, chain):
        if path in scanned:
            return
        scanned.add(path)
        try:
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
        except OSError:
            return
        # Comments go, their line breaks stay, so the lines keep their numbers.
        text = re.sub(r'/\*.*?\*/', lambda c: '\n' * c.group(0).count('\n') or ' ', text, flags=re.S)
        text = re.sub(r'//[^\n]*', '', text)
        for m in LINE_DIRECTIVE.finditer(text):
            line = text.count('\n', 0, m.start()) + 1
            errors.append((chain, path, line,
                           f'a line directive is refused in {module}: it would hide the includes after it '
                           f'from the check of what {module} may include'))

    def judge(chain, includer, line, spelling, path):
        if path is None:
            errors.append((chain, includer, line,
                           f'#include {spelling} is refused in {module}: where it leads cannot be told'))
        elif not allowed(path):
            errors.append((chain, includer, line,
                           f'#include {spelling} is refused in {module}, which may include only the '
                           f'C++ standard library and the headers of what it links; it names {path}'))
        elif is_project(path):
            scan_directives(path, chain + [(includer, line)])

    # Where each <name> led when it was entered, for the same include skipped later.
    bracketed = {}

    def look_up(includer, kind, spelling):
        name = spelling[1:-1]
        if len(spelling) < 2 or spelling[0] + spelling[-1] not in ('<>', '""'):
            return None
        if kind == 'include_next':
            dirs = bracket_dirs if spelling[0] == '<' else quote_dirs + bracket_dirs
            later = [i for i, d in enumerate(dirs) if includer.startswith(d + os.sep)]
            dirs = dirs[later[0] + 1:] if later else dirs
        elif spelling[0] == '<':
            if name in bracketed:
                return bracketed[name]
            dirs = bracket_dirs
        else:
            dirs = [os.path.dirname(includer)] + quote_dirs + bracket_dirs
        for d in dirs:
            candidate = os.path.normpath(os.path.join(d, name))
            if os.path.isfile(candidate):
                return candidate
        return None

    # Each entry: [file as entered, its line markers' name, next line number].
    stack = []
    # An #include of a project file not yet followed by the file it enters.
    pending = None

    def settle_skipped():
        nonlocal pending
        if pending:
            chain, includer, line, kind, spelling = pending
            judge(chain, includer, line, spelling, look_up(includer, kind, spelling))
        pending = None

    for raw in pre.stdout.splitlines():
        if not raw.startswith(b'#'):
            settle_skipped()
            if stack:
                stack[-1][2] += 1
            continue
        d = DIRECTIVE.match(raw)
        if d:
            settle_skipped()
            if stack and is_project(stack[-1][0]):
                pending = ([(f, l) for f, _, l in stack[:-1]], stack[-1][0], stack[-1][2],
                           d.group(1).decode(), d.group(2).decode(errors='replace').strip())
            # The directive holds its line; a marker follows if the count jumps.
            if stack:
                stack[-1][2] += 1
            continue
        m = MARKER.match(raw)
        if not m:
            settle_skipped()
            if stack:
                stack[-1][2] += 1
            continue
        line = int(m.group(1))
        name = os.fsdecode(m.group(2)).replace('\\\\', '\\').replace('\\"', '"')
        flags = m.group(3).split()
        if b'1' in flags and stack and name.startswith('<'):
            # clang enters <built-in> and <command line> as if included.
            stack.append([name, name, line])
        elif b'1' in flags and stack:
            includer = stack[-1]
            path = os.path.normpath(os.path.abspath(name))
            if pending and pending[1] == includer[0]:
                chain, _, at, kind, spelling = pending
                pending = None
                if kind == 'include' and spelling.startswith('<'):
                    bracketed[spelling[1:-1]] = path
                judge(chain, includer[0], at, spelling, path)
            elif is_project(includer[0]):
                settle_skipped()
                judge([(f, l) for f, _, l in stack[:-1]], includer[0], includer[2], f'"{name}"', path)
            # The includer's line count resumes at the return marker.
            stack.append([path, name, line])
        elif b'2' in flags and len(stack) > 1:
            settle_skipped()
            stack.pop()
            stack[-1][2] = line
        elif not stack:
            stack.append([os.path.normpath(os.path.abspath(name)), name, line])
        else:
            if len(stack) == 1 and (name.startswith('<') or stack[0][1].startswith('<')):
                # The main file, <built-in> and <command-line> take turns at the bottom.
                stack[0][0] = name if name.startswith('<') else os.path.normpath(os.path.abspath(name))
                stack[0][1] = name
            stack[-1][2] = line
    settle_skipped()
    if stack and is_project(stack[0][0]):
        scan_directives(stack[0][0], [])

    if errors:
        seen = set()
        for chain, path, line, message in errors:
            if (path, line) in seen:
                continue
            seen.add((path, line))
            for i, (f, l) in enumerate(reversed(chain)):
                lead = 'In file included from' if i == 0 else '                 from'
                print(f'{lead} {f}:{l}:', file=sys.stderr)
            print(f'{path}:{line}: error: {message}', file=sys.stderr)
        return 1
    os.execvp(command[0], command)


if __name__ == '__main__':
    sys.exit(main())
