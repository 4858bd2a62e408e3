#include "xchglib/ieObjects/IEOrientationJob.h"

#include "IEDeepCopy.h"
#include "IEOwned.h"
#include "baseutil/zul_trace.h"

namespace {

const char kSource[] = "IEOrientationJob";
// Lines the device reported an index outside a list at.
constexpr int kOrientationValueLine = 32;
constexpr int kCameraValueLine = 55;
constexpr int kPointValueLine = 101;
constexpr int kRecordTextLine = 123;
constexpr int kMeasuredPointLine = 180;
constexpr int kOccupationLine = 229;
constexpr int kRecordLine = 248;

// Negative indexes fail the same check as those past the end.
bool InRange(int i, int count, int line) {
    if (i >= 0 && i < count) return true;
    zul_AssertFailed(kSource, line, L"index outside the list");
    return false;
}

template <class T, size_t N>
double CheckedValueAt(const T (&values)[N], int i, int line) {
    return InRange(i, static_cast<int>(N), line) ? values[i] : 0.0;
}

template <class T>
T* ItemAt(const std::vector<std::unique_ptr<T>>& list, int i, int line) {
    return InRange(i, static_cast<int>(list.size()), line) ? list[static_cast<size_t>(i)].get() : nullptr;
}

template <class T>
void Append(std::vector<std::unique_ptr<T>>& list, T* item) {
    if (item) list.emplace_back(item);
}

} // namespace

void CIEExteriorOrientation::SetValue(int i, double value) {
    if (i >= 0 && i < kValueCount) m_values[i] = value;
}

double CIEExteriorOrientation::GetValue(int i) const { return CheckedValueAt(m_values, i, kOrientationValueLine); }

void CIEOrientationCamera::SetValue(int i, double value) {
    if (i >= 0 && i < kValueCount) m_values[i] = value;
}

double CIEOrientationCamera::GetValue(int i) const { return CheckedValueAt(m_values, i, kCameraValueLine); }

CIEOrientationMeasuredPoint::CIEOrientationMeasuredPoint(const CIEOrientationMeasuredPoint& o)
    : CIEScanPoint(o), m_orientation(CopyOwned(o.m_orientation)), m_time(o.m_time) {
    for (int i = 0; i < kValueCount; ++i) m_values[i] = o.m_values[i];
}

CIEOrientationMeasuredPoint& CIEOrientationMeasuredPoint::operator=(const CIEOrientationMeasuredPoint& o) {
    if (this == &o) return *this;
    CIEScanPoint::operator=(o);
    m_orientation = CopyOwned(o.m_orientation);
    m_time = o.m_time;
    for (int i = 0; i < kValueCount; ++i) m_values[i] = o.m_values[i];
    return *this;
}

CIEOrientationMeasuredPoint::~CIEOrientationMeasuredPoint() = default;

void CIEOrientationMeasuredPoint::SetExteriorOrientation(CIEExteriorOrientation* orientation) {
    ReplaceOwned(m_orientation, orientation);
}

void CIEOrientationMeasuredPoint::SetValue(int i, double value) {
    if (i >= 0 && i < kValueCount) m_values[i] = value;
}

double CIEOrientationMeasuredPoint::GetValue(int i) const { return CheckedValueAt(m_values, i, kPointValueLine); }

void CIEOrientationPIRRecord::SetText(int i, const CZulString& text) {
    if (i >= 0 && i < kTextCount) m_texts[i] = text;
}

const CZulString& CIEOrientationPIRRecord::GetText(int i) const {
    return InRange(i, kTextCount, kRecordTextLine) ? m_texts[i] : m_texts[0];
}

CIEOrientationOccupation::CIEOrientationOccupation(const CIEOrientationOccupation& o)
    : IIEName(),
      m_camera(CopyOwned(o.m_camera)),
      m_setup(CopyOwned(o.m_setup)),
      m_points(CopyOwnedList(o.m_points)),
      m_name(o.m_name) {}

CIEOrientationOccupation& CIEOrientationOccupation::operator=(const CIEOrientationOccupation& o) {
    if (this == &o) return *this;
    m_camera = CopyOwned(o.m_camera);
    m_setup = CopyOwned(o.m_setup);
    m_points = CopyOwnedList(o.m_points);
    m_name = o.m_name;
    return *this;
}

CIEOrientationOccupation::~CIEOrientationOccupation() {
    m_camera.reset();
    m_setup.reset();
    m_points.clear();
}

void CIEOrientationOccupation::SetCamera(CIEOrientationCamera* camera) { ReplaceOwned(m_camera, camera); }
void CIEOrientationOccupation::SetSetup(CIETSSetup* setup) { ReplaceOwned(m_setup, setup); }
void CIEOrientationOccupation::AddMeasuredPoint(CIEOrientationMeasuredPoint* point) { Append(m_points, point); }

CIEOrientationMeasuredPoint* CIEOrientationOccupation::GetMeasuredPoint(int i) const {
    return ItemAt(m_points, i, kMeasuredPointLine);
}

CIEOrientationJob::CIEOrientationJob(const CIEOrientationJob& o)
    : IIEName(),
      m_occupations(CopyOwnedList(o.m_occupations)),
      m_records(CopyOwnedList(o.m_records)),
      m_name(o.m_name) {}

CIEOrientationJob& CIEOrientationJob::operator=(const CIEOrientationJob& o) {
    if (this == &o) return *this;
    m_occupations = CopyOwnedList(o.m_occupations);
    m_records = CopyOwnedList(o.m_records);
    m_name = o.m_name;
    return *this;
}

CIEOrientationJob::~CIEOrientationJob() {
    m_occupations.clear();
    m_records.clear();
}

void CIEOrientationJob::AddOccupation(CIEOrientationOccupation* occupation) { Append(m_occupations, occupation); }
CIEOrientationOccupation* CIEOrientationJob::GetOccupation(int i) const {
    return ItemAt(m_occupations, i, kOccupationLine);
}
void CIEOrientationJob::AddPIRRecord(CIEOrientationPIRRecord* record) { Append(m_records, record); }
CIEOrientationPIRRecord* CIEOrientationJob::GetPIRRecord(int i) const { return ItemAt(m_records, i, kRecordLine); }
