#include "rw5/CRW5RawDataImporter.h"

#include "baseutil/zul_trace.h"
#include "rw5/FieldCodeStrings.h"
#include "rw5/RawRecordFields.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieObjects/IETSRawData.h"
#include "xchglib/ieUtils/IEFileUtils.h"
#include "xchglib/ieUtils/IEUtils.h"

using importfmt::RecordCode;

namespace {

constexpr char kSource[] = "CRW5RawDataImporter";
constexpr int kPackedDegrees = 4;
// Sight types of a shot's measurement while its fields are read.
constexpr int kModeSlope = 0;
constexpr int kModeHorizontal = 1;
constexpr int kModeAngles = 2;
constexpr int kModeHorizontalAngle = 6;
constexpr int kModeNothing = 12;

// Points the raw records name: status 2 and a local grid position.
CIEStation MakeNamedStation(const CZulString& name) {
    CIEStation station(2, IECS_LOCAL2);
    station.SetName(name);
    return station;
}

} // namespace

void RW5SplitFields(const CZulString& text, CIETextList& fields) {
    fields.clear();
    int start = 0;
    const int n = text.GetLength();
    while (start <= n) {
        int comma = text.Find(L',', start);
        if (comma < 0) comma = n;
        CZulString piece = text.Mid(start, comma - start);
        piece.Remove(L'\r');
        piece.Remove(L'\n');
        piece.Trim();
        const bool note = piece.GetLength() >= 2 && piece[0] == L'-' && piece[1] == L'-';
        fields.push_back(piece);
        if (note) break;
        start = comma + 1;
    }
}

int CRW5RawDataImporter::Run() {
    zul_util::CZulFile file;
    if (!file.Open(m_path)) return IE_ERROR_CANNOT_OPEN_FILE;
    const int result = ReadLines(file);
    file.Close();
    // A cancelled run is not a finished one, however far it got.
    return importfmt::IsCancelRequested() ? IE_ERROR_CANCELED : result;
}

int CRW5RawDataImporter::ReadLines(zul_util::CZulFile& file) {
    m_rawData = std::make_unique<CIERawData>();
    CZulString line;
    // Blank lines are passed over: a file of records with empty lines between them is
    // read to its end, not to its first empty line.
    while (!importfmt::IsCancelRequested() && IEUtils::ReadLine(file, line, false, true)) {
        line.Trim();
        if (line.IsEmpty()) continue;
        if (line.GetLength() <= 2) {
            if (m_lineCount == 0) return IE_ERROR_INCORRECT_FILE_FORMAT;
            continue;
        }
        CZulString code = line.Left(2);
        if (m_lineCount == 0) {
            if (code != L"JB") return IE_ERROR_INCORRECT_FILE_FORMAT;
            ++m_lineCount;
            continue;
        }
        const CZulString text = line.Mid(2);
        const bool note = code == L"--";
        if (note) code = text.Left(2);
        if (!Dispatch(code, text, note)) return IE_ERROR_INCORRECT_FILE_FORMAT;
        ++m_lineCount;
    }
    m_data->GetCurrentDataset()->SetRawData(m_rawData.release());
    // Every distance and height was turned into metres on reading.
    m_data->GetJobEnvironment().SetDistanceUnit(kIEDistanceMeters);
    return IE_SUCCESS;
}

bool CRW5RawDataImporter::Dispatch(const CZulString& code, const CZulString& text, bool note) {
    CIETextList fields;
    RW5SplitFields(text, fields);
    switch (RecordCode(code)) {
    case RecordCode(L'M', L'O'): return ReadMode(fields);
    case RecordCode(L'O', L'F'): return true;
    case RecordCode(L'G', L'P'):
        // A position record is "GPS..."; a note holds one after its code.
        if (!note && (text.IsEmpty() || text[0] != L'S')) return false;
        return ReadPastGnss();
    case RecordCode(L'H', L'R'):
        if (!note) return false;
        return text.Find(L"HRMS:") == 0 ? ReadPastGnss() : true;
    default: break;
    }
    // The remaining records count only outside notes.
    if (note) return true;
    switch (RecordCode(code)) {
    case RecordCode(L'L', L'S'): return ReadLineOfSight(fields);
    case RecordCode(L'O', L'C'): return ReadOccupation(fields);
    case RecordCode(L'S', L'P'): return ReadStoredPoint(fields);
    case RecordCode(L'B', L'K'): return ReadBacksight(fields);
    case RecordCode(L'B', L'D'):
    case RecordCode(L'B', L'R'): return ReadShot(fields, true);
    case RecordCode(L'F', L'D'):
    case RecordCode(L'F', L'R'):
    case RecordCode(L'S', L'S'):
    case RecordCode(L'T', L'R'): return ReadShot(fields, false);
    case RecordCode(L'B', L'P'):
    case RecordCode(L'G', L'0'):
    case RecordCode(L'G', L'1'):
    case RecordCode(L'G', L'2'):
    case RecordCode(L'G', L'3'): return ReadPastGnss();
    default: return false;
    }
}

bool CRW5RawDataImporter::ReadPastGnss() {
    if (!m_gnssTraced) {
        ZUL_SUBSYSTEM_MISSING("RW5 GNSS records", kSource);
        m_gnssTraced = true;
    }
    return true;
}

bool CRW5RawDataImporter::ReadDistance(const CZulString& text, double& meters) const {
    bool ok = false;
    meters = IEUtils::ParseDistance(m_distanceUnit, text, ok);
    return ok;
}

bool CRW5RawDataImporter::ReadMode(const CIETextList& fields) {
    for (const CZulString& field : fields) {
        if (field.GetLength() <= 2) continue;
        const CZulString value = field.Mid(2);
        const wchar_t flag = value[0];
        switch (RecordCode(field)) {
        case RecordCode(L'A', L'D'):
            if (flag != L'0' && flag != L'1') return false;
            m_azimuthFromSouth = flag == L'1';
            break;
        case RecordCode(L'E', L'C'):
            if (flag != L'0' && flag != L'1') return false;
            m_earthCurvature = flag == L'1';
            break;
        case RecordCode(L'E', L'O'):
            if (!importfmt::ParseNumberField(value, m_edmOffset)) return false;
            break;
        case RecordCode(L'S', L'F'):
            if (!importfmt::ParseNumberField(value, m_scaleFactor)) return false;
            break;
        case RecordCode(L'U', L'N'):
            if (flag == L'0') m_distanceUnit = 2;
            else if (flag == L'1') m_distanceUnit = 0;
            else if (flag == L'2') m_distanceUnit = 1;
            else return false;
            break;
        default: break;
        }
    }
    return true;
}

bool CRW5RawDataImporter::ReadLineOfSight(const CIETextList& fields) {
    for (const CZulString& field : fields) {
        if (field.GetLength() <= 2) continue;
        const uint32_t code = RecordCode(field);
        if (code != RecordCode(L'H', L'I') && code != RecordCode(L'H', L'R')) continue;
        double meters = 0.0;
        if (!ReadDistance(field.Mid(2), meters)) return false;
        if (code == RecordCode(L'H', L'R')) {
            m_targetHeight = meters;
            continue;
        }
        m_instrumentHeight = meters;
        if (m_station) m_station->SetHeight(meters);
    }
    return true;
}

bool CRW5RawDataImporter::ReadGridFields(const CIETextList& fields, CIEStation& station) {
    for (const CZulString& field : fields) {
        if (field.GetLength() <= 2) continue;
        const uint32_t code = RecordCode(field);
        double* target = code == RecordCode(L'N', L' ')   ? &station.x
                         : code == RecordCode(L'E', L' ') ? &station.y
                         : code == RecordCode(L'E', L'L') ? &station.z
                                                          : nullptr;
        if (!target) continue;
        double meters = 0.0;
        if (!ReadDistance(field.Mid(2), meters)) return false;
        *target = meters;
        if (target == &station.z) station.SetHeightValid(true);
        else if (station.x != kIEUndefinedValue && station.y != kIEUndefinedValue) station.SetHorizontalValid(true);
    }
    return true;
}

CIEPoint* CRW5RawDataImporter::FindOrAddPoint(const CIEStation& station) {
    CIEDataset* dataset = m_data->GetCurrentDataset();
    if (auto* known = dynamic_cast<CIEPoint*>(dataset->FindObject(station.GetName(), IEOK_POINT))) return known;
    auto* point = new CIEPoint();
    point->SetStation(station);
    dataset->AddObject(point);
    return point;
}

// A position with no coordinates read: every value undefined and marked so.
static CIEStation MakeUnplacedStation(const CZulString& name) {
    CIEStation station = MakeNamedStation(name);
    station.SetPosition(kIEUndefinedValue, kIEUndefinedValue, kIEUndefinedValue, 0.0);
    station.SetHorizontalInvalid();
    station.SetHeightInvalid();
    return station;
}

void CRW5RawDataImporter::UseStation(const CZulString& name, bool create, const CIETextList* fields) {
    if (create || !m_station || m_station->GetName() != name) {
        auto* setup = new CIETSRawStn();
        setup->SetName(name);
        setup->SetHeight(m_instrumentHeight);
        m_station = setup;
        m_rawData->AddRecord(setup);
    }
    if (!fields) return;
    CIEStation station = MakeUnplacedStation(name);
    ReadGridFields(*fields, station);
    importfmt::RW5ApplyNote(*m_data, *FindOrAddPoint(station), importfmt::GetNoteField(*fields));
}

bool CRW5RawDataImporter::ReadOccupation(const CIETextList& fields) {
    for (const CZulString& field : fields) {
        if (field.GetLength() <= 2 || RecordCode(field) != RecordCode(L'O', L'P')) continue;
        UseStation(field.Mid(2), true, &fields);
        return true;
    }
    return false;
}

bool CRW5RawDataImporter::ReadStoredPoint(const CIETextList& fields) {
    for (const CZulString& field : fields) {
        if (field.GetLength() <= 2 || RecordCode(field) != RecordCode(L'P', L'N')) continue;
        CIEStation station = MakeUnplacedStation(field.Mid(2));
        ReadGridFields(fields, station);
        importfmt::RW5ApplyNote(*m_data, *FindOrAddPoint(station), importfmt::GetNoteField(fields));
        return true;
    }
    return false;
}

CIETSRawBKB* CRW5RawDataImporter::MakeAzimuthBacksight(const CZulString& name, double azimuth, double circle) const {
    auto* record = new CIETSRawBKB();
    record->SetName(name);
    CIETSRawData measurement(TSST_CIRCLE_AZIMUTH);
    measurement.SetValue(1, azimuth);
    measurement.SetValue(0, circle);
    record->SetMeasurement(&measurement);
    return record;
}

bool CRW5RawDataImporter::ReadBacksight(const CIETextList& fields) {
    CZulString target;
    double azimuth = kIEUndefinedValue;
    double circle = kIEUndefinedValue;
    for (const CZulString& field : fields) {
        if (field.GetLength() <= 2) continue;
        const CZulString value = field.Mid(2);
        switch (RecordCode(field)) {
        case RecordCode(L'O', L'P'): UseStation(value, false, nullptr); break;
        case RecordCode(L'B', L'P'): target = value; break;
        // Plain degrees here, not packed degrees-minutes-seconds.
        case RecordCode(L'B', L'S'):
            if (!importfmt::ParseNumberField(value, azimuth)) return false;
            break;
        case RecordCode(L'B', L'C'):
            if (!importfmt::ParseNumberField(value, circle)) return false;
            break;
        default: break;
        }
    }
    if (azimuth != kIEUndefinedValue) {
        if (circle == kIEUndefinedValue) return false;
        m_rawData->AddRecord(MakeAzimuthBacksight(target, azimuth, circle));
        return true;
    }
    auto* record = new CIETSRawBS();
    record->SetName(target);
    CIETSRawData measurement(kModeHorizontalAngle);
    measurement.SetValue(0, circle);
    measurement.SetValue(1, 0.0);
    measurement.SetValue(2, 0.0);
    record->SetMeasurement(&measurement);
    m_rawData->AddRecord(record);
    return true;
}

bool CRW5RawDataImporter::ReadShot(const CIETextList& fields, bool backsight) {
    double values[3] = {kIEUndefinedValue, kIEUndefinedValue, kIEUndefinedValue};
    int mode = kModeNothing;
    bool azimuth = false;
    bool ok = true;
    CZulString target;
    for (const CZulString& field : fields) {
        if (!ok) break;
        if (field.GetLength() <= 2) continue;
        const CZulString value = field.Mid(2);
        const auto angle = [&] { return IEUtils::StringToDegrees(kPackedDegrees, value); };
        const auto distance = [&](double& out) {
            if (!ReadDistance(value, out)) ok = false;
            return ok;
        };
        switch (RecordCode(field)) {
        case RecordCode(L'A', L'R'):
            values[0] = angle();
            if (mode == kModeNothing) mode = kModeHorizontalAngle;
            break;
        case RecordCode(L'A', L'L'): values[0] = 360.0 - angle(); break;
        case RecordCode(L'A', L'Z'):
            values[0] = m_azimuthFromSouth ? 180.0 - angle() : angle();
            azimuth = true;
            break;
        case RecordCode(L'B', L'R'): {
            double bearing = 0.0;
            if (!importfmt::ParseQuadrantBearing(value, bearing)) {
                ok = false;
                break;
            }
            values[0] = bearing;
            azimuth = true;
            break;
        }
        case RecordCode(L'Z', L'E'):
        case RecordCode(L'V', L'A'):
            values[1] = RecordCode(field) == RecordCode(L'Z', L'E') ? angle() : 90.0 - angle();
            if (mode == kModeNothing || mode == kModeHorizontalAngle) mode = kModeAngles;
            break;
        case RecordCode(L'S', L'D'):
            if (mode == kModeHorizontal) {
                ok = false;
            } else if (distance(values[2])) {
                mode = kModeSlope;
            }
            break;
        case RecordCode(L'H', L'D'):
        case RecordCode(L'C', L'E'):
            if (mode != kModeHorizontal && mode != kModeNothing) {
                ok = false;
            } else if (distance(values[RecordCode(field) == RecordCode(L'H', L'D') ? 1 : 2])) {
                mode = kModeHorizontal;
            }
            break;
        case RecordCode(L'B', L'P'):
        case RecordCode(L'F', L'P'): target = value; break;
        case RecordCode(L'O', L'P'): UseStation(value, false, nullptr); break;
        default: break;
        }
    }
    // An azimuth is a horizontal angle from a backsight of azimuth 0.
    if (azimuth) m_rawData->AddRecord(MakeAzimuthBacksight(CZulString(), 0.0, 0.0));
    CIETSRawData measurement(mode);
    for (int i = 0; i < 3; ++i) measurement.SetValue(i, values[i]);
    std::unique_ptr<CIETSRawDataSightInterface> record;
    if (backsight)
        record = std::make_unique<CIETSRawBS>();
    else
        record = std::make_unique<CIETSRawSS>();
    record->SetName(target);
    const CZulString note = importfmt::GetNoteField(fields);
    if (!note.IsEmpty()) importfmt::RW5ApplyNote(*m_data, *FindOrAddPoint(MakeUnplacedStation(target)), note);
    record->SetMeasurement(&measurement);
    record->SetHeight(m_targetHeight);
    m_rawData->AddRecord(record.release());
    return true;
}
