#include "raw/NeutralFileImporter.h"

#include <iterator>
#include <map>

#include "raw/RawHelpers.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieObjects/IERawData.h"
#include "xchglib/ieObjects/IETSRawData.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

constexpr double kUnset = kIEUndefinedValue;

enum EKeyword {
    KW_NOTE, KW_JOB, KW_NAME, KW_INST, KW_ATMOS, KW_FORMAT, KW_EDMTYPE, KW_PRISM, KW_SCALE, KW_AMODE,
    KW_DREC, KW_UNIT, KW_TARHT, KW_INSHT, KW_STN, KW_SS, KW_BKB, KW_BS, KW_OFFSET, KW_PT, KW_SWING, KW_XYZ,
};
constexpr int kLastHeaderKeyword = KW_AMODE;

const std::map<CZulString, int>& Keywords() {
    static const std::map<CZulString, int> keywords = [] {
        const wchar_t* const names[] = {L"NOTE",    L"JOB",   L"NAME",  L"INST",  L"ATMOS", L"FORMAT", L"EDMTYPE", L"PRISM",
                                        L"SCALE",   L"AMODE", L"DREC",  L"UNIT",  L"TARHT", L"INSHT",  L"STN",     L"SS",
                                        L"BKB",     L"BS",    L"OFFSET", L"PT",   L"SWING", L"XYZ"};
        std::map<CZulString, int> map;
        for (int i = 0; i < static_cast<int>(std::size(names)); ++i) map.emplace(names[i], i);
        return map;
    }();
    return keywords;
}

const wchar_t* const kUnitTags[] = {L"UL=", L"UA=", L"UT=", L"UP="};
const wchar_t* const kStnTags[] = {L"ID=", L"HI=", L"CO="};
const wchar_t* const kBkbTags[] = {L"ID=", L"AZ=", L"HA="};
const wchar_t* const kShotTags[] = {L"ID=", L"HA=", L"VA=", L"SD=", L"HT=", L"CO=", L"HD=", L"VD="};
const wchar_t* const kPointTags[] = {L"ID=", L"E=", L"N=", L"H=", L"CO="};
enum EShotField { SH_ID, SH_HA, SH_VA, SH_SD, SH_HT, SH_CO, SH_HD, SH_VD };
enum EPointField { PT_ID, PT_E, PT_N, PT_H, PT_CO };

// A number field: "null" is 0, empty the default; anything else must convert.
bool ParseNumber(const CZulString& text, double fallback, double& value) {
    CZulString trimmed(text);
    trimmed.Trim();
    if (trimmed == L"null") {
        value = 0;
        return true;
    }
    if (trimmed.IsEmpty()) {
        value = fallback;
        return true;
    }
    return importfmt::ScanNumber(trimmed.c_str(), value) != nullptr;
}

int KeyLength(const wchar_t* tag) { return static_cast<int>(std::wcslen(tag)); }

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

} // namespace

NeutralFileImporter::NeutralFileImporter(CIEData* data, const CZulString& path, const CIEFormat* format)
    : CTextFileImporter(data, path, format), m_targetHeight(kUnset), m_instrumentHeight(kUnset) {
    if (m_data) {
        m_distanceUnit = importfmt::ResolveDistanceUnit(*m_data);
        m_angleUnit = importfmt::ResolveAngleUnit(*m_data);
    }
}

NeutralFileImporter::~NeutralFileImporter() = default;

int NeutralFileImporter::ReadAll(CIETextFile& file) { return ParseFile(file); }

CZulString NeutralFileImporter::GetKeyedFieldValue(const CZulString& field, int keyLength) const {
    if (!m_tagged) return field;
    CZulString value = field.Mid(keyLength);
    value.Trim();
    return value;
}

int NeutralFileImporter::ParseFile(CIETextFile& file) {
    m_raw = std::make_unique<CIERawData>();
    CZulString line;
    file.ReadLine(line);
    int at = 0;
    if (line.GetLength() > 0 && line[0] == L'#') {
        at = 1;
        while (at < line.GetLength() && IsBlank(line[at])) ++at;
        m_tagged = at < line.GetLength() && line[at] == L'V';
    } else {
        m_tagged = false;
    }
    bool unrecognised = false;
    while (!importfmt::IsCancelRequested() && file.ReadLine(line)) {
        CZulString trimmed(line);
        // A blank line is a gap between records, not the end of the file.
        if (trimmed.Trim().IsEmpty()) continue;
        if (line.GetLength() == 1) {
            unrecognised = true;
            continue;
        }
        int end = 0;
        while (end < line.GetLength() && !IsBlank(line[end])) ++end;
        const auto keyword = Keywords().find(line.Left(end));
        if (end == line.GetLength() || keyword == Keywords().end()) {
            unrecognised = true;
            continue;
        }
        const int number = keyword->second;
        if (number == KW_NOTE) continue;
        if (number <= kLastHeaderKeyword) {
            if (m_headerSeen[number]) continue;
            m_headerSeen[number] = true;
        }
        while (end < line.GetLength() && IsBlank(line[end])) ++end;
        if (!HandleRecord(number, line.Mid(end))) {
            m_raw.reset();
            return IE_ERROR_INCORRECT_FILE_FORMAT;
        }
    }
    m_data->GetCurrentDataset()->SetRawData(m_raw.release());
    return unrecognised ? IE_WARN_RECORD_FORMAT : IE_SUCCESS;
}

bool NeutralFileImporter::HandleRecord(int keyword, const CZulString& text) {
    CIETextList fields;
    importfmt::SplitRawFields(text, fields, L',', CZulString());
    TIEJobEnvironment& job = *m_data->GetCurrentDataset()->GetJobEnvironment();
    switch (keyword) {
    case KW_JOB:
        job.jobTexts[3] = fields[0];
        job.jobTexts[4] = fields.size() > 1 ? fields[1] : CZulString();
        return true;
    case KW_NAME: job.jobTexts[5] = text; return true;
    case KW_FORMAT: m_format = text; return true;
    case KW_UNIT: return ReadUnit(fields);
    // Each height keyword sets the height it names.
    case KW_TARHT: return ReadHeight(text, m_targetHeight);
    case KW_INSHT: return ReadHeight(text, m_instrumentHeight);
    case KW_STN: return ReadStn(fields);
    case KW_SS: return ReadShot(fields, false);
    case KW_BKB: return ReadBKB(fields);
    case KW_BS: return ReadShot(fields, true);
    case KW_PT: return ReadPoint(fields, true);
    case KW_XYZ: return ReadPoint(fields, false);
    default: return true;
    }
}

bool NeutralFileImporter::ReadHeight(const CZulString& text, double& height) {
    double value = 0;
    if (!ParseNumber(text, 0.0, value)) return false;
    height = IEUtils::ToMeters(value, m_distanceUnit);
    return true;
}

int NeutralFileImporter::FieldNumber(const CZulString& field, int position, const wchar_t* const* tags,
                                     int tagCount) const {
    if (!m_tagged) return position;
    for (int i = tagCount - 1; i >= 0; --i) {
        const int length = KeyLength(tags[i]);
        if (field.Left(length) == tags[i]) return i;
    }
    return -1;
}

bool NeutralFileImporter::ReadUnit(const CIETextList& fields) {
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        const CZulString& field = fields[i];
        if (field.IsEmpty() || (m_tagged && field.GetLength() <= 3)) return false;
        const int number = FieldNumber(field, i, kUnitTags, 4);
        if (number < 0) return false;
        if (number >= 4) break;
        const CZulString value = GetKeyedFieldValue(field, 3);
        const wchar_t first = value.IsEmpty() ? L'\0' : value[0];
        switch (number) {
        case 0: m_distanceUnit = first == L'M' ? 0 : 2; break;
        case 1: m_angleUnit = first == L'S' ? 4 : first == L'G' ? 1 : 3; break;
        case 2: m_temperatureFlag = first == L'C' ? 1 : 0; break;
        case 3: m_pressureCode = first == L'H' ? 0 : 3; break;
        }
    }
    return true;
}

bool NeutralFileImporter::ReadStn(const CIETextList& fields) {
    CZulString code;
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        const CZulString& field = fields[i];
        if (m_tagged && field.GetLength() < 3) return false;
        const int number = FieldNumber(field, i, kStnTags, 3);
        if (number < 0) return false;
        if (number >= 3) break;
        const CZulString value = GetKeyedFieldValue(field, 3);
        if (number == 0) {
            m_lastPoint = value;
        } else if (number == 1) {
            double height = 0;
            if (!ParseNumber(value, 0.0, height)) return false;
            if (height != kUnset) m_instrumentHeight = IEUtils::ToMeters(height, m_distanceUnit);
        } else {
            code = value;
        }
    }
    m_occupiedStation = m_lastPoint;
    auto* station = new CIETSRawStn();
    station->SetName(m_occupiedStation);
    station->SetHeight(m_instrumentHeight);
    m_raw->AddRecord(station);
    bool created = false;
    AttachCode(*FindOrCreatePoint(m_occupiedStation, created), code, created);
    return true;
}

bool NeutralFileImporter::ReadBKB(const CIETextList& fields) {
    double azimuth = 0;
    double angle = 0;
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        const CZulString& field = fields[i];
        if (m_tagged && field.GetLength() < 3) return false;
        const int number = FieldNumber(field, i, kBkbTags, 3);
        if (number < 0) return false;
        if (number >= 3) break;
        const CZulString value = GetKeyedFieldValue(field, 3);
        if (number == 0) m_lastPoint = value;
        else if (!ParseNumber(value, 0.0, number == 1 ? azimuth : angle)) return false;
    }
    auto* record = new CIETSRawBKB();
    record->SetName(m_lastPoint);
    CIETSRawData sight(TSST_CIRCLE_AZIMUTH);
    sight.SetValue(0, IEUtils::ToDegrees(angle, m_angleUnit));
    sight.SetValue(1, IEUtils::ToDegrees(azimuth, m_angleUnit));
    record->SetMeasurement(&sight);
    m_raw->AddRecord(record);
    return true;
}

bool NeutralFileImporter::ReadShot(const CIETextList& fields, bool backsight) {
    enum ELayout { OPEN, VERTICAL, HORIZONTAL } layout = OPEN;
    if (!m_tagged) layout = m_format == L"NHDZTC" ? HORIZONTAL : VERTICAL;
    // Untagged columns of each layout; the seventh and eighth are HD and VD in both.
    static const int kVertical[] = {SH_ID, SH_HA, SH_VA, SH_SD, SH_HT, SH_CO, SH_HD, SH_VD};
    static const int kHorizontal[] = {SH_ID, SH_HA, SH_HD, SH_VD, SH_HT, SH_CO, SH_HD, SH_VD};
    double angle = 0;
    double second = 0;
    double third = 0;
    CZulString code;
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        const CZulString& field = fields[i];
        if (m_tagged && field.GetLength() < 3) return false;
        int number = FieldNumber(field, i, kShotTags, 8);
        if (number < 0) return false;
        if (!m_tagged) {
            if (number >= 8) break;
            number = (layout == HORIZONTAL ? kHorizontal : kVertical)[number];
        }
        const CZulString value = GetKeyedFieldValue(field, 3);
        switch (number) {
        case SH_ID: m_lastPoint = value; break;
        case SH_HA:
            if (!ParseNumber(value, 0.0, angle)) return false;
            break;
        case SH_VA:
        case SH_SD:
        case SH_HD:
        case SH_VD: {
            const ELayout own = number == SH_VA || number == SH_SD ? VERTICAL : HORIZONTAL;
            // In the untagged form a seventh or eighth column adds to either layout.
            if (m_tagged) {
                if (layout == OPEN) layout = own;
                else if (layout != own) return false;
            }
            if (!ParseNumber(value, kUnset, number == SH_VA || number == SH_HD ? second : third)) return false;
            break;
        }
        case SH_HT: {
            double height = 0;
            if (!ParseNumber(value, 0.0, height)) return false;
            if (height != kUnset) m_targetHeight = IEUtils::ToMeters(height, m_distanceUnit);
            break;
        }
        default: code = value; break;
        }
    }
    const bool horizontal = layout == HORIZONTAL;
    CIETSRawData shot(horizontal ? TSST_HA_HD_VD : TSST_HA_ZA_SD);
    shot.SetValue(0, IEUtils::ToDegrees(angle, m_angleUnit));
    shot.SetValue(1, horizontal ? IEUtils::ToMeters(second, m_distanceUnit) : IEUtils::ToDegrees(second, m_angleUnit));
    shot.SetValue(2, IEUtils::ToMeters(third, m_distanceUnit));
    IIETSRawDataInterface* record = backsight ? static_cast<IIETSRawDataInterface*>(new CIETSRawBS())
                                              : static_cast<IIETSRawDataInterface*>(new CIETSRawSS());
    record->SetName(m_lastPoint);
    record->SetMeasurement(&shot);
    if (m_targetHeight != kUnset) record->SetHeight(m_targetHeight);
    m_raw->AddRecord(record);
    bool created = false;
    AttachCode(*FindOrCreatePoint(m_lastPoint, created), code, created);
    return true;
}

bool NeutralFileImporter::ReadPoint(const CIETextList& fields, bool withCode) {
    CZulString name = m_lastPoint;
    double values[3] = {kUnset, kUnset, kUnset}; // east, north, height
    CZulString code;
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        const CZulString& field = fields[i];
        if (m_tagged && field.GetLength() < 2) return false;
        // Untagged points have no name column.
        int number = FieldNumber(field, i + 1, kPointTags, 5);
        if (number < 0) return false;
        if (number > PT_CO) break;
        const CZulString value = GetKeyedFieldValue(field, number == PT_ID || number == PT_CO ? 3 : 2);
        if (number == PT_ID) {
            name = value;
        } else if (number == PT_CO) {
            code = value;
        } else {
            double read = 0;
            if (!ParseNumber(value, kUnset, read)) return false;
            values[number - PT_E] = IEUtils::ToMeters(read, m_distanceUnit);
        }
    }
    bool created = false;
    CIEPoint& point = *FindOrCreatePoint(name, created);
    point.GetStation().SetPosition(values[1], values[0], values[2], 0.0);
    if (withCode) {
        AttachCode(point, code, created);
        m_lastPoint = name;
        point.GetStation().AddStatusBit(IESTATUS_CONTROL);
    }
    return true;
}

CIEPoint* NeutralFileImporter::FindOrCreatePoint(const CZulString& name, bool& created) {
    CIEDataset& dataset = *m_data->GetCurrentDataset();
    created = false;
    if (auto* point = dynamic_cast<CIEPoint*>(dataset.FindObject(name, IEOK_POINT))) return point;
    CIEStation station(CIEStation::kObjectStatus, IECS_LOCAL2);
    station.SetPosition(kUnset, kUnset, kUnset, 0.0);
    station.SetName(name);
    auto* point = new CIEPoint();
    point->SetStation(station);
    dataset.AddObject(point);
    created = true;
    return point;
}

void NeutralFileImporter::AttachCode(CIEPoint& point, const CZulString& code, bool created) {
    if (code.IsEmpty()) return;
    if (!created)
        for (int i = 0; i < point.GetCodeCount(); ++i)
            if (point.GetCode(i)->GetDictionaryCode() && point.GetCode(i)->GetDictionaryCode()->GetName() == code)
                return;
    importfmt::AddAppliedCode(point, importfmt::FindOrAddCode(*m_data, code));
}
