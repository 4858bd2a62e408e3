// The custom text point reader: one point per line in the columns the user chose, from a
// header line at the top of the file or from the run's layout; consecutive lines that
// repeat a name become one polyline.
#pragma once

#include <utility>
#include <vector>

#include "ReaderConventions.h"
#include "rw5/FieldCodeStrings.h"

class CIEObject;
class CIEPolyLine;

class CCustomTextImporter : public CTextFileImporter {
public:
    using TAttributePairs = importfmt::TAttributePairs;

    CCustomTextImporter(CIEData* data, const CZulString& path, const CIEFormat* format)
        : CTextFileImporter(data, path, format) {}
    ~CCustomTextImporter() override = default;

    int ReadAll(CIETextFile& file) override;
    // Outputs preset to -1, -1 and 0 by the caller.
    virtual void FindColumnRanges(const TIETextFileLayout& layout, int& nameIndex, int& firstCodeIndex,
                                  int& codeColumnCount);
    // 19 with a new object in `out`, or 5 when the line is skipped (nothing handed out).
    virtual int ParseLine(const TIETextFileLayout& layout, const CZulString& line, CIEObject*& out);

    void ParseCodeToken(const TIETextFileLayout& layout, CIEObject& object, const CZulString& field);
    void ParseAttributes(const CZulString& text, TAttributePairs& pairs) const;
    CIECode* MakeCodeDefinition(const CZulString& name, const TAttributePairs& pairs,
                                const CZulString& description) const;

private:
    // Adds the object to the dataset or to the open polyline.
    void Link(CIEObject* object);
    void CloseOpenPolyline();

    bool m_stringsEnabled = false;
    CIEPolyLine* m_openPolyline = nullptr;
};
