#include "Exporters/TextExporters.h"

#include <cwchar>

#include "Exporters/BinaryOut.h"
#include "baseutil/zul_file.h"
#include "baseutil/zul_trace.h"
#include "outwriters/OutJobTexts.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEJobHistory.h"
#include "xchglib/ieUtils/IETextUtils.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

// Only single points are written by the point writers: no vertices, no linework.
bool PassesPointFilter(const CIEObject* object) { return object && object->GetGeometryType() == IEGT_SINGLE; }

// A length in the job's unit printed with the format; a value that was never given
// leaves the field blank at its width.
CZulString LengthField(double meters, int unit, const wchar_t* format, int width) {
    if (IsUndefinedValue(meters)) return CZulString(L' ', width);
    CZulString text;
    text.Format(format, IEUtils::FromMeters(meters, unit));
    return text;
}

CZulString PadRight(const CZulString& text, int width) {
    return text.GetLength() >= width ? text : text + CZulString(L' ', width - text.GetLength());
}

// ANSI bytes of at most maxChars characters, zero-filled to the field size.
std::string AnsiField(const CZulString& text, int maxChars, int size) {
    std::string field(static_cast<size_t>(size), '\0');
    const zul_text::CZulStringA bytes = zul_text::ToNarrow(text.Left(maxChars));
    field.replace(0, static_cast<size_t>(bytes.GetLength()), bytes.c_str(), static_cast<size_t>(bytes.GetLength()));
    return field;
}

// A cell that holds the separator, a quote or a line break goes between quotes.
CZulString CsvCell(const CZulString& text) {
    if (text.FindOneOf(L",\"\r\n") < 0) return text;
    CZulString quoted(text);
    quoted.Replace(L"\"", L"\"\"");
    return L"\"" + quoted + L"\"";
}

} // namespace

// --- CMM ---

CMMFilesExporter::~CMMFilesExporter() {
    if (m_corStream) std::fclose(m_corStream);
    if (m_levStream) std::fclose(m_levStream);
}

bool CMMFilesExporter::OpenFile() {
    if (m_stream) ZUL_ASSERT_FAILED("CMMFilesExporter");
    // Only the name's own extension goes; folders keep theirs.
    const int length = m_path.GetLength();
    if (length >= 4 && m_path.Right(4).CompareNoCase(L".cor") == 0) m_path = m_path.Left(length - 4);
    const char* mode = m_data->GetSettings().appendDataToExistedFile ? "ab+" : "wb+";
    m_corStream = OpenOutput(m_path + L".cor", mode);
    m_levStream = OpenOutput(m_path + L".lev", mode);
    return m_corStream != nullptr;
}

bool CMMFilesExporter::CloseFile() {
    CloseStream(m_corStream);
    CloseStream(m_levStream);
    return false;
}

bool CMMFilesExporter::ExportPoint(const CIEStation* station, const CIEObject* object) {
    if (!station || !PassesPointFilter(object)) return true;
    const int unit = m_data->GetJobEnvironment().GetDistanceUnit();
    const CZulString& name = station->GetName();
    const CZulString nameField = PadRight(name.GetLength() > 16 ? name.Right(16) : name, 16);
    const CZulString cor = L" " + nameField + L" " + LengthField(station->y, unit, L"%13.4f", 13) + L" " +
                           LengthField(station->x, unit, L"%13.4f", 13) + L"\r\n";
    if (!WriteText(m_corStream, cor)) return false;
    // Without a level file the point still counts as written: its coordinates are out.
    if (!m_levStream) return true;
    return WriteText(m_levStream,
                     nameField + L" " + LengthField(station->GetElevation(), unit, L"%13.4f", 13) + L"\r\n");
}

// --- TDS point file ---

bool CR5Exporter::OpenFile() {
    if (m_stream) ZUL_ASSERT_FAILED("CR5Exporter");
    m_stream = OpenOutput(m_path, "wb+");
    return m_stream != nullptr;
}

bool CR5Exporter::WriteBytes(const std::string& bytes) {
    if (m_stream && std::fwrite(bytes.data(), 1, bytes.size(), m_stream) == bytes.size()) return true;
    zul_LogLineW(L"CR5Exporter: writing %ls failed", m_path.GetString());
    m_nResult = IE_ERROR_UNDEFINED;
    return false;
}

bool CR5Exporter::WriteHeader() {
    const TIEJobEnvironment& environment = m_data->GetJobEnvironment();
    const CZulString application =
        environment.jobTexts[OJT_APPLICATION_NAME] + L" " + environment.jobTexts[OJT_APPLICATION_VERSION];
    int nonNumeric = 0;
    m_pointNumber = m_data->GetCurrentDataset()->GetLargestNumericName(1u << IEOK_POINT, 0, &nonNumeric);
    std::string header = AnsiField(application, 29, 30);
    exportfmt::AppendInt32(header, m_pointNumber + nonNumeric);
    exportfmt::AppendInt32(header, -1);
    return WriteBytes(header);
}

bool CR5Exporter::ExportObject(int index) {
    const CIEObject* object = m_data->GetCurrentDataset()->GetObject(index);
    if (!PassesPointFilter(object)) return true;
    const CZulString& name = object->GetName();
    const int number = IEUtils::IsValidIntegerText(name) ? static_cast<int>(std::wcstol(name.GetString(), nullptr, 10))
                                                         : ++m_pointNumber;
    std::string record;
    exportfmt::AppendInt32(record, number);
    if (!WriteBytes(record)) return false;
    return ExportPoint(PointStationOf(object), object);
}

bool CR5Exporter::ExportPoint(const CIEStation* station, const CIEObject* object) {
    if (!station || !PassesPointFilter(object)) return true;
    const int unit = m_data->GetJobEnvironment().GetDistanceUnit();
    const int planeUnit = m_data->GetCoordinateMode().type == IECS_WGS84 ? kIEAnyDistanceUnit : unit;
    std::string record;
    exportfmt::AppendDouble(record, IEUtils::FromMeters(station->x, planeUnit));
    exportfmt::AppendDouble(record, IEUtils::FromMeters(station->y, planeUnit));
    exportfmt::AppendDouble(record, IEUtils::FromMeters(station->GetElevation(), unit));
    record += AnsiField(FirstCodeName(object), 16, 17);
    return WriteBytes(record);
}

// --- Credo ---

bool CredoExporter::ExportPoint(const CIEStation* station, const CIEObject* object) {
    if (!station || !PassesPointFilter(object)) return true;
    const int unit = m_data->GetJobEnvironment().GetDistanceUnit();
    const int planeUnit = m_data->GetCoordinateMode().type == IECS_WGS84 ? kIEAnyDistanceUnit : unit;
    const CZulString& name = station->GetName();
    const CZulString line = PadRight(name.Left(8), 8) + L" 001 " + LengthField(station->x, planeUnit, L"%-12f", 12) +
                            L" " + LengthField(station->y, planeUnit, L"%-12f", 12) + L" " +
                            LengthField(station->GetElevation(), unit, L"%-12f", 12) + L"    " + name + L"\r\n";
    return WriteText(m_stream, line);
}

// --- CSV job history ---

int CSVJobHistoryExporter::GetNumberOfSteps() {
    const CIEJobHistory* history = m_data->GetCurrentDataset()->GetJobHistory();
    return history ? static_cast<int>(history->GetRecords().size()) + 2 : 2;
}

bool CSVJobHistoryExporter::SingleStep() {
    const CIEJobHistory* history = m_data->GetCurrentDataset()->GetJobHistory();
    if (!history) return false;
    ++m_nStep;
    if (m_nStep < 0) return OpenFile();
    const auto& records = history->GetRecords();
    if (m_nStep >= static_cast<int>(records.size())) return CloseFile();
    const TIEJobHistoryRecord& record = records[static_cast<size_t>(m_nStep)];
    CZulString line;
    line.Format(L"%d", m_nStep + 1);
    line += L"," + record.date + L"," + record.type + L",";
    for (const TIEJobHistoryItem& item : record.items) {
        if (item.text.IsEmpty()) continue;
        CZulString value(item.text);
        value.Replace(L",", L" ");
        line += item.name + L"{" + value + L"}";
    }
    line += L"\r\n";
    return WriteText(m_stream, line);
}

// --- CSV stakeout reports ---

int CSVReportExporter::GetNumberOfSteps() { return m_data->GetCurrentDataset()->GetStakeoutReportCount() + 2; }

bool CSVReportExporter::SingleStep() {
    ++m_nStep;
    if (m_nStep < 0) return OpenFile();
    if (m_nStep < m_data->GetCurrentDataset()->GetStakeoutReportCount()) return ExportObject(m_nStep);
    return CloseFile();
}

bool CSVReportExporter::ExportObject(int index) {
    const CIEStakeoutReport* report = m_data->GetCurrentDataset()->GetStakeoutReport(index);
    if (!report) return true;
    CZulString text, cell;
    for (int i = 0; i < report->GetColumnCount(); ++i)
        text += (i > 0 ? L"," : L"") + CsvCell(report->GetColumn(cell, i));
    text += L"\r\n";
    for (int r = 0; r < report->GetRowCount(); ++r) {
        const CIEStakeoutReportRow* row = report->GetRow(r);
        for (int i = 0; row && i < row->GetCellCount(); ++i)
            text += (i > 0 ? L"," : L"") + CsvCell(row->GetCellText(cell, i));
        text += L"\r\n";
    }
    return WriteText(m_stream, text);
}
