// Reader of the data recorder's fixed-width raw file (*.plq).
#pragma once

#include <memory>

#include "ReaderConventions.h"

class CIEPoint;
class CIERawData;

class PemoraPlqImporter : public CTextFileImporter {
public:
    PemoraPlqImporter(CIEData* data, const CZulString& path, const CIEFormat* format);
    ~PemoraPlqImporter() override;

    int ReadAll(CIETextFile& file) override;

    // The field at the position: its characters, or the rest of the line when the line
    // ends inside it; empty past the end of the line.
    static CZulString GetField(const CZulString& line, int position, int width);
    static CZulString GetTrimmedField(const CZulString& line, int position, int width);
    // Radians of an angle in the unit; the unset marker passes unchanged.
    static double AngleToRadians(double value, int angleUnit);
    // The newest live point of that name (exact), or the newest with the longest name that
    // starts the text.
    CIEPoint* FindPoint(const CZulString& text, bool exact) const;

    int GetDistanceUnit() const { return m_distanceUnit; }
    int GetAngleUnit() const { return m_angleUnit; }
    bool IsNorthingFirst() const { return m_northingFirst; }

private:
    int ReadHeader(CIETextFile& file);
    void ReadHeaderUnits(const CZulString& line);
    void ParseRecords(CIETextFile& file);
    void ReadNote(const CZulString& line, const CZulString& derivation);
    void ReadCoordinateRecord(const CZulString& line);
    // True when all three coordinates read; the code text goes out when asked for.
    bool ReadCoordinates(const CZulString& line, CIEStation& station, CZulString* code) const;
    void ApplyCodeText(CIEPoint& point, const CZulString& code);

    int m_distanceUnit = 0;
    int m_angleUnit = 3;
    bool m_northingFirst = true;
    bool m_wide = false;
    int m_idWidth = 0;
    int m_valueWidth = 0;
    std::unique_ptr<CIERawData> m_rawData;
};
