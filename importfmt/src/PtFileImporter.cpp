#include "PtFileImporter.h"

#include <cstring>

#include "baseutil/zul_trace.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieUtils/IEFileUtils.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

constexpr size_t kReadBufferBytes = 1 << 16;
constexpr int kAnsiLineBytes = 128;
// Only this much of a fixed-column line takes part.
constexpr int kGtLineChars = 127;
// A comma record of this many fields is a point on a reference line.
constexpr size_t kPtlFields = 7;

const wchar_t kApaHeader[] = L"A,01,Z,";
const wchar_t kApaEnd[] = L"Z,&,";

struct TKindRow {
    const wchar_t* guid;
    PtFileImporter::EKind kind;
};

const TKindRow kKinds[] = {
    {L"{A886881B-14A9-41b2-968F-700B034761C4}", PtFileImporter::KIND_NEZ},
    {L"{7E57E60A-DAE8-4021-8727-D24EB8056DFD}", PtFileImporter::KIND_NEZ},
    {L"{EEF0ABFB-AFC8-4d51-936E-32758CFADC3F}", PtFileImporter::KIND_EN},
    {L"{D10FFA76-52D1-4284-8C6B-135972CCB28D}", PtFileImporter::KIND_EN},
    {L"{A5662F0A-B696-44b0-92E8-DD5C4014CC0D}", PtFileImporter::KIND_GT},
    {L"{61B795AF-759D-44cf-822D-828C1BDD7443}", PtFileImporter::KIND_HRN4},
};

bool IsLineEnd(unsigned unit) { return unit == '\r' || unit == '\n'; }

// The field of a fixed-column line, trimmed; empty past the end of the line.
CZulString FixedField(const CZulString& line, int first, int width) {
    if (first >= line.GetLength()) return CZulString();
    CZulString field = line.Mid(first, width);
    field.Trim();
    return field;
}

} // namespace

namespace importfmt {

CBufferedLineReader::CBufferedLineReader(zul_util::CZulFile& file)
    : m_file(file), m_buffer(kReadBufferBytes), m_position(file.GetPosition()) {}

bool CBufferedLineReader::Peek(size_t size, unsigned& unit) {
    if (m_end - m_index < size) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_index, m_end - m_index);
        m_end -= m_index;
        m_index = 0;
        m_end += m_file.Read(m_buffer.data() + m_end, static_cast<unsigned>(m_buffer.size() - m_end));
        if (m_end - m_index < size) return false;
    }
    const uint8_t* at = m_buffer.data() + m_index;
    unit = size == 2 ? static_cast<unsigned>(at[0] | at[1] << 8) : at[0];
    return true;
}

void CBufferedLineReader::Take(size_t size) {
    m_index += size;
    m_position += static_cast<int64_t>(size);
}

bool CBufferedLineReader::ReadLine(CZulString& out, bool wide) {
    out.Empty();
    const size_t size = wide ? 2 : 1;
    std::u16string units;
    std::string bytes;
    bool any = false;
    unsigned unit = 0;
    while (Peek(size, unit)) {
        any = true;
        Take(size);
        if (IsLineEnd(unit)) {
            const unsigned partner = unit == '\r' ? '\n' : '\r';
            unsigned next = 0;
            if (Peek(size, next) && next == partner) Take(size);
            break;
        }
        if (wide) units += static_cast<char16_t>(unit);
        else bytes += static_cast<char>(unit);
    }
    if (wide) {
        // A lone surrogate is kept as the unit it is.
        if (!zul_text::FromUtf16(units, out))
            for (char16_t u : units) out += static_cast<wchar_t>(u);
    } else {
        out = zul_text::ToWide(bytes.data(), bytes.size(), zul_text::CP_ANSI);
    }
    CZulString trimmed(out);
    if (trimmed.Trim().IsEmpty()) out.Empty();
    return any;
}

bool CBufferedLineReader::ReadAnsiLine(CZulString& out) {
    out.Empty();
    std::string bytes;
    bool any = false;
    unsigned unit = 0;
    while (static_cast<int>(bytes.size()) < kAnsiLineBytes && Peek(1, unit)) {
        any = true;
        Take(1);
        if (unit == '\r') {
            if (Peek(1, unit)) Take(1);
            break;
        }
        bytes += static_cast<char>(unit);
    }
    out = zul_text::ToWide(bytes.data(), bytes.size(), zul_text::CP_ANSI);
    return any;
}

} // namespace importfmt

PtFileImporter::PtFileImporter(CIEData* data, const CZulString& path, const CIEFormat* format)
    : CImporter(data, path, format) {
    for (const TKindRow& row : kKinds)
        if (format && format->IsID(row.guid)) {
            m_kind = row.kind;
            break;
        }
    if (m_data) m_distanceUnit = importfmt::ResolveDistanceUnit(*m_data);
}

PtFileImporter::~PtFileImporter() = default;

int PtFileImporter::Execute() {
    return importfmt::RunGuarded([this] { return ReadFile(); });
}

int PtFileImporter::ReadFile() {
    zul_util::CZulFile file;
    if (!file.Open(m_path)) return IE_ERROR_CANNOT_OPEN_FILE;
    const bool wide = IEUtils::IsUnicodeFile(file);
    m_fileLength = file.GetLength();
    importfmt::CBufferedLineReader reader(file);
    m_recordLine = 0;
    int result = IE_ERROR_NO_OBJECTS;
    bool firstLine = true;
    CZulString line;
    while (!importfmt::IsCancelRequested()) {
        const bool got = reader.ReadLine(line, wide);
        const bool atEnd = !got || reader.GetPosition() >= m_fileLength;
        // The code line of the last five-line record may be missing.
        if (line.IsEmpty() && atEnd && !(m_kind == KIND_HRN4 && m_recordLine == 4)) break;
        if (line.GetLength() == 1 && line[0] == L'\x0004') continue;
        const int lineResult = HandleLine(line);
        const bool wasFirst = firstLine;
        firstLine = false;
        if (lineResult != IE_SUCCESS) {
            m_point.reset();
            m_station.reset();
            // A header line at the top is tolerated.
            if (wasFirst) continue;
            return IE_ERROR_INCORRECT_FILE_FORMAT;
        }
        result = IE_SUCCESS;
        if (!(m_kind == KIND_HRN4 && m_recordLine < 5)) FinishPoint();
    }
    return result;
}

int PtFileImporter::HandleLine(const CZulString& line) {
    switch (m_kind) {
    case KIND_NEZ:
    case KIND_EN: return HandleCommaLine(line);
    case KIND_GT: return HandleGtLine(line);
    case KIND_HRN4: return HandleHrn4Line(line);
    case KIND_UNKNOWN: break;
    }
    ZUL_ASSERT_FAILED("PtFileImporter");
    return IE_ERROR_INCORRECT_FILE_FORMAT;
}

bool PtFileImporter::ParseCoordinate(const CZulString& text, double& value) const {
    bool ok = false;
    value = IEUtils::ParseDistance(m_distanceUnit, text, ok);
    return ok;
}

CIEStation& PtFileImporter::CurrentStation() {
    if (!m_station) m_station = std::make_unique<CIEStation>();
    return *m_station;
}

void PtFileImporter::FinishPoint() {
    if (!m_point) return;
    if (m_station) m_point->SetStation(*m_station);
    m_data->GetCurrentDataset()->AddObject(m_point.release());
    m_station.reset();
}

int PtFileImporter::HandleHrn4Line(const CZulString& line) {
    if (!m_point) m_point = std::make_unique<CIEPoint>();
    if (m_recordLine > 4) m_recordLine = 0;
    switch (m_recordLine) {
    case 0: CurrentStation().SetName(line); break;
    case 1:
    case 2:
    case 3: {
        double value = 0.0;
        if (!ParseCoordinate(line, value)) return IE_ERROR_INCORRECT_FILE_FORMAT;
        CIEStation& station = CurrentStation();
        (m_recordLine == 1 ? station.x : m_recordLine == 2 ? station.y : station.z) = value;
        break;
    }
    default:
        if (!line.IsEmpty()) importfmt::AddAppliedCode(*m_point, importfmt::FindOrAddCode(*m_data, line));
        break;
    }
    ++m_recordLine;
    return IE_SUCCESS;
}

int PtFileImporter::HandleGtLine(const CZulString& whole) {
    const CZulString line = whole.Left(kGtLineChars);
    m_point = std::make_unique<CIEPoint>();
    const CZulString code = FixedField(line, 16, 8);
    if (!code.IsEmpty()) {
        CIECodeData* applied = importfmt::AddAppliedCode(*m_point, importfmt::FindOrAddCode(*m_data, code));
        const CZulString stringId = FixedField(line, 8, 8);
        if (!stringId.IsEmpty()) applied->AddStringId(stringId);
    }
    CIEStation& station = CurrentStation();
    station.SetName(FixedField(line, 24, 8));
    if (!ParseCoordinate(FixedField(line, 32, 14), station.x) || !ParseCoordinate(FixedField(line, 46, 14), station.y) ||
        !ParseCoordinate(FixedField(line, 60, 14), station.z))
        return IE_ERROR_INCORRECT_FILE_FORMAT;
    return IE_SUCCESS;
}

int PtFileImporter::HandleCommaLine(const CZulString& line) {
    CIETextList fields;
    IEUtils::SplitByChar(line, fields, L',', CZulString());
    if (fields.size() < 3) return IE_ERROR_INCORRECT_FILE_FORMAT;
    if (fields.size() >= kPtlFields) m_point = std::make_unique<CIEPTLPoint>();
    else m_point = std::make_unique<CIEPoint>();
    CIEStation& station = CurrentStation();
    station.SetName(fields[0]);
    // The controller's files give easting first.
    const bool eastFirst = m_kind == KIND_EN && fields.size() < kPtlFields;
    if (!ParseCoordinate(fields[1], eastFirst ? station.y : station.x) ||
        !ParseCoordinate(fields[2], eastFirst ? station.x : station.y))
        return IE_ERROR_INCORRECT_FILE_FORMAT;
    if (fields.size() > 3 && !fields[3].IsEmpty() && !ParseCoordinate(fields[3], station.z))
        return IE_ERROR_INCORRECT_FILE_FORMAT;
    CIECodeData* code = nullptr;
    if (fields.size() > 4 && !fields[4].IsEmpty())
        code = importfmt::AddAppliedCode(*m_point, importfmt::FindOrAddCode(*m_data, fields[4]));
    const CZulString* stringId = fields.size() > 5 ? &fields[5] : nullptr;
    if (fields.size() >= kPtlFields) {
        const bool withString = fields.size() > kPtlFields;
        if (!withString) stringId = nullptr;
        const size_t start = withString ? 6 : 5;
        static_cast<CIEPTLPoint&>(*m_point).SetReference(fields[start], fields[start + 1], 1);
    }
    if (code && stringId && !stringId->IsEmpty()) code->AddStringId(*stringId);
    return IE_SUCCESS;
}

int PtFileImporterJ::Execute() {
    return importfmt::RunGuarded([this] { return ReadFile(); });
}

int PtFileImporterJ::ReadFile() {
    zul_util::CZulFile file;
    if (!file.Open(m_path)) return IE_ERROR_CANNOT_OPEN_FILE;
    m_fileLength = file.GetLength();
    importfmt::CBufferedLineReader reader(file);
    int result = IE_ERROR_NO_OBJECTS;
    CZulString line;
    while (!importfmt::IsCancelRequested()) {
        const bool got = reader.ReadAnsiLine(line);
        if (line.IsEmpty() && (!got || reader.GetPosition() >= m_fileLength)) break;
        if (m_firstLine) {
            m_firstLine = false;
            if (line != kApaHeader) break;
            continue;
        }
        if (line == kApaEnd) {
            result = IE_SUCCESS;
            break;
        }
        std::unique_ptr<CIEPoint> point = ParseRecord(line);
        if (!point) return IE_ERROR_INCORRECT_FILE_FORMAT;
        m_data->GetCurrentDataset()->AddObject(point.release());
        result = IE_SUCCESS;
    }
    return result;
}

std::unique_ptr<CIEPoint> PtFileImporterJ::ParseRecord(const CZulString& line) const {
    CIETextList fields;
    IEUtils::SplitCommaFields5(line, fields, L',', CZulString());
    if (fields.size() < 4) return nullptr;
    // The first field is the record tag.
    CIEStation station;
    station.SetName(fields[1]);
    if (fields[2].IsEmpty() || fields[3].IsEmpty()) {
        station.SetHorizontalInvalid();
    } else {
        double north = 0.0;
        double east = 0.0;
        if (!IEUtils::StringToDouble(fields[2], north, false) || !IEUtils::StringToDouble(fields[3], east, false))
            return nullptr;
        station.x = north;
        station.y = east;
        station.SetHorizontalValid(true);
    }
    double height = 0.0;
    if (fields.size() > 4 && !fields[4].IsEmpty() && IEUtils::StringToDouble(fields[4], height, false)) {
        station.z = height;
        station.SetHeightValid(true);
    } else {
        station.z = 0.0;
        station.SetHeightInvalid();
    }
    auto point = std::make_unique<CIEPoint>();
    point->SetStation(station);
    return point;
}
