#include "CustomTextImporter.h"

#include <algorithm>
#include <cmath>

#include "baseutil/zul_trace.h"
#include "xchglib/ieObjects/IEGPSRawData.h"
#include "xchglib/ieObjects/IELayers.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

// Column ids of the point text format that this reader knows.
enum EColumn : int {
    COL_NAME = 0,
    COL_NORTH = 1,
    COL_EAST = 2,
    COL_HEIGHT = 3,
    COL_ELLIPSOID_HEIGHT = 4,
    COL_NOTES = 6,
    COL_CODES = 7,
    COL_CODES_DESCRIPTIONS = 8,
    COL_CODES_STRINGS = 9,
    COL_CODES_ATTRIBUTES = 10,
    COL_FULL_CODES = 11,
    COL_LAYER = 75,
    COL_LATITUDE = 91,
    COL_LONGITUDE = 92,
    COL_X = 93,
    COL_Y = 94,
    COL_Z = 95,
    COL_GRID_NORTH = 96,
    COL_GRID_EAST = 97,
    COL_GEOID_SEPARATION = 98,
    COL_SCALE_FACTOR = 99,
};

// Status of the number converters.
constexpr int kEmpty = 1;
constexpr int kNumber = 2;

bool IsCodeColumn(int id) { return id >= COL_CODES && id <= COL_FULL_CODES; }
bool IsGnssColumn(int id) { return id >= COL_LATITUDE && id <= COL_GRID_EAST; }

bool HasColumn(const TIETextFileLayout& layout, int id) {
    return std::any_of(layout.columns.begin(), layout.columns.end(),
                       [id](const TIETextFileLayout::Column& c) { return c.first == id; });
}

// Same texts and kind of coordinates, and the same plane position.
bool IsSameStation(const CIEStation& a, const CIEStation& b) {
    constexpr double kTolerance = 1e-12;
    return a.GetName() == b.GetName() && a.GetDescription() == b.GetDescription() &&
           a.GetTimeText() == b.GetTimeText() && a.GetCoordinateType() == b.GetCoordinateType() &&
           std::fabs(a.x - b.x) < kTolerance && std::fabs(a.y - b.y) < kTolerance;
}

CIEStation* GridStationOf(CIEGPSPosition& gnss, bool clearHorizontal) {
    if (!gnss.GetGridPosition()) {
        auto* grid = new CIEStation();
        if (clearHorizontal) grid->SetHorizontalInvalid();
        gnss.SetGridPosition(grid);
    }
    return gnss.GetGridPosition();
}

} // namespace

int CCustomTextImporter::ReadAll(CIETextFile& file) {
    CZulString line;
    file.ReadLine(line);
    std::unique_ptr<TIETextFileLayout> headerLayout;
    const TIETextFileLayout* layout = nullptr;
    if (ParseCustomTextHeader(line, headerLayout)) {
        if (!headerLayout) {
            zul_LogLineW(L"import: malformed custom text header in %ls", m_path.c_str());
            return IE_ERROR_INCORRECT_FILE_FORMAT;
        }
        layout = headerLayout.get();
    } else {
        layout = m_data->GetSettings().textLayout.get();
        file.Rewind();
        if (!layout) return IE_ERROR_INCORRECT_FILE_FORMAT;
    }

    importfmt::CRecordResult result;
    importfmt::CMemoryGuard memory;
    m_openPolyline = nullptr;
    while (!importfmt::IsCancelRequested() && !file.IsEof()) {
        if (!memory.NextRecord()) {
            CloseOpenPolyline();
            return IE_ERROR_NOT_ENOUGH_MEMORY;
        }
        file.ReadLine(line);
        // An empty line ends the points; whatever follows it is not read.
        if (line.IsEmpty()) break;
        CIEObject* object = nullptr;
        if (ParseLine(*layout, line, object) == IE_WARN_RECORD_FORMAT) {
            delete object;
            result.Skip();
        } else {
            result.Accept();
            Link(object);
        }
    }
    CloseOpenPolyline();
    return result.Final();
}

void CCustomTextImporter::FindColumnRanges(const TIETextFileLayout& layout, int& nameIndex, int& firstCodeIndex,
                                           int& codeColumnCount) {
    for (int i = 0; i < static_cast<int>(layout.columns.size()); ++i) {
        const int id = layout.columns[static_cast<size_t>(i)].first;
        if (id == COL_NAME) nameIndex = i;
        if (!IsCodeColumn(id)) continue;
        if (firstCodeIndex < 0) firstCodeIndex = i;
        ++codeColumnCount;
    }
}

int CCustomTextImporter::ParseLine(const TIETextFileLayout& layout, const CZulString& line, CIEObject*& out) {
    out = nullptr;
    CIETextList fields;
    SplitFields(layout, line, fields);
    const int columnCount = static_cast<int>(layout.columns.size());
    int nameIndex = -1;
    int firstCode = -1;
    int codeColumns = 0;
    FindColumnRanges(layout, nameIndex, firstCode, codeColumns);
    int lastColumn = columnCount - 1;

    if (static_cast<int>(fields.size()) < columnCount) {
        if (firstCode >= 0 && firstCode == columnCount - 1) fields.emplace_back();
        else if (codeColumns <= 1) return IE_WARN_RECORD_FORMAT;
        else lastColumn = static_cast<int>(fields.size()) - 1;
    }
    const int fieldCount = static_cast<int>(fields.size());
    // Codes before the name: the name sits after however many code fields the line has.
    if (nameIndex >= 0 && firstCode >= 0 && firstCode < nameIndex) nameIndex += fieldCount - columnCount;
    if (nameIndex < -1 || nameIndex >= fieldCount) return IE_WARN_RECORD_FORMAT;
    CZulString name = nameIndex >= 0 ? fields[static_cast<size_t>(nameIndex)] : CZulString();

    bool gnss = false;
    for (int i = 0; i < columnCount && i < fieldCount; ++i)
        if (IsGnssColumn(layout.columns[static_cast<size_t>(i)].first) && !fields[static_cast<size_t>(i)].IsEmpty())
            gnss = true;

    int ptlMode = -1;
    if (const int at = name.Find(L"<PTL>"); at >= 0) {
        ptlMode = 1;
        name = name.Left(at);
    } else if (const int reg = name.Find(L"<REG>"); reg >= 0) {
        ptlMode = 0;
        name = name.Left(reg);
    }
    const int extra = ptlMode >= 0 ? 2 : 0;
    std::unique_ptr<CIEPoint> object;
    if (ptlMode >= 0) object = std::make_unique<CIEPTLPoint>();
    else if (gnss) object = std::make_unique<CIEGPSPosition>();
    else object = std::make_unique<CIEPoint>();
    auto* gnssPoint = dynamic_cast<CIEGPSPosition*>(object.get());

    // The code column holds one code, and every field a line has beyond the columns is one
    // more code of that column; only those surplus fields are taken out, so the rest of the
    // fields keep lining up with the columns.
    CIETextList codeFields;
    const int surplus = fieldCount - extra - columnCount;
    if (firstCode >= 0 && surplus >= 0) {
        const auto first = fields.begin() + firstCode;
        codeFields.assign(first, first + surplus + 1);
        fields.erase(first + 1, first + 1 + surplus);
    }
    if (static_cast<int>(fields.size()) - extra != lastColumn + 1) return IE_WARN_RECORD_FORMAT;

    const int unit = importfmt::ResolveDistanceUnit(*m_data);
    const bool geodetic = m_data->GetCoordinateMode().type == IECS_WGS84;
    const int angleForm = m_data->GetSettings().coordsStyle;
    CIEStation station;
    bool hasPlanar = false;
    bool gridPlaneSeen = false;
    for (int i = 0; i <= lastColumn; ++i) {
        const int id = layout.columns[static_cast<size_t>(i)].first;
        const CZulString& field = fields[static_cast<size_t>(i)];
        int status = kEmpty;
        const auto distance = [&] { return IEUtils::ParseDistanceEx(unit, field, status); };
        const auto angle = [&] { return IEUtils::ParseAngleEx(angleForm, field, status); };
        switch (id) {
        case COL_NAME: station.SetName(name); break;
        case COL_NORTH:
        case COL_EAST: {
            const double value = geodetic ? angle() : distance();
            if (status != kEmpty && status != kNumber) return IE_WARN_RECORD_FORMAT;
            (id == COL_NORTH ? station.x : station.y) = value;
            if (status == kEmpty) station.SetHorizontalInvalid();
            hasPlanar = true;
            break;
        }
        case COL_HEIGHT:
        case COL_ELLIPSOID_HEIGHT: {
            const double value = distance();
            if (status != kEmpty && status != kNumber) return IE_WARN_RECORD_FORMAT;
            CIEStation* grid = gnssPoint ? GridStationOf(*gnssPoint, true) : nullptr;
            for (CIEStation* target : {&station, grid}) {
                if (!target) continue;
                if (id == COL_HEIGHT) target->z = value;
                else target->SetSecondHeight(value);
                if (status == kEmpty) target->SetHeightInvalid();
            }
            break;
        }
        case COL_NOTES: station.SetDescription(field); break;
        case COL_LAYER:
            if (!field.IsEmpty()) {
                CIELayers* layers = m_data->GetLayers();
                CIELayer* layer = layers->FindLayer(field);
                if (!layer) {
                    layer = new CIELayer();
                    layer->SetName(field);
                    layers->AddLayer(layer);
                }
                object->SetLayer(layer);
            }
            break;
        case COL_LATITUDE:
        case COL_LONGITUDE: {
            const double value = angle();
            if (status != kEmpty && status != kNumber) return IE_WARN_RECORD_FORMAT;
            (id == COL_LATITUDE ? station.x : station.y) = value;
            hasPlanar = true;
            break;
        }
        case COL_X:
        case COL_Y:
        case COL_Z: {
            if (!gnssPoint) break;
            const double value = distance();
            if (status != kNumber) return IE_WARN_RECORD_FORMAT;
            if (!gnssPoint->GetPositionXYZ()) gnssPoint->SetPositionXYZ(new CIEPosition3D());
            CIEPosition3D* xyz = gnssPoint->GetPositionXYZ();
            (id == COL_X ? xyz->x : id == COL_Y ? xyz->y : xyz->z) = value;
            break;
        }
        case COL_GRID_NORTH:
        case COL_GRID_EAST: {
            const double value = distance();
            if (status != kEmpty && status != kNumber) return IE_WARN_RECORD_FORMAT;
            CIEStation* target = gnssPoint ? GridStationOf(*gnssPoint, false) : &station;
            // A grid station made for a height column came without a plane position.
            if (target != &station && !gridPlaneSeen) target->SetHorizontalValid(true);
            gridPlaneSeen = true;
            (id == COL_GRID_NORTH ? target->x : target->y) = value;
            if (status == kEmpty) target->SetHorizontalInvalid();
            break;
        }
        case COL_GEOID_SEPARATION:
        case COL_SCALE_FACTOR: break;
        default:
            if (IsCodeColumn(id)) break;
            return IE_WARN_RECORD_FORMAT;
        }
    }
    if (gnssPoint && !hasPlanar && gnssPoint->GetGridPosition()) {
        station = *gnssPoint->GetGridPosition();
        station.SetName(name);
    }
    object->SetStation(station);
    for (const CZulString& code : codeFields) ParseCodeToken(layout, *object, code);
    if (auto* ptl = dynamic_cast<CIEPTLPoint*>(object.get()))
        ptl->SetReference(fields[fields.size() - 2], fields[fields.size() - 1], ptlMode);
    out = object.release();
    return IE_SUCCESS;
}

void CCustomTextImporter::ParseCodeToken(const TIETextFileLayout& layout, CIEObject& object, const CZulString& field) {
    if (field.IsEmpty()) return;
    const bool fullCodes = HasColumn(layout, COL_FULL_CODES);
    if (!m_stringsEnabled && (fullCodes || HasColumn(layout, COL_CODES_STRINGS))) m_stringsEnabled = true;
    importfmt::TCodeStringForm form;
    form.descriptions = HasColumn(layout, COL_CODES_DESCRIPTIONS) || HasColumn(layout, COL_CODES_STRINGS) ||
                        HasColumn(layout, COL_CODES_ATTRIBUTES) || fullCodes;
    form.attributes = HasColumn(layout, COL_CODES_ATTRIBUTES) || fullCodes;
    form.controlCodes = fullCodes;
    form.strings = m_stringsEnabled;
    form.skipEmptyName = true;
    importfmt::ApplyCodeString(*m_data, object, field, form);
}

void CCustomTextImporter::ParseAttributes(const CZulString& text, TAttributePairs& pairs) const {
    importfmt::ParseCodeAttributes(m_data->GetSettings(), text, pairs);
}

CIECode* CCustomTextImporter::MakeCodeDefinition(const CZulString& name, const TAttributePairs& pairs,
                                                 const CZulString& description) const {
    return importfmt::MakeCodeDefinition(m_data->GetSettings(), name, pairs, description);
}

void CCustomTextImporter::Link(CIEObject* raw) {
    std::unique_ptr<CIEObject> object(raw);
    CIEDataset* dataset = m_data->GetCurrentDataset();
    if (m_openPolyline) {
        if (object->GetName() == m_openPolyline->GetName()) {
            m_openPolyline->AddVertex(*GetObjectPosition(object.get()));
            return;
        }
        CloseOpenPolyline();
        dataset->AddObject(object.release());
        return;
    }
    const int count = dataset->GetObjectCount();
    CIEObject* last = count > 0 ? dataset->GetObject(count - 1) : nullptr;
    const CZulString& name = object->GetName();
    if (name.IsEmpty() || !last || last->GetGeometryType() != IEGT_SINGLE || last->GetName() != name) {
        dataset->AddObject(object.release());
        return;
    }
    auto polyline = std::make_unique<CIEPolyLine>();
    polyline->SetName(name);
    polyline->AddVertex(*GetObjectPosition(last));
    polyline->SetLayer(last->GetLayer());
    last->CIECodesDataInterface::CopyTo(polyline.get());
    polyline->AddVertex(*GetObjectPosition(object.get()));
    dataset->RemoveObject(count - 1);
    delete last;
    m_openPolyline = polyline.get();
    dataset->AddObject(polyline.release());
}

void CCustomTextImporter::CloseOpenPolyline() {
    if (!m_openPolyline) return;
    const int n = m_openPolyline->GetVertexCount();
    if (n > 1 && IsSameStation(*m_openPolyline->GetVertex(0), *m_openPolyline->GetVertex(n - 1)))
        m_openPolyline->SetClosed(true);
    m_openPolyline = nullptr;
}
