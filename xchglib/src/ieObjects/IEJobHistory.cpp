#include "xchglib/ieObjects/IEJobHistory.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <unordered_map>

#include "IEIndex.h"
#include "baseutil/zul_numbers.h"
#include "baseutil/zul_trace.h"
#include "baseutil/zul_unittext.h"
#include "baseutil/zul_xml.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieUtils/IEFileUtils.h"
#include "xchglib/ieUtils/IEImporter.h"

namespace {

const char kSource[] = "IEJobHistory";
const wchar_t kRootName[] = L"DrevikJobHistory";
// Angles of the history are read as decimal degrees.
constexpr int kHistoryAngleNotation = 4;

struct NameValue {
    const wchar_t* name;
    int value;
};

int Lookup(const CZulString& text, std::initializer_list<NameValue> table, int fallback) {
    for (const auto& entry : table)
        if (text == entry.name) return entry.value;
    return fallback;
}

bool IsEndTag(const CZulString& name) { return !name.IsEmpty() && name[0] == L'/'; }

// The items of the file in document order; a text item is folded into the element it
// belongs to, so that every element is one item.
class ItemReader {
public:
    explicit ItemReader(zul_xml::CZulXmlReader& reader) : m_reader(reader) {}

    bool Next(TIEJobHistoryItem& item) {
        if (m_peeked) {
            item = *m_peeked;
            m_peeked.reset();
            return true;
        }
        if (!Fetch(item)) return false;
        if (IsEndTag(item.name)) return true;
        if (item.attributes.GetLength() > 0 && item.attributes[item.attributes.GetLength() - 1] == L'/') {
            item.attributes = item.attributes.Left(item.attributes.GetLength() - 1);
            return true;
        }
        TIEJobHistoryItem following;
        if (Fetch(following)) {
            if (!IsEndTag(following.name) && following.name == item.name && following.attributes.IsEmpty() &&
                !following.text.IsEmpty())
                item.text = following.text;
            else m_pending.push_back(following);
        }
        return true;
    }

    // The item Next will hand out.
    const TIEJobHistoryItem* Peek() {
        if (!m_peeked) {
            TIEJobHistoryItem item;
            if (!Next(item)) return nullptr;
            m_peeked = item;
        }
        return &*m_peeked;
    }

private:
    bool Fetch(TIEJobHistoryItem& item) {
        if (!m_pending.empty()) {
            item = m_pending.front();
            m_pending.erase(m_pending.begin());
            return true;
        }
        return m_reader.ReadNextElement(item.name, item.attributes, item.text);
    }

    zul_xml::CZulXmlReader& m_reader;
    std::vector<TIEJobHistoryItem> m_pending;
    std::optional<TIEJobHistoryItem> m_peeked;
};

// One leaf element of the expected name with its text, and its end tag when it has one.
bool ReadLeaf(ItemReader& items, const wchar_t* name, CZulString& text) {
    TIEJobHistoryItem item;
    if (!items.Next(item) || item.name != name) return false;
    text = item.text;
    const TIEJobHistoryItem* end = items.Peek();
    if (end && end->name == CZulString(L"/") + name) items.Next(item);
    return true;
}

} // namespace

// The record conversions of one load.
class CIEJobHistory::Converter {
public:
    Converter(CIEJobHistory& history, zul_xml::CZulXmlReader& reader) : m_history(history), m_reader(reader) {}

    CZulString Field(const TIEJobHistoryItem& item, const wchar_t* name) const {
        return m_reader.GetAttribute(item.attributes, name);
    }
    double Number(const TIEJobHistoryItem& item, const wchar_t* name) const {
        const CZulString text = Field(item, name);
        double value = 0.0;
        if (!text.IsEmpty() && !zul_util::StrToDouble(text, value)) value = 0.0;
        return value;
    }
    // Only an angle that reads is stored.
    bool Angle(const TIEJobHistoryItem& item, const wchar_t* name, double& degrees) const {
        const CZulString text = Field(item, name);
        return !text.IsEmpty() && zul_util::ParseAngleText(text, kHistoryAngleNotation, 0, &degrees);
    }
    static bool HasFields(const TIEJobHistoryItem& item) {
        CZulString fields = item.attributes;
        return !fields.Trim().IsEmpty();
    }

    CIEStation StationOf(const TIEJobHistoryItem& item) const {
        CIEStation station(CIEStation::kObjectStatus, IECS_NOT_SET);
        station.SetName(Field(item, L"Name"));
        station.SetPosition(Number(item, L"X"), Number(item, L"Y"), Number(item, L"Z"), 0.0);
        return station;
    }

    void JobInfo(const TIEJobHistoryRecord& record) {
        for (const auto& item : record.items) {
            if (!HasFields(item)) continue;
            CIESetupState next = m_history.m_currentSetup ? *m_history.m_currentSetup : CIESetupState();
            next.SetJobName(Field(item, L"Name"));
            next.SetProduct(Field(item, L"Product"));
            next.SetVersion(Field(item, L"Version"));
            next.SetAuthor(Field(item, L"Author"));
            AddSetupIfChanged(next, [](const CIESetupState& a, const CIESetupState& b) {
                return a.GetJobName() == b.GetJobName() && a.GetProduct() == b.GetProduct() &&
                       a.GetVersion() == b.GetVersion() && a.GetAuthor() == b.GetAuthor();
            });
        }
    }

    void InstrumentParams(const TIEJobHistoryRecord& record) {
        for (const auto& item : record.items) {
            if (!HasFields(item)) continue;
            CIESetupState next = m_history.m_currentSetup ? *m_history.m_currentSetup : CIESetupState();
            next.SetTemperature(Number(item, L"T"));
            next.SetPressure(Number(item, L"P"));
            next.SetInstrumentHeight(Number(item, L"InstrHeight"));
            AddSetupIfChanged(next, [](const CIESetupState& a, const CIESetupState& b) {
                return a.GetTemperature() == b.GetTemperature() && a.GetPressure() == b.GetPressure() &&
                       a.GetInstrumentHeight() == b.GetInstrumentHeight();
            });
        }
    }

    void JobUnits(const TIEJobHistoryRecord& record) {
        for (const auto& item : record.items) {
            if (!HasFields(item)) continue;
            CIEUnitState next;
            next.SetDistanceUnit(DistanceUnitFromName(Field(item, L"Distance")));
            next.SetAngleUnit(AngleUnitFromName(Field(item, L"Angles")));
            next.SetPressureUnit(PressureUnitFromName(Field(item, L"Pressure")));
            next.SetTemperatureUnit(TemperatureUnitFromName(Field(item, L"Temperature")));
            if (!m_history.m_currentUnits || !(*m_history.m_currentUnits == next))
                m_history.AddUnitState(new CIEUnitState(next));
        }
    }

    void BackSightChanged(const TIEJobHistoryRecord& record) {
        auto backsight = std::make_unique<CIEBacksightRecord>();
        m_history.m_currentBacksight = backsight.get();
        for (const auto& item : record.items) {
            if (!HasFields(item)) continue;
            if (item.name == L"Station") {
                backsight->SetStation(StationOf(item));
            } else if (item.name == L"Params") {
                double angle = 0.0;
                if (Angle(item, L"BSAngleCalc", angle)) backsight->SetBSAngleCalc(angle);
                if (Angle(item, L"BSAngleMeas", angle)) backsight->SetBSAngleMeas(angle);
            }
        }
        m_history.AddBacksight(backsight.release());
    }

    void OccupationChanged(const TIEJobHistoryRecord& record) {
        for (const auto& item : record.items)
            if (HasFields(item) && item.name == L"Station") m_history.AddOccupation(new CIEStation(StationOf(item)));
    }

    int RawTSAdded(const TIEJobHistoryRecord& record, const TIEJobHistoryRecord* point) {
        for (const auto& item : record.items) {
            if (item.name != L"Type" || item.text.IsEmpty()) continue;
            const int shotType = ShotTypeFromName(item.text);
            if (shotType == -1) continue;
            if (!point) return IE_ERROR_INCORRECT_FILE_FORMAT;
            std::unique_ptr<CIETSRawFS> shot;
            if (item.text == L"ERawMeasShotTsSideShot") shot = std::make_unique<CIETSRawSS>();
            else
                shot = std::make_unique<CIETSRawFS>(shotType == 0   ? CIETSRawFS::OFFSET_NONE
                                                    : shotType == 2 ? CIETSRawFS::OFFSET_POINT_TO_LINE
                                                                    : CIETSRawFS::OFFSET);
            FillShot(*shot, *point);
            shot->SetTime(ParseDate(point->date));
            Append(std::move(shot));
        }
        return IE_SUCCESS;
    }

    void StakeoutAdded(const TIEJobHistoryRecord& record) {
        for (const auto& item : record.items) {
            if (item.name != L"StakeType" || (item.text != L"Point" && item.text != L"Line")) continue;
            auto stake = std::make_unique<CIETSRawFS>();
            stake->SetDescription(item.text);
            for (const auto& part : record.items) {
                if (!HasFields(part)) continue;
                if (part.name == L"Pt" || part.name == L"Ptl") {
                    if (stake->GetName().IsEmpty()) stake->SetName(Field(part, L"Name"));
                } else if (part.name == L"Params") {
                    FillMeasurement(*stake, part);
                } else if (part.name == L"Stk") {
                    const CIEStation staked = StationOf(part);
                    stake->SetPosition(new CIEPosition3D(staked.x, staked.y, staked.z));
                    if (stake->GetName().IsEmpty()) stake->SetName(staked.GetName());
                }
            }
            stake->SetTime(ParseDate(record.date));
            Append(std::move(stake));
        }
    }

    void ResectionAdded(const TIEJobHistoryRecord& record) {
        auto station = std::make_unique<CIETSRawStn>();
        auto group = std::make_unique<CIETSRawResection>();
        auto result = std::make_unique<CIETSRawStnResult>();
        for (const auto& item : record.items) {
            if (!HasFields(item)) continue;
            if (item.name == L"Elem") {
                group->AddRecord(ResectionElement(item).release());
            } else if (item.name == L"Params") {
                result->scale = Number(item, L"GG");
                result->standardDeviations =
                    CIEPosition3D(Number(item, L"SigN"), Number(item, L"SigE"), Number(item, L"SigU"));
                result->orientationStdDev = Number(item, L"SigBS");
                result->dimension = DimensionFromName(Field(item, L"DimType"));
                double angle = 0.0;
                if (Angle(item, L"BSAngle", angle)) result->orientation = angle;
            } else if (item.name == L"Station") {
                const CIEStation occupied = StationOf(item);
                station->SetName(occupied.GetName());
                CIETSRawData coordinates(TSST_NEU);
                coordinates.SetValue(0, occupied.x);
                coordinates.SetValue(1, occupied.y);
                coordinates.SetValue(2, occupied.z);
                station->SetMeasurement(&coordinates);
            }
        }
        if (station->GetName().IsEmpty() && m_history.m_currentOccupation)
            station->SetName(m_history.m_currentOccupation->GetName());
        station->AddResection(group.release());
        station->SetStnResult(result.release());
        station->SetTime(ParseDate(record.date));
        Append(std::move(station));
    }

private:
    template <class Same>
    void AddSetupIfChanged(const CIESetupState& next, Same same) {
        if (m_history.m_currentSetup && same(*m_history.m_currentSetup, next)) return;
        m_history.AddSetupState(new CIESetupState(next));
    }

    template <class Record>
    void Append(std::unique_ptr<Record> record) {
        record->SetSetupState(m_history.m_currentSetup);
        record->SetUnitState(m_history.m_currentUnits);
        record->SetBacksightRecord(m_history.m_currentBacksight);
        record->SetOccupationStation(m_history.m_currentOccupation);
        m_history.m_rawRecords.push_back(std::move(record));
    }

    void FillMeasurement(IIETSRawDataInterface& shot, const TIEJobHistoryItem& data) const {
        int type = ShotDataTypeFromName(Field(data, L"Shot"));
        if (type < 0) type = 0;
        CIETSRawData measurement(type);
        const wchar_t* names[3] = {L"X", L"Y", L"Z"};
        for (int i = 0; i < 3; ++i) {
            const bool angle =
                (type == TSST_HA_ZA_SD || type == TSST_HA_HD_VD || type == TSST_HA_ZA || type == TSST_CIRCLE_AZIMUTH) &&
                (i == 0 || (i == 1 && type != TSST_HA_HD_VD));
            const bool none = i == 2 && (type == TSST_HA_ZA || type == TSST_CIRCLE_AZIMUTH);
            if (none) continue;
            double value = 0.0;
            if (angle) {
                if (Angle(data, names[i], value)) measurement.SetValue(i, value);
            } else {
                measurement.SetValue(i, Number(data, names[i]));
            }
        }
        shot.SetMeasurement(&measurement);
        if (!Field(data, L"RodHt").IsEmpty()) shot.SetHeight(Number(data, L"RodHt"));
    }

    void FillShot(CIETSRawFS& shot, const TIEJobHistoryRecord& point) {
        CIECodeData* code = nullptr;
        bool attributeNext = false;
        for (const auto& item : point.items) {
            const bool fields = HasFields(item);
            if (item.name == L"Station" && fields) {
                const CIEStation station = StationOf(item);
                shot.SetName(station.GetName());
                shot.SetPosition(new CIEPosition3D(station.x, station.y, station.z));
            } else if (item.name == L"Data" && fields) {
                FillMeasurement(shot, item);
            } else if (item.name == L"Code" && fields) {
                code = AddCode(shot, Field(item, L"Name"));
                if (const CZulString s = Field(item, L"String"); !s.IsEmpty()) code->AddStringId(s);
                if (const CZulString c = Field(item, L"Ctrl1"); !c.IsEmpty()) code->SetControlCode(0, c);
                if (const CZulString c = Field(item, L"Ctrl2"); !c.IsEmpty()) code->SetControlCode(1, c);
                attributeNext = false;
            } else if (item.name == L"Attrib" && !fields) {
                attributeNext = true;
            } else if (attributeNext && fields && item.name != L"Params" && code) {
                code->SetAttributeValue(Field(item, L"Name"), Field(item, L"Value"));
                attributeNext = false;
            }
        }
    }

    CIECodeData* AddCode(CIECodesDataInterface& target, const CZulString& name) {
        CIEDataDictionary* dictionary = m_history.Dictionary();
        CIECode* definition = dictionary->FindCode(name);
        if (!definition) {
            definition = new CIECode(name);
            dictionary->AddCode(definition);
        }
        auto* code = new CIECodeData(definition);
        target.AddCode(code);
        return code;
    }

    std::unique_ptr<CIETSRawResObs> ResectionElement(const TIEJobHistoryItem& item) const {
        auto observation = std::make_unique<CIETSRawResObs>();
        observation->SetName(Field(item, L"Name"));
        observation->SetPosition(new CIEPosition3D(Number(item, L"X"), Number(item, L"Y"), Number(item, L"Z")));
        CIETSRawData measured(TSST_HA_ZA_SD);
        double angle = 0.0;
        if (Angle(item, L"HA", angle)) measured.SetValue(0, angle);
        if (Angle(item, L"VA", angle)) measured.SetValue(1, angle);
        measured.SetValue(2, Number(item, L"SD"));
        observation->SetMeasurement(&measured);
        auto residuals = std::make_unique<CIETSRawData>(TSST_HA_ZA_SD);
        residuals->SetValue(0, Number(item, L"RHA"));
        residuals->SetValue(1, Number(item, L"RVA"));
        residuals->SetValue(2, Number(item, L"RSD"));
        observation->SetResMeasurement(residuals.release());
        observation->SetHeight(Number(item, L"RodHt"));
        observation->SetValue(ResectionUseFromName(Field(item, L"Use")));
        return observation;
    }

    CIEJobHistory& m_history;
    zul_xml::CZulXmlReader& m_reader;
};

CIEJobHistory::CIEJobHistory(CIEDataDictionary* dictionary) : m_dictionary(dictionary) {}

CIEJobHistory::CIEJobHistory(const CIEJobHistory& o) : m_dictionary(o.m_dictionary) { CopyFrom(o); }

CIEJobHistory& CIEJobHistory::operator=(const CIEJobHistory& o) {
    if (this == &o) return *this;
    ClearOwnedLists();
    m_dictionary = o.m_dictionary;
    CopyFrom(o);
    return *this;
}

CIEJobHistory::~CIEJobHistory() {
    ClearOwnedLists();
    m_records.clear();
}

namespace {

// Copies of a state list with the map from each source state to its copy.
template <class T, class Make>
void CopyStates(const std::vector<std::unique_ptr<T>>& from, std::vector<std::unique_ptr<T>>& to,
                std::unordered_map<const T*, T*>& map, Make make) {
    for (const auto& state : from) {
        to.emplace_back(make(*state));
        map[state.get()] = to.back().get();
    }
}

template <class T>
T* Mapped(const std::unordered_map<const T*, T*>& map, T* link) {
    auto it = map.find(link);
    return it == map.end() ? link : it->second;
}

} // namespace

void CIEJobHistory::CopyFrom(const CIEJobHistory& o) {
    std::unordered_map<const CIESetupState*, CIESetupState*> setups;
    std::unordered_map<const CIEUnitState*, CIEUnitState*> units;
    std::unordered_map<const CIEBacksightRecord*, CIEBacksightRecord*> backsights;
    std::unordered_map<const CIEStation*, CIEStation*> occupations;
    CopyStates(o.m_setupStates, m_setupStates, setups, [](const CIESetupState& s) { return new CIESetupState(s); });
    CopyStates(o.m_unitStates, m_unitStates, units, [](const CIEUnitState& s) { return new CIEUnitState(s); });
    CopyStates(o.m_backsights, m_backsights, backsights,
               [](const CIEBacksightRecord& s) { return new CIEBacksightRecord(s); });
    CopyStates(o.m_occupations, m_occupations, occupations, [](const CIEStation& s) { return new CIEStation(s); });
    m_currentSetup = Mapped(setups, o.m_currentSetup);
    m_currentUnits = Mapped(units, o.m_currentUnits);
    m_currentBacksight = Mapped(backsights, o.m_currentBacksight);
    m_currentOccupation = Mapped(occupations, o.m_currentOccupation);
    m_records = o.m_records;
    for (const auto& record : o.m_rawRecords) {
        auto* copy = dynamic_cast<IIETSRawDataInterface*>(record->CopyRecord());
        if (!copy) continue;
        if (auto* states = dynamic_cast<CIEJobHistoryStates*>(copy)) {
            states->SetSetupState(Mapped(setups, states->GetSetupState()));
            states->SetUnitState(Mapped(units, states->GetUnitState()));
            states->SetBacksightRecord(Mapped(backsights, states->GetBacksightRecord()));
            states->SetOccupationStation(Mapped(occupations, states->GetOccupationStation()));
        }
        m_rawRecords.emplace_back(copy);
    }
}

void CIEJobHistory::ClearOwnedLists() {
    ClearRawRecords();
    ClearSetupStates();
    ClearUnitStates();
    ClearBacksights();
    ClearOccupations();
}

void CIEJobHistory::ClearSetupStates() {
    m_setupStates.clear();
    m_currentSetup = nullptr;
}
void CIEJobHistory::ClearUnitStates() {
    m_unitStates.clear();
    m_currentUnits = nullptr;
}
void CIEJobHistory::ClearBacksights() {
    m_backsights.clear();
    m_currentBacksight = nullptr;
}
void CIEJobHistory::ClearOccupations() {
    m_occupations.clear();
    m_currentOccupation = nullptr;
}

CIEDataDictionary* CIEJobHistory::Dictionary() {
    if (!m_dictionary) {
        m_ownDictionary = std::make_unique<CIEDataDictionary>();
        m_dictionary = m_ownDictionary.get();
    }
    return m_dictionary;
}

IIETSRawDataInterface* CIEJobHistory::GetRawRecord(int index) const { return ItemAt(m_rawRecords, index); }
CIESetupState* CIEJobHistory::GetSetupState(int index) const { return ItemAt(m_setupStates, index); }
CIEUnitState* CIEJobHistory::GetUnitState(int index) const { return ItemAt(m_unitStates, index); }
CIEBacksightRecord* CIEJobHistory::GetBacksight(int index) const { return ItemAt(m_backsights, index); }
CIEStation* CIEJobHistory::GetOccupation(int index) const { return ItemAt(m_occupations, index); }

void CIEJobHistory::AddSetupState(CIESetupState* state) {
    if (!state) return;
    m_setupStates.emplace_back(state);
    m_currentSetup = state;
}

void CIEJobHistory::AddUnitState(CIEUnitState* state) {
    if (!state) return;
    m_unitStates.emplace_back(state);
    m_currentUnits = state;
}

void CIEJobHistory::AddBacksight(CIEBacksightRecord* record) {
    if (!record) return;
    m_backsights.emplace_back(record);
    m_currentBacksight = record;
}

void CIEJobHistory::AddOccupation(CIEStation* station) {
    if (!station) return;
    m_occupations.emplace_back(station);
    m_currentOccupation = station;
}

int CIEJobHistory::Load(const CZulString& path) {
    CIEXmlReader* opened = nullptr;
    const int openResult = IEUtils::OpenXmlFile(path, opened);
    std::unique_ptr<CIEXmlReader> reader(opened);
    if (openResult != IE_SUCCESS || !reader) {
        if (openResult == IE_ERROR_CANNOT_OPEN_FILE) return IE_ERROR_JOB_HISTORY_FILE;
        if (openResult == IE_ERROR_INCORRECT_FILE_FORMAT) return IE_ERROR_INCORRECT_FILE_FORMAT;
        return IE_ERROR_UNDEFINED;
    }

    // Tables.
    ItemReader items(*reader);
    bool rootSeen = false;
    TIEJobHistoryItem item;
    while (items.Next(item)) {
        if (!rootSeen) {
            rootSeen = item.name == kRootName;
            continue;
        }
        if (item.name.IsEmpty() || item.name == CZulString(L"/") + kRootName) break;
        // A cancelled run stops here and says so, rather than passing part of the file off
        // as the whole history.
        if (g_IECancelRequested.load() != 0) return IE_ERROR_CANCELED;
        if (item.name != L"Table") continue;
        TIEJobHistoryRecord record;
        if (!ReadLeaf(items, L"Date", record.date) || !ReadLeaf(items, L"Type", record.type))
            return IE_ERROR_INCORRECT_FILE_FORMAT;
        TIEJobHistoryItem contentStart;
        if (!items.Next(contentStart) || contentStart.name != L"Content") return IE_ERROR_INCORRECT_FILE_FORMAT;
        TIEJobHistoryItem element;
        while (items.Next(element) && element.name != L"/Content" && element.name != L"/Table")
            if (!IsEndTag(element.name)) record.items.push_back(element);
        m_records.push_back(std::move(record));
    }
    if (!rootSeen) return IE_ERROR_INCORRECT_FILE_FORMAT;

    // Conversions.
    Converter convert(*this, *reader);
    const TIEJobHistoryRecord* lastPoint = nullptr;
    int result = IE_SUCCESS;
    for (const auto& record : m_records) {
        const CZulString& type = record.type;
        if (type == L"JobInfo") convert.JobInfo(record);
        else if (type == L"JobUnits") convert.JobUnits(record);
        else if (type == L"InstrumentParams") convert.InstrumentParams(record);
        else if (type == L"BackSightChanged") convert.BackSightChanged(record);
        else if (type == L"OccupationChanged") convert.OccupationChanged(record);
        else if (type == L"ResectionAdded") convert.ResectionAdded(record);
        else if (type == L"StakeoutAdded") convert.StakeoutAdded(record);
        else if (type == L"RawTSAdded") result = convert.RawTSAdded(record, lastPoint);
        else if (type == L"PointAdded") lastPoint = &record;
        if (result != IE_SUCCESS) break;
    }
    if (result != IE_SUCCESS) ClearOwnedLists();
    return result;
}

zul_util::CZulTime CIEJobHistory::ParseDate(const CZulString& text) {
    const zul_text::CZulStringA narrow(text);
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    char rest = 0;
    // Every field must read: a date that does not scan is no time at all.
    if (std::sscanf(narrow, "%2d/%2d/%d %2d:%2d:%2d%c", &month, &day, &year, &hour, &minute, &second, &rest) != 6)
        return zul_util::CZulTime();
    SYSTEMTIME utc;
    utc.wYear = static_cast<uint16_t>(year);
    utc.wMonth = static_cast<uint16_t>(month);
    utc.wDay = static_cast<uint16_t>(day);
    utc.wHour = static_cast<uint16_t>(hour);
    utc.wMinute = static_cast<uint16_t>(minute);
    utc.wSecond = static_cast<uint16_t>(second);
    zul_util::CZulTime time;
    if (year < 0 || year > 0xFFFF || !zul_util::SystemTimeToTime(utc, time, 1)) return zul_util::CZulTime();
    return time;
}

int CIEJobHistory::ShotDataTypeFromName(const CZulString& text) {
    return Lookup(text, {{L"e_HVS", 0}, {L"e_HVD", 1}, {L"e_HV", 2}, {L"e_Offset", 3}, {L"e_NEU", 4}, {L"e_BRGAZ", 5}},
                  -1);
}

int CIEJobHistory::ShotTypeFromName(const CZulString& text) {
    return Lookup(text,
                  {{L"ERawMeasShotTsSideShot", 0},
                   {L"ERawMeasShotTsForeSight", 0},
                   {L"ERawMeasShotTsPtmOffset", 1},
                   {L"ERawMeasShotTsPtlOffset", 2},
                   {L"ERawMeasShotTs2PtHaDOffset", 3},
                   {L"ERawMeasShotTsHaVaOffset", 4},
                   {L"ERawMeasShotTsHiddenPtOffset", 5},
                   {L"ERawMeasShotTs2LinesOffset", 6},
                   {L"ERawMeasShotTsLineAndCornerOffset", 7},
                   {L"ERawMeasShotTsPlaneAndCornerOffset", 8}},
                  -1);
}

int CIEJobHistory::DistanceUnitFromName(const CZulString& text) {
    return Lookup(
        text, {{L"Meters", 0}, {L"US Feet", 1}, {L"IFeet", 2}, {L"US Feet and Inches", 3}, {L"IFeet and Inches", 4}},
        0);
}

int CIEJobHistory::AngleUnitFromName(const CZulString& text) {
    return Lookup(text, {{L"Radians", 0}, {L"Grads", 1}, {L"Mils", 2}, {L"Degrees", 4}}, 3);
}

int CIEJobHistory::PressureUnitFromName(const CZulString& text) {
    return Lookup(text, {{L"mmHg", 0}, {L"hPa", 1}, {L"inHg", 2}, {L"mbar", 3}}, 0);
}

int CIEJobHistory::TemperatureUnitFromName(const CZulString& text) {
    return Lookup(text, {{L"Fahrenheit", 0}, {L"Celsius", 1}}, 1);
}

int CIEJobHistory::ResectionUseFromName(const CZulString& text) {
    const int use = Lookup(text,
                           {{L"HVSD", 0},
                            {L"H---", 1},
                            {L"-V--", 2},
                            {L"--SD", 3},
                            {L"HV--", 4},
                            {L"H-SD", 5},
                            {L"-VSD", 6},
                            {L"----", 7}},
                           -1);
    if (use >= 0) return use;
    zul_AssertFailed(kSource, __LINE__, L"resection use not known");
    return 7;
}

int CIEJobHistory::DimensionFromName(const CZulString& text) {
    return Lookup(text, {{L"1D", 0}, {L"2D", 1}, {L"3D", 2}}, 3);
}
