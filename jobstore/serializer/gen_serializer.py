#!/usr/bin/env python3
"""Builds the field tables of the settings serializer from the field lists.

Inputs (all CSV with a header row), in the fields folder:
  records.csv               record, fields, first_id, last_id, numbering, header, operations
  <Record>.csv              record, numbering, id, type, member, codec, secret, default
  layouts/<Layout>.csv      slot, type, member, codec, secret, default
  instances.csv             record, numbering, instance, layout, ids (';'-separated, by slot)
  standalone_ids.csv        record, id  (ids of the job's stand-alone settings records)

Output: one C++ source with, per record kind that has fields, its member accessors, its
field table sorted by id, its defaults routine and its store operations.

Fails (exit 1, message on stderr) on a duplicate id or member, a field count or id range
other than records.csv gives, an options id that a stand-alone record also uses, or a
malformed row.
"""
import argparse
import csv
import os
import re
import sys

TYPE_CLASSES = {
    "bool": "Bool", "uint8": "UInt8", "int16": "Int16", "uint16": "UInt16", "int32": "Int32",
    "enum": "Enum", "int64": "Int64", "uint64": "UInt64", "float": "Float", "double": "Double",
    "text": "Text",
}
GLOBAL_ELEMENTS = {"RadioLinkEntry"}
MEMBER_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(\[[0-9]+\])?(\.[A-Za-z_][A-Za-z0-9_]*(\[[0-9]+\])?)*$")
BLOB_RE = re.compile(r"^blob\(([A-Za-z_][A-Za-z0-9_]*)\)$")
LIST_RE = re.compile(r"^list\(([A-Za-z_][A-Za-z0-9_]*)\)$")


class GenError(Exception):
    pass


def read_csv(path, columns):
    with open(path, newline="", encoding="utf-8") as f:
        reader = csv.reader(f)
        header = next(reader, None)
        if header != columns:
            raise GenError(f"{path}: header must be {','.join(columns)}")
        rows = []
        for number, row in enumerate(reader, start=2):
            if not row or all(not c.strip() for c in row):
                continue
            if len(row) != len(columns):
                raise GenError(f"{path}:{number}: {len(row)} columns, expected {len(columns)}")
            rows.append((number, dict(zip(columns, (c.strip() for c in row)))))
        return rows


def parse_int(text, where):
    try:
        return int(text, 10)
    except ValueError:
        raise GenError(f"{where}: '{text}' is not a number") from None


def codec_type(codec, where):
    if codec == "bytes4":
        return "zul_serializer::Bytes4Codec"
    if codec == "flagmap":
        return "zul_serializer::FlagMapCodec"
    if codec == "antenna":
        return "zul_serializer::AntennaCodec"
    if codec == "sbasprns":
        return "zul_serializer::SbasPrnCodec"
    m = LIST_RE.match(codec)
    if m:
        element = m.group(1)
        scope = "::" if element in GLOBAL_ELEMENTS else "zul_serializer::"
        return f"zul_serializer::ListCodec<{scope}{element}>"
    raise GenError(f"{where}: unknown codec '{codec}'")


def make_field(where, line, fid, type_label, member, codec, secret, default):
    if fid <= 0:
        raise GenError(f"{where}: field id {fid} is not positive")
    if not MEMBER_RE.match(member):
        raise GenError(f"{where}: member path '{member}' is malformed")
    if secret not in ("", "secret"):
        raise GenError(f"{where}: secret column must be empty or 'secret'")
    if type_label in TYPE_CLASSES:
        if codec:
            raise GenError(f"{where}: a {type_label} field takes no codec")
        if secret and type_label != "text":
            raise GenError(f"{where}: only text fields can be secret")
        cls = TYPE_CLASSES[type_label]
        codec_cpp = None
    elif BLOB_RE.match(type_label):
        if not codec:
            raise GenError(f"{where}: a blob field needs a codec")
        if secret:
            raise GenError(f"{where}: only text fields can be secret")
        cls = "Blob"
        codec_cpp = codec_type(codec, where)
    else:
        raise GenError(f"{where}: unknown type class '{type_label}'")
    return {"id": fid, "cls": cls, "label": type_label, "member": member, "codec": codec_cpp,
            "secret": bool(secret), "default": default, "line": line, "where": where}


def load(fields_dir):
    records = {}
    for number, r in read_csv(os.path.join(fields_dir, "records.csv"),
                              ["record", "fields", "first_id", "last_id", "numbering", "header", "operations"]):
        where = f"records.csv:{number}"
        ops = set(filter(None, r["operations"].split(";")))
        if not ops <= {"write", "changes", "read", "readone"}:
            raise GenError(f"{where}: unknown operation in '{r['operations']}'")
        records[r["record"]] = {
            "total": parse_int(r["fields"], where), "first": parse_int(r["first_id"], where),
            "last": parse_int(r["last_id"], where), "numbering": r["numbering"],
            "header": r["header"], "ops": ops, "fields": [],
        }

    for name in sorted(os.listdir(fields_dir)):
        if not name.endswith(".csv") or name in ("records.csv", "instances.csv", "standalone_ids.csv"):
            continue
        path = os.path.join(fields_dir, name)
        for number, r in read_csv(path, ["record", "numbering", "id", "type", "member", "codec", "secret", "default"]):
            where = f"{name}:{number}"
            rec = records.get(r["record"])
            if rec is None:
                raise GenError(f"{where}: record '{r['record']}' is not in records.csv")
            rec["fields"].append(make_field(where, number, parse_int(r["id"], where), r["type"], r["member"],
                                            r["codec"], r["secret"], r["default"]))

    instances_path = os.path.join(fields_dir, "instances.csv")
    if os.path.exists(instances_path):
        layouts = {}
        for number, r in read_csv(instances_path, ["record", "numbering", "instance", "layout", "ids"]):
            where = f"instances.csv:{number}"
            rec = records.get(r["record"])
            if rec is None:
                raise GenError(f"{where}: record '{r['record']}' is not in records.csv")
            if r["layout"] not in layouts:
                lpath = os.path.join(fields_dir, "layouts", r["layout"] + ".csv")
                if not os.path.exists(lpath):
                    raise GenError(f"{where}: layout '{r['layout']}' has no file")
                layouts[r["layout"]] = read_csv(lpath, ["slot", "type", "member", "codec", "secret", "default"])
            slots = layouts[r["layout"]]
            ids = [parse_int(x, where) for x in r["ids"].split(";") if x.strip()]
            if len(ids) != len(slots):
                raise GenError(f"{where}: {len(ids)} ids for a layout of {len(slots)} members")
            for (lnumber, slot), fid in zip(slots, ids):
                lwhere = f"{where} ({r['layout']}.csv:{lnumber})"
                rec["fields"].append(make_field(lwhere, number * 1000 + lnumber, fid, slot["type"],
                                                r["instance"] + "." + slot["member"], slot["codec"],
                                                slot["secret"], slot["default"]))

    standalone = {}
    standalone_path = os.path.join(fields_dir, "standalone_ids.csv")
    if os.path.exists(standalone_path):
        for number, r in read_csv(standalone_path, ["record", "id"]):
            standalone[parse_int(r["id"], f"standalone_ids.csv:{number}")] = r["record"]
    return records, standalone


def check(records, standalone):
    for name, rec in records.items():
        fields = rec["fields"]
        if not fields:
            continue
        seen_ids, seen_members = {}, {}
        for f in fields:
            if f["id"] in seen_ids:
                raise GenError(f"{f['where']}: {name} id {f['id']} already used at {seen_ids[f['id']]}")
            seen_ids[f["id"]] = f["where"]
            if f["member"] in seen_members:
                raise GenError(f"{f['where']}: {name} member {f['member']} already stored at {seen_members[f['member']]}")
            seen_members[f["member"]] = f["where"]
            if rec["numbering"] == "options" and f["id"] in standalone:
                raise GenError(f"{f['where']}: options id {f['id']} is also used by {standalone[f['id']]}")
        if len(fields) != rec["total"]:
            raise GenError(f"{name}: {len(fields)} fields, expected {rec['total']}")
        ids = sorted(seen_ids)
        if ids[0] != rec["first"] or ids[-1] != rec["last"]:
            raise GenError(f"{name}: ids run from {ids[0]} to {ids[-1]}, expected {rec['first']} to {rec['last']}")


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def default_statement(f):
    d, m = f["default"], f["member"]
    if d in ("", "-"):
        return None  # left to the record's own constructor
    if f["cls"] == "Blob":
        if d in ("empty", "empty list"):
            return f"r.{m} = {{}};"
        raise GenError(f"{f['where']}: blob default '{d}' is not supported")
    if f["cls"] == "Text":
        if d == "empty":
            return f"r.{m} = zul_text::CZulString();"
        if len(d) >= 2 and d[0] == '"' and d[-1] == '"':
            return f"r.{m} = zul_text::CZulString(L{cpp_string(d[1:-1])});"
        raise GenError(f"{f['where']}: text default must be 'empty' or quoted")
    if f["cls"] == "Bool":
        if d not in ("true", "false"):
            raise GenError(f"{f['where']}: bool default must be true or false")
        return f"r.{m} = {d};"
    if not re.match(r"^-?[0-9]+(\.[0-9]+)?([eE]-?[0-9]+)?$", d):
        raise GenError(f"{f['where']}: default '{d}' is not a number")
    if f["cls"] in ("Float", "Double") and "." not in d and "e" not in d.lower():
        d += ".0"
    return f"r.{m} = static_cast<std::remove_reference_t<decltype(r.{m})>>({d});"


def generate(records):
    out = ["// Generated by jobstore/serializer/gen_serializer.py from the field lists. Do not edit.",
           "#include <type_traits>", "#include <utility>", "#include <vector>", "",
           '#include "jobstore/serializer/FieldCodecs.h"',
           '#include "jobstore/serializer/SerializerEngine.h"']
    kinds = [(n, r) for n, r in sorted(records.items()) if r["fields"]]
    for _, rec in kinds:
        out.append(f'#include "{rec["header"]}"')
    out += ["", "using namespace zul_serializer;", ""]
    for name, rec in kinds:
        fields = sorted(rec["fields"], key=lambda f: f["id"])
        out.append("namespace {")
        for f in fields:
            out.append(f"auto& acc_{name}_{f['id']}({name}& r) {{ return r.{f['member']}; }}")
        out.append(f"constexpr FieldDesc k{name}Fields[] = {{")
        for f in fields:
            if f["cls"] == "Blob":
                out.append(f"    MakeBlobField<{name}, &acc_{name}_{f['id']}, {f['codec']}>({f['id']}, {f['line']}, "
                           f"{cpp_string(f['member'])}),")
            else:
                out.append(f"    MakeScalarField<{name}, EFieldClass::{f['cls']}, &acc_{name}_{f['id']}>({f['id']}, "
                           f"{'true' if f['secret'] else 'false'}, {f['line']}, {cpp_string(f['member'])}),")
        out.append("};")
        out.append(f"constexpr RecordTable k{name}Table{{{cpp_string(name)}, k{name}Fields}};")
        out.append("} // namespace")
        out.append("")
        out.append(f"const RecordTable& {name}Table() {{ return k{name}Table; }}")
        out.append("")
        out.append(f"void Set{name}Defaults([[maybe_unused]] {name}& r) {{")
        for f in sorted(rec["fields"], key=lambda f: f["line"]):
            stmt = default_statement(f)
            if stmt:
                out.append("    " + stmt)
        out.append("}")
        out.append("")
        ops = rec["ops"]
        if "write" in ops:
            out.append(f"bool SerializeToStore(const {name}& record, IFieldsStore& store) {{")
            out.append(f"    return WriteAllFields(k{name}Table, &record, store);")
            out.append("}")
        if "changes" in ops:
            out.append(f"bool SerializeChangesToStore({name}& saved, const {name}& current, IFieldsStore& store) {{")
            # The saved copy takes the written values only once the store has committed them.
            out.append(f"    {name} scratch = saved;")
            out.append(f"    if (!WriteChangedFields(k{name}Table, &scratch, &current, store)) return false;")
            out.append("    saved = std::move(scratch);")
            out.append("    return true;")
            out.append("}")
        if "read" in ops:
            out.append(f"void DeserializeFromStore({name}& record, IFieldsStore& store) {{")
            out.append(f"    ReadAllFields(k{name}Table, &record, store);")
            out.append("}")
            out.append(f"void DeserializeFromStoreKeepingGood({name}& record, IFieldsStore& store, std::vector<int>& badIds) {{")
            out.append(f"    const {name} defaults{{}};")
            out.append(f"    ReadAllFieldsKeepingGood(k{name}Table, &record, &defaults, store, badIds);")
            out.append("}")
        if "readone" in ops:
            out.append(f"bool DeserializeFieldFromStore(int id, bool& known, {name}& record, IFieldsStore& store) {{")
            out.append(f"    return ReadOneField(k{name}Table, id, known, &record, store);")
            out.append("}")
        out.append("")
    return "\n".join(out) + "\n"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fields", required=True, help="folder of the field lists")
    parser.add_argument("--out", required=True, help="C++ source to write")
    args = parser.parse_args(argv)
    try:
        records, standalone = load(args.fields)
        check(records, standalone)
        text = generate(records)
    except (GenError, OSError) as e:
        print(f"gen_serializer: error: {e}", file=sys.stderr)
        return 1
    old = None
    if os.path.exists(args.out):
        with open(args.out, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
        with open(args.out, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
