// The raw-data block of a dataset: the raw observation records in measured order with the
// antennas, equipment and instrument descriptions (level runs) they refer to.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "xchglib/ieObjects/IEName.h"
#include "xchglib/ieObjects/IERawRecord.h"

// A free note among the raw records.
class CIERawNote : public IIERawDataInterface, public virtual IIETimeStamp {
public:
    CIERawNote() = default;
    CIERawNote(const CIERawNote& o) : IIETimeStamp(), IIERawDataInterface(), m_time(o.m_time), m_text(o.m_text) {}
    CIERawNote& operator=(const CIERawNote& o);

    // The name is the note text.
    void SetName(const CZulString& text) override { m_text = text; }
    const CZulString& GetName() const override { return m_text; }
    int GetRawDataType() const override { return RDT_NOTE; }
    IIERawDataInterface* CopyRecord() const override { return new CIERawNote(*this); }
    void SetTime(const zul_util::CZulTime& time) override { m_time = time; }
    const zul_util::CZulTime& GetTime() const override { return m_time; }

private:
    zul_util::CZulTime m_time;
    CZulString m_text;
};

struct TRawDataAntenna {
    TRawDataAntenna() = default;
    TRawDataAntenna(const CZulString& manufacturer_, const CZulString& model_, const CZulString& id_)
        : manufacturer(manufacturer_), model(model_), id(id_) {}
    TRawDataAntenna(const TRawDataAntenna&) = default;
    TRawDataAntenna& operator=(const TRawDataAntenna&) = default;
    virtual ~TRawDataAntenna() = default;

    CZulString manufacturer;
    CZulString model;
    CZulString id;
};

// In a namespace of its own: the job's observation store has a record of the same name.
namespace zul_ie {
struct TRawDataEquipment {
    enum EType : int { EQ_GNSS_RECEIVER = 1, EQ_TOTAL_STATION = 2, EQ_CONTROLLER = 100 };

    int type = 0;
    CZulString name;
    CZulString deviceId;
    CZulString serialNumber;
    CZulString firmwareVersion;
    CZulString hardwareRevision;
    CZulString extraText;
    unsigned char flag = 0;
};
} // namespace zul_ie

// A name and its description; a level run of the job is one.
struct TIEInstrumentDescription {
    TIEInstrumentDescription() = default;
    TIEInstrumentDescription(const CZulString& name_, const CZulString& description_)
        : name(name_), description(description_) {}

    CZulString name;
    CZulString description;
};

class CIERawData {
public:
    using TRawDataEquipment = zul_ie::TRawDataEquipment;
    using EquipmentMap = std::map<int, TRawDataEquipment>;

    CIERawData() = default;
    // Copies of their own of every record, antenna and description, the copied records
    // pointing at the copy's antennas and descriptions; the same equipment.
    CIERawData(const CIERawData& o);
    CIERawData& operator=(const CIERawData& o);
    virtual ~CIERawData();

    // Takes the record over; null is ignored.
    void AddRecord(IIERawDataInterface* record);
    int GetRecordCount() const { return static_cast<int>(m_records.size()); }
    IIERawDataInterface* GetRecord(int i) const;
    // From the last record back (only the last with lastOnly); type 4 takes every
    // observation type; notes never match. With observationsOnly a total-station record
    // must be a used foresight or side shot.
    IIERawDataInterface* FindRecord(int dataType, const CZulString& name, bool observationsOnly, bool lastOnly) const;
    // Earliest and latest record time over the observation types; false when no record
    // has a time.
    bool GetTimeSpan(zul_util::CZulTime& first, zul_util::CZulTime& last) const;
    // The largest record name that is a 32-bit number, never below 0.
    int GetLargestNumericName() const;

    // Takes the antenna over; null is ignored.
    void AddAntenna(TRawDataAntenna* antenna);
    int GetAntennaCount() const { return static_cast<int>(m_antennas.size()); }
    TRawDataAntenna* GetAntenna(int i) const;
    TRawDataAntenna* FindAntenna(const CZulString& model) const;

    // Takes the pair over and keeps it under its name. Under a name already held the held
    // pair takes the new text (records keep pointing at it) and the given one is deleted.
    // Returns the pair held under the name; null for null.
    TIEInstrumentDescription* AddInstrumentDescription(TIEInstrumentDescription* description);
    TIEInstrumentDescription* FindInstrumentDescription(const CZulString& name) const;

    // Stores a copy unless the id is held; the record held under the id either way.
    const TRawDataEquipment& SetEquipment(int id, const TRawDataEquipment& equipment);
    const TRawDataEquipment* FindEquipment(int id) const;
    EquipmentMap::const_iterator GetFirstEquipment() const { return m_equipment.begin(); }
    EquipmentMap::const_iterator GetEquipmentEnd() const { return m_equipment.end(); }

    // The zenith of each backsight observation goes to the backsight setup right before it.
    void CopyBacksightZenith();

private:
    void CopyFrom(const CIERawData& o);
    void Clear();

    std::map<CZulString, std::unique_ptr<TIEInstrumentDescription>, IENameLess> m_descriptions;
    std::vector<std::unique_ptr<IIERawDataInterface>> m_records;
    std::vector<std::unique_ptr<TRawDataAntenna>> m_antennas;
    EquipmentMap m_equipment;
};
