// Reader of the office exchange folder: the fixed-name files in which the office software
// hands a whole job to the controller. Localization, code library and surfaces go to
// their own readers through the parser loader.
#pragma once

#include "xchglib/ieUtils/IEImporter.h"

class COfficeExchangeImporter : public CImporterWithLocalization {
public:
    COfficeExchangeImporter(CIEData* data, const CZulString& path, const CIEFormat* format);
    ~COfficeExchangeImporter() override;

    int Execute() override;

    // The field from the position to the next delimiter; the position moves past it, and
    // becomes -1 once the line is used up.
    static CZulString& GetNextField(CZulString& field, const CZulString& line, int& position,
                                    const wchar_t* delimiters);

private:
    int Run();
    // False when the localization file was there and could not be imported.
    bool ImportLocalization(const CZulString& path);
    void ReadSettings(const CZulString& path);
    void ImportCodeLibrary(const CZulString& path);
    int ImportSurfaces(const CZulString& folder);
};

namespace importfmt {
// The nested reader's result for one file of another format, -12 when its plug-in cannot
// be loaded (or the format is unknown).
int ImportNested(CIEData& data, const CZulString& path, const wchar_t* formatGuid);
} // namespace importfmt
