// The small coordinate text writers on the text-writer base: CMM, TDS point (binary),
// Credo, the job history as CSV and the stakeout report tables as CSV.
#pragma once

#include <string>

#include "Exporters/ASCIIExporter.h"

class CMMFilesExporter : public ASCIIExporter {
public:
    using ASCIIExporter::ASCIIExporter;
    ~CMMFilesExporter() override;

    bool OpenFile() override;
    bool CloseFile() override;
    bool ExportPoint(const CIEStation* station, const CIEObject* object) override;
    // The base stream is never opened here: no header line.
    bool WriteHeader() override { return true; }

private:
    FILE* m_corStream = nullptr;
    FILE* m_levStream = nullptr;
};

class CR5Exporter : public ASCIIExporter {
public:
    using ASCIIExporter::ASCIIExporter;
    ~CR5Exporter() override = default;

    bool OpenFile() override;
    bool ExportObject(int index) override;
    bool ExportPoint(const CIEStation* station, const CIEObject* object) override;
    bool WriteHeader() override;

private:
    bool WriteBytes(const std::string& bytes);

    int m_pointNumber = 0;
};

class CredoExporter : public ASCIIExporter {
public:
    using ASCIIExporter::ASCIIExporter;
    ~CredoExporter() override = default;

    bool ExportPoint(const CIEStation* station, const CIEObject* object) override;
};

class CSVJobHistoryExporter : public ASCIIExporter {
public:
    using ASCIIExporter::ASCIIExporter;
    ~CSVJobHistoryExporter() override = default;

    int GetNumberOfSteps() override;
    bool SingleStep() override;
};

class CSVReportExporter : public ASCIIExporter {
public:
    using ASCIIExporter::ASCIIExporter;
    ~CSVReportExporter() override = default;

    int GetNumberOfSteps() override;
    bool SingleStep() override;
    bool ExportObject(int index) override;
};
