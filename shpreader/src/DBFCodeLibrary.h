// The DBF code library: every code of the data dictionary as one DBF table whose fields
// are the code's attributes, and back.
#pragma once

#include "xchglib/ieUtils/IEExporter.h"

class CDBFExporter : public CExporter {
public:
    using CExporter::CExporter;
    int GetNumberOfSteps() override { return 1; }
    bool SingleStep() override;
};

class CDBFImporter : public CImporter {
public:
    using CImporter::CImporter;
    int Execute() override;
};

// Not empty, at most 50 characters, none of , | { } tab CR LF.
bool IsValidCodeName(const CZulString& name);
