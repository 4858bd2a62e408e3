#include "xchglib/ieUtils/IEMultipleFilesRoad.h"

#include <memory>

#include "baseutil/zul_trace.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IEAlignment.h"
#include "xchglib/ieObjects/IEAlignmentGeometry.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IERoad.h"
#include "xchglib/ieUtils/IEFileUtils.h"

namespace {

const char kExporterSource[] = "IEMultipleFilesRoadExporter";
const char kImporterSource[] = "IEMultipleFilesRoadImporter";
constexpr int kNoDataTypeLine = 45;

void CloseStream(FILE*& file) {
    if (!file) return;
    std::fclose(file);
    file = nullptr;
}

bool Has(const CIEData* data, int dataType) { return data && data->GetSettings().HasDataType(dataType); }

template <class Part>
Part* PartOf(const CIEAlignment& road, int kind) {
    return dynamic_cast<Part*>(road.GetPart(kind));
}

// The input path up to the extension of its file name (a dot in a folder name stays).
CZulString WithoutExtension(const CZulString& path) {
    const int dot = path.ReverseFind(L'.');
    const int separator = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    return dot > separator ? path.Left(dot) : path;
}

} // namespace

CIEMultipleFilesRoadExporter::CIEMultipleFilesRoadExporter(CIEData* data, const CZulString& folder,
                                                           const CIEFormat* format)
    : CExporter(data, folder, format) {
    m_nStep = -1;
}

CIEMultipleFilesRoadExporter::CIEMultipleFilesRoadExporter(const CIEMultipleFilesRoadExporter& o)
    : CExporter(o), m_roadName(o.m_roadName) {}

CIEMultipleFilesRoadExporter& CIEMultipleFilesRoadExporter::operator=(const CIEMultipleFilesRoadExporter& o) {
    if (this == &o) return *this;
    CloseFiles();
    CExporter::operator=(o);
    m_roadName = o.m_roadName;
    return *this;
}

CIEMultipleFilesRoadExporter::~CIEMultipleFilesRoadExporter() { CloseFiles(); }

int CIEMultipleFilesRoadExporter::FreeStandingCount(int kind) const {
    const CIEAlignmentPartsDictionary* dictionary = m_data ? m_data->GetAlignmentPartsDictionary() : nullptr;
    return dictionary ? dictionary->GetCount(kind) : 0;
}

int CIEMultipleFilesRoadExporter::GetNumberOfSteps() {
    if (Has(m_data, IEDT_ROADS)) {
        const CIEDataset* dataset = m_data->GetCurrentDataset();
        return (dataset ? dataset->GetAlignmentCount(2) : 0) + 1;
    }
    if (Has(m_data, IEDT_H_ALIGNMENTS)) return FreeStandingCount(IEAP_HORIZONTAL) + 1;
    if (Has(m_data, IEDT_V_ALIGNMENTS)) return FreeStandingCount(IEAP_VERTICAL) + 1;
    if (Has(m_data, IEDT_X_SECTIONS)) return FreeStandingCount(IEAP_CROSS_SECTIONS) + 1;
    zul_AssertFailed(kExporterSource, kNoDataTypeLine, L"no road data type in the run");
    return 1;
}

bool CIEMultipleFilesRoadExporter::SingleStep() {
    const int i = ++m_nStep;
    const CIEAlignmentPartsDictionary* dictionary = m_data ? m_data->GetAlignmentPartsDictionary() : nullptr;
    const CIEDataset* dataset = m_data ? m_data->GetCurrentDataset() : nullptr;
    bool result = false;
    if (Has(m_data, IEDT_ROADS) && dataset && i < dataset->GetAlignmentCount(2)) {
        result = WriteRoad(i);
        CloseFiles();
        return result;
    }
    // A free-standing part is written under its own name, never under the last road's,
    // whose files it would otherwise replace.
    m_roadName.Empty();
    if (Has(m_data, IEDT_H_ALIGNMENTS) && i < FreeStandingCount(IEAP_HORIZONTAL)) {
        result = ExportHorizontalAlignment(
            dynamic_cast<const CIEHorizontalAlignment*>(dictionary->GetPart(IEAP_HORIZONTAL, i)));
    } else if (Has(m_data, IEDT_V_ALIGNMENTS) && i < FreeStandingCount(IEAP_VERTICAL)) {
        result =
            ExportVerticalAlignment(dynamic_cast<const CIEVerticalAlignment*>(dictionary->GetPart(IEAP_VERTICAL, i)));
    } else if (Has(m_data, IEDT_X_SECTIONS) && i < FreeStandingCount(IEAP_CROSS_SECTIONS)) {
        result = ExportCrossSections(
            dynamic_cast<const CIECrossSectionSet*>(dictionary->GetPart(IEAP_CROSS_SECTIONS, i)), nullptr);
    }
    CloseFiles();
    return result;
}

bool CIEMultipleFilesRoadExporter::WriteRoad(int index) {
    const CIEDataset* dataset = m_data ? m_data->GetCurrentDataset() : nullptr;
    const CIEAlignment* road = dataset ? dataset->GetAlignment(index) : nullptr;
    if (!road) return true;
    m_roadName = road->GetName();
    bool written = false;
    if (const auto* horizontal = PartOf<const CIEHorizontalAlignment>(*road, IEAP_HORIZONTAL))
        written = ExportHorizontalAlignment(horizontal);
    const auto* vertical = PartOf<const CIEVerticalAlignment>(*road, IEAP_VERTICAL);
    if (vertical && ExportVerticalAlignment(vertical)) written = true;
    if (const auto* sections = PartOf<const CIECrossSectionSet>(*road, IEAP_CROSS_SECTIONS))
        if (ExportCrossSections(sections, vertical)) written = true;
    return written;
}

bool CIEMultipleFilesRoadExporter::OpenPartFile(bool hasElements, const CZulString& partName,
                                                const CZulString& extension, FILE*& file) {
    if (!hasElements) return false;
    CZulString path;
    IEUtils::MakeOutputPath(path, m_path, m_roadName.IsEmpty() ? partName : m_roadName, true);
    OpenOutputFile(path + extension, file);
    if (!file) m_nResult = IE_ERROR_CANNOT_OPEN_FILE;
    return file != nullptr;
}

bool CIEMultipleFilesRoadExporter::OpenHorizontalAlignmentFile(const CIEHorizontalAlignment* part,
                                                               const CZulString& extension) {
    return part && OpenPartFile(part->GetElementCount() > 0, part->GetName(), extension, m_horizontalFile);
}

bool CIEMultipleFilesRoadExporter::OpenVerticalAlignmentFile(const CIEVerticalAlignment* part,
                                                             const CZulString& extension) {
    return part && OpenPartFile(part->GetElementCount() > 0, part->GetName(), extension, m_verticalFile);
}

bool CIEMultipleFilesRoadExporter::OpenCrossSectionsFile(const CIECrossSectionSet* part, const CZulString& extension) {
    return part && OpenPartFile(part->GetSectionCount() > 0, part->GetName(), extension, m_crossSectionsFile);
}

bool CIEMultipleFilesRoadExporter::OpenOutputFile(const CZulString& path, FILE*& file) {
    const TIESettings* settings = m_data ? &m_data->GetSettings() : nullptr;
    if (!IEUtils::ConfirmOverwrite(path, settings ? settings->overwriteQuestion.get() : nullptr,
                                   settings ? settings->parentWindow : nullptr))
        return false;
    CloseStream(file);
    file = zul_util::OpenFileStream(path, "wb+");
    if (!file) return false;
    if (m_data) m_data->AddOutputFile(path);
    return true;
}

void CIEMultipleFilesRoadExporter::CloseFiles() {
    CloseStream(m_horizontalFile);
    CloseStream(m_verticalFile);
    CloseStream(m_crossSectionsFile);
}

CIEMultipleFilesRoadImporter::CIEMultipleFilesRoadImporter(CIEData* data, const CZulString& path,
                                                           const CIEFormat* format)
    : CImporter(data, path, format) {}

CIEMultipleFilesRoadImporter::CIEMultipleFilesRoadImporter(const CIEMultipleFilesRoadImporter& o) : CImporter(o) {}

CIEMultipleFilesRoadImporter& CIEMultipleFilesRoadImporter::operator=(const CIEMultipleFilesRoadImporter& o) {
    if (this != &o) {
        CloseFiles();
        CImporter::operator=(o);
    }
    return *this;
}

int CIEMultipleFilesRoadImporter::Execute() {
    if (!OpenFiles()) return IE_ERROR_CANNOT_OPEN_FILE;
    const int result = ImportParts();
    CloseFiles();
    return g_IECancelRequested.load() != 0 ? IE_ERROR_CANCELED : result;
}

bool CIEMultipleFilesRoadImporter::OpenFiles() {
    const bool roads = Has(m_data, IEDT_ROADS);
    const CZulString base = WithoutExtension(m_path);
    bool opened = false;
    const auto open = [&](int dataType, zul_util::CZulFile& file, const CZulString& extension) {
        if (!roads && !Has(m_data, dataType)) return;
        if (file.Open(roads ? base + extension : m_path)) opened = true;
    };
    open(IEDT_H_ALIGNMENTS, m_horizontalFile, roads ? GetHorizontalAlignmentExtension() : CZulString());
    open(IEDT_V_ALIGNMENTS, m_verticalFile, roads ? GetVerticalAlignmentExtension() : CZulString());
    open(IEDT_X_SECTIONS, m_crossSectionsFile, roads ? GetCrossSectionsExtension() : CZulString());
    return opened;
}

int CIEMultipleFilesRoadImporter::ImportParts() {
    if (!m_data) return IE_ERROR_UNDEFINED;
    CIEAlignmentPartsDictionary* dictionary = m_data->GetAlignmentPartsDictionary();
    const bool roads = Has(m_data, IEDT_ROADS);
    std::unique_ptr<CIEAlignment> road;
    bool ok = true;
    // Each part read goes to the dictionary; with roads it joins the one road too.
    const auto take = [&](CIEAlignmentPart* part, bool setsStation) {
        if (!part) return;
        dictionary->Add(part);
        if (!roads) return;
        if (!road) {
            road = std::make_unique<CIEAlignment>();
            road->SetName(part->GetName());
            if (setsStation) road->SetStartStation(part->GetStartStation());
        }
        road->SetPart(part);
    };
    if (roads || Has(m_data, IEDT_H_ALIGNMENTS)) {
        CIEHorizontalAlignment* part = nullptr;
        ok = ImportHorizontalAlignment(part);
        if (ok) take(part, true);
        else delete part;
    }
    if (roads || Has(m_data, IEDT_V_ALIGNMENTS)) {
        CIEVerticalAlignment* part = nullptr;
        if (ok) ok = ImportVerticalAlignment(part);
        if (ok) take(part, false);
        else delete part;
    }
    if (roads || Has(m_data, IEDT_X_SECTIONS)) {
        CIECrossSectionSet* part = nullptr;
        if (ok) ok = ImportCrossSections(part);
        if (ok) take(part, false);
        else delete part;
    }
    if (!ok) return IE_ERROR_INCORRECT_FILE_FORMAT;
    if (road) {
        CIEDataset* dataset = m_data->GetCurrentDataset();
        if (!dataset) {
            zul_AssertFailed(kImporterSource, __LINE__, L"no dataset for the road");
            return IE_ERROR_UNDEFINED;
        }
        dataset->AddAlignment(road.release());
    }
    return IE_SUCCESS;
}

void CIEMultipleFilesRoadImporter::CloseFiles() {
    m_horizontalFile.Close();
    m_verticalFile.Close();
    m_crossSectionsFile.Close();
}
