#include "raw/TDSRawDataImporter.h"

#include <cmath>
#include <cwchar>

#include "raw/RawHelpers.h"
#include "xchglib/ieObjects/IEGPSRawData.h"
#include "xchglib/ieObjects/IELocalization.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieObjects/IERawData.h"
#include "xchglib/ieObjects/IETSRawData.h"
#include "xchglib/ieUtils/IEGeocentric.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

using importfmt::RecordCode;

constexpr uint32_t Tag(const char (&t)[3]) { return RecordCode(static_cast<wchar_t>(t[0]), static_cast<wchar_t>(t[1])); }

constexpr double kUnset = kIEUndefinedValue;
constexpr double kDegreesToRadians = 0.017453292519943295;
// Shot observation kinds.
constexpr int kKindNothing = 12;
constexpr int kKindAngleOnly = 6;
constexpr int kKindDistanceOnly = 9;
constexpr int kKindAnglesAndDistance = 0;
constexpr int kKindHorizontalAndHeight = 1;
constexpr int kKindAngles = 2;
constexpr int kKindBacksightCircle = 6;

const wchar_t kStop[] = L"--";

CIETextList Split(const CZulString& text, bool withStop) {
    CIETextList fields;
    importfmt::SplitRawFields(text, fields, L',', withStop ? CZulString(kStop) : CZulString());
    return fields;
}

bool ParseDistanceValue(int unit, const CZulString& value, double& out) {
    bool ok = false;
    const double read = IEUtils::ParseDistance(unit, value, ok);
    if (ok) out = read;
    return ok;
}

double ParseNumber(const CZulString& value) { return importfmt::LeadingNumberOrZero(value); }

CIEStation MakeStation(EIECSType type, const CZulString& name) {
    CIEStation station(CIEStation::kObjectStatus, type);
    station.SetName(name);
    return station;
}

} // namespace

TDSRawDataImporter::TDSRawDataImporter(CIEData* data, const CZulString& path, const CIEFormat* format)
    : CTextFileImporter(data, path, format) {}

TDSRawDataImporter::~TDSRawDataImporter() = default;

int TDSRawDataImporter::ReadAll(CIETextFile& file) { return ParseFile(file); }

int TDSRawDataImporter::ParseFile(CIETextFile& file) {
    m_raw = std::make_unique<CIERawData>();
    bool first = true;
    CZulString line;
    while (!importfmt::IsCancelRequested() && file.ReadLine(line)) {
        line.Trim();
        // A blank line is a gap between records, not the end of the file.
        if (line.IsEmpty()) continue;
        if (line.GetLength() < 3) {
            if (first) return IE_ERROR_INCORRECT_FILE_FORMAT;
            continue;
        }
        const uint32_t code = RecordCode(line);
        if (first) {
            first = false;
            if (code != Tag("JB")) {
                m_raw.reset();
                return IE_ERROR_INCORRECT_FILE_FORMAT;
            }
            ReadJob(line);
            continue;
        }
        // The GNSS position record has one more character before its separator.
        const CZulString text = line.Mid(code == Tag("GP") ? 4 : 3);
        if (code != Tag("RP") && code != Tag("EP") && code != Tag("CS") && code != Tag("CT")) m_group = GROUP_NONE;
        if (!HandleRecord(code, text)) {
            m_raw.reset();
            return IE_ERROR_INCORRECT_FILE_FORMAT;
        }
        if (code != Tag("OF") && code != Tag("CS") && code != Tag("EQ") && code != Tag("EP")) {
            m_pendingCode = 0;
            m_pendingText.Empty();
        }
    }
    Finish();
    return IE_SUCCESS;
}

bool TDSRawDataImporter::HandleRecord(uint32_t code, const CZulString& text) {
    switch (code) {
    case Tag("MO"): return ReadMode(text);
    case Tag("LS"): return ReadHeights(text);
    case Tag("OC"): return ReadOccupy(text);
    case Tag("BK"): return ReadBacksight(text);
    case Tag("OB"):
    case Tag("SS"):
    case Tag("TR"): ReadShot(text); return true;
    case Tag("SP"):
    case Tag("GS"):
    case Tag("GR"):
    case Tag("AP"):
    case Tag("DE"): ReadStorePoint(text); return true;
    case Tag("RP"):
        switch (m_group) {
        case GROUP_NONE: ReadStorePoint(text); return true;
        case GROUP_CT: m_group = GROUP_CT_RP; return ReadLocalPoint(text);
        case GROUP_CT_EP: m_group = GROUP_NONE; return ReadLocalPoint(text);
        case GROUP_CT_RP: return false;
        }
        return false;
    case Tag("BP"): ReadVEZPosition(text, true); return true;
    case Tag("GP"): ReadVEZPosition(text, false); return true;
    case Tag("BL"): return ReadBaseline(text);
    case Tag("EP"):
        switch (m_group) {
        case GROUP_NONE:
            m_pendingCode = Tag("EP");
            m_pendingText = text;
            return true;
        case GROUP_CT: m_group = GROUP_CT_EP; return ReadGeodeticRecord(text, *m_control, false);
        case GROUP_CT_RP: m_group = GROUP_NONE; return ReadGeodeticRecord(text, *m_control, false);
        case GROUP_CT_EP: return false;
        }
        return false;
    case Tag("CV"): ReadCovariance(text); return true;
    case Tag("AH"): return ReadAntennaHeight(text);
    case Tag("EQ"): ReadEquipment(text); return true;
    case Tag("CT"):
        if (m_group != GROUP_NONE) return false;
        ReadControlPoint(text);
        m_group = GROUP_CT;
        return true;
    case Tag("CS"): ReadLocalizationName(text); return true;
    case Tag("HA"):
    case Tag("VA"): EnsureLocalization(); return true;
    case Tag("AT"): ParseAttributeRecord(text); return true;
    case Tag("FC"): ReadFeatureCode(text); return true;
    default:
        // Later job records and offset records ("OF") carry nothing this reader keeps.
        return true;
    }
}

bool TDSRawDataImporter::ReadJob(const CZulString& line) {
    for (const CZulString& field : Split(line, false))
        if (field.GetLength() > 2 && RecordCode(field) == Tag("NM")) m_data->GetJobEnvironment().jobTexts[3] = field.Mid(2);
    return true;
}

bool TDSRawDataImporter::ReadMode(const CZulString& text) {
    for (const CZulString& field : Split(text, true)) {
        if (field.GetLength() <= 2) continue;
        const wchar_t digit = field[2];
        switch (RecordCode(field)) {
        case Tag("AD"):
            if (digit != L'0' && digit != L'1') return false;
            m_azimuthFlag = digit == L'1';
            break;
        case Tag("EC"):
            if (digit != L'0' && digit != L'1') return false;
            break;
        case Tag("AU"):
            // "1" is gons, as the raw writers write it.
            if (digit == L'0') m_angleUnit = 4;
            else if (digit == L'1') m_angleUnit = 1;
            else return false;
            break;
        case Tag("UN"):
            if (digit == L'0') m_distanceUnit = 2;
            else if (digit == L'1') m_distanceUnit = 0;
            else if (digit == L'2') m_distanceUnit = 1;
            else return false;
            break;
        case Tag("SF"):
        case Tag("EO"): {
            double value = 0;
            if (!importfmt::ParseNumberField(field.Mid(2), value)) return false;
            break;
        }
        default: break;
        }
    }
    return true;
}

bool TDSRawDataImporter::ReadHeights(const CZulString& text) {
    for (const CZulString& field : Split(text, true)) {
        if (field.GetLength() <= 2) continue;
        const uint32_t tag = RecordCode(field);
        if (tag != Tag("HI") && tag != Tag("HR")) continue;
        double value = 0;
        if (!ParseDistanceValue(m_distanceUnit, field.Mid(2), value)) return false;
        if (tag == Tag("HR")) {
            m_targetHeight = value;
        } else {
            m_instrumentHeight = value;
            if (m_station) m_station->SetHeight(value);
        }
    }
    return true;
}

void TDSRawDataImporter::UseStation(const CZulString& name, bool force) {
    if (!force && m_station && m_station->GetName() == name) return;
    auto* station = new CIETSRawStn();
    station->SetName(name);
    station->SetHeight(m_instrumentHeight);
    m_raw->AddRecord(station);
    m_station = station;
}

bool TDSRawDataImporter::ReadOccupy(const CZulString& text) {
    const CIETextList fields = Split(text, true);
    CZulString name;
    bool named = false;
    for (const CZulString& field : fields) {
        if (field.GetLength() <= 2) continue;
        const uint32_t tag = RecordCode(field);
        if (tag == Tag("OP") || tag == Tag("PN")) {
            name = field.Mid(2);
            named = true;
            break;
        }
    }
    if (!named) return false;
    UseStation(name, true);
    CIEStation station = MakeStation(IECS_LOCAL2, name);
    importfmt::ReadGridFields(m_distanceUnit, m_content, fields, station);
    CIEPoint* point = FindPoint(name);
    if (!point) {
        point = new CIEPoint();
        point->SetStation(station);
        m_data->GetCurrentDataset()->AddObject(point);
    }
    ApplyCodes(*point, importfmt::GetNoteField(fields));
    return true;
}

double TDSRawDataImporter::ParseAngleValue(const CZulString& value) const {
    return IEUtils::ToDegrees(ParseNumber(value), m_angleUnit);
}

bool TDSRawDataImporter::ReadBacksight(const CZulString& text) {
    CZulString name;
    double azimuth = kUnset;
    double circle = kUnset;
    for (const CZulString& field : Split(text, true)) {
        if (field.GetLength() <= 2) continue;
        switch (RecordCode(field)) {
        case Tag("OP"): UseStation(field.Mid(2), false); break;
        case Tag("BP"): name = field.Mid(2); break;
        case Tag("BS"): azimuth = ParseAngleValue(field.Mid(2)); break;
        case Tag("BC"): circle = ParseAngleValue(field.Mid(2)); break;
        default: break;
        }
    }
    if (azimuth != kUnset) {
        if (circle == kUnset) return false;
        m_raw->AddRecord(importfmt::MakeBacksightRecord(name, azimuth, circle));
        return true;
    }
    auto* record = new CIETSRawBS();
    record->SetName(name);
    CIETSRawData sight(kKindBacksightCircle);
    sight.SetValue(0, circle);
    sight.SetValue(1, 0.0);
    sight.SetValue(2, 0.0);
    record->SetMeasurement(&sight);
    m_raw->AddRecord(record);
    return true;
}

void TDSRawDataImporter::ReadShot(const CZulString& text) {
    const CIETextList fields = Split(text, true);
    int kind = kKindNothing;
    double values[3] = {kUnset, kUnset, kUnset};
    bool azimuthReferenced = false;
    CZulString target;
    for (const CZulString& field : fields) {
        if (field.GetLength() <= 2) continue;
        const CZulString value = field.Mid(2);
        bool goOn = true;
        switch (RecordCode(field)) {
        case Tag("AR"):
            values[0] = ParseAngleValue(value);
            if (kind == kKindNothing) kind = kKindAngleOnly;
            break;
        case Tag("AL"): values[0] = 360.0 - ParseAngleValue(value); break;
        case Tag("AZ"): {
            const double azimuth = ParseAngleValue(value);
            values[0] = m_azimuthFlag ? 180.0 - azimuth : azimuth;
            azimuthReferenced = true;
            break;
        }
        case Tag("BR"): {
            double bearing = 0;
            goOn = importfmt::ParseQuadrantBearing(value, bearing);
            if (goOn) {
                values[0] = bearing;
                azimuthReferenced = true;
            }
            break;
        }
        case Tag("ZE"):
        case Tag("VA"): {
            const double angle = ParseAngleValue(value);
            values[1] = RecordCode(field) == Tag("ZE") ? angle : 90.0 - angle;
            if (kind == kKindNothing || kind == kKindAngleOnly) kind = kKindAngles;
            break;
        }
        case Tag("SD"):
            goOn = (kind == kKindAnglesAndDistance || kind == kKindAngles || kind == kKindAngleOnly ||
                    kind == kKindNothing) &&
                   ParseDistanceValue(m_distanceUnit, value, values[2]);
            if (goOn) kind = kKindAnglesAndDistance;
            break;
        case Tag("HD"):
        case Tag("CE"):
            goOn = (kind == kKindHorizontalAndHeight || kind == kKindNothing) &&
                   ParseDistanceValue(m_distanceUnit, value, values[RecordCode(field) == Tag("HD") ? 1 : 2]);
            if (goOn) kind = kKindHorizontalAndHeight;
            break;
        case Tag("FP"):
        case Tag("BP"): target = value; break;
        case Tag("OP"): UseStation(value, false); break;
        default: break;
        }
        if (!goOn) break;
    }
    if (azimuthReferenced) m_raw->AddRecord(importfmt::MakeBacksightRecord(CZulString(), 0.0, 0.0));
    if (kind == kKindAnglesAndDistance && values[0] == kUnset && values[1] == kUnset) {
        kind = kKindDistanceOnly;
        values[0] = values[2];
        values[2] = kUnset;
    }
    CIETSRawData shot(kind);
    for (int i = 0; i < 3; ++i) shot.SetValue(i, values[i]);
    ApplyNoteToPoint(target, importfmt::GetNoteField(fields));
    auto* record = new CIETSRawSS();
    record->SetName(target);
    record->SetMeasurement(&shot);
    record->SetHeight(m_targetHeight);
    m_raw->AddRecord(record);
}

void TDSRawDataImporter::ReadStorePoint(const CZulString& text) {
    const CIETextList fields = Split(text, true);
    CZulString name;
    for (const CZulString& field : fields)
        if (field.GetLength() > 2 && RecordCode(field) == Tag("PN")) name = field.Mid(2);
    if (name.IsEmpty()) {
        do {
            name.Format(L"_appendix%d", ++m_appendixCount);
        } while (FindPoint(name));
    }
    CIEStation station = MakeStation(IECS_LOCAL2, name);
    importfmt::ReadGridFields(m_distanceUnit, m_content, fields, station);
    CIEPoint* point = FindPoint(name);
    if (point) {
        point->SetStation(station);
    } else {
        point = new CIEPoint();
        point->SetStation(station);
        m_data->GetCurrentDataset()->AddObject(point);
    }
    ApplyCodes(*point, importfmt::GetNoteField(fields));
}

bool TDSRawDataImporter::ReadGeodeticFields(const CIETextList& fields, CIEStation& station) {
    m_content |= importfmt::RAW_GEODETIC_READ;
    for (const CZulString& field : fields) {
        if (field.GetLength() < 3) continue;
        switch (RecordCode(field)) {
        // Geodetic positions are always written in packed degrees, whatever the angle unit.
        case Tag("LA"): station.x = IEUtils::ToDegrees(ParseNumber(field.Mid(2)), 4); break;
        case Tag("LN"): station.y = IEUtils::ToDegrees(ParseNumber(field.Mid(2)), 4); break;
        case Tag("HT"):
            if (!ParseDistanceValue(m_distanceUnit, field.Mid(2), station.z)) return false;
            break;
        default: break;
        }
    }
    return true;
}

void TDSRawDataImporter::ReadVEZPosition(const CZulString& text, bool base) {
    const CIETextList fields = Split(text, true);
    CZulString name;
    for (const CZulString& field : fields)
        if (field.GetLength() > 2 && RecordCode(field) == Tag("PN")) name = field.Mid(2);
    if (name.IsEmpty()) {
        if (!base) return;
        name = L"BasePoint";
        if (m_basePointCount != 0) name.AppendFormat(L"%d", m_basePointCount);
        ++m_basePointCount;
    }
    CIEStation station = MakeStation(IECS_WGS84, name);
    if (!ReadGeodeticFields(fields, station)) return;
    CIEPoint* point = nullptr;
    if (base) {
        auto* record = new CIEGPSBase();
        record->SetStation(station);
        record->SetAntennaHeight(m_instrumentHeight);
        record->SetAntennaType(m_baseEquipment.antennaType);
        m_raw->AddRecord(record);
        m_base = record;
        point = record;
    } else {
        point = new CIEPoint();
        point->SetStation(station);
        m_data->GetCurrentDataset()->AddObject(point);
        if (m_base) m_roverPoint = point;
    }
    ApplyCodes(*point, importfmt::GetNoteField(fields));
}

bool TDSRawDataImporter::ReadBaseline(const CZulString& text) {
    if (!m_base) return false;
    CZulString name;
    CZulString note;
    double vector[3] = {0, 0, 0};
    bool ok = true;
    bool inNote = false;
    for (const CZulString& field : Split(text, false)) {
        if (inNote) {
            if (RecordCode(field) == Tag("GM")) inNote = false;
            else note += L"," + field;
            continue;
        }
        if (field.Left(2) == kStop) {
            note = field.Mid(2);
            inNote = true;
            continue;
        }
        if (field.GetLength() <= 2) continue;
        const CZulString value = field.Mid(2);
        double dropped = 0;
        switch (RecordCode(field)) {
        case Tag("PN"): name = value; break;
        case Tag("DX"): ok = ParseDistanceValue(m_distanceUnit, value, vector[0]); break;
        case Tag("DY"): ok = ParseDistanceValue(m_distanceUnit, value, vector[1]); break;
        case Tag("DZ"): ok = ParseDistanceValue(m_distanceUnit, value, vector[2]); break;
        case Tag("HP"):
        case Tag("VP"): ok = ParseDistanceValue(m_distanceUnit, value, dropped); break;
        default: break;
        }
        if (!ok) break;
    }
    if (inNote) ok = false;

    auto* record = new CIEGPSPosition();
    m_vector = record;
    m_roverPoint = nullptr;
    record->SetBaselineVector(new CIEPosition3D(vector[0], vector[1], vector[2]));
    record->SetBase(static_cast<CIEGPSBase*>(m_base->Clone()));
    record->SetStation(MakeStation(IECS_WGS84, name));
    if (m_pendingCode == Tag("EP")) ReadGeodeticRecord(m_pendingText, *record, true);
    ApplyNoteToPoint(name, note);
    record->SetAntennaHeight(m_targetHeight);
    record->SetRoverAntennaType(m_roverEquipment.antennaType);
    m_raw->AddRecord(record);
    return ok;
}

bool TDSRawDataImporter::ReadGeodeticRecord(const CZulString& text, CIEGPSPosition& record, bool vectorMode) {
    CIEStation& station = record.GetStation();
    bool ok = true;
    TIEGPSDops distances = record.GetDops();
    for (const CZulString& field : Split(text, false)) {
        if (field.GetLength() <= 2) continue;
        const CZulString value = field.Mid(2);
        switch (RecordCode(field)) {
        case Tag("LA"): station.x = ParseDmsText(value); break;
        case Tag("LN"): station.y = ParseDmsText(value); break;
        case Tag("HT"): ok = ParseDistanceValue(m_distanceUnit, value, station.z); break;
        case Tag("DH"): distances.hdop = ParseNumber(value); break;
        case Tag("DV"): distances.vdop = ParseNumber(value); break;
        default: break;
        }
    }
    if (vectorMode) {
        distances.pdop = std::sqrt(distances.hdop * distances.hdop + distances.vdop * distances.vdop);
        record.SetDops(distances);
    }
    return ok;
}

double TDSRawDataImporter::ParseDmsText(const CZulString& text) {
    const wchar_t* at = text.c_str();
    while (*at == L' ') ++at;
    if (!*at) return kUnset;
    const bool negative = *at == L'-';
    if (negative) ++at;
    // Degrees, a point and at most two minute digits.
    if (*at < L'0' || *at > L'9') return kUnset;
    double degrees = 0;
    for (; *at >= L'0' && *at <= L'9'; ++at) degrees = degrees * 10 + (*at - L'0');
    if (*at != L'.') return kUnset;
    ++at;
    if (*at < L'0' || *at > L'9') return kUnset;
    int minutes = 0;
    for (int i = 0; i < 2 && *at >= L'0' && *at <= L'9'; ++i, ++at) minutes = minutes * 10 + (*at - L'0');
    // The first two second digits are whole seconds, the rest a fraction of one.
    double seconds = 0;
    int digits = 0;
    for (; at[digits] >= L'0' && at[digits] <= L'9'; ++digits) seconds = seconds * 10 + (at[digits] - L'0');
    const double secondMinutes = digits <= 2 ? seconds / 60.0 : seconds / (60.0 * std::pow(10.0, digits - 2));
    const double value = degrees + (minutes + secondMinutes) / 60.0;
    return negative ? -value : value;
}

int TDSRawDataImporter::TakeTaggedField(uint32_t tag, CZulString& text, CZulString& value) {
    if (text.GetLength() < 2) return 0;
    if (RecordCode(text) != tag) return -1;
    const CZulString rest = text.Mid(2);
    const int comma = rest.Find(L',');
    value = comma < 0 ? rest : rest.Left(comma);
    text = comma < 0 ? CZulString() : rest.Mid(comma + 1);
    return text.GetLength();
}

void TDSRawDataImporter::ReadCovariance(const CZulString& text) {
    if (!m_vector) return;
    TIEGPSCovariance covariance;
    for (const CZulString& field : Split(text, false)) {
        if (field.GetLength() <= 2) continue;
        const double value = ParseNumber(field.Mid(2));
        switch (RecordCode(field)) {
        case Tag("XX"): covariance.values[TIEGPSCovariance::XX] = value; break;
        case Tag("XY"): covariance.values[TIEGPSCovariance::XY] = value; break;
        case Tag("XZ"): covariance.values[TIEGPSCovariance::XZ] = value; break;
        case Tag("YY"): covariance.values[TIEGPSCovariance::YY] = value; break;
        case Tag("YZ"): covariance.values[TIEGPSCovariance::YZ] = value; break;
        case Tag("ZZ"): covariance.values[TIEGPSCovariance::ZZ] = value; break;
        default: break;
        }
    }
    m_vector->SetVectorCovariance(covariance);
}

bool TDSRawDataImporter::ReadAntennaHeight(const CZulString& text) {
    enum { ROLE_NONE, ROLE_BASE, ROLE_ROVER } role = ROLE_NONE;
    bool lastFailed = false;
    for (const CZulString& field : Split(text, true)) {
        if (field.GetLength() <= 2) continue;
        const uint32_t tag = RecordCode(field);
        if (tag == Tag("DC")) {
            role = field.Mid(2) == L"BASE" ? ROLE_BASE : ROLE_ROVER;
        } else if (tag == Tag("MA")) {
            double height = 0;
            const bool ok = ParseDistanceValue(m_distanceUnit, field.Mid(2), height);
            lastFailed = role == ROLE_NONE || !ok;
            if (role == ROLE_BASE) m_instrumentHeight = ok ? height : 0.0;
            if (role == ROLE_ROVER) m_targetHeight = ok ? height : 0.0;
        }
    }
    return !lastFailed;
}

void TDSRawDataImporter::ReadEquipment(const CZulString& text) {
    TEquipment equipment;
    bool base = false;
    for (const CZulString& field : Split(text, false)) {
        if (field.GetLength() <= 2) continue;
        const CZulString value = field.Mid(2);
        switch (RecordCode(field)) {
        case Tag("RX"): equipment.receiver = value; break;
        case Tag("RS"): equipment.serial = value; break;
        case Tag("AT"): equipment.antennaType = value; break;
        case Tag("TS"): equipment.ts = value; break;
        case Tag("HO"): equipment.horizontalOffset = ParseNumber(value); break;
        case Tag("VO"): equipment.verticalOffset = ParseNumber(value); break;
        case Tag("DC"): base = value == L"BASE"; break;
        default: break;
        }
    }
    (base ? m_baseEquipment : m_roverEquipment) = equipment;
    m_pendingCode = Tag("EQ");
    m_pendingText.Empty();
}

void TDSRawDataImporter::EnsureLocalization() {
    if (m_localization) return;
    auto* localization = new CIELocalization();
    localization->SetName(L"Localization");
    m_data->SetLocalization(localization);
    m_localization = localization;
}

void TDSRawDataImporter::ReadControlPoint(const CZulString& text) {
    CZulString name;
    long use = 0;
    for (const CZulString& field : Split(text, false)) {
        if (field.GetLength() <= 2) continue;
        if (RecordCode(field) == Tag("PN")) name = field.Mid(2);
        else if (RecordCode(field) == Tag("DM")) use = std::wcstol(field.Mid(2).c_str(), nullptr, 10);
    }
    auto* control = new CIEGPSPosition();
    control->SetStation(MakeStation(IECS_WGS84, name));
    auto* pair = new CIELocalizationPoint();
    pair->SetMeasuredPoint(control);
    pair->SetUseFlags(false, use == 3 || use == 4, use == 2 || use == 4);
    EnsureLocalization();
    m_localization->AddPoint(pair);
    m_control = control;
    m_controlPair = pair;
}

bool TDSRawDataImporter::ReadLocalPoint(const CZulString& text) {
    CIEStation station(CIEStation::kObjectStatus, IECS_LOCAL2);
    if (!importfmt::ReadGridFields(m_distanceUnit, m_content, Split(text, true), station)) return false;
    m_controlPair->SetLocalPosition(new CIEStation(station));
    return true;
}

void TDSRawDataImporter::ReadLocalizationName(const CZulString& text) {
    if (!m_localization) return;
    CZulString name;
    for (const CZulString& field : Split(text, false))
        if (RecordCode(field) == Tag("DN")) {
            name = field.Mid(2);
            break;
        }
    m_localization->SetName(name);
}

bool TDSRawDataImporter::ParseAttributeRecord(const CZulString& text) {
    CZulString rest(text);
    CZulString name;
    CZulString value;
    if (TakeTaggedField(Tag("TN"), rest, name) < 0) return false;
    if (TakeTaggedField(Tag("TV"), rest, value) < 0) return false;
    if (m_appliedCode) m_appliedCode->SetAttributeValue(name, value);
    return true;
}

void TDSRawDataImporter::ReadFeatureCode(const CZulString& text) {
    CZulString rest(text);
    CZulString name;
    CZulString note;
    if (TakeTaggedField(Tag("PN"), rest, name) < 0) return;
    if (TakeTaggedField(Tag("FN"), rest, note) < 0) return;
    ApplyNoteToPoint(name, note);
}

CIEPoint* TDSRawDataImporter::FindPoint(const CZulString& name) const {
    return dynamic_cast<CIEPoint*>(m_data->GetCurrentDataset()->FindObject(name, IEOK_POINT));
}

void TDSRawDataImporter::ApplyCodes(CIEPoint& point, const CZulString& note) {
    // The full note grammar comes with the note codes; until then the note names the code.
    if (note.IsEmpty()) return;
    m_appliedCode = importfmt::AddAppliedCode(point, importfmt::FindOrAddCode(*m_data, note));
}

void TDSRawDataImporter::ApplyNoteToPoint(const CZulString& name, const CZulString& note) {
    if (note.IsEmpty()) return;
    CIEPoint* point = FindPoint(name);
    if (!point) {
        CIEStation station = MakeStation(IECS_NOT_SET, name);
        station.x = station.y = station.z = kUnset;
        point = new CIEPoint();
        point->SetStation(station);
        m_data->GetCurrentDataset()->AddObject(point);
    }
    ApplyCodes(*point, note);
}

void TDSRawDataImporter::CompleteGnssVector() {
    const CIEStation& rover = m_roverPoint->GetStation();
    auto* record = new CIEGPSPosition();
    m_vector = record;
    record->SetAntennaHeight(m_targetHeight);
    record->SetBase(static_cast<CIEGPSBase*>(m_base->Clone()));
    record->SetStation(rover);
    CIEPosition3D roverXyz;
    CIEPosition3D baseXyz;
    GeodeticToGeocentricWGS84(CIEPosition3D(rover.x * kDegreesToRadians, rover.y * kDegreesToRadians, rover.z),
                              roverXyz);
    const CIEStation& base = m_base->GetStation();
    GeodeticToGeocentricWGS84(
        CIEPosition3D(base.x * kDegreesToRadians, base.y * kDegreesToRadians, base.z + record->GetAntennaHeight()),
        baseXyz);
    record->SetBaselineVector(
        new CIEPosition3D(roverXyz.x - baseXyz.x, roverXyz.y - baseXyz.y, roverXyz.z - baseXyz.z));
    m_raw->AddRecord(record);
    m_roverPoint = nullptr;
}

void TDSRawDataImporter::Finish() {
    if (m_roverPoint && m_base) CompleteGnssVector();
    m_data->GetCurrentDataset()->SetRawData(m_raw.release());
    if ((m_content & importfmt::RAW_GEODETIC_READ) && !(m_content & importfmt::RAW_GRID_READ)) {
        TIECoordSystemInfo info;
        info.type = IECS_WGS84;
        info.datumName = L"WGS84";
        m_data->SetCoordinateMode(info);
    }
    m_data->GetCurrentDataset()->GetJobEnvironment()->SetDistanceUnit(0);
}
