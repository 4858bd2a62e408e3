#!/usr/bin/env python3
"""The schema generator refuses field kinds that disagree with the scripts."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, 'gen_schema.py')


def run(schema):
    out = tempfile.mkdtemp()
    try:
        result = subprocess.run([sys.executable, GENERATOR, '--schema', schema,
                                 '--scripts-out', os.path.join(out, 's.cpp'),
                                 '--tables-out', os.path.join(out, 't.h')],
                                capture_output=True, text=True)
        header = open(os.path.join(out, 't.h')).read() if result.returncode == 0 else ''
        return result.returncode, result.stderr, header
    finally:
        shutil.rmtree(out)


def with_fields(edit):
    folder = tempfile.mkdtemp()
    for name in os.listdir(HERE):
        if name.endswith('.sql') or name == 'fields.txt':
            shutil.copy(os.path.join(HERE, name), folder)
    path = os.path.join(folder, 'fields.txt')
    text = open(path).read()
    edited = edit(text)
    assert edited != text, 'the edit changed nothing'
    open(path, 'w').write(edited)
    return folder


def main():
    failures = []
    code, err, header = run(HERE)
    if code != 0:
        failures.append(f'the real schema fails: {err}')
    else:
        classes = len(re.findall(r'^class \w+Table : public DbTable', header, re.M))
        listed = len(re.findall(r'X\(\w+\)', header))
        if (classes, listed) != (104, 132):
            failures.append(f'{classes} generated classes and {listed} listed, expected 104 and 132')

    cases = {
        'a column left out': lambda t: t.replace('  Name string\n', '', 1),
        'two columns swapped': lambda t: t.replace('Layer\n  Id id key\n  Name string\n',
                                                   'Layer\n  Name string\n  Id id key\n', 1),
        'a table no script makes': lambda t: t + 'Nowhere\n  Id id key\n',
        'an unknown kind': lambda t: t.replace('  Name string\n', '  Name text\n', 1),
        'a key that is no id': lambda t: t.replace('  Name string\n', '  Name string key\n', 1),
        'a table listed twice': lambda t: t + 'Layer\n  Id id key\n',
        'a table without kinds': lambda t: re.sub(r'^TextStyle\n(  .*\n)+', '', t, count=1, flags=re.M),
    }
    for what, edit in cases.items():
        folder = with_fields(edit)
        try:
            code, err, _ = run(folder)
            if code != 1 or not err.startswith('gen_schema: '):
                failures.append(f'{what}: exit {code}, "{err.strip()}"')
        finally:
            shutil.rmtree(folder)
    for failure in failures:
        print(failure)
    print(f'{len(cases) + 1 - len(failures)} of {len(cases) + 1} passed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
