#include "xchglib/ieObjects/IELocalization.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "IEDeepCopy.h"
#include "IEIndex.h"
#include "IEOwned.h"

namespace {

std::unique_ptr<IIEGPSRawDataInterface> ClonePoint(const IIEGPSRawDataInterface* point) {
    if (!point) return nullptr;
    return std::unique_ptr<IIEGPSRawDataInterface>(dynamic_cast<IIEGPSRawDataInterface*>(point->Clone()));
}

} // namespace

CIELocalizationPoint::CIELocalizationPoint(const CIELocalizationPoint& o)
    : m_measuredPoint(ClonePoint(o.m_measuredPoint.get())),
      m_localPosition(CopyOwned(o.m_localPosition)),
      m_useHorizontal(o.m_useHorizontal),
      m_useVertical(o.m_useVertical),
      m_third(o.m_third) {}

CIELocalizationPoint& CIELocalizationPoint::operator=(const CIELocalizationPoint& o) {
    if (this == &o) return *this;
    m_measuredPoint = ClonePoint(o.m_measuredPoint.get());
    m_localPosition = CopyOwned(o.m_localPosition);
    m_useHorizontal = o.m_useHorizontal;
    m_useVertical = o.m_useVertical;
    m_third = o.m_third;
    return *this;
}

CIELocalizationPoint::~CIELocalizationPoint() {
    m_measuredPoint.reset();
    m_localPosition.reset();
}

void CIELocalizationPoint::SetMeasuredPoint(IIEGPSRawDataInterface* point) { ReplaceOwned(m_measuredPoint, point); }
void CIELocalizationPoint::SetLocalPosition(CIEPosition3D* position) { ReplaceOwned(m_localPosition, position); }

void CIELocalizationPoint::SetUseFlags(bool third, bool horizontal, bool vertical) {
    m_third = third;
    m_useHorizontal = horizontal;
    m_useVertical = vertical;
}

void CIELocalizationPoint::GetUseFlags(bool& third, bool& horizontal, bool& vertical) const {
    third = m_third;
    horizontal = m_useHorizontal;
    vertical = m_useVertical;
}

void CIELocalizationPoint::GetCodes(CIECodesDataInterface& out) const {
    if (m_measuredPoint) m_measuredPoint->CIECodesDataInterface::CopyTo(&out);
}

CIELocalization::~CIELocalization() { m_points.clear(); }

void CIELocalization::SetParameter(int index, double value) {
    if (index >= 0 && index < PARAMETER_COUNT) m_parameters[index] = value;
}

double CIELocalization::GetParameter(int index) const {
    return index >= 0 && index < PARAMETER_COUNT ? m_parameters[index] : 0.0;
}

void CIELocalization::SetRotationAndScale(double rotationRadians, double scale) {
    m_parameters[LP_SCALE_COS] = std::cos(rotationRadians) * scale;
    m_parameters[LP_SCALE_SIN] = std::sin(rotationRadians) * scale;
}

void CIELocalization::GetRotationAndScale(double& rotationRadians, double& scale) const {
    const double c = m_parameters[LP_SCALE_COS];
    const double s = m_parameters[LP_SCALE_SIN];
    scale = m_scaleFixed ? 1.0 : std::sqrt(c * c + s * s);
    double rotation = std::atan2(s, c);
    if (rotation < 0.0) rotation += 2.0 * std::numbers::pi;
    rotationRadians = rotation;
}

void CIELocalization::AddPoint(CIELocalizationPoint* point) {
    if (point) m_points.emplace_back(point);
}

CIELocalizationPoint* CIELocalization::GetPoint(int index) const { return ItemAt(m_points, index); }

void CIELocalization::AddNativeRecord(const uint8_t* record) {
    if (!record) return;
    TNativeRecord copy;
    std::copy(record, record + kNativeRecordSize, copy.begin());
    m_nativeRecords.push_back(copy);
}

const uint8_t* CIELocalization::GetNativeRecord(int index) const {
    return index >= 0 && index < GetNativeRecordCount() ? m_nativeRecords[static_cast<size_t>(index)].data() : nullptr;
}

void CIELocalization::GetCodesOfPoint(const CZulString& name, CIECodesDataInterface* out) const {
    if (!out) return;
    for (const auto& pair : m_points) {
        const IIEGPSRawDataInterface* point = pair ? pair->GetMeasuredPoint() : nullptr;
        if (point && point->GetName() == name) {
            pair->GetCodes(*out);
            return;
        }
    }
}
