#include "xchglib/ieObjects/IETSRawData.h"

#include "IEDeepCopy.h"
#include "IEIndex.h"
#include "IEOwned.h"
#include "baseutil/zul_trace.h"

namespace {

const char kSource[] = "IETSRawData";

bool IsImageList(int list) { return ZUL_CHECK(list == 0 || list == 1, kSource); }

// Photo notes equal to the source's: a copy, or none.
void CopyPhotoNotes(const std::unique_ptr<CIEPhotoNotes>& from, std::unique_ptr<CIEPhotoNotes>& to) {
    to = CopyOwned(from);
}

void CopyCodes(const CIECodesDataInterface& from, CIECodesDataInterface& to) { from.CopyTo(&to); }

} // namespace

// ---- base ----

IIETSRawDataInterface::IIETSRawDataInterface(const IIETSRawDataInterface& o)
    : IIETimeStamp(),
      IIERawDataInterface(),
      m_height(o.m_height),
      m_depth(o.m_depth),
      m_measurement(CopyOwned(o.m_measurement)),
      m_secondMeasurement(CopyOwned(o.m_secondMeasurement)),
      m_state(o.m_state),
      m_time(o.m_time),
      m_name(o.m_name),
      m_nameGenerated(o.m_nameGenerated),
      m_instrumentText(o.m_instrumentText),
      m_surveySettings(o.m_surveySettings),
      m_instrumentTexts(o.m_instrumentTexts),
      m_settingsRecord(o.m_settingsRecord) {}

IIETSRawDataInterface& IIETSRawDataInterface::operator=(const IIETSRawDataInterface& o) {
    if (this == &o) return *this;
    m_height = o.m_height;
    m_depth = o.m_depth;
    m_measurement = CopyOwned(o.m_measurement);
    m_secondMeasurement = CopyOwned(o.m_secondMeasurement);
    m_state = o.m_state;
    m_time = o.m_time;
    m_name = o.m_name;
    m_nameGenerated = o.m_nameGenerated;
    m_instrumentText = o.m_instrumentText;
    m_surveySettings = o.m_surveySettings;
    m_instrumentTexts = o.m_instrumentTexts;
    m_settingsRecord = o.m_settingsRecord;
    return *this;
}

IIETSRawDataInterface::~IIETSRawDataInterface() = default;

void IIETSRawDataInterface::SetMeasurement(const CIETSRawData* m) { AssignOwned(m_measurement, m); }
void IIETSRawDataInterface::SetSecondMeasurement(const CIETSRawData* m) { AssignOwned(m_secondMeasurement, m); }

void IIETSRawDataInterface::CopyBaseTo(IIETSRawDataInterface& target) const {
    if (&target == this) return;
    target.SetHeight(GetHeight());
    target.SetMeasurement(GetMeasurement());
    target.SetSecondMeasurement(GetSecondMeasurement());
    target.SetState(GetState());
    target.SetTime(GetTime());
    target.SetName(GetName());
}

// ---- sights ----

CIETSRawDataSightInterface::CIETSRawDataSightInterface(const CIETSRawDataSightInterface& o)
    : IIETimeStamp(),
      IIETSRawDataInterface(o),
      IIEUseFlag(),
      m_description(o.m_description),
      m_useFlag(o.m_useFlag),
      m_sightMeasurement(CopyOwned(o.m_sightMeasurement)) {}

CIETSRawDataSightInterface& CIETSRawDataSightInterface::operator=(const CIETSRawDataSightInterface& o) {
    if (this == &o) return *this;
    IIETSRawDataInterface::operator=(o);
    m_description = o.m_description;
    m_useFlag = o.m_useFlag;
    m_sightMeasurement = CopyOwned(o.m_sightMeasurement);
    return *this;
}

void CIETSRawDataSightInterface::CopyTo(CIETSRawDataSightInterface* target) const {
    if (!target || target == this) return;
    CopyBaseTo(*target);
    target->m_description = m_description;
    target->m_useFlag = m_useFlag;
    target->SetSightMeasurement(m_sightMeasurement.get());
}

void CIETSRawDataSightInterface::SetSightMeasurement(const CIETSRawData* m) { AssignOwned(m_sightMeasurement, m); }

void CIETSRawBacksightBase::CopyTo(CIETSRawDataSightInterface* target) const {
    if (!target || target == this) return;
    CIETSRawDataSightInterface::CopyTo(target);
    if (auto* backsight = dynamic_cast<CIETSRawBacksightBase*>(target)) backsight->m_backsight = m_backsight;
}

// ---- foresight and side shot ----

CIETSRawFS::CIETSRawFS(int offsetKind, int extraKind) : CIEJobHistoryStates(extraKind), m_offsetKind(offsetKind) {}

CIETSRawFS::CIETSRawFS(const CIETSRawFS& o)
    : IIETimeStamp(),
      CIETSRawDataSightInterface(o),
      CIECodesDataInterface(),
      CIEJobHistoryStates(o),
      m_offsetMeasurement(CopyOwned(o.m_offsetMeasurement)),
      m_position(CopyOwned(o.m_position)),
      m_photoNotes(CopyOwned(o.m_photoNotes)),
      m_offsetKind(o.m_offsetKind) {
    CopyCodes(o, *this);
}

CIETSRawFS::~CIETSRawFS() = default;

IIETSRawDataInterface* CIETSRawFS::Clone() const {
    auto* copy = new CIETSRawFS(m_offsetKind, -1);
    CopyTo(copy);
    return copy;
}

void CIETSRawFS::CopyTo(CIETSRawDataSightInterface* target) const {
    if (!target || target == this) return;
    CIETSRawDataSightInterface::CopyTo(target);
    auto* fs = dynamic_cast<CIETSRawFS*>(target);
    if (!fs) return;
    CopyCodes(*this, *fs);
    CIEJobHistoryStates::CopyTo(fs);
    fs->SetOffsetMeasurement(m_offsetMeasurement.get());
    if (m_position) fs->m_position = CopyOwned(m_position);
    CopyPhotoNotes(m_photoNotes, fs->m_photoNotes);
}

void CIETSRawFS::SetOffsetMeasurement(const CIETSRawData* m) { AssignOwned(m_offsetMeasurement, m); }
void CIETSRawFS::SetPosition(CIEPosition3D* position) { ReplaceOwned(m_position, position); }
void CIETSRawFS::SetPhotoNotes(CIEPhotoNotes* notes) { ReplaceOwned(m_photoNotes, notes); }

IIETSRawDataInterface* CIETSRawSS::Clone() const {
    auto* copy = new CIETSRawSS(GetOffsetKind());
    CIETSRawFS::CopyTo(copy);
    return copy;
}

void CIETSRawSS::AddImage(int list, const CZulString& name) {
    if (IsImageList(list)) m_images[list].push_back(name);
}

int CIETSRawSS::GetImageCount(int list) const {
    return IsImageList(list) ? static_cast<int>(m_images[list].size()) : 0;
}

CZulString& CIETSRawSS::GetImage(CZulString& out, int list, int j) const {
    out.Empty();
    if (IsImageList(list) && j >= 0 && j < static_cast<int>(m_images[list].size()))
        out = m_images[list][static_cast<size_t>(j)];
    return out;
}

void CIETSRawSS::ClearImages(int list) {
    if (IsImageList(list)) m_images[list].clear();
}

// ---- note and resection observation ----

IIETSRawDataInterface* CIETSRawNote::Clone() const {
    auto* copy = new CIETSRawNote();
    CopyBaseTo(*copy);
    copy->m_text = m_text;
    return copy;
}

CIETSRawResObs::CIETSRawResObs(const CIETSRawResObs& o)
    : IIETimeStamp(),
      IIETSRawDataInterface(o),
      m_resMeasurement(CopyOwned(o.m_resMeasurement)),
      m_position(CopyOwned(o.m_position)),
      m_value(o.m_value) {}

CIETSRawResObs::CIETSRawResObs(const CIETSRawResObs& o, bool)
    : m_resMeasurement(CopyOwned(o.m_resMeasurement)), m_position(CopyOwned(o.m_position)), m_value(o.m_value) {
    o.CopyBaseTo(*this);
}

CIETSRawResObs& CIETSRawResObs::operator=(const CIETSRawResObs& o) {
    if (this == &o) return *this;
    IIETSRawDataInterface::operator=(o);
    m_resMeasurement = CopyOwned(o.m_resMeasurement);
    m_position = CopyOwned(o.m_position);
    m_value = o.m_value;
    return *this;
}

void CIETSRawResObs::SetResMeasurement(CIETSRawData* m) { ReplaceOwned(m_resMeasurement, m); }
void CIETSRawResObs::SetPosition(CIEPosition3D* position) { ReplaceOwned(m_position, position); }

// ---- resection group ----

CIETSRawResection::CIETSRawResection(const CIETSRawResection& o) : IIEName() { *this = o; }

CIETSRawResection& CIETSRawResection::operator=(const CIETSRawResection& o) {
    if (this == &o) return *this;
    m_name = o.m_name;
    for (const auto& record : o.m_records)
        if (record) m_records.emplace_back(record->Clone());
    return *this;
}

CIETSRawResection::~CIETSRawResection() = default;

void CIETSRawResection::AddRecord(IIETSRawDataInterface* record) {
    if (!record) return;
    if (record->GetName().IsEmpty() && !m_name.IsEmpty()) record->SetName(m_name);
    else if (!record->GetName().IsEmpty() && m_name.IsEmpty()) m_name = record->GetName();
    m_records.emplace_back(record);
}

IIETSRawDataInterface* CIETSRawResection::GetRecord(int i) const { return ItemAt(m_records, i); }

// ---- station setup ----

CIETSRawStn::CIETSRawStn(const CIETSRawStn& o)
    : IIETimeStamp(),
      IIETSRawDataInterface(o),
      CIECodesDataInterface(),
      CIEJobHistoryStates(o),
      m_resections(CopyOwnedList(o.m_resections)),
      m_result(CopyOwned(o.m_result)),
      m_photoNotes(CopyOwned(o.m_photoNotes)),
      m_description(o.m_description),
      m_scale(o.m_scale) {
    CopyCodes(o, *this);
}

CIETSRawStn::~CIETSRawStn() = default;

IIETSRawDataInterface* CIETSRawStn::Clone() const {
    auto* copy = new CIETSRawStn(-1);
    CopyBaseTo(*copy);
    CIEJobHistoryStates::CopyTo(copy);
    CopyCodes(*this, *copy);
    copy->m_description = m_description;
    copy->m_resections = CopyOwnedList(m_resections);
    copy->m_result = CopyOwned(m_result);
    copy->m_photoNotes = CopyOwned(m_photoNotes);
    return copy;
}

void CIETSRawStn::AddResection(CIETSRawResection* group) {
    if (group) m_resections.emplace_back(group);
}

CIETSRawResection* CIETSRawStn::GetResection(int i) const { return ItemAt(m_resections, i); }

CIETSRawResection* CIETSRawStn::FindResection(const CZulString& name) const {
    for (const auto& group : m_resections)
        if (group && group->GetName() == name) return group.get();
    return nullptr;
}

void CIETSRawStn::SetStnResult(CIETSRawStnResult* result) { ReplaceOwned(m_result, result); }
void CIETSRawStn::SetPhotoNotes(CIEPhotoNotes* notes) { ReplaceOwned(m_photoNotes, notes); }

// ---- reference line ----

IIETSRawDataInterface* CIETSRawRefLine::Clone() const {
    auto* copy = new CIETSRawRefLine(-1);
    CopyBaseTo(*copy);
    CIEJobHistoryStates::CopyTo(copy);
    for (int i = 0; i < POINT_COUNT; ++i) copy->m_points[i] = m_points[i];
    return copy;
}

void CIETSRawRefLine::SetPoint(int i, const CIEStation& station) {
    if (i >= 0 && i < POINT_COUNT) m_points[i] = station;
}

const CIEStation& CIETSRawRefLine::GetPoint(int i) const {
    if (!ZUL_CHECK(i >= 0 && i < POINT_COUNT, kSource)) return m_points[0];
    return m_points[i];
}
