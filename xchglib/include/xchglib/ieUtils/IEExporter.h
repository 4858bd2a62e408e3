// The writer base every format writer derives from, and the export run: one file, or one
// file per dataset when the format allows it; a cancelled run deletes every file its
// writers recorded.
#pragma once

#include "xchglib/ieUtils/IEImporter.h"

class IIEExporter {
public:
    virtual ~IIEExporter() = default;
    virtual int Execute() = 0;
};

// Step protocol: the first step opens the file (step index -2 to -1, false when it cannot),
// the next writes the header and object 0, each further step the next object, and the step
// after the last object closes the file and returns false.
class CExporter : public IIEExporter {
public:
    CExporter(CIEData* data, const CZulString& path, const CIEFormat* format);
    ~CExporter() override = default;

    // Steps until a step returns false or a cancel is seen (a step always completes).
    int Execute() override;
    virtual int GetNumberOfSteps() = 0;
    virtual bool SingleStep() = 0;
    virtual int GetResult() { return m_nResult; }

protected:
    CIEData* m_data;
    CZulString m_path;
    const CIEFormat* m_format;
    int m_nStep = -2;
    int m_nResult;
};

int ExportFunction(TIERunRequest* request);
int StartExportThread(CIEData* data, const CZulString& path, const CIEFormat* format, MakeExporterFn factory);
int RunExportInCaller(CIEData* data, const CZulString& path, const CIEFormat* format, MakeExporterFn factory);
