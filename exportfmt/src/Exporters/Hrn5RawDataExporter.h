// The Hrn5 raw-data writer: the total-station records of the current dataset as blocks of
// the Hrn5 transfer stream, formatted by the Hrn5 record generator. Also the frame of the
// other generator-based raw writers.
#pragma once

#include <cstdio>

#include "xchglib/ieUtils/IEExporter.h"

class Hrn5RawDataGenerator;
class IIETSRawDataInterface;

// The step count of every raw-data writer: the current dataset's raw records + 2.
int RawDataStepCount(CIEData* data);

class CHrn5RawDataExporter : public CExporter {
public:
    CHrn5RawDataExporter(CIEData* data, const CZulString& path, const CIEFormat* format);
    ~CHrn5RawDataExporter() override;

    int GetNumberOfSteps() final;
    bool SingleStep() final;

    virtual bool OpenFile();
    virtual bool ExportObject(int index);
    // Flushes the last block; always false.
    virtual bool CloseFile();
    virtual bool WriteHeader();
    virtual bool ExportSightRecord(const IIETSRawDataInterface& record);
    virtual bool ExportStationRecord(const IIETSRawDataInterface& record);

protected:
    // Into the block stream; a failed write or a refused record marks the run failed (-21).
    bool WriteBlocked(const CZulString& text, bool flush);
    bool Fail();

    Hrn5RawDataGenerator* m_generator;
    FILE* m_file = nullptr;
    CZulString m_pending;
};
