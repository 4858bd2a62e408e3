#include "xchglib/ieObjects/IEScanningSession.h"

#include "IEDeepCopy.h"
#include "IEOwned.h"
#include "baseutil/zul_trace.h"

namespace {

const char kSource[] = "IEScanningSession";

bool InRange(int i, int count) { return ZUL_CHECK(i >= 0 && i < count, kSource); }

template <class T>
const T* ElementAt(const std::vector<T>& list, int i) {
    return InRange(i, static_cast<int>(list.size())) ? &list[static_cast<size_t>(i)] : nullptr;
}

// Element i of a fixed array, element 0 after a failed check.
template <class T, size_t N>
const T& FixedAt(const T (&items)[N], int i) {
    return InRange(i, static_cast<int>(N)) ? items[i] : items[0];
}

CIEStation ObjectStation() { return CIEStation(CIEStation::kObjectStatus, IECS_NOT_SET); }

} // namespace

const CIENamedPosition2D* CIEImage::GetImagePoint(int i) const { return ElementAt(m_points, i); }

void CIEOrientationErrors::SetError(int i, double x, double y) {
    if (i == ERR_MAX || i == ERR_RMS) m_errors[i] = CIEPosition2D(x, y);
}

const CIEPosition2D& CIEOrientationErrors::GetError(int i) const { return FixedAt(m_errors, i); }
const CIENamedPosition2D* CIEOrientationErrors::GetPointError(int i) const { return ElementAt(m_pointErrors, i); }

double CIECameraCalibration::GetDistortionParameter(int i) const {
    const double* value = ElementAt(m_distortion, i);
    return value ? *value : 0.0;
}

const CIENamedPosition2D* CIECameraCalibration::GetFiducialMark(int i) const { return ElementAt(m_fiducials, i); }
const CIEPosition2D* CIECameraCalibration::GetRadialDistortion(int i) const { return ElementAt(m_radial, i); }

void CIECameraCalibration::SetPosition(int i, double x, double y) {
    if (i == CAL_PRINCIPAL_POINT || i == CAL_PIXEL_SIZE) m_positions[i] = CIEPosition2D(x, y);
}

const CIEPosition2D& CIECameraCalibration::GetPosition(int i) const { return FixedAt(m_positions, i); }

void CIETSSetup::SetStation(int i, const CZulString& name, double x, double y, double z) {
    if (i < 0 || i >= STATION_COUNT) return;
    CIEStation station = ObjectStation();
    station.SetName(name);
    station.SetPosition(x, y, z, 0.0);
    m_stations[i] = station;
}

void CIETSSetup::SetStationFrom(int i, const CIEStation& station) {
    if (i >= 0 && i < STATION_COUNT) m_stations[i] = station;
}

const CIEStation& CIETSSetup::GetStation(int i) const { return FixedAt(m_stations, i); }

void CIEScanPoint::SetText(int i, const CZulString& text) {
    if (i >= 0 && i < TEXT_COUNT) m_texts[i] = text;
}

const CZulString& CIEScanPoint::GetText(int i) const { return FixedAt(m_texts, i); }

CIEScanningSession::CIEScanningSession(const CIEScanningSession& o)
    : IIEName(),
      m_image(CopyOwned(o.m_image)),
      m_controlPoints(o.m_controlPoints),
      m_errors(CopyOwned(o.m_errors)),
      m_camera(CopyOwned(o.m_camera)),
      m_setup(CopyOwned(o.m_setup)),
      m_scanPoints(CopyOwnedList(o.m_scanPoints)),
      m_name(o.m_name) {}

CIEScanningSession& CIEScanningSession::operator=(const CIEScanningSession& o) {
    if (this == &o) return *this;
    m_image = CopyOwned(o.m_image);
    m_controlPoints = o.m_controlPoints;
    m_errors = CopyOwned(o.m_errors);
    m_camera = CopyOwned(o.m_camera);
    m_setup = CopyOwned(o.m_setup);
    m_scanPoints = CopyOwnedList(o.m_scanPoints);
    m_name = o.m_name;
    return *this;
}

CIEScanningSession::~CIEScanningSession() = default;

// A part set again replaces the one held; the part handed in is never the one deleted.
void CIEScanningSession::SetImage(CIEImage* image) { ReplaceOwned(m_image, image); }
void CIEScanningSession::SetOrientationErrors(CIEOrientationErrors* errors) { ReplaceOwned(m_errors, errors); }
void CIEScanningSession::SetCamera(CIECameraCalibration* camera) { ReplaceOwned(m_camera, camera); }
void CIEScanningSession::SetSetup(CIETSSetup* setup) { ReplaceOwned(m_setup, setup); }

void CIEScanningSession::AddControlPoint(const CZulString& name, double x, double y, double z) {
    CIEStation station = ObjectStation();
    station.SetName(name);
    station.SetPosition(x, y, z, 0.0);
    m_controlPoints.push_back(station);
}

void CIEScanningSession::AddControlPointStation(const CIEStation& station) {
    CIEStation copy = station;
    copy.SetStatus(CIEStation::kObjectStatus);
    copy.SetCoordinateType(IECS_NOT_SET);
    m_controlPoints.push_back(copy);
}

const CIEStation* CIEScanningSession::GetControlPoint(int i) const { return ElementAt(m_controlPoints, i); }

void CIEScanningSession::AddScanPoint(CIEScanPoint* point) {
    if (point) m_scanPoints.emplace_back(point);
}

CIEScanPoint* CIEScanningSession::GetScanPoint(int i) const {
    return InRange(i, GetScanPointCount()) ? m_scanPoints[static_cast<size_t>(i)].get() : nullptr;
}
