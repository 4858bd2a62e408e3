// The job history: the log the field software keeps beside a job, read from its XML file,
// kept record by record, and turned into total-station raw records linked to the setup,
// unit, backsight and occupation states current when each was made.
#pragma once

#include <memory>
#include <vector>

#include "baseutil/zul_time.h"
#include "xchglib/ieObjects/IEJobHistoryStates.h"
#include "xchglib/ieObjects/IETSRawData.h"

class CIEDataDictionary;

// One element of a record's content: its name, attribute text and text.
struct TIEJobHistoryItem {
    CZulString name;
    CZulString attributes;
    CZulString text;
};

struct TIEJobHistoryRecord {
    CZulString date;
    CZulString type;
    std::vector<TIEJobHistoryItem> items;
};

class CIEJobHistory {
public:
    // The dictionary is not owned; without one the history makes its own when a code
    // comes up.
    explicit CIEJobHistory(CIEDataDictionary* dictionary = nullptr);
    // Copies of their own of every list; the copy's records link to the copy's states.
    CIEJobHistory(const CIEJobHistory& o);
    CIEJobHistory& operator=(const CIEJobHistory& o);
    virtual ~CIEJobHistory();

    // 19; -16 the file cannot be opened, -11 it is no job history, -17 cancelled, -21
    // any other failure. A failed conversion empties the converted lists.
    int Load(const CZulString& path);

    int GetRawRecordCount() const { return static_cast<int>(m_rawRecords.size()); }
    IIETSRawDataInterface* GetRawRecord(int index) const;
    const std::vector<TIEJobHistoryRecord>& GetRecords() const { return m_records; }
    int GetSetupStateCount() const { return static_cast<int>(m_setupStates.size()); }
    CIESetupState* GetSetupState(int index) const;
    int GetUnitStateCount() const { return static_cast<int>(m_unitStates.size()); }
    CIEUnitState* GetUnitState(int index) const;
    int GetBacksightCount() const { return static_cast<int>(m_backsights.size()); }
    CIEBacksightRecord* GetBacksight(int index) const;
    int GetOccupationCount() const { return static_cast<int>(m_occupations.size()); }
    CIEStation* GetOccupation(int index) const;

    // Each takes the state over and makes it the current one; null is ignored.
    void AddSetupState(CIESetupState* state);
    void AddUnitState(CIEUnitState* state);
    void AddBacksight(CIEBacksightRecord* record);
    void AddOccupation(CIEStation* station);

    void ClearRawRecords() { m_rawRecords.clear(); }
    void ClearSetupStates();
    void ClearUnitStates();
    void ClearBacksights();
    void ClearOccupations();

    // "mm/dd/yyyy hh:mm:ss" in UTC as a time; not set when the text does not read so.
    static zul_util::CZulTime ParseDate(const CZulString& text);

    // Text tables of the history; every other text gives the fallback.
    static int ShotDataTypeFromName(const CZulString& text);
    static int ShotTypeFromName(const CZulString& text);
    static int DistanceUnitFromName(const CZulString& text);
    static int AngleUnitFromName(const CZulString& text);
    static int PressureUnitFromName(const CZulString& text);
    static int TemperatureUnitFromName(const CZulString& text);
    static int ResectionUseFromName(const CZulString& text);
    static int DimensionFromName(const CZulString& text);

private:
    class Converter;

    void ClearOwnedLists();
    void CopyFrom(const CIEJobHistory& o);
    CIEDataDictionary* Dictionary();

    std::vector<std::unique_ptr<IIETSRawDataInterface>> m_rawRecords;
    std::vector<TIEJobHistoryRecord> m_records;
    std::vector<std::unique_ptr<CIESetupState>> m_setupStates;
    CIESetupState* m_currentSetup = nullptr;
    std::vector<std::unique_ptr<CIEUnitState>> m_unitStates;
    CIEUnitState* m_currentUnits = nullptr;
    std::vector<std::unique_ptr<CIEBacksightRecord>> m_backsights;
    CIEBacksightRecord* m_currentBacksight = nullptr;
    std::vector<std::unique_ptr<CIEStation>> m_occupations;
    CIEStation* m_currentOccupation = nullptr;
    CIEDataDictionary* m_dictionary;
    std::unique_ptr<CIEDataDictionary> m_ownDictionary;
};
