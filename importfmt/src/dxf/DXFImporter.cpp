#include "dxf/DXFImporter.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "baseutil/zul_file.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "xchglib/ieObjects/IEArcs.h"
#include "xchglib/ieObjects/IEDrawProperties.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieObjects/IESurface.h"

namespace {

constexpr char kSource[] = "DXFImporter";

// Number text of a value line as narrow characters, without leading blanks or a plus sign.
std::string NumberText(const CZulString& text) {
    std::string s;
    const int n = text.GetLength();
    int i = 0;
    while (i < n && (text[i] == L' ' || text[i] == L'\t')) ++i;
    if (i < n && text[i] == L'+') ++i;
    for (; i < n && s.size() < 64; ++i) {
        const wchar_t c = text[i];
        if ((c >= L'0' && c <= L'9') || c == L'-' || c == L'.' || c == L'e' || c == L'E' || c == L'+')
            s.push_back(static_cast<char>(c));
        else
            break;
    }
    return s;
}

// The leading decimal number of the line; 0 when there is none.
double LeadingReal(const CZulString& text) {
    const std::string s = NumberText(text);
    double value = 0.0;
    if (std::from_chars(s.data(), s.data() + s.size(), value).ec != std::errc()) return 0.0;
    return std::isfinite(value) ? value : 0.0;
}

int LeadingInt(const CZulString& text) {
    const std::string s = NumberText(text);
    long long value = 0;
    if (std::from_chars(s.data(), s.data() + s.size(), value).ec != std::errc()) return 0;
    return static_cast<int>(std::clamp<long long>(value, -INT_MAX, INT_MAX));
}

enum EValueKind { kText, kTextNoKeyword, kReal, kInteger, kUnknown };

bool In(int code, int low, int high) { return code >= low && code <= high; }

EValueKind KindOfCode(int code) {
    if (In(code, 0, 9) || In(code, 100, 102) || code == 105 || In(code, 300, 309) || In(code, 390, 399) ||
        In(code, 410, 419) || In(code, 430, 439) || In(code, 470, 479) || code == 999 || In(code, 1000, 1009) ||
        code >= 1100)
        return kText;
    if (In(code, 310, 369)) return kTextNoKeyword;
    if (In(code, 10, 59) || In(code, 110, 149) || code == 210 || code == 211 || code == 220 || code == 221 ||
        code == 230 || code == 231 || In(code, 460, 469) || In(code, 1010, 1059))
        return kReal;
    if (In(code, 60, 79) || In(code, 90, 99) || In(code, 160, 162) || In(code, 170, 179) || In(code, 250, 259) ||
        In(code, 270, 299) || In(code, 370, 389) || In(code, 400, 409) || In(code, 420, 429) ||
        In(code, 440, 459) || In(code, 760, 769) || In(code, 780, 789) || In(code, 1060, 1071))
        return kInteger;
    return kUnknown;
}

// Smaller of the two widths, as the drawing program's widths map to ours.
int TruncatedWidth(double value) { return value < 5.0 ? static_cast<int>(value) : 5; }

bool IsLabelLayer(const CZulString& name) {
    for (const wchar_t* label : {L"pntno", L"pntelev", L"pntdesc", L"pntattrs"})
        if (name.CompareNoCase(label) == 0) return true;
    return false;
}

} // namespace

int DXFLookupKeyword(const CZulString& upperText) {
    // Built once, on first use, by whichever run comes first; static initialisation is
    // guarded, so runs on several threads see the one finished table.
    static const std::unordered_map<std::wstring, int> kKeywords = [] {
        static const struct {
            const wchar_t* text;
            int id;
        } kTable[] = {
            {L"$ACADVER", DXFK_ACADVER}, {L"$AUNITS", DXFK_AUNITS},     {L"$INSUNITS", DXFK_INSUNITS},
            {L"ARC", DXFK_ARC},          {L"ATTDEF", DXFK_ATTDEF},      {L"ATTRIB", DXFK_ATTRIB},
            {L"BLOCK", DXFK_BLOCK},      {L"BLOCKS", DXFK_BLOCKS},      {L"CIRCLE", DXFK_CIRCLE},
            {L"CLASS", DXFK_CLASS},      {L"CLASSES", DXFK_CLASSES},    {L"$DIMENSION", DXFK_DIMENSION},
            {L"ENDBLK", DXFK_ENDBLK},    {L"ENDSEC", DXFK_ENDSEC},      {L"SEQEND", DXFK_SEQEND},
            {L"ENDTAB", DXFK_ENDTAB},    {L"ENTITIES", DXFK_ENTITIES},  {L"EOF", DXFK_EOF},
            {L"$EXTMAX", DXFK_EXTMAX},   {L"$EXTMIN", DXFK_EXTMIN},     {L"3DFACE", DXFK_3DFACE},
            {L"HEADER", DXFK_HEADER},    {L"INSERT", DXFK_INSERT},      {L"LAYER", DXFK_LAYER},
            {L"LINE", DXFK_LINE},        {L"3DLINE", DXFK_3DLINE},      {L"$LIMMIN", DXFK_LIMMIN},
            {L"$LIMMAX", DXFK_LIMMAX},   {L"LTYPE", DXFK_LTYPE},        {L"POINT", DXFK_POINT},
            {L"POLYLINE", DXFK_POLYLINE}, {L"LWPOLYLINE", DXFK_LWPOLYLINE}, {L"SECTION", DXFK_SECTION},
            {L"SHAPE", DXFK_SHAPE},      {L"STYLE", DXFK_STYLE},        {L"TABLE", DXFK_TABLE},
            {L"TABLES", DXFK_TABLES},    {L"TEXT", DXFK_TEXT},          {L"MTEXT", DXFK_MTEXT},
            {L"VERTEX", DXFK_VERTEX},    {L"VIEW", DXFK_VIEW},
        };
        std::unordered_map<std::wstring, int> map;
        for (const auto& entry : kTable) map.emplace(entry.text, entry.id);
        return map;
    }();
    // No keyword is longer than ten characters; names and values mostly are.
    if (upperText.IsEmpty() || upperText.GetLength() > 10) return DXFK_NONE;
    const auto found = kKeywords.find(std::wstring(upperText.c_str()));
    return found == kKeywords.end() ? DXFK_NONE : found->second;
}

int DXFGroupReader::Open(const CZulString& path) {
    // The binary form starts with a sentinel line; look at the raw bytes, since the text
    // reader may refuse them before we could tell.
    {
        zul_util::CZulFile raw;
        if (!raw.Open(path)) return IE_ERROR_CANNOT_OPEN_FILE;
        char head[512];
        const unsigned n = raw.Read(head, sizeof head);
        const std::string first(head, std::find(head, head + n, '\n'));
        if (first.find("AutoCAD Binary DXF") != std::string::npos) {
            m_binary = true;
            return IE_ERROR_FORMAT_NOT_SUPPORTED;
        }
    }
    return OpenInputFile(path, m_file);
}

bool DXFGroupReader::Read(DXFGroup& group) {
    CZulString codeLine;
    CZulString valueLine;
    if (!m_file.ReadLine(codeLine, false) || !m_file.ReadLine(valueLine, false)) {
        group = DXFGroup();
        group.keyword = DXFK_EOF;
        return false;
    }
    const int code = LeadingInt(codeLine);
    group.code = code < 0 ? -code : code;
    group.keyword = DXFK_NONE;
    switch (KindOfCode(group.code)) {
    case kText: {
        group.text = valueLine;
        CZulString upper(valueLine);
        upper.Trim();
        upper.MakeUpper();
        group.keyword = DXFLookupKeyword(upper);
        break;
    }
    case kTextNoKeyword: group.text = valueLine; break;
    case kReal: group.real = LeadingReal(valueLine); break;
    case kInteger: group.integer = LeadingInt(valueLine); break;
    case kUnknown: zul_AssertFailed(kSource, __LINE__, L"unknown group code"); break;
    }
    return true;
}

// What the reader gathers of one entity before it makes its object.
struct DXFImporter::TEntity {
    CZulString layer;
    CZulString lineType;
    int color = 0;
    bool hasColor = false;
    int lineWeight = 0;
    bool hasLineWeight = false;
    double extrusion[3] = {0.0, 0.0, 0.0};
    bool hidden = false;
    // Groups 10, 20, 30, less the block's base point.
    CIEPosition3D base;
    CIEPosition3D at;
    // Light polylines and faces read their coordinate groups themselves.
    bool takesPosition = true;

    explicit TEntity(const CIEPosition3D& blockBase = CIEPosition3D(0.0, 0.0, 0.0)) : base(blockBase), at(0.0, 0.0, 0.0) {}
};

DXFImporter::DXFImporter(CIEData* data, const CZulString& path, const CIEFormat* format)
    : CImporter(data, path, format) {
    if (data && data->GetSettings().autodeskSettings) m_settings = *data->GetSettings().autodeskSettings;
}

DXFImporter::~DXFImporter() = default;

bool DXFImporter::Next() {
    if (importfmt::IsCancelRequested() || !m_reader->Read(m_group)) {
        m_group = DXFGroup();
        m_group.keyword = DXFK_EOF;
        return false;
    }
    return true;
}

int DXFImporter::Run() {
    m_reader = std::make_unique<DXFGroupReader>();
    const int opened = m_reader->Open(m_path);
    if (opened != IE_SUCCESS) {
        m_reader.reset();
        return opened;
    }
    m_data->GetCurrentDataset();
    bool success = false;
    bool first = true;
    importfmt::CMemoryGuard memory;
    while (!importfmt::IsCancelRequested()) {
        if (!memory.NextRecord()) return IE_ERROR_NOT_ENOUGH_MEMORY;
        if (!Next() || m_group.keyword == DXFK_EOF) break;
        if (first && m_group.keyword == DXFK_NONE) {
            success = false;
            break;
        }
        first = false;
        if (m_group.keyword != DXFK_SECTION) continue;
        success = true;
        if (!Next()) {
            success = false;
            break;
        }
        bool going = true;
        switch (m_group.keyword) {
        case DXFK_HEADER: going = ReadHeader(); break;
        case DXFK_CLASSES: going = SkipSection(); break;
        case DXFK_TABLES: going = ReadTables(); break;
        case DXFK_BLOCKS: going = ReadBlocks(); break;
        case DXFK_ENTITIES:
            m_inEntities = true;
            going = ReadEntities();
            break;
        default: break;
        }
        if (!going) break;
    }
    m_reader->Close();
    m_reader.reset();
    // A cancelled run is not a finished one, however far it got.
    if (importfmt::IsCancelRequested()) return IE_ERROR_CANCELED;
    return success ? IE_SUCCESS : IE_ERROR_INCORRECT_FILE_FORMAT;
}

bool DXFImporter::ReadHeader() {
    int insUnits = 0;
    const TIERunSettings& run = m_data->GetSettings();
    for (;;) {
        if (!Next()) return false;
        if (m_group.keyword == DXFK_ENDSEC) break;
        if (m_group.keyword != DXFK_AUNITS && m_group.keyword != DXFK_INSUNITS) continue;
        const int variable = m_group.keyword;
        do {
            if (!Next()) return false;
        } while (m_group.code != 70);
        if (variable == DXFK_INSUNITS) {
            insUnits = m_group.integer;
        } else if (run.angleUnits == kIEAnyAngleUnit) {
            m_acad.SetAngleUnitsFromAUNITS(m_group.integer);
            m_data->GetCurrentDataset()->GetJobEnvironment()->SetAngleUnit(m_acad.GetAngleUnits());
        } else {
            m_acad.SetAngleUnits(run.angleUnits);
        }
    }
    if (run.distUnits == kIEAnyDistanceUnit) {
        m_acad.SetDistanceUnitsFromINSUNITS(insUnits, m_data->GetJobEnvironment().GetDistanceUnit());
        m_data->GetCurrentDataset()->GetJobEnvironment()->SetDistanceUnit(m_acad.GetDistanceUnits());
    } else {
        m_acad.SetDistanceUnits(run.distUnits);
    }
    return true;
}

bool DXFImporter::SkipSection() {
    for (;;) {
        if (!Next()) return false;
        if (m_group.keyword == DXFK_ENDSEC) return true;
    }
}

bool DXFImporter::ReadTables() {
    Consume();
    for (;;) {
        if (m_group.code == -1 && !Next()) return false;
        if (m_group.keyword == DXFK_ENDSEC) return true;
        if (m_group.keyword == DXFK_LAYER) {
            if (!ReadLayer()) return true;
            continue;
        }
        Consume();
    }
}

bool DXFImporter::ReadBlocks() {
    Consume();
    for (;;) {
        if (m_group.code == -1 && !Next()) return false;
        if (m_group.keyword == DXFK_ENDSEC) return true;
        if (m_group.keyword == DXFK_BLOCK) {
            if (!ReadEntities() || m_group.keyword == DXFK_ENDSEC) return true;
        }
        Consume();
    }
}

bool DXFImporter::ReadEntities() {
    CZulString block;
    CZulString blockLayer;
    CIEPosition3D base(0.0, 0.0, 0.0);
    int taken = 0;
    // In a block definition the group that opened it is the first of its header.
    if (m_inEntities) Consume();
    for (;;) {
        if (m_group.code == -1 && !Next()) return false;
        if (importfmt::IsCancelRequested()) return true;
        bool header = false;
        if (!m_inEntities && taken < 5) {
            header = true;
            switch (m_group.code) {
            case 2: block = m_group.text; ++taken; break;
            case 8: blockLayer = m_group.text; ++taken; break;
            case 10: base.x = m_group.real; ++taken; break;
            case 20: base.y = m_group.real; ++taken; break;
            case 30: base.z = m_group.real; ++taken; break;
            default: break;
            }
        }
        if (m_group.keyword == DXFK_ENDSEC || m_group.keyword == DXFK_ENDBLK) return true;
        if (header || m_group.code != 0) {
            Consume();
            continue;
        }
        bool going = true;
        switch (m_group.keyword) {
        case DXFK_POINT: going = ReadPoint(block, base); break;
        case DXFK_LINE:
        case DXFK_3DLINE: going = ReadLine(block, base); break;
        case DXFK_ARC:
        case DXFK_CIRCLE: going = ReadArc(block, base); break;
        case DXFK_LWPOLYLINE: going = ReadLwPolyline(block, base); break;
        case DXFK_POLYLINE: going = ReadPolyline(block, base); break;
        case DXFK_3DFACE: going = Read3DFace(); break;
        case DXFK_TEXT:
        case DXFK_MTEXT:
            if (m_settings.importTextObjects)
                going = ReadText(block, base);
            else
                Consume();
            break;
        case DXFK_INSERT:
            // Insertions of block definitions come with the block reader.
            ZUL_SUBSYSTEM_MISSING("DXF block insertions", kSource);
            Consume();
            break;
        case DXFK_ATTRIB: going = SkipAttrib(); break;
        default: Consume(); break;
        }
        if (!going) return true;
    }
}

bool DXFImporter::SkipAttrib() {
    for (;;) {
        if (!Next()) return false;
        if (m_group.code == 0) return true;
    }
}

bool DXFImporter::TakeCommon(TEntity& entity) const {
    switch (m_group.code) {
    case 6: entity.lineType = m_group.text; return true;
    case 8: entity.layer = m_group.text; return true;
    case 60:
    case 67:
        if (m_group.integer == 1) entity.hidden = true;
        return true;
    case 62:
        entity.color = m_group.integer;
        entity.hasColor = true;
        return true;
    case 210: entity.extrusion[0] = m_group.real; return true;
    case 220: entity.extrusion[1] = m_group.real; return true;
    case 230: entity.extrusion[2] = m_group.real; return true;
    case 370:
        entity.lineWeight = m_group.integer;
        entity.hasLineWeight = true;
        return true;
    case 10:
    case 20:
    case 30:
        if (!entity.takesPosition) return false;
        (m_group.code == 10 ? entity.at.x : m_group.code == 20 ? entity.at.y : entity.at.z) =
            m_group.real - (m_group.code == 10 ? entity.base.x : m_group.code == 20 ? entity.base.y : entity.base.z);
        return true;
    default: return false;
    }
}

template <class F> int DXFImporter::ReadGroups(TEntity& entity, F&& own) {
    for (;;) {
        if (!Next()) return kAtEnd;
        if (m_group.code == 0) return kComplete;
        if (TakeCommon(entity)) {
            if (entity.hidden) return kHidden;
            continue;
        }
        own(m_group);
    }
}

CIELayer* DXFImporter::AddLayer(const CZulString& name, bool withStyles) {
    auto* layer = new CIELayer();
    layer->SetName(name);
    layer->SetActive(true);
    layer->SetPlotted(true);
    if (withStyles) {
        layer->SetDrawProperties(IIEDrawProperties::DT_POINT, new CIEDrawPropertiesPoint());
        layer->SetDrawProperties(IIEDrawProperties::DT_LINE, new CIEDrawPropertiesLine());
        layer->SetDrawProperties(IIEDrawProperties::DT_AREA, new CIEDrawPropertiesArea());
    }
    m_data->GetLayers()->AddLayer(layer);
    return layer;
}

CIELayer* DXFImporter::LayerFor(const CZulString& name) {
    if (name.IsEmpty()) return nullptr;
    if (CIELayer* known = m_data->GetLayers()->FindLayer(name)) return known;
    return AddLayer(name, true);
}

bool DXFImporter::ReadLayer() {
    CZulString name;
    CZulString lineType;
    CZulString notes;
    int color = 0;
    int flags = 1;
    int lineWeight = 1;
    for (;;) {
        if (!Next()) return false;
        if (m_group.code == 0) break;
        switch (m_group.code) {
        case 2: name = m_group.text; break;
        case 6: lineType = m_group.text; break;
        case 62: color = m_group.integer; break;
        case 70: flags = m_group.integer; break;
        case 370: lineWeight = m_group.integer; break;
        case 1000: notes = m_group.text; break;
        default: break;
        }
    }
    // The label layers are the ones our own drawings write beside the points.
    if (name.IsEmpty() || IsLabelLayer(name)) return true;
    CIELayer* layer = AddLayer(name, false);
    layer->SetNotes(notes);
    layer->SetActive(true);
    layer->SetPlotted(flags != 1 && flags != 2);
    const int index = color < 0 ? -color : color;
    const uint32_t rgb = index >= 1 && index <= 255 ? m_acad.IndexToColor(index) : m_acad.IndexToColor(0);
    auto* line = new CIEDrawPropertiesLine();
    line->SetColor(rgb);
    line->SetLineType(m_acad.GetLineTypeByName(lineType));
    line->SetWidth(lineWeight <= 0 ? 1 : m_acad.LineWeightToWidth(lineWeight));
    if (color < 0) layer->SetActive(false);
    auto* point = new CIEDrawPropertiesPoint();
    point->SetColor(rgb);
    point->SetSymbol(0);
    layer->SetDrawProperties(IIEDrawProperties::DT_LINE, line);
    layer->SetDrawProperties(IIEDrawProperties::DT_POINT, point);
    return true;
}

CIEStation DXFImporter::MakeStation(double x, double y, double z) const {
    CIEStation station(2, IECS_NOT_SET);
    const bool asRead = m_data->GetCoordinateMode().type == IECS_WGS84;
    station.SetPosition(asRead ? y : Length(y), asRead ? x : Length(x), Length(z), 0.0);
    return station;
}

void DXFImporter::ApplyExtrusion(CIEStation& station, const TEntity& entity) const {
    const double* n = entity.extrusion;
    if (n[0] == 0.0 && n[1] == 0.0 && n[2] == 0.0) return;
    double wx = 0.0, wy = 0.0, wz = 0.0;
    m_acad.OcsToWcs(station.y, station.x, station.z, n[0], n[1], n[2], wx, wy, wz);
    station.x = wy;
    station.y = wx;
    station.z = wz;
}

void DXFImporter::Place(CIEObject& object, const CZulString& block, const TEntity& entity) {
    if (!block.IsEmpty()) {
        object.SetName(block);
        object.SetState(0);
    }
    if (CIELayer* layer = LayerFor(entity.layer)) object.SetLayer(layer);
}

void DXFImporter::ApplyLineStyle(CIEObject& object, CIEDrawPropertiesLine* style, const TEntity& entity) const {
    ApplyColor(*style, entity);
    if (!entity.lineType.IsEmpty()) style->SetLineType(m_acad.GetLineTypeByName(entity.lineType));
    if (entity.hasLineWeight && entity.lineWeight >= 1) style->SetWidth(m_acad.LineWeightToWidth(entity.lineWeight));
    int width = 0;
    if (!style->GetWidth(width)) {
        const CIELayer* layer = object.GetLayer();
        const auto* layerLine =
            layer ? dynamic_cast<const CIEDrawPropertiesLine*>(layer->GetDrawProperties(IIEDrawProperties::DT_LINE))
                  : nullptr;
        if (!layerLine || !layerLine->GetWidth(width)) style->SetWidth(1);
    }
    object.SetDrawProperties(style);
}

bool DXFImporter::ReadPoint(const CZulString& block, const CIEPosition3D& base) {
    TEntity entity(base);
    const int read = ReadGroups(entity, [](const DXFGroup&) {});
    if (read != kComplete) return read == kHidden;
    auto* point = new CIEPoint();
    point->SetStation(MakeStation(entity.at.x, entity.at.y, entity.at.z));
    Place(*point, block, entity);
    auto* style = new CIEDrawPropertiesPoint();
    ApplyColor(*style, entity);
    point->SetDrawProperties(style);
    ApplyExtrusion(point->GetStation(), entity);
    m_data->GetCurrentDataset()->AddObject(point);
    return true;
}

bool DXFImporter::ReadLine(const CZulString& block, const CIEPosition3D& base) {
    TEntity entity(base);
    CIEPosition3D end(0.0, 0.0, 0.0);
    auto style = std::make_unique<CIEDrawPropertiesLine>();
    const int read = ReadGroups(entity, [&](const DXFGroup& g) {
        switch (g.code) {
        case 11: end.x = g.real - base.x; break;
        case 21: end.y = g.real - base.y; break;
        case 31: end.z = g.real - base.z; break;
        case 40:
        case 41:
        case 43: style->SetWidth(TruncatedWidth(g.real)); break;
        default: break;
        }
    });
    if (read != kComplete) return read == kHidden;
    auto* line = new CIEPolyLine();
    CIEStation first = MakeStation(entity.at.x, entity.at.y, entity.at.z);
    CIEStation last = MakeStation(end.x, end.y, end.z);
    ApplyExtrusion(first, entity);
    ApplyExtrusion(last, entity);
    line->AddVertex(first);
    line->AddVertex(last);
    Place(*line, block, entity);
    ApplyLineStyle(*line, style.release(), entity);
    m_data->GetCurrentDataset()->AddObject(line);
    return true;
}

bool DXFImporter::ReadArc(const CZulString& block, const CIEPosition3D& base) {
    TEntity entity(base);
    double radius = 0.0, start = 0.0, end = 0.0;
    auto style = std::make_unique<CIEDrawPropertiesLine>();
    const int read = ReadGroups(entity, [&](const DXFGroup& g) {
        switch (g.code) {
        case 40: radius = g.real; break;
        case 41:
        case 43: style->SetWidth(static_cast<int>(std::clamp(g.real * 10.0, -1e9, 1e9))); break;
        case 50: start = g.real; break;
        case 51: end = g.real; break;
        default: break;
        }
    });
    if (read != kComplete) return read == kHidden;
    auto* arc = new CIEArc();
    arc->SetStation(MakeStation(entity.at.x, entity.at.y, entity.at.z));
    ApplyExtrusion(arc->GetStation(), entity);
    arc->SetValue(0, Length(radius));
    arc->SetValue(1, start);
    arc->SetValue(2, end);
    Place(*arc, block, entity);
    ApplyLineStyle(*arc, style.release(), entity);
    m_data->GetCurrentDataset()->AddObject(arc);
    return true;
}

// Width groups 40 (the first counts) and 41 (the last counts) of a polyline or vertex.
struct DXFImporter::TWidths {
    double first = 0.0;
    double end = 0.0;
    bool hasFirst = false;

    bool Take(const DXFGroup& g) {
        if (g.code == 40 && !hasFirst) {
            first = g.real;
            hasFirst = true;
        } else if (g.code == 41) {
            end = g.real;
        }
        return g.code == 40 || g.code == 41;
    }
    // The narrower of the two, when the style has no width yet and either is given.
    void ApplyTo(CIEDrawPropertiesLine& style) const {
        int width = 0;
        if (!style.GetWidth(width) && (first != 0.0 || end != 0.0)) style.SetWidth(TruncatedWidth(std::min(first, end)));
    }
};

bool DXFImporter::ReadLwPolyline(const CZulString& block, const CIEPosition3D& base) {
    TEntity entity(base);
    entity.takesPosition = false;
    std::unique_ptr<CIEPolyLine> line;
    auto style = std::make_unique<CIEDrawPropertiesLine>();
    TWidths widths;
    bool closed = false;
    double elevation = 0.0, x = 0.0;
    // A bulge was set since the last reset, and one was read after the current vertex.
    bool bulgeSet = false;
    bool bulgeAfterVertex = false;
    const int read = ReadGroups(entity, [&](const DXFGroup& g) {
        if (widths.Take(g)) return;
        switch (g.code) {
        case 70: closed = (g.integer & 1) != 0; break;
        case 38: elevation = g.real - base.z; break;
        case 10: x = g.real - base.x; break;
        case 20: {
            if (!line) {
                line = std::make_unique<CIEPolyLine>();
                line->SetClosed(closed);
            }
            const int count = line->GetVertexCount();
            // A vertex dropped as a repeat hands the bulge read after it (or none) to the last one.
            if (bulgeSet && !bulgeAfterVertex && count > 0) {
                SetLastBulge(*line, 0.0);
                bulgeSet = false;
            }
            bulgeAfterVertex = false;
            const CIEStation vertex = MakeStation(x, g.real - base.y, elevation);
            const CIEStation* last = count > 0 ? line->GetVertex(count - 1) : nullptr;
            if (count < 2 || vertex.x != last->x || vertex.y != last->y) line->AddVertex(vertex);
            break;
        }
        case 42:
            if (line && line->GetVertexCount() > 0) {
                SetLastBulge(*line, g.real);
                bulgeSet = true;
                bulgeAfterVertex = true;
            }
            break;
        case 43: style->SetWidth(TruncatedWidth(g.real)); break;
        default: break;
        }
    });
    if (read != kComplete) return read == kHidden;
    if (!line) return true;
    widths.ApplyTo(*style);
    for (int i = 0; i < line->GetVertexCount(); ++i) ApplyExtrusion(*line->GetVertex(i), entity);
    Place(*line, block, entity);
    CIEPolyLine* made = line.release();
    ApplyLineStyle(*made, style.release(), entity);
    m_data->GetCurrentDataset()->AddObject(made);
    return true;
}

void DXFImporter::SetLastBulge(CIEPolyLine& line, double bulge) {
    const int i = line.GetVertexCount() - 1;
    if (line.GetVertex(i)->GetBulge() == bulge) return;
    CIEStation last(*line.GetVertex(i));
    last.SetBulge(bulge);
    line.SetVertex(i, last);
}

bool DXFImporter::ReadPolyline(const CZulString& block, const CIEPosition3D& base) {
    TEntity entity(base);
    auto style = std::make_unique<CIEDrawPropertiesLine>();
    TWidths widths;
    bool closed = false;
    const int read = ReadGroups(entity, [&](const DXFGroup& g) {
        if (widths.Take(g)) return;
        if (g.code == 43) style->SetWidth(TruncatedWidth(g.real));
        if (g.code == 70) closed = (g.integer & 1) != 0;
    });
    if (read != kComplete) return read == kHidden;
    auto* line = new CIEPolyLine();
    line->SetClosed(closed);
    Place(*line, block, entity);
    widths.ApplyTo(*style);
    m_data->GetCurrentDataset()->AddObject(line);

    // The vertex list ends at SEQEND; a file that leaves it out ends the list at the next
    // entity or at the end of the file, and the polyline keeps what it has.
    bool going = true;
    for (;;) {
        if (m_group.code != 0) {
            Consume();
            if (!Next()) {
                going = false;
                break;
            }
            continue;
        }
        if (m_group.keyword == DXFK_VERTEX) {
            if (!ReadVertex(*line, *style, base)) {
                going = false;
                break;
            }
            continue;
        }
        const int n = line->GetVertexCount();
        if (!line->IsClosed() && n > 1 &&
            static_cast<const CIEPosition3D&>(*line->GetVertex(0)) == static_cast<const CIEPosition3D&>(*line->GetVertex(n - 1)))
            line->SetClosed(true);
        if (m_group.keyword == DXFK_SEQEND) Consume();
        break;
    }
    for (int i = 0; i < line->GetVertexCount(); ++i) ApplyExtrusion(*line->GetVertex(i), entity);
    ApplyLineStyle(*line, style.release(), entity);
    return going;
}

bool DXFImporter::ReadVertex(CIEPolyLine& line, CIEDrawPropertiesLine& style, const CIEPosition3D& base) {
    TEntity entity(base);
    TWidths widths;
    double bulge = 0.0;
    int flags = 0;
    const int read = ReadGroups(entity, [&](const DXFGroup& g) {
        if (widths.Take(g)) return;
        if (g.code == 42) bulge = g.real;
        if (g.code == 70) flags = g.integer;
    });
    if (read == kHidden) return true;
    // The end of the file ends the last vertex too, so a list without SEQEND keeps it.
    const bool going = read == kComplete;
    widths.ApplyTo(style);
    if (flags & 16) return going;
    CIEStation vertex = MakeStation(entity.at.x, entity.at.y, entity.at.z);
    vertex.SetBulge(bulge);
    const int n = line.GetVertexCount();
    const CIEStation* last = n > 0 ? line.GetVertex(n - 1) : nullptr;
    if (bulge > 0.0 || n < 2 || std::fabs(vertex.x - last->x) >= 0.001 || std::fabs(vertex.y - last->y) >= 0.001)
        line.AddVertex(vertex);
    return going;
}

bool DXFImporter::Read3DFace() {
    TEntity entity;
    entity.takesPosition = false;
    CIEPosition3D corners[4];
    const int read = ReadGroups(entity, [&](const DXFGroup& g) {
        if (g.code < 10 || g.code > 33 || g.code % 10 > 3) return;
        CIEPosition3D& corner = corners[g.code % 10];
        const double value = Length(g.real);
        // Northing is the drawing's y.
        (g.code < 20 ? corner.y : g.code < 30 ? corner.x : corner.z) = value;
    });
    if (read != kComplete) return read == kHidden;
    CIEDataset* dataset = m_data->GetCurrentDataset();
    CIESurface* surface = dataset->GetSurfaceCount() > 0 ? dataset->GetSurface(0) : nullptr;
    if (!surface) {
        surface = new CIESurface();
        // Named after the file alone, whatever folder it was read from.
        surface->SetName(zul_util::GetFileTitle(m_path));
        surface->SetLayer(LayerFor(entity.layer));
        auto* style = new CIEDrawPropertiesLine();
        ApplyColor(*style, entity);
        if (!entity.lineType.IsEmpty()) style->SetLineType(m_acad.GetLineTypeByName(entity.lineType));
        surface->SetDrawProperties(style);
        dataset->AddSurface(surface);
    }
    unsigned count = 4;
    IEUtils::NormalizeFacePoints(count, corners);
    if (count < 3) return true;
    auto* triangle = new CIETriangle();
    for (int k = 0; k < 3; ++k) {
        int index = surface->FindVertex(corners[k]);
        if (index < 0) index = surface->AddVertex(corners[k]);
        triangle->SetVertexIndex(k, index);
    }
    surface->AddTriangle(triangle);
    return true;
}

bool DXFImporter::ReadText(const CZulString& block, const CIEPosition3D& base) {
    TEntity entity(base);
    CZulString text;
    double height = 0.0, rotation = 0.0;
    const int read = ReadGroups(entity, [&](const DXFGroup& g) {
        if (g.code == 1) text = g.text;
        if (g.code == 40) height = g.real;
        if (g.code == 50) rotation = g.real;
    });
    if (read != kComplete) return read == kHidden;
    text.Replace(L"\\P", L"; ");
    text.Replace(L"\\A1;", L"");
    text.TrimRight();
    if (text.IsEmpty()) return true;
    auto* label = new CIEText();
    label->SetStation(MakeStation(entity.at.x, entity.at.y, entity.at.z));
    Place(*label, block, entity);
    label->SetText(text);
    label->SetHeight(Length(height));
    double wrapped = std::fmod(rotation, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    if (!(wrapped < 360.0)) wrapped = 0.0;
    label->SetRotation(wrapped);
    auto* style = new CIEDrawPropertiesPoint();
    ApplyColor(*style, entity);
    label->SetDrawProperties(style);
    m_data->GetCurrentDataset()->AddObject(label);
    return true;
}

void DXFImporter::ApplyColor(IIEDrawProperties& style, const TEntity& entity) const {
    // 0 (by block) and 256 (by layer) leave the colour to the layer.
    if (entity.hasColor && entity.color >= 1 && entity.color <= 255) style.SetColor(m_acad.IndexToColor(entity.color));
}
