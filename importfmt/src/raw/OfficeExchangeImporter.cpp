#include "raw/OfficeExchangeImporter.h"

#include <cwchar>

#include "ReaderConventions.h"
#include "baseutil/zul_paths.h"
#include "xchglib/ieDefinitions/IEFormatsData.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IELocalization.h"
#include "xchglib/ieObjects/IERoad.h"
#include "xchglib/ieUtils/IEParsersLoader.h"

namespace {

const wchar_t kGc3Format[] = L"{99BD3252-216C-4fdc-B645-54A20E28FF31}";
const wchar_t kCodeLibraryFormat[] = L"{E517507E-9E64-41bc-AF09-65D4B4491227}";
const wchar_t kSurfaceFormat[] = L"{0ABD976C-5C98-4b5a-B0BB-3B9930DC0A5F}";
const wchar_t kLocalizationFile[] = L"$$tvGC3_.ttmp";
const wchar_t kSettingsFile[] = L"$$tvSet1.ttmp";
const wchar_t kCodeLibraryFile[] = L"$$tvCode1_.xml";
const wchar_t kSurfacePattern[] = L"$$ccSurface_*.TN3";
constexpr int kTextBufferChars = 512;

long IntegerOf(const CZulString& text) { return std::wcstol(text.c_str(), nullptr, 10); }

} // namespace

namespace importfmt {

int ImportNested(CIEData& data, const CZulString& path, const wchar_t* formatGuid) {
    const CIEFormat* format = CIEFormatsData::GetInstance()->GetFormatByGUID(formatGuid);
    CIEParsersLoader loader;
    if (!format || !loader.PrepareImporter(format)) return IE_ERROR_REQUIRED_FILES_MISSING;
    return loader.Import(path, format, &data);
}

} // namespace importfmt

COfficeExchangeImporter::COfficeExchangeImporter(CIEData* data, const CZulString& path, const CIEFormat* format)
    : CImporterWithLocalization(data, path, format) {}

COfficeExchangeImporter::~COfficeExchangeImporter() = default;

CZulString& COfficeExchangeImporter::GetNextField(CZulString& field, const CZulString& line, int& position,
                                                  const wchar_t* delimiters) {
    field.Empty();
    const int length = line.GetLength();
    if (position < 0 || position >= length) {
        position = -1;
        return field;
    }
    const auto isDelimiter = [delimiters](wchar_t c) { return std::wcschr(delimiters, c) != nullptr; };
    if (isDelimiter(line[position])) {
        ++position;
        return field;
    }
    int end = position;
    while (end < length && !isDelimiter(line[end])) ++end;
    field = line.Mid(position, end - position);
    position = end + 1;
    return field;
}

int COfficeExchangeImporter::Execute() {
    return importfmt::RunGuarded([this] { return Run(); });
}

int COfficeExchangeImporter::Run() {
    // Names are joined with "/": a "\" would become part of the file name here.
    CZulString folder = m_path;
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != L'/') folder += L"/";
    if (m_path.IsEmpty() || !zul_util::IsDirectory(folder)) return IE_ERROR_CANNOT_OPEN_FILE;
    if (!m_data->GetRoadTemplates()) m_data->SetRoadTemplates(new CIERoadTemplates(false, false));

    const TIERunSettings& settings = m_data->GetSettings();
    bool localized = true;
    if (settings.HasDataType(IEDT_LOCALIZATION)) localized = ImportLocalization(folder + kLocalizationFile);
    if (localized) {
        if (const CIELocalization* localization = m_data->GetLocalization())
            for (int i = 0; i < localization->GetPointCount(); ++i)
                if (const CIELocalizationPoint* pair = localization->GetPoint(i)) AddLocalizationPoint(*pair);
        ReadSettings(folder + kSettingsFile);
        if (m_data->GetSettings().HasDataType(IEDT_CODES)) ImportCodeLibrary(folder + kCodeLibraryFile);
        // The drawing, point, attribute and road section files are read past for now.
    }
    int result = localized ? IE_SUCCESS : IE_ERROR_UNDEFINED;
    if (result == IE_SUCCESS && m_data->GetSettings().HasDataType(IEDT_SURFACES)) result = ImportSurfaces(folder);
    return importfmt::IsCancelRequested() ? IE_ERROR_CANCELED : result;
}

bool COfficeExchangeImporter::ImportLocalization(const CZulString& path) {
    if (!zul_util::IsFileExists(path)) return true;
    m_data->SetCurrentDataset(0);
    return importfmt::ImportNested(*m_data, path, kGc3Format) == IE_SUCCESS;
}

void COfficeExchangeImporter::ImportCodeLibrary(const CZulString& path) {
    m_data->SetCurrentDataset(0);
    // A code library that does not read leaves the codes the job has.
    importfmt::ImportNested(*m_data, path, kCodeLibraryFormat);
}

int COfficeExchangeImporter::ImportSurfaces(const CZulString& folder) {
    // Only files the folder really lists: the pattern never becomes a path of its own.
    const std::vector<zul_util::TZulFileEntry> files = zul_util::GetFileList(folder, kSurfacePattern, zul_util::ZUL_LIST_FILES);
    if (files.empty()) return IE_SUCCESS;
    const CIEFormat* format = CIEFormatsData::GetInstance()->GetFormatByGUID(kSurfaceFormat);
    CIEParsersLoader loader;
    if (!format || !loader.PrepareImporter(format)) return IE_ERROR_REQUIRED_FILES_MISSING;
    for (const zul_util::TZulFileEntry& file : files) {
        m_data->SetCurrentDataset(0);
        const int result = loader.Import(folder + file.name, format, m_data);
        if (result != IE_SUCCESS) return result;
    }
    return IE_SUCCESS;
}

void COfficeExchangeImporter::ReadSettings(const CZulString& path) {
    CIETextFile file(kTextBufferChars);
    if (!file.Open(path)) return;
    int distanceUnit = 0;
    int angleUnit = 3;
    bool projected = false;
    CZulString datum, projection, geoidFile, geoidFileType;
    int origin = -3;
    int method = 0;
    CZulString line;
    while (file.ReadLine(line)) {
        const int equals = line.Find(L'=');
        if (equals <= 0) continue;
        CZulString key = line.Left(equals);
        const CZulString value = line.Mid(equals + 1);
        const long number = IntegerOf(value);
        if (key.CompareNoCase(L"DISTUNIT") == 0) {
            if (number != 0) distanceUnit = 1;
        } else if (key.CompareNoCase(L"ANGLEUNIT") == 0) {
            if (number == 2) angleUnit = 1;
            else if (!value.IsEmpty() && number == 0) angleUnit = 4;
        } else if (key.CompareNoCase(L"PROJECTIONID") == 0) {
            projected = true;
            projection = value;
        } else if (key.CompareNoCase(L"DATUM") == 0) {
            datum = value;
        } else if (key.CompareNoCase(L"GEOIDFILE") == 0) {
            geoidFile = value;
        } else if (key.CompareNoCase(L"GEOIDFILETYPE") == 0) {
            geoidFileType = value;
        } else if (key.CompareNoCase(L"ORIGINPOINT") == 0) {
            if (number == -3 || number == -2) origin = static_cast<int>(number);
        } else if (key.CompareNoCase(L"LOCALIZATIONMETHOD") == 0) {
            if (number == 0) method = 2;
            else if (number == 1) method = 1;
        }
    }
    file.Close();
    m_data->SetLocalizationParameters(method, origin);
    TIERunSettings settings = m_data->GetSettings();
    settings.distUnits = distanceUnit;
    settings.angleUnits = angleUnit;
    m_data->SetRunSettings(settings);
    TIECoordSystemInfo system;
    system.type = projected ? 2 : 1;
    system.datumName = datum;
    system.projectionName = projection;
    if (!geoidFile.IsEmpty()) {
        system.geoidName = zul_util::GetPathWithoutExtension(geoidFile);
        system.geoidFile = geoidFile;
        system.geoidFileType = geoidFileType;
    }
    m_data->SetCoordinateMode(system);
}
