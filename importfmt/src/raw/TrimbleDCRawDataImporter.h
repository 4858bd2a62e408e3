// Reader of the DC field file (*.dc): fixed-column GNSS records, bases, vectors, their
// quality and the codes and attributes of the points.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "ReaderConventions.h"

class CIECodeData;
class CIEGPSBase;
class CIEGPSPosition;
class CIEObject;
class CIEPoint;
class CIERawData;

// The two characters of a record type as one value, the first in the high half; 0 for a
// text shorter than two characters.
uint32_t DcRecordCode(const CZulString& text);

// An antenna as the file describes it; only height, method, name and offset are used.
struct TDcAntennaRecord {
    double height = 0;
    int8_t heightMethod = 0;
    CZulString firstText;
    CZulString secondText;
    int number = 0;
    wchar_t character = 0;
    CZulString antennaType;
    CZulString thirdText;
    double firstDistance = 0;
    double secondDistance = 0;
    double thirdDistance = 0;

    // The height the records get: method 2 measures to a point the offset below.
    double GetEffectiveHeight() const { return heightMethod == 2 ? height + thirdDistance : height; }
};

// A record line kept by name for the localization pass, with the antenna height read last.
struct TDcPendingLine {
    double value = 0;
    CZulString line;
};

class TrimbleDCRawDataImporter : public CTextFileImporter {
public:
    TrimbleDCRawDataImporter(CIEData* data, const CZulString& path, const CIEFormat* format);
    ~TrimbleDCRawDataImporter() override;

    int ReadAll(CIETextFile& file) override;

    // Status bits of a class digit: "2" 32, "3" 64, "4" 128, else 0.
    static unsigned StatusBitOfDigit(wchar_t digit);
    // Characters 4 to 19 of the line, trimmed.
    static CZulString ReadNameField(const CZulString& line);
    // Duration in milliseconds between two week/second times, rounded.
    static int DurationMs(int startWeek, double startSeconds, int endWeek, double endSeconds);
    // The GNSS base record of that name, newest first; made and appended with the create flag.
    CIEGPSBase* FindBaseRecord(const CZulString& name, bool create, bool* created = nullptr);

private:
    int ParseFile(CIETextFile& file);
    void ReadHeader(const CZulString& line);
    void ReadRecords(CIETextFile& file, int pass);
    void CollectRecord(uint32_t code);
    void ReadRecord(uint32_t code);
    void ReadAntennaHeight();
    void ReadAntenna();
    void ReadBase();
    void ReadVector();
    void ReadCovariance();
    void ReadQuality();
    void ReadAttribute(uint32_t code);
    bool ReadCoordinates(uint32_t code, CIEPosition3D& values, CZulString& code_text);
    unsigned ReadStatusBits();
    void AttachCode(IIEGPSRawDataInterface& target, const CZulString& code);
    int AntennaIndex() const;
    wchar_t NextChar(int& index) const;
    CZulString ReadField(int& index, int width) const;
    double ReadDistanceField(int& index, int width, bool* ok = nullptr) const;

    int m_distanceUnit = 0;
    bool m_orderFlag = true;
    CZulString m_line;
    std::unique_ptr<CIERawData> m_raw;
    CIEGPSBase* m_base = nullptr;
    CIEGPSPosition* m_position = nullptr;
    wchar_t m_surveyMode = 0;
    TDcAntennaRecord m_antennas[2];
    CZulString m_attributeCode;
    CIECodeData* m_appliedCode = nullptr;
    // First pass: what the localization import reads.
    double m_passAntennaHeight = 0;
    CZulString m_lastBaseName;
    bool m_otherSinceLocalization = true;
    std::map<CZulString, TDcPendingLine> m_pointLines;
    std::map<CZulString, CZulString> m_baseNames;
    std::map<CZulString, CZulString> m_gridLines;
    std::vector<CZulString> m_localizationLines;
};
