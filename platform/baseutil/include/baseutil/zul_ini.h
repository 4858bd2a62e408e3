// Settings files: an INI text read into a tree of sections and keys and written back.
//
// Text layout: "[Section]" lines, "key=value" lines, blank lines and comment lines
// starting with ';' or '#'. Keys before the first section belong to the section "".
// Names are kept exactly and compared exactly (ordinal, case-sensitive); values are
// plain text. A value with blanks at either end, or one that starts and ends with '"',
// is written between double quotes, which the reader strips again, so every value
// round-trips. Files are read as UTF-16 (with its mark), UTF-8 (with or without mark)
// or else ANSI, and written as UTF-8 without mark, atomically: a temporary file in the
// same folder is written, synced and renamed over the old one.
#pragma once

#include <map>

#include "baseutil/zul_string.h"

namespace zul_util {

using zul_text::CZulString;

struct IniSection {
    CZulString name; // the section's own name (the same as its key in the tree)
    std::map<CZulString, CZulString> keys;
};
// Ordered map from section name to section.
using IniTree = std::map<CZulString, IniSection>;

// Reads the file into the tree (merged over what the tree holds; a repeated key keeps its
// last value). The mode is accepted for the callers' sake and changes nothing. False when
// the file cannot be read, its bytes are not valid in its encoding, or a line is malformed
// (an unclosed "[", a line without "=", an empty key); each fault is traced with the file
// and line number, and every well-formed line is still read into the tree.
bool ReadIniFile(const CZulString& path, IniTree& tree, int mode = 2);
// Same, with a trace line when the read fails.
bool LoadIniFile(const CZulString& path, IniTree& tree, int mode = 2);
// Writes the whole tree as the file's new content. False, with the old file untouched,
// when the folder is missing, the disk refuses, or a name or value cannot be written
// (a line break anywhere, '=' or a leading '[', ';' or '#' or blanks at either end of
// a key, ']' in a section name).
bool WriteIniFile(const CZulString& path, const IniTree& tree, int mode = 2);
// The text the writer produces for a tree, or false with the reason (tests and tools).
bool FormatIniText(const IniTree& tree, CZulString& text, CZulString* error = nullptr);
// Parses INI text into the tree; false (with the first fault in error) when a line is
// malformed. `source` names the text in trace lines.
bool ParseIniText(const CZulString& text, IniTree& tree, const CZulString& source = L"", CZulString* error = nullptr);

// Value operations. A lookup never adds a section or a key.
// True and the text when the section holds the key; false with `text` unchanged otherwise.
bool GetIniText(const IniTree& tree, const CZulString& section, const CZulString& key, CZulString& text);
// The key's text, else the default.
CZulString GetIniTextOr(const IniTree& tree, const CZulString& section, const CZulString& key,
                        const CZulString& defaultText);
// The value as a decimal integer; the default when missing or not a number.
int GetIniInt(const IniTree& tree, const CZulString& section, const CZulString& key, int defaultValue);
// "0", "false", "no" give false; "1", "true", "yes" true (exact); anything else the default.
bool GetIniBool(const IniTree& tree, const CZulString& section, const CZulString& key, bool defaultValue);
// Adds the section and the key when missing and sets the text.
void SetIniText(IniTree& tree, const CZulString& section, const CZulString& key, const CZulString& text);
void SetIniInt(IniTree& tree, const CZulString& section, const CZulString& key, int value);
void SetIniBool(IniTree& tree, const CZulString& section, const CZulString& key, bool value);

} // namespace zul_util
