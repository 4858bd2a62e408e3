// Reader of the TDS raw data file (*.RAW): comma records with two-letter tags.
#pragma once

#include <memory>

#include "ReaderConventions.h"

class CIECodeData;
class CIEGPSBase;
class CIEGPSPosition;
class CIELocalization;
class CIELocalizationPoint;
class CIEPoint;
class CIERawData;
class CIETSRawStn;

class TDSRawDataImporter : public CTextFileImporter {
public:
    TDSRawDataImporter(CIEData* data, const CZulString& path, const CIEFormat* format);
    ~TDSRawDataImporter() override;

    int ReadAll(CIETextFile& file) override;

    // "ddd.mmss" with any number of second digits; unset for a blank or malformed text.
    static double ParseDmsText(const CZulString& text);
    // Takes "TAGvalue," off the front of the text: -1 wrong tag, 0 text shorter than a
    // tag, else the length of the text left.
    static int TakeTaggedField(uint32_t tag, CZulString& text, CZulString& value);

private:
    struct TEquipment {
        CZulString receiver;
        CZulString serial;
        CZulString antennaType;
        CZulString ts;
        double horizontalOffset = 0;
        double verticalOffset = 0;
    };
    enum EGroup { GROUP_NONE, GROUP_CT, GROUP_CT_EP, GROUP_CT_RP };

    int ParseFile(CIETextFile& file);
    // False fails the parse.
    bool HandleRecord(uint32_t code, const CZulString& text);
    bool ReadJob(const CZulString& line);
    bool ReadMode(const CZulString& text);
    bool ReadHeights(const CZulString& text);
    bool ReadOccupy(const CZulString& text);
    bool ReadBacksight(const CZulString& text);
    void ReadShot(const CZulString& text);
    void ReadStorePoint(const CZulString& text);
    void ReadVEZPosition(const CZulString& text, bool base);
    bool ReadBaseline(const CZulString& text);
    bool ReadGeodeticRecord(const CZulString& text, CIEGPSPosition& record, bool vectorMode);
    void ReadCovariance(const CZulString& text);
    bool ReadAntennaHeight(const CZulString& text);
    void ReadEquipment(const CZulString& text);
    void ReadControlPoint(const CZulString& text);
    bool ReadLocalPoint(const CZulString& text);
    void ReadLocalizationName(const CZulString& text);
    bool ParseAttributeRecord(const CZulString& text);
    void ReadFeatureCode(const CZulString& text);
    bool ReadGeodeticFields(const CIETextList& fields, CIEStation& station);
    void EnsureLocalization();
    void CompleteGnssVector();
    void UseStation(const CZulString& name, bool force);
    // An angle field's value in decimal degrees, in the file's angle unit.
    double ParseAngleValue(const CZulString& value) const;
    CIEPoint* FindPoint(const CZulString& name) const;
    void ApplyCodes(CIEPoint& point, const CZulString& note);
    void ApplyNoteToPoint(const CZulString& name, const CZulString& note);
    void Finish();

    int m_distanceUnit = 0;
    int m_angleUnit = 4;
    bool m_azimuthFlag = false;
    double m_instrumentHeight = 0;
    double m_targetHeight = 0;
    CIETSRawStn* m_station = nullptr;
    std::unique_ptr<CIERawData> m_raw;
    int m_basePointCount = 0;
    int m_appendixCount = 0;
    unsigned m_content = 0;
    CIEGPSBase* m_base = nullptr;
    CIEGPSPosition* m_vector = nullptr;
    CIEPoint* m_roverPoint = nullptr;
    CIEGPSPosition* m_control = nullptr;
    CIELocalizationPoint* m_controlPair = nullptr;
    CIELocalization* m_localization = nullptr;
    CIECodeData* m_appliedCode = nullptr;
    uint32_t m_pendingCode = 0;
    CZulString m_pendingText;
    EGroup m_group = GROUP_NONE;
    TEquipment m_baseEquipment;
    TEquipment m_roverEquipment;
};
