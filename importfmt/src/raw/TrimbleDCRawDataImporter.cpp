#include "raw/TrimbleDCRawDataImporter.h"

#include <climits>
#include <cmath>

#include "baseutil/zul_numbers.h"
#include "baseutil/zul_trace.h"
#include "raw/RawHelpers.h"
#include "xchglib/ieObjects/IEGPSRawData.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieObjects/IERawData.h"
#include "xchglib/ieUtils/IEGeocentric.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

constexpr double kUnset = kIEUndefinedValue;
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr int kMinRecordLength = 20;
constexpr int kFieldWidth = 16;
constexpr int kStatusAt = 84;
constexpr int kSecondsPerWeek = 604800;

constexpr uint32_t Code(const char (&t)[3]) {
    return importfmt::RecordCode(static_cast<wchar_t>(t[0]), static_cast<wchar_t>(t[1]));
}

// Calendar fields of a time given as whole days since 1980-01-06 and seconds in the day.
void DaysToCalendar(int64_t days, int& year, int& month, int& day) {
    // Days from 1970-01-01, then the civil calendar of the proleptic Gregorian count.
    int64_t z = days + 3657 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

} // namespace

uint32_t DcRecordCode(const CZulString& text) {
    if (text.GetLength() < 2) return 0;
    return importfmt::RecordCode(text);
}

TrimbleDCRawDataImporter::TrimbleDCRawDataImporter(CIEData* data, const CZulString& path, const CIEFormat* format)
    : CTextFileImporter(data, path, format) {
    if (m_data) m_distanceUnit = importfmt::ResolveDistanceUnit(*m_data);
}

TrimbleDCRawDataImporter::~TrimbleDCRawDataImporter() = default;

int TrimbleDCRawDataImporter::ReadAll(CIETextFile& file) { return ParseFile(file); }

unsigned TrimbleDCRawDataImporter::StatusBitOfDigit(wchar_t digit) {
    switch (digit) {
    case L'2': return 32;
    case L'3': return 64;
    case L'4': return 128;
    default: return 0;
    }
}

CZulString TrimbleDCRawDataImporter::ReadNameField(const CZulString& line) {
    CZulString name = line.GetLength() > 4 ? line.Mid(4, 16) : CZulString();
    name.Trim();
    return name;
}

int TrimbleDCRawDataImporter::DurationMs(int startWeek, double startSeconds, int endWeek, double endSeconds) {
    const double ms =
        (static_cast<double>(endWeek - startWeek) * kSecondsPerWeek + (endSeconds - startSeconds)) * 1000.0 + 0.5;
    // A duration no int holds is no duration at all.
    return std::isfinite(ms) && ms > INT_MIN && ms < INT_MAX ? static_cast<int>(ms) : -1;
}

wchar_t TrimbleDCRawDataImporter::NextChar(int& index) const {
    if (index >= m_line.GetLength()) return 0;
    return m_line[index++];
}

CZulString TrimbleDCRawDataImporter::ReadField(int& index, int width) const {
    CZulString field = index < m_line.GetLength() ? m_line.Mid(index, width) : CZulString();
    index += width;
    field.Trim();
    return field;
}

double TrimbleDCRawDataImporter::ReadDistanceField(int& index, int width, bool* ok) const {
    bool read = false;
    const double value = IEUtils::ParseDistance(m_distanceUnit, ReadField(index, width), read);
    if (ok) *ok = read;
    return read ? value : 0.0;
}

CIEGPSBase* TrimbleDCRawDataImporter::FindBaseRecord(const CZulString& name, bool create, bool* created) {
    if (created) *created = false;
    if (auto* found = dynamic_cast<CIEGPSBase*>(m_raw->FindRecord(IIERawDataInterface::RDT_GNSS, name, false, false)))
        return found;
    if (!create) return nullptr;
    auto* record = new CIEGPSBase();
    record->SetName(name);
    if (created) *created = true;
    m_raw->AddRecord(record);
    return record;
}

int TrimbleDCRawDataImporter::ParseFile(CIETextFile& file) {
    CZulString first;
    file.ReadLine(first);
    if (first.GetLength() < 2 || first.Left(2) != L"00") return IE_ERROR_INCORRECT_FILE_FORMAT;
    ReadHeader(first);
    m_raw = std::make_unique<CIERawData>();
    ReadRecords(file, 0);
    if (!m_localizationLines.empty()) {
        ZUL_SUBSYSTEM_MISSING("Trimble DC localization import", "TrimbleDCRawDataImporter");
        return IE_ERROR_NO_LOCALIZATION;
    }
    file.Rewind();
    m_pointLines.clear();
    m_baseNames.clear();
    m_gridLines.clear();
    m_raw = std::make_unique<CIERawData>();
    ReadRecords(file, 1);
    m_data->GetCurrentDataset()->SetRawData(m_raw.release());
    return IE_SUCCESS;
}

void TrimbleDCRawDataImporter::ReadHeader(const CZulString& line) {
    if (line.GetLength() < 43) return;
    const auto digit = [&line](int at) {
        return at < line.GetLength() && line[at] >= L'0' && line[at] <= L'9' ? line[at] - L'0' : 0;
    };
    if (m_data->GetSettings().distUnits == kIEAnyDistanceUnit) {
        switch (digit(41)) {
        case 1: m_distanceUnit = 0; break;
        case 2: m_distanceUnit = 2; break;
        case 3: m_distanceUnit = 1; break;
        default:
            ZUL_ASSERT_FAILED("TrimbleDCRawDataImporter");
            m_distanceUnit = m_data->GetJobEnvironment().GetDistanceUnit();
        }
    }
    switch (digit(44)) {
    case 1: m_orderFlag = true; break;
    case 2:
    case 3: m_orderFlag = false; break;
    default: ZUL_ASSERT_FAILED("TrimbleDCRawDataImporter");
    }
}

void TrimbleDCRawDataImporter::ReadRecords(CIETextFile& file, int pass) {
    m_base = nullptr;
    m_position = nullptr;
    while (!importfmt::IsCancelRequested() && file.ReadLine(m_line)) {
        // Blank and short lines are gaps; the records after them still count.
        if (m_line.GetLength() < kMinRecordLength) continue;
        const uint32_t code = DcRecordCode(m_line);
        if (pass == 0) CollectRecord(code);
        else ReadRecord(code);
    }
}

void TrimbleDCRawDataImporter::CollectRecord(uint32_t code) {
    const CZulString name = ReadNameField(m_line);
    switch (code) {
    case Code("57"): {
        int at = 4;
        m_passAntennaHeight = ReadDistanceField(at, kFieldWidth);
        return;
    }
    case Code("66"): m_pointLines[name] = TDcPendingLine{m_passAntennaHeight, m_line}; break;
    case Code("67"):
        m_pointLines[name] = TDcPendingLine{m_passAntennaHeight, m_line};
        m_baseNames[name] = m_lastBaseName;
        return;
    case Code("69"): m_gridLines[name] = m_line; break;
    case Code("73"): m_lastBaseName = name; return;
    case Code("B1"):
        // Only the last group of localization lines counts.
        if (m_otherSinceLocalization) m_localizationLines.clear();
        m_otherSinceLocalization = false;
        m_localizationLines.push_back(m_line);
        return;
    default: break;
    }
    m_otherSinceLocalization = true;
}

void TrimbleDCRawDataImporter::ReadRecord(uint32_t code) {
    switch (code) {
    case Code("57"): ReadAntennaHeight(); break;
    case Code("E2"): ReadAntenna(); break;
    case Code("82"): {
        int at = 4;
        m_surveyMode = NextChar(at);
        if (m_surveyMode == L'6') {
            m_base = nullptr;
            m_position = nullptr;
        }
        break;
    }
    case Code("87"): {
        int at = 4;
        m_attributeCode = ReadField(at, 20);
        break;
    }
    case Code("73"): m_base = FindBaseRecord(ReadNameField(m_line), false); break;
    case Code("66"): ReadBase(); break;
    case Code("67"):
        ReadVector();
        break;
    case Code("59"): ReadCovariance(); break;
    case Code("C6"): ReadQuality(); break;
    case Code("88"):
    case Code("89"):
    case Code("90"):
    case Code("91"):
    case Code("92"): ReadAttribute(code); break;
    default: break;
    }
}

int TrimbleDCRawDataImporter::AntennaIndex() const {
    return m_line.Mid(2, 2) == L"BA" || m_surveyMode == L'3' || m_surveyMode == L'7' ? 1 : 0;
}

void TrimbleDCRawDataImporter::ReadAntennaHeight() {
    TDcAntennaRecord& antenna = m_antennas[AntennaIndex()];
    int at = 4;
    antenna.height = ReadDistanceField(at, kFieldWidth);
    antenna.heightMethod = static_cast<int8_t>(NextChar(at) - L'0');
}

void TrimbleDCRawDataImporter::ReadAntenna() {
    TDcAntennaRecord& antenna = m_antennas[AntennaIndex()];
    int at = 4;
    antenna.firstText = ReadField(at, 8);
    antenna.secondText = ReadField(at, 10);
    int number = 0;
    antenna.number = zul_util::StrToInt(ReadField(at, 3).c_str(), number) ? number : 0;
    antenna.character = NextChar(at);
    antenna.antennaType = ReadField(at, 30);
    antenna.thirdText = ReadField(at, 10);
    antenna.firstDistance = ReadDistanceField(at, kFieldWidth);
    antenna.secondDistance = ReadDistanceField(at, kFieldWidth);
    antenna.thirdDistance = ReadDistanceField(at, kFieldWidth);
}

bool TrimbleDCRawDataImporter::ReadCoordinates(uint32_t code, CIEPosition3D& values, CZulString& codeText) {
    int at = 20;
    const CZulString fields[3] = {ReadField(at, kFieldWidth), ReadField(at, kFieldWidth), ReadField(at, kFieldWidth)};
    codeText = ReadField(at, kFieldWidth);
    double read[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (code == Code("66") && i < 2) {
            if (!zul_util::StrToDouble(fields[i].c_str(), read[i])) return false;
            continue;
        }
        bool ok = false;
        read[i] = IEUtils::ParseDistance(m_distanceUnit, fields[i], ok);
        if (!ok) return false;
    }
    const bool swap = code == Code("69") && !m_orderFlag;
    values = CIEPosition3D(read[swap ? 1 : 0], read[swap ? 0 : 1], read[2]);
    return true;
}

unsigned TrimbleDCRawDataImporter::ReadStatusBits() {
    int at = kStatusAt;
    NextChar(at);
    return StatusBitOfDigit(NextChar(at));
}

void TrimbleDCRawDataImporter::ReadBase() {
    const CZulString name = ReadNameField(m_line);
    bool created = false;
    CIEGPSBase* record = FindBaseRecord(name, true, &created);
    CIEPosition3D values;
    CZulString code;
    if (!ReadCoordinates(Code("66"), values, code)) return;
    CIEStation station(CIEStation::kObjectStatus, IECS_NOT_SET);
    station.SetName(name);
    station.SetCoordinateType(IECS_WGS84);
    const CZulString subtype = m_line.Mid(2, 2);
    if (subtype == L"SI" || subtype == L"KI") station.SetPosition(values);
    else station.SetPosition(CIEPosition3D(kUnset, kUnset, kUnset));
    const unsigned bits = ReadStatusBits();
    if (bits) station.SetStatus(bits);
    if (!created && subtype == L"FD") {
        station = record->GetStation();
        if (bits) station.SetStatus(station.GetStatus() | bits);
    }
    record->SetStation(station);
    m_base = record;
    record->SetAntennaHeight(m_antennas[1].GetEffectiveHeight());
    record->SetAntennaType(m_antennas[1].antennaType);
    AttachCode(*record, code);
}

void TrimbleDCRawDataImporter::ReadVector() {
    // A vector that is not read leaves nothing for the quality records after it.
    m_position = nullptr;
    if (!m_base) return;
    CIEPosition3D delta;
    CZulString code;
    if (!ReadCoordinates(Code("67"), delta, code)) return;
    const CIEStation& base = m_base->GetStation();
    if (base.x == kUnset || base.y == kUnset || base.z == kUnset) return;
    CIEPosition3D xyz;
    if (!GeodeticToGeocentricWGS84(CIEPosition3D(base.x * kDegreesToRadians, base.y * kDegreesToRadians, base.z), xyz))
        return;
    xyz.x += delta.x;
    xyz.y += delta.y;
    xyz.z += delta.z;
    CIEPosition3D geodetic;
    if (!GeocentricToGeodeticWGS84(xyz, geodetic, 5e-11)) return;
    CIEStation station(CIEStation::kObjectStatus, IECS_NOT_SET);
    station.SetName(ReadNameField(m_line));
    station.SetPosition(CIEPosition3D(geodetic.x * kRadiansToDegrees, geodetic.y * kRadiansToDegrees, geodetic.z));
    const unsigned bits = ReadStatusBits();
    if (bits) station.SetStatus(bits);
    auto* position = new CIEGPSPosition();
    position->SetStation(station);
    position->SetBaselineVector(new CIEPosition3D(delta));
    position->SetBase(static_cast<CIEGPSBase*>(m_base->Clone()));
    position->SetAntennaHeight(m_antennas[0].GetEffectiveHeight());
    position->SetRoverAntennaType(m_antennas[0].antennaType);
    AttachCode(*position, code);
    m_raw->AddRecord(position);
    m_position = position;
}

void TrimbleDCRawDataImporter::ReadCovariance() {
    if (!m_position) return;
    int at = 4 + 2 + kFieldWidth;
    // File order XX, XY, XZ, YY, YZ, ZZ; each term is a squared distance.
    static const TIEGPSCovariance::EItem kOrder[] = {TIEGPSCovariance::XX, TIEGPSCovariance::XY, TIEGPSCovariance::XZ,
                                                     TIEGPSCovariance::YY, TIEGPSCovariance::YZ, TIEGPSCovariance::ZZ};
    TIEGPSCovariance covariance;
    for (TIEGPSCovariance::EItem item : kOrder)
        covariance.values[item] = IEUtils::ToMeters(ReadDistanceField(at, kFieldWidth), m_distanceUnit);
    m_position->SetVectorCovariance(covariance);
}

void TrimbleDCRawDataImporter::ReadQuality() {
    if (!m_position) return;
    int at = 4 + 2 + 1;
    const auto number = [this, &at](int width) { return importfmt::LeadingNumberOrZero(ReadField(at, width)); };
    TIEGPSDops dops;
    dops.pdop = number(kFieldWidth);
    dops.hdop = number(kFieldWidth);
    dops.vdop = number(kFieldWidth);
    m_position->SetDops(dops);
    at += kFieldWidth + 4 + 2 * kFieldWidth;
    const auto week = [this, &at] {
        int value = 0;
        return zul_util::StrToInt(ReadField(at, 4).c_str(), value) ? value : 0;
    };
    const int startWeek = week();
    const double startSeconds = number(kFieldWidth);
    const int endWeek = week();
    const double endSeconds = number(kFieldWidth);

    m_position->SetDuration(DurationMs(startWeek, startSeconds, endWeek, endSeconds));
    // Seconds past any week are no time of it.
    if (!(startSeconds >= 0 && startSeconds < kSecondsPerWeek)) return;
    const double whole = std::floor(startSeconds);
    const int64_t seconds = static_cast<int64_t>(startWeek) * kSecondsPerWeek + static_cast<int64_t>(whole);
    int year = 0, month = 0, day = 0;
    DaysToCalendar(seconds / 86400, year, month, day);
    const int64_t inDay = seconds % 86400;
    TIEGPSTimeStamp stamp;
    stamp.time = zul_util::CZulTime(year, month, day, static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60),
                                    static_cast<int>(inDay % 60));
    stamp.milliseconds = static_cast<uint16_t>((startSeconds - whole) * 1000.0);
    m_position->SetDateTime(stamp);
}

void TrimbleDCRawDataImporter::ReadAttribute(uint32_t code) {
    if (!m_appliedCode || !m_appliedCode->GetDictionaryCode() ||
        m_appliedCode->GetDictionaryCode()->GetName() != m_attributeCode)
        return;
    int at = 4;
    const CZulString name = ReadField(at, 20);
    int width = 16;
    switch (code) {
    case Code("89"): width = 100; break;
    case Code("90"): width = 10; break;
    case Code("91"): width = 8; break;
    case Code("92"): width = 20; break;
    default: break;
    }
    CZulString value = ReadField(at, width);
    if (code == Code("90")) value += L" 00:00:00";
    if (code == Code("91")) value = L"0000-00-00" + value;
    m_appliedCode->SetAttributeValue(name, value);
}

void TrimbleDCRawDataImporter::AttachCode(IIEGPSRawDataInterface& target, const CZulString& code) {
    if (code.IsEmpty()) return;
    CIECode* definition = m_data->GetDataDictionary()->FindCode(code);
    if (!definition) {
        definition = importfmt::FindOrAddCode(*m_data, code);
        definition->SetDescription(code);
    }
    m_appliedCode = importfmt::AddAppliedCode(target, definition);
}
