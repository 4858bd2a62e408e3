#include "SHPExporter.h"

#include <cmath>
#include <cwchar>

#include "CrossLinkFile.h"
#include "IECrdSysESRI.h"
#include "ShpCommon.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieObjects/IEPhotoNotes.h"
#include "xchglib/ieUtils/IEFileUtils.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

const wchar_t* const kSuffixes[] = {L"_POINTS", L"_POLYLINES", L"_POLYGONS"};
const int kShapeTypes[] = {SHPT_POINTZ, SHPT_ARCZ, SHPT_POLYGONZ};
constexpr int kTextWidth = 128;
constexpr int kNumberWidth = 39;
constexpr size_t kMaxTextBytes = 127;

bool IsSpecialCharacter(wchar_t c) {
    return c != 0 && std::wcschr(L"!.,?%*#$^&'\\/|~;[]{}()<>+=@ \"`\t\r\n", c) != nullptr;
}

int ObjectCount(CIEData* data) {
    const CIEDataset* dataset = data->GetCurrentDataset();
    return dataset ? dataset->GetObjectCount() : 0;
}

const CIEObject* ObjectAt(CIEData* data, int i) {
    const CIEDataset* dataset = data->GetCurrentDataset();
    return dataset ? dataset->GetObject(i) : nullptr;
}

const CIECodeData* CodeDataOf(const CIEObject* object, const CIECode* code) {
    for (int c = 0; c < object->GetCodeCount(); ++c)
        if (object->GetCode(c) && object->GetCode(c)->GetDictionaryCode() == code) return object->GetCode(c);
    return nullptr;
}

} // namespace

CSHPExporter::CSHPExporter(CIEData* data, const CZulString& path, const CIEFormat* format)
    : CExporter(data, path, format) {}

CSHPExporter::~CSHPExporter() { CloseAll(); }

int CSHPExporter::KindOf(const CIEObject* object) {
    if (!object) return -1;
    switch (object->GetType()) {
    case IEOK_POINT: case IEOK_PTL_POINT: case IEOK_GPS_POSITION:
        return dynamic_cast<const CIEPoint*>(object) ? KIND_POINTS : -1;
    case IEOK_POLYLINE: return KIND_LINES;
    case IEOK_AREA: return KIND_AREAS;
    default: return -1;
    }
}

CZulString CSHPExporter::AttributeFieldName(const CZulString& attributeName) {
    const int dot = attributeName.Find(L'.');
    CZulString name = dot >= 0 ? attributeName.Mid(dot + 1) : attributeName;
    name.Truncate(10);
    return name;
}

std::string CSHPExporter::CleanFieldName(const CZulString& name) {
    CZulString clean;
    bool leading = true;
    for (int i = 0; i < name.GetLength(); ++i) {
        const wchar_t c = name.GetAt(i);
        if (!IsSpecialCharacter(c)) {
            leading = false;
            clean += c;
        } else if (!leading) {
            clean += L'_';
        }
    }
    return zul_shp::ToAnsi(clean, 10);
}

int CSHPExporter::GetNumberOfSteps() { return ObjectCount(m_data) + 2; }

bool CSHPExporter::SingleStep() {
    ++m_nStep;
    if (m_nStep < 0) return CreateFiles();
    if (m_nStep < m_objectCount) {
        if (WriteObject(ObjectAt(m_data, m_nStep))) return true;
        // The run ended early: it must not be reported as a success.
        m_nResult = IE_ERROR_UNDEFINED;
        return false;
    }
    CloseAll();
    return false;
}

CZulString CSHPExporter::KindBasePath(int kind) const { return severalKinds ? m_path + kSuffixes[kind] : m_path; }

bool CSHPExporter::CreateFiles() {
    // Only a dot of the file name starts an extension, not one in a folder name.
    m_path = zul_util::RemoveExtension(m_path);
    m_objectCount = ObjectCount(m_data);
    bool present[KIND_COUNT] = {};
    for (int i = 0; i < m_objectCount; ++i) {
        const int kind = KindOf(ObjectAt(m_data, i));
        if (kind >= 0) present[kind] = true;
    }
    severalKinds = (present[0] + present[1] + present[2]) > 1;
    BuildSchema();
    bool created = false;
    for (int kind = 0; kind < KIND_COUNT; ++kind)
        if (present[kind] && CreateKind(kind)) created = true;
    return created;
}

void CSHPExporter::BuildSchema() {
    m_schema.clear();
    m_selectedCode = nullptr;
    CIEDataDictionary* dictionary = m_data->GetDataDictionary();
    const CIEDataset* dataset = m_data->GetCurrentDataset();
    dictionary->ResetIterator();
    for (CIECode* code = dictionary->GetNext(); code && dataset; code = dictionary->GetNext()) {
        if (dataset->UsesCode(code)) {
            m_selectedCode = code;
            break;
        }
    }
    m_schema.push_back({TField::OBJNAME, 0});
    if (m_selectedCode && m_data->GetSettings().descriptionAsAttrToSHP) m_schema.push_back({TField::CODEDESC, 0});
    if (m_selectedCode)
        for (int a = 0; a < m_selectedCode->GetAttributeDefinitionCount(); ++a) m_schema.push_back({TField::ATTRIBUTE, a});
    maxPhotos = 0;
    for (int i = 0; i < m_objectCount; ++i) {
        const CIEObject* object = ObjectAt(m_data, i);
        if (object && object->GetPhotoNotes()) maxPhotos = std::max(maxPhotos, object->GetPhotoNotes()->GetNoteCount());
    }
    for (int k = 1; k <= maxPhotos; ++k) {
        m_schema.push_back({TField::IMAGECAP, k});
        const TField::ERole roles[] = {TField::AZMVAL, TField::TILTXVAL, TField::TILTYVAL};
        for (int v = 0; v < 3; ++v) {
            bool used = false;
            for (int i = 0; i < m_objectCount && !used; ++i) {
                const CIEObject* object = ObjectAt(m_data, i);
                const CIEPhotoNotes* notes = object ? object->GetPhotoNotes() : nullptr;
                const CIEPhotoNote* note = notes && notes->GetNoteCount() >= k ? notes->GetNote(k - 1) : nullptr;
                used = note && note->GetValue(v) != 0.0;
            }
            if (used) m_schema.push_back({roles[v], k});
        }
    }
}

bool CSHPExporter::CreateKind(int kind) {
    const CZulString base = KindBasePath(kind);
    const TIERunSettings& settings = m_data->GetSettings();
    if (!IEUtils::ConfirmOverwrite(base + L".shp", settings.overwriteQuestion.get(), settings.parentWindow))
        return false;
    shp[kind] = zul_shp::CreateShp(base, kShapeTypes[kind]);
    if (!shp[kind]) return false;
    if (DBFHandle table = zul_shp::CreateDbf(base)) {
        bool ok = true;
        for (const TField& field : m_schema) {
            CZulString name;
            std::string written;
            char type = 'C';
            int width = kTextWidth, decimals = 0;
            switch (field.role) {
            case TField::OBJNAME: written = "OBJNAME"; width = 10; break;
            case TField::CODEDESC: name = L"CODEDESC"; break;
            case TField::ATTRIBUTE: {
                const CIEAttributeDefinition* d = m_selectedCode->GetAttributeDefinition(field.index);
                name = AttributeFieldName(d->GetName());
                switch (d->GetType()) {
                case CIEAttributeDefinition::AT_BOOL: type = 'L'; break;
                case CIEAttributeDefinition::AT_INTEGER: type = 'N'; width = kNumberWidth; break;
                case CIEAttributeDefinition::AT_FLOAT:
                    type = 'N';
                    width = kNumberWidth;
                    decimals = d->GetFractionDigits();
                    break;
                case CIEAttributeDefinition::AT_DATETIME: type = 'D'; width = 8; break;
                default: break;
                }
                break;
            }
            case TField::IMAGECAP: name.Format(L"IMAGECAP%d", field.index); break;
            case TField::AZMVAL: name.Format(L"AZMVAL%d", field.index); type = 'N'; width = kNumberWidth; break;
            case TField::TILTXVAL: name.Format(L"TILTXVAL%d", field.index); type = 'N'; width = kNumberWidth; break;
            case TField::TILTYVAL: name.Format(L"TILTYVAL%d", field.index); type = 'N'; width = kNumberWidth; break;
            }
            if (field.role != TField::OBJNAME) {
                fieldNames.push_back(name);
                written = CleanFieldName(name);
            }
            ok = DBFAddNativeFieldType(table, written.c_str(), type, width, decimals) >= 0 && ok;
        }
        DBFClose(table);
        if (ok) dbf[kind] = zul_shp::OpenDbf(base, "rb+");
    }
    auto clf = std::make_unique<zul_util::CZulFile>();
    const std::string header = zul_clf::Header();
    if (clf->Create(base + L".clf") && clf->Write(header.data(), static_cast<unsigned>(header.size())))
        crossLink[kind] = std::move(clf);
    const TIECoordSystemInfo& cs = m_data->GetCoordinateMode();
    if (!cs.datumName.IsEmpty() && (cs.type == IECS_WGS84 || cs.type == IECS_GRID)) {
        const IECrdSysESRI esri;
        esri.WritePrj(settings.projectionsInfo.get(), cs.type == IECS_GRID, cs.datumName, cs.projectionName,
                      m_data->GetJobEnvironment().GetDistanceUnit(), base + L".prj");
    }
    return shp[kind] && dbf[kind] && crossLink[kind];
}

void CSHPExporter::AppendVertex(int kind, const CIEStation& station, std::vector<double>& x, std::vector<double>& y,
                                std::vector<double>& z) {
    const int jobUnit = m_data->GetJobEnvironment().GetDistanceUnit();
    const int unit = m_data->GetCoordinateMode().type == IECS_WGS84 ? kIEAnyDistanceUnit : jobUnit;
    x.push_back(IEUtils::FromMeters(station.y, unit));
    y.push_back(IEUtils::FromMeters(station.x, unit));
    const bool hasHeight = station.IsHeightValid();
    z.push_back(hasHeight ? IEUtils::FromMeters(station.GetElevation(), jobUnit) : 0.0);
    if (!crossLink[kind]) return;
    const std::string record =
        zul_clf::PointRecord(zul_shp::ToAnsi(station.GetName()), station.HasStatusBit(4), hasHeight, x.back(),
                             y.back(), zul_clf::HeightInUnit(station.GetElevation(), jobUnit),
                             zul_clf::HeightUnitCode(jobUnit));
    crossLink[kind]->Write(record.data(), static_cast<unsigned>(record.size()));
}

bool CSHPExporter::WriteObject(const CIEObject* object) {
    const int kind = KindOf(object);
    if (kind < 0 || !shp[kind] || !dbf[kind]) return true;
    std::vector<double> x, y, z;
    bool allHeights = true;
    if (kind == KIND_POINTS) {
        AppendVertex(kind, static_cast<const CIEPoint*>(object)->GetStation(), x, y, z);
    } else {
        const auto* line = static_cast<const CIEPolyLine*>(object);
        for (int v = 0; v < line->GetVertexCount(); ++v) {
            AppendVertex(kind, *line->GetVertex(v), x, y, z);
            allHeights = allHeights && line->GetVertex(v)->IsHeightValid();
        }
        if (!allHeights) std::fill(z.begin(), z.end(), 0.0);
    }
    SHPObject* shape = SHPCreateSimpleObject(kShapeTypes[kind], static_cast<int>(x.size()), x.data(), y.data(), z.data());
    if (!shape) return false;
    const int record = SHPWriteObject(shp[kind], -1, shape);
    SHPDestroyObject(shape);
    if (record < 0) return false;
    WriteRecord(kind, record, object);
    return true;
}

void CSHPExporter::WriteRecord(int kind, int record, const CIEObject* object) {
    DBFHandle table = dbf[kind];
    const CIECodeData* codeData = m_selectedCode ? CodeDataOf(object, m_selectedCode) : nullptr;
    const CIEPhotoNotes* notes = object->GetPhotoNotes();
    auto noteAt = [notes](int k) -> const CIEPhotoNote* {
        return notes && k >= 1 && k <= notes->GetNoteCount() ? notes->GetNote(k - 1) : nullptr;
    };
    bool failed = false;
    for (int f = 0; f < static_cast<int>(m_schema.size()); ++f) {
        const TField& field = m_schema[f];
        switch (field.role) {
        case TField::OBJNAME:
            DBFWriteStringAttribute(table, record, f, zul_shp::ToAnsi(object->GetName(), kMaxTextBytes).c_str());
            break;
        case TField::CODEDESC:
            DBFWriteStringAttribute(table, record, f, zul_shp::ToAnsi(m_selectedCode->GetDescription(), kMaxTextBytes).c_str());
            break;
        case TField::ATTRIBUTE: {
            if (failed) break;
            const CZulString text = codeData ? codeData->GetAttributeValue(field.index) : CZulString(L"0");
            bool ok = true;
            switch (m_selectedCode->GetAttributeDefinition(field.index)->GetType()) {
            case CIEAttributeDefinition::AT_BOOL: ok = DBFWriteLogicalAttribute(table, record, f, text == L"True" ? 'T' : 'F'); break;
            case CIEAttributeDefinition::AT_INTEGER:
                ok = DBFWriteIntegerAttribute(table, record, f, static_cast<int>(std::wcstol(text.c_str(), nullptr, 10)));
                break;
            case CIEAttributeDefinition::AT_FLOAT: ok = DBFWriteDoubleAttribute(table, record, f, std::wcstod(text.c_str(), nullptr)); break;
            case CIEAttributeDefinition::AT_DATETIME: {
                CZulString date = text;
                const int blank = date.Find(L' ');
                if (blank >= 0) date.Truncate(blank);
                date.Remove(L'-');
                ok = DBFWriteIntegerAttribute(table, record, f, static_cast<int>(std::wcstol(date.c_str(), nullptr, 10)));
                break;
            }
            default:
                ok = DBFWriteStringAttribute(table, record, f, zul_shp::ToAnsi(text, kMaxTextBytes).c_str());
                break;
            }
            failed = !ok;
            break;
        }
        case TField::IMAGECAP: {
            const CIEPhotoNote* note = noteAt(field.index);
            DBFWriteStringAttribute(table, record, f, note ? zul_shp::ToAnsi(note->GetPath(), kMaxTextBytes).c_str() : "");
            break;
        }
        case TField::AZMVAL: case TField::TILTXVAL: case TField::TILTYVAL: {
            if (failed) break;
            const CIEPhotoNote* note = noteAt(field.index);
            const int which = field.role - TField::AZMVAL;
            const double value = note && !note->GetPath().IsEmpty() ? note->GetValue(which) : 0.0;
            // Whole numbers only: the fraction goes toward zero, not to the nearest.
            failed = !DBFWriteDoubleAttribute(table, record, f, std::trunc(value));
            break;
        }
        }
    }
    const CZulString notesFolder = KindBasePath(kind) + L"/Notes";
    for (int k = 1; notes && k <= notes->GetNoteCount(); ++k) {
        const CIEPhotoNote* note = noteAt(k);
        if (!note || note->GetPath().IsEmpty()) continue;
        if (!zul_util::CreateDirectory(notesFolder)) continue;
        zul_util::CopyFile(note->GetPath(), notesFolder + L"/" + zul_shp::SafeFileName(note->GetPath()), true);
    }
}

void CSHPExporter::CloseAll() {
    for (int kind = 0; kind < KIND_COUNT; ++kind) {
        if (dbf[kind]) DBFClose(dbf[kind]);
        if (shp[kind]) SHPClose(shp[kind]);
        if (crossLink[kind]) crossLink[kind]->Close();
        dbf[kind] = nullptr;
        shp[kind] = nullptr;
        crossLink[kind].reset();
    }
}
