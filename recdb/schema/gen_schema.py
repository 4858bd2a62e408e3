#!/usr/bin/env python3
"""Generates the record database's group scripts as C strings and the table descriptor
classes from the group scripts and the field kinds in fields.txt.

Stops the build (exit 1) when the scripts and the kinds disagree: a table without kinds,
kinds of a table no script creates, or columns that differ in name or order."""
import argparse
import os
import re
import sys

GROUP_COUNT = 28
KIND_CLASSES = {
    'id': 'DbIdField', 'string': 'DbStringField', 'double': 'DbDoubleField', 'uint': 'DbUIntField',
    'enum': 'DbEnumField', 'int': 'DbIntField', 'bool': 'DbBoolField', 'byte': 'DbByteField',
    'blob': 'DbBlobField', 'DateTime2': 'DbDateTimeField',
}
# Tables the scripts create outside the group files (run when a new file is set up).
SETUP_TABLES = {'VersionHistory', 'AccessLog'}
# Described by the level-of-detail extension, not here.
EXTERNAL_TABLES = {'TinSurfaceLod', 'TinLodQuadTree'}
TABLE_CONSTRAINTS = ('CHECK', 'UNIQUE', 'CONSTRAINT', 'PRIMARY', 'FOREIGN')


class SchemaError(Exception):
    pass


def split_top_level(body):
    parts, depth, current = [], 0, ''
    for c in body:
        if c == '(':
            depth += 1
        elif c == ')':
            depth -= 1
        if c == ',' and depth == 0:
            parts.append(current)
            current = ''
        else:
            current += c
    parts.append(current)
    return [p.strip() for p in parts if p.strip()]


def script_tables(script):
    """(table, [columns]) of every CREATE TABLE of a script, in order."""
    tables = []
    for m in re.finditer(r'CREATE TABLE (\w+) \((.*?)\n\);', script, re.S):
        columns = []
        for part in split_top_level(m.group(2)):
            word = re.match(r'[\[\]\w]+', part).group(0)
            if word.upper() in TABLE_CONSTRAINTS:
                continue
            columns.append(word.strip('[]'))
        tables.append((m.group(1), columns))
    return tables


def read_fields(path):
    """{table: (shared, [(column, kind, key)])} in file order."""
    tables = {}
    current = None
    for number, line in enumerate(open(path, encoding='utf-8'), 1):
        line = line.rstrip('\n')
        if not line.strip() or line.startswith('#'):
            continue
        if not line.startswith(' '):
            words = line.split()
            if words[0] in tables:
                raise SchemaError(f'{path}:{number}: {words[0]} listed twice')
            current = (words[1:] == ['shared'], [])
            tables[words[0]] = current
            continue
        words = line.split()
        if current is None or len(words) not in (2, 3) or words[1] not in KIND_CLASSES or \
                (len(words) == 3 and words[2] != 'key'):
            raise SchemaError(f'{path}:{number}: bad field line "{line.strip()}"')
        if words[2:] == ['key'] and words[1] != 'id':
            raise SchemaError(f'{path}:{number}: only id fields can be keys')
        current[1].append((words[0], words[1], len(words) == 3))
    return tables


def check(scripts, fields):
    created = {}
    for group, script in enumerate(scripts):
        for table, columns in script_tables(script):
            if table in created:
                raise SchemaError(f'{table} is created by two groups')
            created[table] = columns
    for table, columns in created.items():
        if table in EXTERNAL_TABLES:
            continue
        if table not in fields:
            raise SchemaError(f'{table} has no field kinds')
        listed = [c for c, _, _ in fields[table][1]]
        if listed != columns:
            raise SchemaError(f'{table}: field kinds {listed} differ from the script columns {columns}')
    for table in fields:
        if table not in created and table not in SETUP_TABLES:
            raise SchemaError(f'{table} has field kinds but no script creates it')


def c_string(text):
    lines = text.split('\n')
    out = []
    for i, line in enumerate(lines):
        if i == len(lines) - 1 and not line:
            break
        escaped = line.replace('\\', '\\\\').replace('"', '\\"')
        out.append(f'    "{escaped}\\n"')
    return '\n'.join(out)


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path) and open(path, encoding='utf-8').read() == text:
        return
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def scripts_source(scripts):
    out = ['// Generated from recdb/schema/group_NN.sql: do not edit.', '#include "schema_scripts.h"', '',
           'namespace zul::dbsdk::schema {', '', 'const char* const kGroupScripts[kGroupCount] = {']
    for group, script in enumerate(scripts):
        out.append(f'    // group {group}')
        out.append(c_string(script) + ',')
    out += ['};', '', '} // namespace zul::dbsdk::schema', '']
    return '\n'.join(out)


def tables_header(fields):
    out = ['// Generated from recdb/schema/fields.txt: do not edit.',
           '// One descriptor per table, its fields in column order.', '#pragma once', '',
           '#include "recdb/core/db_table.h"', '', 'namespace zul::dbsdk {', '']
    for table, (shared, columns) in fields.items():
        if shared:
            continue
        inits = [f'DbTable(L"{table}")'] + [f'{c}(this, L"{c}", {"true" if key else "false"})'
                                           for c, _, key in columns]
        out.append(f'class {table}Table : public DbTable {{')
        out.append('public:')
        out.append(f'    {table}Table()')
        out.append('        : ' + ',\n          '.join(inits) + ' {}')
        out.append('')
        for c, kind, _ in columns:
            out.append(f'    {KIND_CLASSES[kind]} {c};')
        out.append('};')
        out.append('')
    out.append('} // namespace zul::dbsdk')
    out.append('')
    # Every descriptor, for code that walks them all.
    names = [f'X({t})' for t in fields]
    out.append('#define ZUL_RECDB_TABLES(X) \\\n    ' + ' \\\n    '.join(names))
    out.append('')
    return '\n'.join(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--schema', required=True, help='folder of group_NN.sql and fields.txt')
    parser.add_argument('--scripts-out', required=True)
    parser.add_argument('--tables-out', required=True)
    args = parser.parse_args()
    try:
        scripts = []
        for group in range(GROUP_COUNT):
            path = os.path.join(args.schema, f'group_{group:02d}.sql')
            scripts.append(open(path, encoding='utf-8').read())
        fields = read_fields(os.path.join(args.schema, 'fields.txt'))
        check(scripts, fields)
    except (SchemaError, OSError) as e:
        print(f'gen_schema: {e}', file=sys.stderr)
        return 1
    write_if_changed(args.scripts_out, scripts_source(scripts))
    write_if_changed(args.tables_out, tables_header(fields))
    return 0


if __name__ == '__main__':
    sys.exit(main())
