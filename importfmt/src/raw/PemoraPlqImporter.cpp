#include "raw/PemoraPlqImporter.h"

#include <cmath>

#include "baseutil/zul_trace.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieObjects/IERawData.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

const wchar_t kHeader[] = L"00NMPLQ";
constexpr int kHeaderChars = 7;
constexpr int kMinHeaderLength = 9;
constexpr int kHeaderUnitsLength = 43;
constexpr int kAngleDigitAt = 40;
constexpr int kDistanceDigitAt = 41;
constexpr int kOrderDigitAt = 44;
constexpr int kCodeWidth = 16;

// The digit at the position as a number; 0 past the end or for anything else.
int DigitAt(const CZulString& line, int position) {
    if (position >= line.GetLength()) return 0;
    const wchar_t c = line[position];
    return c >= L'0' && c <= L'9' ? c - L'0' : 0;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

} // namespace

PemoraPlqImporter::PemoraPlqImporter(CIEData* data, const CZulString& path, const CIEFormat* format)
    : CTextFileImporter(data, path, format) {
    if (m_data) {
        m_distanceUnit = importfmt::ResolveDistanceUnit(*m_data);
        m_angleUnit = importfmt::ResolveAngleUnit(*m_data);
    }
}

PemoraPlqImporter::~PemoraPlqImporter() = default;

CZulString PemoraPlqImporter::GetField(const CZulString& line, int position, int width) {
    if (position < 0 || position >= line.GetLength() || width <= 0) return CZulString();
    return line.Mid(position, width);
}

CZulString PemoraPlqImporter::GetTrimmedField(const CZulString& line, int position, int width) {
    CZulString field = GetField(line, position, width);
    field.Trim();
    return field;
}

double PemoraPlqImporter::AngleToRadians(double value, int angleUnit) {
    if (value == kIEUndefinedValue) return value;
    return IEUtils::ToDegrees(value, angleUnit) * M_PI / 180.0;
}

int PemoraPlqImporter::ReadAll(CIETextFile& file) { return ReadHeader(file); }

int PemoraPlqImporter::ReadHeader(CIETextFile& file) {
    CZulString line;
    file.ReadLine(line);
    if (line.GetLength() < kMinHeaderLength || line.Left(kHeaderChars) != kHeader)
        return IE_ERROR_INCORRECT_FILE_FORMAT;
    if (line[kHeaderChars] == L'2') {
        m_wide = false;
    } else if (line[kHeaderChars] == L'3' && line[kHeaderChars + 1] == L'3') {
        m_wide = true;
    } else {
        return IE_ERROR_INCORRECT_FILE_FORMAT;
    }
    ReadHeaderUnits(line);
    m_idWidth = m_wide ? 16 : 4;
    m_valueWidth = m_wide ? 16 : 10;
    ParseRecords(file);
    return IE_SUCCESS;
}

void PemoraPlqImporter::ReadHeaderUnits(const CZulString& line) {
    if (line.GetLength() < kHeaderUnitsLength) return;
    const CIEData& data = *m_data;
    if (data.GetSettings().angleUnits == kIEAnyAngleUnit) {
        switch (DigitAt(line, kAngleDigitAt)) {
        case 1:
        case 4: m_angleUnit = 3; break;
        case 2: m_angleUnit = 1; break;
        case 3: m_angleUnit = 2; break;
        default:
            ZUL_ASSERT_FAILED("PemoraPlqImporter");
            m_angleUnit = data.GetJobEnvironment().GetAngleUnit();
        }
    }
    if (data.GetSettings().distUnits == kIEAnyDistanceUnit) {
        switch (DigitAt(line, kDistanceDigitAt)) {
        case 1: m_distanceUnit = 0; break;
        case 2: m_distanceUnit = 2; break;
        default:
            ZUL_ASSERT_FAILED("PemoraPlqImporter");
            m_distanceUnit = data.GetJobEnvironment().GetDistanceUnit();
        }
    }
    switch (DigitAt(line, kOrderDigitAt)) {
    case 1: m_northingFirst = true; break;
    case 2:
    case 3: m_northingFirst = false; break;
    default: ZUL_ASSERT_FAILED("PemoraPlqImporter");
    }
}

void PemoraPlqImporter::ParseRecords(CIETextFile& file) {
    m_rawData = std::make_unique<CIERawData>();
    const int I = m_idWidth;
    const int V = m_valueWidth;
    CZulString line;
    while (!importfmt::IsCancelRequested() && file.ReadLine(line)) {
        // A blank line is only a gap: the records after it still count.
        if (line.GetLength() < 2) continue;
        if (!IsDigit(line[0]) || !IsDigit(line[1])) continue;
        const int code = (line[0] - L'0') * 10 + (line[1] - L'0');
        const CZulString derivation = line.Mid(2, 2);
        switch (code) {
        case 8:
            if (line.GetLength() >= I + 2 * V + 5) ReadCoordinateRecord(line);
            break;
        case 13:
            if (line.GetLength() >= 5) ReadNote(line, derivation);
            break;
        default:
            // Stations, observations, GNSS and levelling records are read past for now.
            break;
        }
    }
    m_data->GetCurrentDataset()->SetRawData(m_rawData.release());
}

void PemoraPlqImporter::ReadNote(const CZulString& line, const CZulString& derivation) {
    if (derivation == L"DU") {
        switch (line[4]) {
        case L'1': m_distanceUnit = 0; break;
        case L'2': m_distanceUnit = 2; break;
        case L'3': m_distanceUnit = 1; break;
        default: break;
        }
    }
    // Time stamps, error, quality, code and level notes are read past for now.
}

bool PemoraPlqImporter::ReadCoordinates(const CZulString& line, CIEStation& station, CZulString* code) const {
    const int I = m_idWidth;
    const int V = m_valueWidth;
    const CZulString fields[3] = {line.Mid(I + 4, V), line.Mid(I + V + 4, V), GetField(line, I + 2 * V + 4, V)};
    double values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = IEUtils::ParseDistance(m_distanceUnit, fields[i], ok);
        if (!ok) return false;
    }
    station.x = m_northingFirst ? values[0] : values[1];
    station.y = m_northingFirst ? values[1] : values[0];
    station.z = values[2];
    if (code) *code = GetTrimmedField(line, I + 3 * V + 4, kCodeWidth);
    return true;
}

void PemoraPlqImporter::ReadCoordinateRecord(const CZulString& line) {
    const CZulString name = GetTrimmedField(line, 4, m_idWidth);
    CIEStation station(CIEStation::kObjectStatus, IECS_NOT_SET);
    CZulString code;
    if (!ReadCoordinates(line, station, &code)) return;
    station.SetName(name);
    auto fits = [](double known, double value) { return known == kIEUndefinedValue || known == value; };
    if (CIEPoint* found = FindPoint(name, true)) {
        const CIEStation& at = found->GetStation();
        if (fits(at.x, station.x) && fits(at.y, station.y) && fits(at.z, station.z)) {
            found->SetCoordinates(station.x, station.y, station.z, at.GetSecondHeight());
            ApplyCodeText(*found, code);
            return;
        }
    }
    auto point = std::make_unique<CIEPoint>();
    point->SetStation(station);
    ApplyCodeText(*point, code);
    m_data->GetCurrentDataset()->AddObject(point.release());
}

void PemoraPlqImporter::ApplyCodeText(CIEPoint& point, const CZulString& code) {
    // The full code-text grammar comes with the coded records; until then the text is the
    // code's name.
    if (code.IsEmpty()) return;
    importfmt::AddAppliedCode(point, importfmt::FindOrAddCode(*m_data, code));
}

CIEPoint* PemoraPlqImporter::FindPoint(const CZulString& text, bool exact) const {
    CIEDataset& dataset = *m_data->GetCurrentDataset();
    CIEPoint* best = nullptr;
    int bestLength = -1;
    for (int i = dataset.GetObjectCount() - 1; i >= 0; --i) {
        CIEObject* object = dataset.GetObject(i);
        if (!object || object->GetState() == 0) continue;
        auto* point = dynamic_cast<CIEPoint*>(object);
        if (!point) continue;
        const CZulString& name = point->GetName();
        if (exact) {
            if (name == text) return point;
            continue;
        }
        const int length = name.GetLength();
        if (length > bestLength && length <= text.GetLength() && text.Left(length) == name) {
            best = point;
            bestLength = length;
        }
    }
    return best;
}
