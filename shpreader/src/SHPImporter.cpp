#include "SHPImporter.h"

#include "IECrdSysESRI.h"
#include "ShpCommon.h"
#include "baseutil/zul_file.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "jobarchive/VQDLoader.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieObjects/IEPhotoNotes.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

const char kSource[] = "SHPImporter.cpp";

bool Cancelled() { return g_IECancelRequested.load() != 0; }

bool StartsWith(const CZulString& text, const wchar_t* prefix) {
    return text.Find(prefix) == 0;
}

bool IsPhotoField(const CZulString& name) {
    return StartsWith(name, L"IMAGECAP") || StartsWith(name, L"IMAGE_CAP") || StartsWith(name, L"AZMVAL") ||
           StartsWith(name, L"TILTXVAL") || StartsWith(name, L"TILTYVAL");
}

bool IsSpecialField(const CZulString& name) { return name == L"OBJNAME" || name == L"CODEDESC" || IsPhotoField(name); }

// 0 point, 1 line, 2 area, 3 other, by shape type.
int KindOfShapeType(int type) {
    switch (type) {
    case SHPT_POINT: case SHPT_POINTZ: case SHPT_POINTM: return CIECode::CT_POINT;
    case SHPT_ARC: case SHPT_ARCZ: case SHPT_ARCM: return CIECode::CT_LINE;
    case SHPT_POLYGON: case SHPT_POLYGONZ: case SHPT_POLYGONM: return CIECode::CT_AREA;
    default: return CIECode::CT_UNDEFINED;
    }
}

bool HasHeights(int type) {
    return type == SHPT_POINTZ || type == SHPT_ARCZ || type == SHPT_POLYGONZ || type == SHPT_MULTIPOINTZ;
}

int AttributeTypeOf(DBFHandle dbf, int field, int decimals) {
    switch (DBFGetNativeFieldType(dbf, field)) {
    case 'C': return CIEAttributeDefinition::AT_STRING;
    case 'D': return CIEAttributeDefinition::AT_DATETIME;
    case 'L': return CIEAttributeDefinition::AT_BOOL;
    default: return decimals > 0 ? CIEAttributeDefinition::AT_FLOAT : CIEAttributeDefinition::AT_INTEGER;
    }
}

struct ShpObjectDeleter {
    void operator()(SHPObject* o) const { SHPDestroyObject(o); }
};

} // namespace

CSHPImporter::CSHPImporter(CIEData* data, const CZulString& path, const CIEFormat* format)
    : CImporter(data, path, format) {}

CSHPImporter::~CSHPImporter() { Reset(); }

void CSHPImporter::Reset() {
    m_crossLinks.clear();
    m_fieldNames.clear();
    m_unit = kIEAnyDistanceUnit;
}

int CSHPImporter::Execute() {
    const CZulString extension = zul_util::GetExtension(m_path);
    if (extension.CompareNoCase(L"shp") == 0) {
        const int result = ReadFile(m_path);
        Reset();
        return result;
    }
    if (extension.CompareNoCase(L"zip") != 0) return IE_ERROR_INCORRECT_FILE_FORMAT;
    return ReadZip();
}

int CSHPImporter::ReadZip() {
    CVQDHolder<IVQDReader> archive;
    if (!archive.LoadReader()) return IE_ERROR_REQUIRED_FILES_MISSING;
    // A folder of our own: stale files of other runs must not be read, nor theirs removed.
    const CZulString folder = zul_util::CreateTempFolder();
    if (folder.IsEmpty()) return IE_ERROR_UNDEFINED;
    if (!archive->OpenZip(m_path.c_str()) || !archive->ExtractAll(folder.c_str())) {
        archive.Release();
        zul_util::RemoveDirectory(folder);
        return IE_ERROR_INCORRECT_FILE_FORMAT;
    }
    archive.Release();
    const int result = ReadFolder(folder);
    zul_util::RemoveDirectory(folder);
    return result;
}

int CSHPImporter::ReadFolder(const CZulString& folder) {
    int result = IE_ERROR_NO_OBJECTS;
    for (const zul_util::TZulFileEntry& file : zul_util::GetFileList(folder, L"*.shp", zul_util::ZUL_LIST_FILES)) {
        const int fileResult = ReadFile(zul_util::JoinPath(folder, file.name));
        Reset();
        if (fileResult == IE_SUCCESS)
            result = (result == IE_ERROR_NO_OBJECTS || result == IE_SUCCESS) ? IE_SUCCESS : IE_WARN_RECORD_FORMAT;
        else
            result = fileResult;
        if (fileResult == IE_ERROR_CANCELED) return fileResult;
    }
    for (const zul_util::TZulFileEntry& sub : zul_util::GetFileList(folder, L"*", zul_util::ZUL_LIST_FOLDERS)) {
        int subResult = ReadFolder(zul_util::JoinPath(folder, sub.name) + L"/");
        if (subResult == IE_ERROR_CANCELED) return subResult;
        // A folder without shapefiles says nothing about the files read so far.
        if (subResult == IE_ERROR_NO_OBJECTS) continue;
        if (subResult == IE_SUCCESS && result != IE_ERROR_NO_OBJECTS && result != IE_SUCCESS)
            subResult = IE_WARN_RECORD_FORMAT;
        result = subResult;
    }
    return result;
}

int CSHPImporter::ReadFile(const CZulString& shpPath) {
    const CZulString base = zul_util::RemoveExtension(shpPath);
    SHPHandle shp = zul_shp::OpenShp(base, "rb");
    DBFHandle dbf = zul_shp::OpenDbf(base, "rb");
    ReadCrossLinkFile(shpPath);
    const TIERunSettings& settings = m_data->GetSettings();
    m_unit = settings.distUnits != kIEAnyDistanceUnit ? settings.distUnits
                                                      : m_data->GetJobEnvironment().GetDistanceUnit();
    ReadProjection(shpPath);
    if (settings.distUnits != kIEAnyDistanceUnit) m_unit = settings.distUnits;
    int result = IE_ERROR_INCORRECT_FILE_FORMAT;
    if (shp && dbf) {
        int count = 0, type = 0;
        SHPGetInfo(shp, &count, &type, nullptr, nullptr);
        if (count == DBFGetRecordCount(dbf)) result = ReadObjects(shp, dbf, shpPath);
    }
    if (dbf) DBFClose(dbf);
    if (shp) SHPClose(shp);
    return result;
}

void CSHPImporter::ReadCrossLinkFile(const CZulString& shpPath) {
    const CZulString base = zul_util::RemoveExtension(shpPath);
    std::string bytes;
    if (!zul_util::ReadFile(base + L".clf", bytes) && !zul_util::ReadFile(base + L".idx", bytes)) return;
    zul_clf::ParseCrossLink(bytes, m_crossLinks);
}

void CSHPImporter::ReadProjection(const CZulString& shpPath) {
    const IECrdSysESRI esri;
    int unit = m_unit;
    bool grid = false;
    CZulString datum, projection;
    const CZulString prjPath = zul_util::RemoveExtension(shpPath) + L".prj";
    if (!esri.ReadPrj(m_data->GetSettings().projectionsInfo.get(), prjPath, unit, grid, datum, projection)) return;
    m_unit = unit;
    TIECoordSystemInfo info;
    info.type = grid ? IECS_GRID : IECS_WGS84;
    info.datumName = datum;
    info.projectionName = projection;
    if (m_coordSystemRead) {
        const TIECoordSystemInfo& first = m_data->GetCoordinateMode();
        if (first.type != info.type || first.datumName != info.datumName ||
            first.projectionName != info.projectionName || first.geoidName != info.geoidName ||
            first.geoidFile != info.geoidFile || first.geoidFileType != info.geoidFileType)
            zul_AssertFailed(kSource, __LINE__, L"projection files of the run differ");
        return; // the first projection file of a run decides
    }
    m_data->SetCoordinateMode(info);
    m_coordSystemRead = true;
}

int CSHPImporter::ReadObjects(SHPHandle shp, DBFHandle dbf, const CZulString& shpPath) {
    int count = 0, fileType = 0;
    SHPGetInfo(shp, &count, &fileType, nullptr, nullptr);
    const CZulString title = zul_util::GetFileTitle(shpPath);
    auto* layer = new CIELayer();
    layer->SetName(title);
    m_data->GetLayers()->AddLayer(layer);
    CZulString codeName = title;
    for (const wchar_t* suffix : {L"_POINTS", L"_POLYLINES", L"_POLYGONS"}) codeName.Replace(suffix, L"");
    const int fileKind = KindOfShapeType(fileType);
    CIECode* code = m_data->GetDataDictionary()->FindCode(codeName);
    if (!code) {
        code = new CIECode(codeName);
        code->SetCodeType(fileKind);
        code->SetLayer(layer);
        MakeAttributeDefinitions(dbf, code);
        m_data->AddCode(code);
    } else {
        const int type = code->GetCodeType();
        if (type == CIECode::CT_POINT && (fileKind == CIECode::CT_LINE || fileKind == CIECode::CT_AREA))
            code->SetCodeType(fileKind);
        else if (type == CIECode::CT_LINE && fileKind == CIECode::CT_AREA)
            code->SetCodeType(fileKind);
        else if (type == CIECode::CT_UNDEFINED)
            code->SetCodeType(fileKind);
        if (type != CIECode::CT_POINT && fileKind == CIECode::CT_POINT && code->GetAttributeDefinitionCount() == 0)
            MakeAttributeDefinitions(dbf, code);
    }
    for (int i = 0; i < count; ++i) {
        if (Cancelled()) return IE_ERROR_CANCELED;
        std::unique_ptr<SHPObject, ShpObjectDeleter> shape(SHPReadObject(shp, i));
        if (!shape) continue;
        const int type = shape->nSHPType;
        const bool heights = HasHeights(type);
        auto vertex = [&](int v) { return MakeStation(shape->padfX[v], shape->padfY[v], shape->padfZ[v], heights); };
        switch (type) {
        case SHPT_POINT: case SHPT_POINTZ: case SHPT_POINTM:
        case SHPT_MULTIPOINT: case SHPT_MULTIPOINTZ: case SHPT_MULTIPOINTM:
            for (int v = 0; v < shape->nVertices; ++v) {
                auto* point = new CIEPoint();
                point->SetStation(vertex(v));
                AddObject(point, code, dbf, i, shpPath);
                if (KindOfShapeType(type) == CIECode::CT_POINT) break;
            }
            break;
        case SHPT_ARC: case SHPT_ARCZ: case SHPT_ARCM: case SHPT_POLYGON: case SHPT_POLYGONZ: case SHPT_POLYGONM: {
            const bool area = KindOfShapeType(type) == CIECode::CT_AREA;
            if (!area && shape->nParts > 1) zul_AssertFailed(kSource, __LINE__, L"line with several parts");
            const int parts = area ? shape->nParts : std::min(shape->nParts, 1);
            for (int p = 0; p < parts; ++p) {
                if (area && shape->panPartType[p] != SHPP_RING) {
                    if (shape->panPartType[p] == SHPP_INNERRING) zul_AssertFailed(kSource, __LINE__, L"inner ring");
                    continue;
                }
                const int first = std::max(0, shape->panPartStart[p]);
                const int end = p + 1 < shape->nParts ? shape->panPartStart[p + 1] : shape->nVertices;
                CIEPolyLine* line = area ? new CIEArea() : new CIEPolyLine();
                for (int v = first; v < std::min(end, shape->nVertices); ++v) line->AddVertex(vertex(v));
                AddObject(line, code, dbf, i, shpPath);
            }
            break;
        }
        default: break;
        }
    }
    return IE_SUCCESS;
}

void CSHPImporter::MakeAttributeDefinitions(DBFHandle dbf, CIECode* code) {
    const int fields = DBFGetFieldCount(dbf);
    for (int f = 0; f < fields; ++f) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(dbf, f, name, &width, &decimals);
        const CZulString fieldName = zul_shp::FromAnsi(name);
        m_fieldNames.push_back(fieldName);
        if (IsSpecialField(fieldName)) continue;
        auto* definition = new CIEAttributeDefinition();
        definition->SetName(fieldName);
        definition->SetType(AttributeTypeOf(dbf, f, decimals));
        definition->SetFractionDigits(decimals);
        code->AddAttributeDefinition(definition);
    }
}

CIEStation CSHPImporter::MakeStation(double x, double y, double z, bool withHeights) const {
    CIEStation station(CIEStation::kObjectStatus, IECS_NOT_SET);
    const zul_clf::TCrossLinkEntry* match = zul_clf::FindMatch(m_crossLinks, x, y, z, withHeights);
    if (match) {
        station.SetName(match->station.GetName());
        station.SetStatus(match->station.GetStatus());
    }
    double north = y, east = x;
    if (m_data->GetCoordinateMode().type != IECS_WGS84) {
        north = IEUtils::ToMeters(y, m_unit);
        east = IEUtils::ToMeters(x, m_unit);
    }
    double height = 0.0;
    if (withHeights)
        height = match ? zul_clf::HeightToMeters(z, match->heightUnit) : IEUtils::ToMeters(z, m_unit);
    station.SetPosition(north, east, height, 0.0);
    if (!withHeights) station.SetHeightInvalid();
    return station;
}

void CSHPImporter::AddObject(CIEObject* object, CIECode* code, DBFHandle dbf, int record, const CZulString& shpPath) {
    auto* codeData = new CIECodeData(code);
    std::unique_ptr<CIEPhotoNotes> photos;
    CIEPhotoNote* current = nullptr;
    int k = 0;
    for (int f = 0; f < static_cast<int>(m_fieldNames.size()); ++f) {
        const CZulString& name = m_fieldNames[f];
        const CZulString text = zul_shp::FromAnsi(DBFReadStringAttribute(dbf, record, f));
        if (name == L"OBJNAME") {
            object->SetName(text);
        } else if (name == L"CODEDESC") {
            code->SetDescription(text);
        } else if (StartsWith(name, L"IMAGECAP") || StartsWith(name, L"IMAGE_CAP")) {
            current = nullptr;
            if (text.IsEmpty()) continue;
            if (!photos) photos = std::make_unique<CIEPhotoNotes>();
            current = new CIEPhotoNote();
            current->SetPath(zul_util::RemoveExtension(shpPath) + L"/Notes/" + zul_shp::SafeFileName(text));
            photos->AddNote(current);
        } else if (StartsWith(name, L"AZMVAL") || StartsWith(name, L"TILTXVAL") || StartsWith(name, L"TILTYVAL")) {
            const int index = StartsWith(name, L"AZMVAL") ? 0 : StartsWith(name, L"TILTXVAL") ? 1 : 2;
            if (current) current->SetValue(index, DBFReadDoubleAttribute(dbf, record, f));
        } else {
            const CIEAttributeDefinition* definition = code->GetAttributeDefinition(k++);
            const int type = definition ? definition->GetType() : -1;
            CZulString value;
            switch (type) {
            case CIEAttributeDefinition::AT_BOOL: value = text == L"T" ? L"True" : L"False"; break;
            case CIEAttributeDefinition::AT_INTEGER: value.Format(L"%d", DBFReadIntegerAttribute(dbf, record, f)); break;
            case CIEAttributeDefinition::AT_FLOAT: value.Format(L"%lf", DBFReadDoubleAttribute(dbf, record, f)); break;
            case CIEAttributeDefinition::AT_DATETIME:
                value = text;
                if (value.GetLength() > 7) {
                    value.Insert(4, L'-');
                    value.Insert(7, L'-');
                }
                break;
            case CIEAttributeDefinition::AT_STRING: value = text; break;
            default:
                zul_AssertFailed(kSource, __LINE__, L"attribute of an unexpected type");
                value = text;
                break;
            }
            codeData->AddAttributeValue(value);
        }
    }
    object->AddCode(codeData);
    if (photos) object->SetPhotoNotes(photos.release());
    object->SetLayer(code->GetLayer());
    m_data->GetCurrentDataset()->AddObject(object);
}
