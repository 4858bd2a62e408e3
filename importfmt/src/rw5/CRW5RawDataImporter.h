// The reader of SurvCE raw files (.RW5): total-station setups, backsights and shots as raw
// records, the points they name with the codes of their notes, and the file's units.
#pragma once

#include <memory>

#include "ReaderConventions.h"
#include "baseutil/zul_file.h"
#include "xchglib/ieObjects/IERawData.h"
#include "xchglib/ieUtils/IETextUtils.h"

class CIEPoint;
class CIEStation;
class CIETSRawStn;
class CIETSRawBKB;

class CRW5RawDataImporter : public CImporter {
public:
    CRW5RawDataImporter(CIEData* data, const CZulString& path, const CIEFormat* format)
        : CImporter(data, path, format) {}
    ~CRW5RawDataImporter() override = default;

    int Execute() override { return importfmt::RunGuarded([this] { return Run(); }); }
    int Run();

private:
    int ReadLines(zul_util::CZulFile& file);
    bool Dispatch(const CZulString& code, const CZulString& text, bool note);
    bool ReadMode(const CIETextList& fields);
    bool ReadLineOfSight(const CIETextList& fields);
    bool ReadOccupation(const CIETextList& fields);
    bool ReadStoredPoint(const CIETextList& fields);
    bool ReadBacksight(const CIETextList& fields);
    bool ReadShot(const CIETextList& fields, bool backsight);
    // GNSS records come with their own reader part; until then they are read past.
    bool ReadPastGnss();

    // Starts a setup when asked to or when the name is not the current setup's; with
    // fields, also the point of the setup with the record's grid position and note.
    void UseStation(const CZulString& name, bool create, const CIETextList* fields);
    // "N ", "E " and "EL" into the station; false at a distance that does not read.
    bool ReadGridFields(const CIETextList& fields, CIEStation& station);
    // The dataset's point of that name, or a new one at the station given.
    CIEPoint* FindOrAddPoint(const CIEStation& station);
    CIETSRawBKB* MakeAzimuthBacksight(const CZulString& name, double azimuth, double circle) const;
    bool ReadDistance(const CZulString& text, double& meters) const;

    int m_distanceUnit = 0;
    int m_lineCount = 0;
    std::unique_ptr<CIERawData> m_rawData;
    // Owned by the raw-data block.
    CIETSRawStn* m_station = nullptr;
    bool m_azimuthFromSouth = false;
    bool m_earthCurvature = false;
    double m_edmOffset = 0.0;
    double m_scaleFactor = 0.0;
    double m_instrumentHeight = 0.0;
    double m_targetHeight = 0.0;
    bool m_gnssTraced = false;
};

// The fields of a record: cut at commas, trimmed, up to and with the first note ("--").
void RW5SplitFields(const CZulString& text, CIETextList& fields);
