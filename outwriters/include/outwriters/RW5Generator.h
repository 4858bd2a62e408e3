// Generators of the comma-separated RW5 raw records and of the fixed-width Plq33 records.
// Values arrive in meters and decimal degrees; the largest finite double marks a missing
// value and gives an empty field. Every operation replaces its output text and returns it.
#pragma once

#include <set>
#include <unordered_map>
#include <vector>

#include "baseutil/zul_string.h"
#include "outwriters/OutJobTexts.h"

using zul_text::CZulString;

class TIEJobEnvironment;
class CIETSRawData;
class CIETSRawFS;
class IIETSRawDataInterface;
class CIECodesDataInterface;
class CIEStation;
struct TIECodeStyle;

class RW5Generator {
public:
    RW5Generator(TIEJobEnvironment* environment, int lastNumber, bool numericNamesOnly, bool backsightStyle);
    RW5Generator(const RW5Generator&) = delete;
    RW5Generator& operator=(const RW5Generator&) = delete;
    virtual ~RW5Generator();

    // Application note, job line, mode line.
    virtual bool GetHeaderRecords(CZulString& application, CZulString& job, CZulString& mode);
    virtual CZulString& GetOccupyRecord(CZulString& out, const CZulString& derivation, const CZulString& name,
                                        const CZulString& description, double northing, double easting,
                                        double elevation, double instrumentHeight);
    virtual CZulString& FormatCoordinates(CZulString& out, const CZulString& prefix, double northing, double easting,
                                          double elevation, const CZulString& suffix);
    virtual CZulString& GetRawShotRecord(CZulString& out, const IIETSRawDataInterface* rawRecord,
                                         const TIECodeStyle* layout, bool firstFace, bool useBacksightName);
    virtual CZulString& GetEmptyRecord(CZulString& out);
    virtual CZulString& GetAngleSetErrorNotes(CZulString& out, double first, double second, double third,
                                              double fourth, double fifth, double sixth);
    virtual CZulString& GetWorstResidualNotes(CZulString& out, double first, double second, double third);
    virtual CZulString& GetRodHeightNote(CZulString& out, double rodHeight);
    virtual CZulString& GetLineOfSightRecord(CZulString& out, double rodHeight, bool onlyIfChanged);
    virtual CZulString& GetLineOfSightRecordIfChanged(CZulString& out, double rodHeight);
    virtual CZulString& GetBacksightRecord(CZulString& out, const CZulString& name, bool zeroName, double circle,
                                           double azimuth);
    virtual CZulString& GetBacksightCheckNotes(CZulString& out, const CZulString& name, double zenith,
                                               double slopeDistance, double horizontalError, double verticalError,
                                               double horizontalDistanceError, double verticalDistanceError);
    virtual CZulString& GetStorePointRecord(CZulString& out, const CZulString& code, const CZulString& name,
                                            double northing, double easting, double elevation,
                                            const CZulString& description, int decimals, bool force);
    virtual bool IsNameMapped(const CZulString& name);
    virtual CZulString& MapPointName(CZulString& out, const CZulString& name);
    virtual CZulString& MakePointName(CZulString& out, const CZulString& name);
    virtual CZulString& GetNoteRecord(CZulString& out, const CZulString& text);
    // The offset record is a foresight or side shot with its offset measurement and kind.
    virtual CZulString& GetOffsetShotRecord(CZulString& out, const CIETSRawFS* offsetRecord, int form,
                                            const CZulString& suffix);
    virtual CZulString& GetAngleObservationRecord(CZulString& out, const CZulString& name,
                                                  const CIETSRawData* measurement, double rodHeight,
                                                  bool isBacksight);
    virtual CZulString& GetObservationRecord(CZulString& out, const CZulString& name, const CIETSRawData* measurement,
                                             double rodHeight, bool isBacksight, int form);
    virtual CZulString& GetHdVdObservationRecord(CZulString& out, const CZulString& name,
                                                 const CIETSRawData* measurement, double rodHeight, bool isBacksight);
    virtual CZulString& GetShotRecord(CZulString& out, const CZulString& code, const CZulString& name,
                                      const CIETSRawData* measurement);
    virtual CZulString& FormatAngles(CZulString& out, const CIETSRawData* measurement, bool angleOffset,
                                     bool verticalOffset, bool withSlopeDistance, bool distanceValue);
    virtual CZulString& GetResectionRecord(CZulString& out, const CZulString& name, const CIETSRawData* measurement);
    virtual CZulString& FormatHdVd(CZulString& out, const CIETSRawData* measurement);
    virtual CZulString& FormatPolar(CZulString& out, const CIETSRawData* measurement, int form);
    virtual CZulString& FormatDistanceOffsets(CZulString& out, const CIETSRawData* measurement, bool asNotes,
                                              bool commented);
    virtual CZulString& FormatDescription(CZulString& out, const CZulString& text);
    virtual CZulString& GetCommentRecord(CZulString& out, const CZulString& text);
    virtual CZulString& GetFeatureCodeRecords(CZulString& out, const CZulString& name,
                                              const CIECodesDataInterface* codes);
    virtual CZulString& GetRodHeightRecord(CZulString& out, double rodHeight);
    virtual CZulString& GetBacksightRodHeightNote(CZulString& out, double rodHeight);
    virtual CZulString& FormatRodHeight(CZulString& out, double rodHeight);
    virtual CZulString& GetBeginNote(CZulString& out);
    virtual CZulString& GetEndNote(CZulString& out);
    virtual CZulString& GetCurveNotes(CZulString& out, const std::vector<CZulString>& names);
    virtual CZulString& FormatCodes(CZulString& out, const CIECodesDataInterface* codes, const TIECodeStyle* layout,
                                    const CZulString& pointText);
    virtual CZulString& FormatDistance(CZulString& out, double meters, int decimals);
    virtual CZulString& FormatAngle(CZulString& out, double degrees, int decimals);
    virtual CZulString& GetBacksightObservationRecord(CZulString& out, const CZulString& name,
                                                      const CIETSRawData* measurement, double rodHeight, int form);
    virtual CZulString GetNotePrefix();
    virtual CZulString& FormatHorizontalAngle(CZulString& out, const CIETSRawData* measurement);
    virtual CZulString& GetSightRecordCode(CZulString& out, int sightKind);

    // Made by the factories on the base library's heap.
    static void operator delete(void* block);

protected:
    // Characters a point name may take in the format (0: any number).
    virtual int GetNameWidth() const { return 0; }
    CZulString Note(const CZulString& text) const { return notePrefix + text + L"\r\n"; }
    // After an occupy record: the set-up point, and a new instrument height forces the next
    // line-of-sight record.
    void Occupy(const CZulString& mappedName, double height);
    CZulString LineOfSight(double rodHeight);
    CZulString& ObservationRecord(CZulString& out, const CZulString& name, const CIETSRawData* measurement,
                                  double rodHeight, bool isBacksight, bool needsStyleForObservation,
                                  const CZulString& fields);
    // The applied codes of a raw record and the text beside them: a sight's own codes and
    // point text, or the codes and station name of a backsight's point.
    static const CIECodesDataInterface* RecordCodes(const IIETSRawDataInterface* rawRecord, CZulString& text);

    double instrumentHeight = -1.0;
    double lastRodHeight = -1.0;
    double lastBacksightCircle = 0.0;
    bool forceLineOfSight = false;
    CZulString occupiedPoint;
    CZulString backsightName;
    int backsightCounter = 1;
    std::unordered_map<CZulString, CZulString> nameMap;
    int lastNumber;
    bool backsightStyle;
    bool numericNamesOnly;
    CZulString notePrefix = L"--";
    CZulString backsightPrefix;
    TIEJobEnvironment* environment;
    // Every output name handed out, so that no two point names come out as one.
    std::set<CZulString> issuedNames;
};

class PlqRawGenerator : public RW5Generator {
public:
    explicit PlqRawGenerator(TIEJobEnvironment* environment);
    ~PlqRawGenerator() override;

    CZulString& GetOccupyRecord(CZulString& out, const CZulString& derivation, const CZulString& name,
                                const CZulString& description, double northing, double easting, double elevation,
                                double instrumentHeight) override;
    CZulString& GetRawShotRecord(CZulString& out, const IIETSRawDataInterface* rawRecord, const TIECodeStyle* layout,
                                 bool firstFace, bool useBacksightName) override;
    CZulString& GetLineOfSightRecord(CZulString& out, double rodHeight, bool onlyIfChanged) override;
    // The second argument says that the name is generated.
    CZulString& GetBacksightRecord(CZulString& out, const CZulString& name, bool generatedName, double firstAngle,
                                   double secondAngle) override;
    CZulString& GetAngleObservationRecord(CZulString& out, const CZulString& name, const CIETSRawData* measurement,
                                          double rodHeight, bool isBacksight) override;
    CZulString& GetHdVdObservationRecord(CZulString& out, const CZulString& name, const CIETSRawData* measurement,
                                         double rodHeight, bool isBacksight) override;
    CZulString& GetShotRecord(CZulString& out, const CZulString& derivation, const CZulString& name,
                              const CIETSRawData* measurement) override;
    CZulString& FormatHdVd(CZulString& out, const CIETSRawData* measurement) override;
    CZulString& FormatPolar(CZulString& out, const CIETSRawData* measurement, int form) override;
    CZulString& FormatDescription(CZulString& out, const CZulString& text) override;
    CZulString& FormatDistance(CZulString& out, double meters, int decimals) override;
    CZulString& FormatAngle(CZulString& out, double degrees, int decimals) override;
    CZulString& GetSightRecordCode(CZulString& out, int sightKind) override;

    virtual CZulString& FormatCoordinateFields(CZulString& out, double first, double second, double elevation,
                                               bool geographic);
    virtual CZulString& GetAttributeNotes(CZulString& out, const CIECodesDataInterface* codes);
    virtual CZulString& GetCoordinateRecord(CZulString& out, const CZulString& prefix, const CZulString& name,
                                            const CIEStation& station, const CZulString& description, int ignored,
                                            bool force, bool geographic);
    virtual CZulString& GetCoordinateRecordBody(CZulString& out, const CZulString& prefix, const CZulString& name,
                                                const CIEStation& station, int ignored, bool force, bool geographic);
    virtual CZulString& GetPolarObservationRecord(CZulString& out, const CZulString& name,
                                                  const CIETSRawData* measurement);
    virtual CZulString& FormatAnglesOnly(CZulString& out, const CIETSRawData* measurement);
    virtual CZulString& FormatObservationFields(CZulString& out, double horizontal, double zenith, double slope);
    virtual CZulString& GetLevelRunNote(CZulString& out, const CZulString& runName, const CZulString& description);
    virtual CZulString& GetLevelPointRecords(CZulString& out, const CZulString& name, double value,
                                             const CZulString& code, int sequence);
    virtual CZulString& GetLevelSightRecord(CZulString& out, const CZulString& name, double first,
                                            const CIETSRawData* measurement, double second, const CZulString& code,
                                            bool backsight, int sequence);
    virtual CZulString& GetStakeoutNotes(CZulString& out, const CZulString& designId, const CZulString& pointText,
                                         double northing, double easting, double cutFill);
    // Kinds 0 to 17; any other gives an empty text.
    virtual CZulString& GetTypedNoteRecord(CZulString& out, const CZulString& text, int kind);
    virtual CZulString& GetAzimuthOffsetRecords(CZulString& out, const CIEStation& station,
                                                const CIETSRawData* measurement, const CZulString& code);
    virtual CZulString& GetDistanceOffsetRecords(CZulString& out, const CIEStation& station,
                                                 const CIETSRawData* measurement, const CZulString& code);
    virtual CZulString& GetResidualNotes(CZulString& out, double northing, double easting, double height);
    virtual CZulString& GetBacksightName(CZulString& out);
    virtual int GetCodeFieldWidth();
    virtual CZulString& FormatRecordCode(CZulString& out, int recordNumber);

protected:
    int GetNameWidth() const override { return kField; }
    static constexpr int kField = 16;
    CZulString RC(int n);
    CZulString N16(const CZulString& name);
    CZulString Raw16(const CZulString& text, bool right);
    CZulString V16(double value);
    CZulString G16(double value);
};

extern "C" {
RW5Generator* CreateRW5Generator(TIEJobEnvironment* environment, int lastNumber, bool numericNamesOnly,
                                 bool backsightStyle);
PlqRawGenerator* CreatePlqRawGenerator(TIEJobEnvironment* environment);
}
