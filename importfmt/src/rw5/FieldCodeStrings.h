// Code strings as field software writes them: a code with a description in brackets,
// typed attributes after ":" (pieces "NAME.TYPE=value" joined by "$"), line strings after
// "&" and control codes after "@". They become applied codes on an object and, for codes
// the library lacks, code definitions with typed attributes.
#pragma once

#include <utility>
#include <vector>

#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IEData.h"

class CIEObject;
class CIEPoint;

namespace importfmt {

using TAttributePairs = std::vector<std::pair<CZulString, CZulString>>;

// Which parts of a code string a reader takes.
struct TCodeStringForm {
    bool descriptions = true;
    bool attributes = true;
    bool controlCodes = true;
    bool strings = true;
    // A code without a name is dropped instead of made.
    bool skipEmptyName = false;
    // A code the object already carries is not applied again.
    bool skipKnownCode = false;
};

// The (name, value) pairs of an attribute text; quotes of textual values go by the run.
void ParseCodeAttributes(const TIERunSettings& settings, const CZulString& text, TAttributePairs& pairs);
// A new definition with one attribute per pair, typed by the names' suffixes when the run says so.
CIECode* MakeCodeDefinition(const TIERunSettings& settings, const CZulString& name, const TAttributePairs& pairs,
                            const CZulString& description);
// Applies one code string to the object; the applied code, or null when the form skipped it.
CIECodeData* ApplyCodeString(CIEData& data, CIEObject& object, const CZulString& text, const TCodeStringForm& form);
// The note of a raw record: code strings before the run's note separator, a note text after it.
void RW5ApplyNote(CIEData& data, CIEPoint& point, const CZulString& note);

} // namespace importfmt
