// Reader of the neutral raw file (*.neu): keyword records, tagged ("ID=...") or by position.
#pragma once

#include <memory>

#include "ReaderConventions.h"

class CIEPoint;
class CIERawData;

class NeutralFileImporter : public CTextFileImporter {
public:
    NeutralFileImporter(CIEData* data, const CZulString& path, const CIEFormat* format);
    ~NeutralFileImporter() override;

    int ReadAll(CIETextFile& file) override;

    // A field's value: after its key, trimmed, in the tagged form; the field as it
    // stands otherwise.
    CZulString GetKeyedFieldValue(const CZulString& field, int keyLength) const;

private:
    int ParseFile(CIETextFile& file);
    bool HandleRecord(int keyword, const CZulString& text);
    bool ReadUnit(const CIETextList& fields);
    bool ReadStn(const CIETextList& fields);
    bool ReadBKB(const CIETextList& fields);
    bool ReadShot(const CIETextList& fields, bool backsight);
    bool ReadPoint(const CIETextList& fields, bool withCode);
    bool ReadHeight(const CZulString& text, double& height);
    // The tag index of a field (-1 when none fits), or its position in the untagged form.
    int FieldNumber(const CZulString& field, int position, const wchar_t* const* tags, int tagCount) const;
    CIEPoint* FindOrCreatePoint(const CZulString& name, bool& created);
    void AttachCode(CIEPoint& point, const CZulString& code, bool created);

    int m_distanceUnit = 0;
    int m_angleUnit = 3;
    int m_temperatureFlag = 1;
    int m_pressureCode = 0;
    CZulString m_lastPoint;
    CZulString m_occupiedStation;
    double m_targetHeight;
    double m_instrumentHeight;
    bool m_tagged = true;
    CZulString m_format = L"NHVSTC";
    bool m_headerSeen[10] = {};
    std::unique_ptr<CIERawData> m_raw;
};
