#include "Exporters/Hrn5RawDataExporter.h"

#include "Exporters/ASCIIExporter.h"
#include "baseutil/zul_file.h"
#include "baseutil/zul_trace.h"
#include "outwriters/RawDataGenerators.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IETSRawData.h"
#include "xchglib/ieUtils/IEFileUtils.h"

namespace {

constexpr char kSource[] = "Hrn5RawDataExporter";

CIERawData* RawDataOf(CIEData* data) { return data->GetCurrentDataset()->GetRawData(); }

} // namespace

int RawDataStepCount(CIEData* data) {
    const CIERawData* raw = RawDataOf(data);
    return raw ? raw->GetRecordCount() + 2 : 2;
}

CHrn5RawDataExporter::CHrn5RawDataExporter(CIEData* data, const CZulString& path, const CIEFormat* format)
    : CExporter(data, path, format), m_generator(CreateHrn5RawDataGenerator(&data->GetJobEnvironment())) {}

CHrn5RawDataExporter::~CHrn5RawDataExporter() {
    if (m_file) {
        IEUtils::WriteTransferBlocks(m_file, CZulString(), m_pending, true);
        std::fclose(m_file);
    }
    delete m_generator;
    m_generator = nullptr;
}

int CHrn5RawDataExporter::GetNumberOfSteps() { return RawDataStepCount(m_data); }

bool CHrn5RawDataExporter::SingleStep() {
    // The step still counts when the header fails, so the run ends as failed, not unopened.
    const bool headerFailed = m_nStep == -1 && !WriteHeader();
    ++m_nStep;
    if (headerFailed) return false;
    if (m_nStep < 0) return OpenFile();
    const CIERawData* raw = RawDataOf(m_data);
    if (raw && m_nStep < raw->GetRecordCount()) return ExportObject(m_nStep);
    return CloseFile();
}

bool CHrn5RawDataExporter::Fail() {
    zul_LogLineW(L"%S: writing %ls failed", kSource, m_path.GetString());
    m_nResult = IE_ERROR_UNDEFINED;
    return false;
}

bool CHrn5RawDataExporter::WriteBlocked(const CZulString& text, bool flush) {
    return IEUtils::WriteTransferBlocks(m_file, text, m_pending, flush) ? true : Fail();
}

bool CHrn5RawDataExporter::OpenFile() {
    if (m_file) ZUL_ASSERT_FAILED(kSource);
    m_file = zul_util::OpenFileStream(m_path, "wb+");
    if (!m_file) return false;
    m_data->AddOutputFile(m_path);
    return true;
}

bool CHrn5RawDataExporter::ExportObject(int index) {
    const IIERawDataInterface* record = RawDataOf(m_data)->GetRecord(index);
    if (!record || record->GetRawDataType() != IIERawDataInterface::RDT_TOTAL_STATION) return true;
    const auto* ts = dynamic_cast<const IIETSRawDataInterface*>(record);
    if (!ts) return true;
    switch (ts->GetTSKind()) {
    case TSRK_BACKSIGHT:
    case TSRK_FORESIGHT:
    case TSRK_SIDE_SHOT: return ExportSightRecord(*ts);
    case TSRK_STATION: return ExportStationRecord(*ts);
    default: return true;
    }
}

bool CHrn5RawDataExporter::CloseFile() {
    if (!m_file) return false;
    WriteBlocked(CZulString(), true);
    if (std::fclose(m_file) != 0) Fail();
    m_file = nullptr;
    return false;
}

bool CHrn5RawDataExporter::WriteHeader() {
    CZulString text;
    if (!m_generator->MakeHeaderRecord(text)) return Fail();
    return WriteBlocked(text, false);
}

bool CHrn5RawDataExporter::ExportSightRecord(const IIETSRawDataInterface& record) {
    const CIETSRawData* observation = record.GetMeasurement();
    if (!observation) return true;
    const CZulString name = record.IsNameGenerated() || record.GetName().IsEmpty() ? CZulString(L" ") : record.GetName();
    CZulString code;
    if (record.GetTSKind() != TSRK_BACKSIGHT) code = FirstCodeName(dynamic_cast<const CIECodesDataInterface*>(&record));
    CZulString text;
    if (!m_generator->MakeObservationRecord(text, name, observation->GetType(), observation->GetValue(0),
                                            observation->GetValue(1), observation->GetValue(2), code,
                                            record.GetHeight()))
        return Fail();
    // A measurement the format has no record for gives no text.
    if (text.IsEmpty()) return true;
    return WriteBlocked(text, false);
}

bool CHrn5RawDataExporter::ExportStationRecord(const IIETSRawDataInterface& record) {
    const CZulString name = record.GetName().Left(8);
    const CZulString code = FirstCodeName(dynamic_cast<const CIECodesDataInterface*>(&record));
    CZulString text;
    if (!m_generator->MakeStationRecord(text, name, code, record.GetHeight())) return Fail();
    return WriteBlocked(text, false);
}
