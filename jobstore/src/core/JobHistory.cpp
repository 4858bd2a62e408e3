#include "jobstore/core/JobHistory.h"

#include <ctime>

#include "baseutil/zul_trace.h"
#include "corekit/zul_product.h"
#include "corekit/zul_units.h"
#include "corekit/zul_xml_writer.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/EnumNames.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/points/PointCursors.h"
#include "jobstore/observations/GnssRaw.h"
#include "antenna/zul_antenna.h"
#include "jobstore/points/UnitConvert.h"
#include "jobstore/serializer/DezJobOptions.h"

using zul_text::CZulString;

namespace {
const char* const kSource = "JobHistory";

CZulString DateText() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    CZulString s;
    s.Format(L"%02d/%02d/%d %02d:%02d:%02d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900, t.tm_hour, t.tm_min,
             t.tm_sec);
    return s;
}

const DezJobOptions* Options(VeltraJob* job) {
    CDezDbxProperties* properties = job ? job->getProperties() : nullptr;
    return properties ? &properties->getOptions() : nullptr;
}
} // namespace

namespace zul_jobhistory {

void AddAttribute(CZulString& text, const wchar_t* name, const wchar_t* value) {
    if (!text.IsEmpty() && text[text.GetLength() - 1] != L' ') text += L" ";
    text += name;
    if (!value) {
        zul_AssertFailed(kSource, __LINE__, L"attribute without a value");
        text += L"=NULL";
        return;
    }
    text += L"=\"";
    text += value;
    text += L"\"";
}

void AddLeadingAttribute(CZulString& text, const wchar_t* name, const CZulString& value) {
    if (value.IsEmpty()) return;
    text += name;
    text += L"=\"" + value + L"\"";
}

void AddYesNo(CZulString& text, const wchar_t* name, bool flag) { AddAttribute(text, name, flag ? L"Yes" : L"No"); }

CZulString DistanceText(double value) {
    CZulString s;
    s.Format(L"%.4f", value);
    return s;
}

CZulString AngleText(double degrees) {
    CZulString s;
    zul_units::FormatAngleWithDecimals(s, degrees, 3, 6, false, false);
    return s;
}

CZulString CoordinatesText(const TCoords& c, int kind) {
    const wchar_t* type = nullptr;
    double v[3] = {c.c[0], c.c[1], c.c[2]};
    int decimals = 4;
    switch (kind) {
    case 0: type = L"XYZ"; break;
    case 1:
        type = L"BLH";
        v[0] = DegreesToAngle(c.c[0], 5, 9, true);
        v[1] = DegreesToAngle(c.c[1], 5, 9, true);
        decimals = zul_units::GetDisplayDecimals(22);
        break;
    case 2:
    case 3:
    case 4: type = L"NEH"; break;
    default: zul_AssertFailed(kSource, __LINE__, L"coordinates of an unknown system kind"); return CZulString();
    }
    CZulString s;
    s.Format(L"CrdType=\"%ls\" X=\"%.*f\" Y=\"%.*f\" Z=\"%.*f\"", type, decimals, v[0], decimals, v[1], decimals, v[2]);
    return s;
}

CZulString PointText(const CZulString& name, const wchar_t* info, const CPointCoords& coords) {
    CZulString s;
    AddAttribute(s, L"Name", name.c_str());
    if (info) AddAttribute(s, L"PtAddInfo", info);
    s += L" ";
    const zul::csx::CCs* cs = coords.getCsOrNull();
    s += CoordinatesText(coords.coords(), cs ? cs->GetType() : -1);
    return s;
}

CZulString ShotText(int kind, double first, double second, double third) {
    CZulString s;
    AddAttribute(s, L"Shot", ts_types_repr::TsMeasKindName(kind).c_str());
    CZulString x, y, z;
    switch (kind) {
    case 0:
    case 5: x = AngleText(first), y = AngleText(second); break;
    case 1: x = AngleText(first), y = AngleText(second), z = DistanceText(third); break;
    case 2: x = AngleText(first), y = DistanceText(second), z = DistanceText(third); break;
    case 3:
    case 4: x = DistanceText(first), y = DistanceText(second), z = DistanceText(third); break;
    case 6: z = DistanceText(third); break;
    case 7: y = DistanceText(second), z = DistanceText(third); break;
    default: zul_AssertFailed(kSource, __LINE__, L"shot of an unknown kind"); break;
    }
    AddAttribute(s, L"X", x.c_str());
    AddAttribute(s, L"Y", y.c_str());
    AddAttribute(s, L"Z", z.c_str());
    return s;
}

} // namespace zul_jobhistory

using namespace zul_jobhistory;

CJobHistory::CJobHistory(VeltraJob* job) : m_job(job) {}

CJobHistory::~CJobHistory() { CloseHistory(); }

void CJobHistory::exchange(CJobHistory& other) {
    std::swap(m_enabled, other.m_enabled);
    std::swap(m_writer, other.m_writer);
}

void CJobHistory::beginRecord(const CZulString& type) {
    m_writer->OpenElement(L"Table");
    m_writer->WriteElement(L"Date", DateText());
    m_writer->WriteElement(L"Type", type);
    m_writer->OpenElement(L"Content");
}

void CJobHistory::endRecord() {
    m_writer->CloseElement();
    m_writer->CloseElement();
}

void CJobHistory::writeRecord(const CZulString& type, const CZulString& content) {
    if (!m_writer) return;
    beginRecord(type);
    if (!content.IsEmpty()) m_writer->WriteText(content);
    endRecord();
}

void CJobHistory::writeEvent(const CZulString& content) { writeRecord(L"Event", content); }
void CJobHistory::writeText(const CZulString& text) {
    if (m_writer) m_writer->WriteText(text);
}
void CJobHistory::writeElement(const CZulString& name, const CZulString& text) {
    if (m_writer) m_writer->WriteElement(name, text);
}

void CJobHistory::OpenHistory(bool writeHeader) {
    const DezJobOptions* options = Options(m_job);
    m_enabled = options && options->single.historyEnabled;
    if (!m_enabled) return;
    CZulString path;
    m_job->getHistoryFilePath(path);
    if (m_writer) {
        m_writer->WriteCheckSum();
        m_writer->CloseElement();
        m_writer.reset();
    }
    m_writer = std::make_unique<CXMLWriter>();
    bool created = false;
    if (path.IsEmpty() || !m_writer->OpenHistory(path, &created)) {
        zul_AssertFailed(kSource, __LINE__, L"the history file cannot be opened: " + path);
        m_writer.reset();
        m_enabled = false;
        return;
    }
    if (created || writeHeader) {
        writeJobInfo();
        writeJobUnits();
    }
}

void CJobHistory::CloseHistory() {
    if (m_enabled && m_writer) {
        m_writer->WriteCheckSum();
        m_writer->CloseElement();
    }
    m_enabled = false;
    m_writer.reset();
}

void CJobHistory::writeJobInfo() {
    const DezJobOptions* options = Options(m_job);
    CZulString text, product, version, date;
    GetProductVersion(&product, &version, &date, nullptr);
    if (options) {
        AddLeadingAttribute(text, L"Name", options->head.jobName);
        AddAttribute(text, L"Author", options->head.author.c_str());
    }
    AddAttribute(text, L"Product", product.c_str());
    AddAttribute(text, L"Version", version.c_str());
    AddAttribute(text, L"VersionDate", date.c_str());
    writeRecord(L"JobInfo", text);
}

void CJobHistory::writeJobUnits() {
    const DezJobOptions* options = Options(m_job);
    const IntBlock15 u = options ? options->units : IntBlock15();
    CZulString text;
    AddAttribute(text, L"Angles", AngleUnitName(u.angleUnit).c_str());
    AddAttribute(text, L"Angle Precision", AngularPrecisionText(u.anglePrecision, u.angleUnit).c_str());
    AddAttribute(text, L"Cogo Angles", AngleUnitName(u.cogoAngleUnit).c_str());
    AddAttribute(text, L"Cogo Angle Precision", AngularPrecisionText(u.cogoAnglePrecision, u.cogoAngleUnit).c_str());
    AddAttribute(text, L"Distance", DistanceUnitName(u.distanceUnit).c_str());
    AddAttribute(text, L"Distance Precision", LinearPrecisionText(u.distancePrecision, u.distanceUnit).c_str());
    AddAttribute(text, L"Northing/Easting Precision",
                 LinearPrecisionText(u.northingEastingPrecision, u.distanceUnit).c_str());
    AddAttribute(text, L"Elevation Precision", LinearPrecisionText(u.elevationPrecision, u.distanceUnit).c_str());
    AddAttribute(text, L"Scale Precision", LinearPrecisionText(u.e_1612 > 10 ? 10 : u.e_1612, 0).c_str());
    AddAttribute(text, L"Area Unit", AreaUnitName(u.areaUnit).c_str());
    AddAttribute(text, L"Volume Unit", VolumeUnitName(u.volumeUnit).c_str());
    AddAttribute(text, L"Pressure", PressureUnitName(u.pressureUnit).c_str());
    AddAttribute(text, L"Temperature", TemperatureUnitName(u.temperatureUnit).c_str());
    writeRecord(L"JobUnits", text);
}

void CJobHistory::JobOpened() {
    OpenHistory(false);
    if (m_enabled) writeRecord(L"JobOpened", CZulString());
}

void CJobHistory::Recomputation() { writeRecord(L"Recomputation", CZulString()); }

void CJobHistory::PointAdded(const wchar_t* name, const void*, const CPointCoords& coords, int pointType,
                             const wchar_t* note, int) {
    if (!m_writer) return;
    CZulString station = PointText(name ? name : L"", nullptr, coords);
    AddAttribute(station, L"StationType", ts_types_repr::PointTypeName(pointType).c_str());
    if (note && *note) AddAttribute(station, L"Note", note);
    beginRecord(L"PointAdded");
    m_writer->WriteElement(L"Station", station);
    endRecord();
}

void CJobHistory::PointRestored(const CZulString& name, int id) {
    CZulString s;
    s.Format(L"%ls ID=\"%d\"", name.c_str(), id);
    writeRecord(L"PointRestored", s);
}

void CJobHistory::PointDeleted(const CZulString& name, int id) {
    CZulString s;
    s.Format(L"%ls ID=\"%d\"", name.c_str(), id);
    writeRecord(L"PointDeleted", s);
}

void CJobHistory::PointUpdated(const CZulString& oldName, const CZulString& newName, const TCoords& oldCoords,
                               const int* oldCsId, const CPointCoords& newCoords) {
    CZulString text;
    CDezDbxDatasets* datasets = m_job ? m_job->getDatasets() : nullptr;
    const zul::csx::CCs* oldCs = datasets && oldCsId ? datasets->getCsById(*oldCsId) : nullptr;
    if (oldCs) text = PointText(oldName, L"Old", CPointCoords(oldCoords, oldCs));
    else zul_AssertFailed(kSource, __LINE__, L"the old coordinates name no system of the job");
    if (!text.IsEmpty()) text += L" ";
    text += PointText(newName, L"New", newCoords);
    writeRecord(L"PointUpdated", text);
}

void CJobHistory::RawTSAdded(int, const double triple[3], double rodHeight, int rawType, const int* flags) {
    if (!m_writer) return;
    const uint32_t word = flags ? static_cast<uint32_t>(*flags) : 0u;
    auto field = [&](int shift) {
        const int v = static_cast<int>((word >> shift) & 0xF);
        return v >= 8 ? v - 16 : v;
    };
    CZulString data;
    AddAttribute(data, L"Raw", ts_types_repr::TsShotRoleName(field(0)).c_str());
    AddAttribute(data, L"Offset", ts_types_repr::OffsetKindName(field(12)).c_str());
    data += L" " + ShotText(field(4), triple[0], triple[1], triple[2]);
    AddAttribute(data, L"RodHt", DistanceText(rodHeight).c_str());
    beginRecord(L"RawTSAdded");
    m_writer->WriteElement(L"Type", ts_types_repr::RawMeasTypeName(rawType));
    m_writer->WriteElement(L"Data", data);
    endRecord();
}

void CJobHistory::RawVEZAdded(const VezRawObsRec& observation) {
    const AntennaHtInfo* ht = observation.antennaHeight;
    const zul_antenna::IAntennaModel* model = ht ? ht->getAntModel() : nullptr;
    CZulString text;
    AddAttribute(text, L"ANT", model ? model->getName().c_str() : L"???");
    AddAttribute(text, L"ANH", DistanceText(ht ? ht->getHeight() : 0.0).c_str());
    AddYesNo(text, L"SLANT", ht && ht->getHeightKind() == 1);
    writeRecord(L"RawVEZAdded", text);
}

void CJobHistory::RawMLMAdded(double hd, double vd, double sd, int firstPoint, int secondPoint) {
    if (!m_writer) return;
    beginRecord(L"RawMLMAdded");
    // Each end point is written only when the point cursor finds it.
    CDbx_SkId_PointSf_rwdc* cursor = m_job ? m_job->getPointCursorById() : nullptr;
    const std::pair<int, const wchar_t*> ends[] = {{firstPoint, L"First"}, {secondPoint, L"Second"}};
    for (const auto& [id, info] : ends) {
        CPointCoords coords;
        if (cursor && id != 0 && cursor->Seek(id, true)) {
            cursor->GetCoords(coords);
            m_writer->WriteElement(L"Pt", PointText(cursor->GetRowName(), info, coords));
        }
    }
    m_writer->WriteElement(L"Data", ShotText(4, hd, vd, sd));
    endRecord();
}

void CJobHistory::SolutionTypeChanged(int solutionType) {
    CZulString text;
    AddAttribute(text, L"Solution", ts_types_repr::GnssSolutionName(solutionType).c_str());
    AddAttribute(text, L"LossGain", L"Yes");
    writeRecord(L"SolutionTypeChanged", text);
}

// ---- The open job's history object ----
IJobHistory* VeltraJob::getJobHistory() {
    if (!m_history) m_history = std::make_unique<CJobHistory>(this);
    return m_history.get();
}

void VeltraJob::setJobHistory(IJobHistory* history) {
    if (history == m_history.get()) return;
    // A replacement of the same kind carries the open file on.
    auto* next = dynamic_cast<CJobHistory*>(history);
    auto* previous = dynamic_cast<CJobHistory*>(m_history.get());
    if (next && previous) next->exchange(*previous);
    m_history.reset(history);
}

void VeltraJob::closeJobHistory() {
    if (m_history) m_history->CloseHistory();
}
