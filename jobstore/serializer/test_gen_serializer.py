#!/usr/bin/env python3
"""Checks that the serializer generator refuses inconsistent field lists."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GEN = os.path.join(HERE, "gen_serializer.py")

RECORDS = ("record,fields,first_id,last_id,numbering,header,operations\n"
           "Opts,4,1,9,options,x/Opts.h,write;changes;read\n")
HEADER = "record,numbering,id,type,member,codec,secret,default\n"
GOOD = HEADER + ("Opts,options,1,bool,b_1,,,false\n"
                 "Opts,options,5,text,pin,,secret,empty\n")
LAYOUT = ("slot,type,member,codec,secret,default\n"
          "0,int32,port,,,1\n"
          "1,blob(RadioLinkEntryList),entries,list(RadioLinkEntry),,empty list\n")
INSTANCES = ("record,numbering,instance,layout,ids\n"
             "Opts,options,radio1,Radio,7;9\n")


def run(files):
    with tempfile.TemporaryDirectory() as d:
        os.makedirs(os.path.join(d, "layouts"))
        for name, text in files.items():
            with open(os.path.join(d, name), "w", encoding="utf-8") as f:
                f.write(text)
        out = os.path.join(d, "out.cpp")
        p = subprocess.run([sys.executable, GEN, "--fields", d, "--out", out],
                           capture_output=True, text=True, timeout=30)
        text = ""
        if p.returncode == 0:
            with open(out, encoding="utf-8") as f:
                text = f.read()
        return p.returncode, p.stderr, text


def files(**over):
    f = {"records.csv": RECORDS, "Opts.csv": GOOD, "layouts/Radio.csv": LAYOUT, "instances.csv": INSTANCES}
    f.update(over)
    return {k: v for k, v in f.items() if v is not None}


class GeneratorTest(unittest.TestCase):
    def test_good_lists_give_a_sorted_table_with_layout_instances(self):
        rc, err, text = run(files())
        self.assertEqual(rc, 0, err)
        order = [text.index(f"&acc_Opts_{i}") for i in (1, 5, 7, 9)]
        self.assertEqual(order, sorted(order))
        self.assertIn("r.radio1.entries", text)
        self.assertIn("ListCodec<::RadioLinkEntry>", text)
        self.assertIn("SerializeChangesToStore(Opts& saved", text)
        self.assertNotIn("DeserializeFieldFromStore", text)
        # The saved copy changes only after the whole change was written and committed.
        changes = text[text.index("SerializeChangesToStore(Opts& saved"):]
        changes = changes[:changes.index("\n}")]
        self.assertLess(changes.index("WriteChangedFields(kOptsTable, &scratch"), changes.index("saved = std::move(scratch)"))
        self.assertIn("DeserializeFromStoreKeepingGood(Opts& record", text)

    def test_sbas_selection_codec(self):
        rc, err, text = run(files(**{"Opts.csv": GOOD.replace("Opts,options,1,bool,b_1,,,false",
                                                               "Opts,options,1,blob(SbasPrnSelection),prns,sbasprns,,empty")}))
        self.assertEqual(rc, 0, err)
        self.assertIn("zul_serializer::SbasPrnCodec", text)

    def test_inconsistent_lists_fail(self):
        cases = {
            "duplicate id": files(**{"Opts.csv": GOOD + "Opts,options,5,bool,b_5,,,false\n"}),
            "wrong count": files(**{"Opts.csv": GOOD + "Opts,options,8,bool,b_8,,,false\n"}),
            "wrong range": files(**{"instances.csv": "record,numbering,instance,layout,ids\nOpts,options,radio1,Radio,7;10\n"}),
            "options id of a stand-alone record": files(**{"standalone_ids.csv": "record,id\nTJobSubRec0005,5\n"}),
            "duplicate member": files(**{"Opts.csv": HEADER + "Opts,options,1,bool,b_1,,,false\nOpts,options,5,bool,b_1,,,false\n"}),
            "unknown type": files(**{"Opts.csv": GOOD.replace("bool,b_1", "boolean,b_1")}),
            "secret non-text": files(**{"Opts.csv": GOOD.replace("b_1,,,", "b_1,,secret,")}),
            "ids do not match layout": files(**{"instances.csv": "record,numbering,instance,layout,ids\nOpts,options,radio1,Radio,7\n"}),
            "unknown record": files(**{"Opts.csv": GOOD + "Other,own,3,bool,b_3,,,false\n"}),
        }
        for what, f in cases.items():
            with self.subTest(what):
                rc, err, _ = run(f)
                self.assertEqual(rc, 1, what)
                self.assertIn("error", err)


if __name__ == "__main__":
    unittest.main()
