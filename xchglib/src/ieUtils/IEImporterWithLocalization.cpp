#include <cmath>
#include <cwchar>

#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEGPSRawData.h"
#include "xchglib/ieObjects/IELocalization.h"
#include "xchglib/ieUtils/IEImporter.h"

namespace {

// Coordinates that differ by less than this are the same control point.
constexpr double kSamePosition = 1e-12;

} // namespace

bool CImporterWithLocalization::PlainTextLess::operator()(const CZulString& a, const CZulString& b) const {
    return std::wcscmp(a.c_str(), b.c_str()) < 0;
}

CImporterWithLocalization::CImporterWithLocalization(CIEData* data, const CZulString& path, const CIEFormat* format)
    : CImporter(data, path, format) {}

void CImporterWithLocalization::AddLocalizationPoint(const CIELocalizationPoint& pair) {
    const IIEGPSRawDataInterface* measured = pair.GetMeasuredPoint();
    if (!measured) return;
    const CIEStation& station = measured->GetStation();
    m_localizationPoints.emplace(station.GetName(), CIEPosition3D(station.x, station.y, station.z));
}

bool CImporterWithLocalization::IsLocalizationPoint(const CZulString& name, const CIEPosition3D& position) const {
    if (!m_data || !m_data->GetLocalization()) return false;
    const auto found = m_localizationPoints.find(name);
    if (found == m_localizationPoints.end()) return false;
    const CIEPosition3D& known = found->second;
    return std::fabs(known.x - position.x) < kSamePosition && std::fabs(known.y - position.y) < kSamePosition &&
           std::fabs(known.z - position.z) < kSamePosition;
}
