#include "Exporters/DXFExporter.h"

#include <cmath>

#include "Exporters/ASCIIExporter.h"
#include "Exporters/BinaryOut.h"
#include "baseutil/zul_file.h"
#include "baseutil/zul_trace.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEArcs.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IESurface.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

constexpr char kSource[] = "DXFExporter";
constexpr double kFarCoordinate = 1e10;

struct TLineType {
    const wchar_t* name;
    const wchar_t* description;
    double total;
    std::vector<double> elements;
};

struct TLabelLayer {
    int key;
    const wchar_t* name;
    int colour;
};

// Written in this order; the elevation layer only for 3D drawings.
const TLabelLayer kLabelLayers[] = {
    {3, L"PNTATTRS", 6}, {2, L"PNTDESC", 1}, {1, L"PNTELEV", 2}, {0, L"PNTNO", 3}};

struct TTextStyle {
    const wchar_t* name;
    int lastHeight;
    const wchar_t* font;
};

const TTextStyle kTextStyles[] = {{L"STANDARD", 4, L"txt"}, {L"PTXT", 1, L"TXT"}, {L"PTXT_MONO", 4, L"MONOTXT.SHX"}};

const CIEStation* ObjectStation(const CIEObject& object) {
    if (const CIEStation* station = PointStationOf(&object)) return station;
    const auto* line = dynamic_cast<const CIEPolyLine*>(&object);
    return line && line->GetVertexCount() > 0 ? line->GetVertex(0) : nullptr;
}

bool HasPlanePosition(const CIEStation& station) { return !IsUndefinedValue(station.x) && !IsUndefinedValue(station.y); }

// Vertices that can be drawn: both plane values given.
int DrawableVertexCount(const CIEPolyLine& line) {
    int count = 0;
    for (int i = 0; i < line.GetVertexCount(); ++i)
        if (HasPlanePosition(*line.GetVertex(i))) ++count;
    return count;
}

// Nothing is drawn of an object whose position was never given.
bool IsDrawable(const CIEObject& object) {
    if (object.GetType() == IEOK_POLYLINE) return DrawableVertexCount(static_cast<const CIEPolyLine&>(object)) >= 2;
    const CIEStation* station = ObjectStation(object);
    return !station || HasPlanePosition(*station);
}

const CIECode* FirstDefinition(const CIEObject& object, bool& hasCodes) {
    hasCodes = object.GetCodeCount() > 0;
    return hasCodes ? object.GetCode(0)->GetDictionaryCode() : nullptr;
}

} // namespace

// --- output stream ---

DXFOutputStream::~DXFOutputStream() {
    if (m_file) std::fclose(m_file);
}

bool DXFOutputStream::Open(const CZulString& path, bool binary) {
    m_binary = binary;
    m_file = zul_util::OpenFileStream(path, "wb+");
    return m_file != nullptr;
}

bool DXFOutputStream::Close() {
    if (!m_file) return false;
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    return closed;
}

bool DXFOutputStream::WriteBytes(const std::string& bytes) {
    return m_file && std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size();
}

bool DXFOutputStream::WriteLine(const CZulString& text) { return zul_util::WriteString(m_file, text + L"\r\n") != 0; }

bool DXFOutputStream::WriteCode(int code) { return WriteInt(code); }

bool DXFOutputStream::WriteInt(int value) {
    if (m_binary) {
        std::string bytes;
        exportfmt::AppendInt32(bytes, value);
        return WriteBytes(bytes);
    }
    CZulString text;
    return WriteLine(IEUtils::IntToString(text, value));
}

bool DXFOutputStream::WriteDouble(double value) {
    if (m_binary) {
        std::string bytes;
        exportfmt::AppendDouble(bytes, value);
        return WriteBytes(bytes);
    }
    if (!(std::fabs(value) < 1e30)) return WriteLine(L"0 NAN");
    CZulString text;
    return WriteLine(IEUtils::DoubleToString(text, value, 6));
}

bool DXFOutputStream::WriteText(const CZulString& text) {
    if (!m_binary) return WriteLine(text);
    const zul_text::CZulStringA bytes = zul_text::ToNarrow(text);
    return WriteBytes(std::string(bytes.c_str(), static_cast<size_t>(bytes.GetLength()) + 1));
}

// --- writer base ---

DXFExporterBase::DXFExporterBase(CIEData* data, const CZulString& path, const CIEFormat* format)
    : CExporter(data, path, format) {
    const TIEAutodeskSettings* settings = data->GetSettings().autodeskSettings.get();
    m_settings = settings ? std::make_unique<TIEAutodeskSettings>(*settings) : std::make_unique<TIEAutodeskSettings>();
}

DXFExporterBase::~DXFExporterBase() = default;

bool DXFExporterBase::Fail() {
    zul_LogLineW(L"%S: writing %ls failed", kSource, m_path.GetString());
    m_nResult = IE_ERROR_UNDEFINED;
    return false;
}

bool DXFExporterBase::Group(int code, const CZulString& text) {
    return (m_stream && m_stream->WriteCode(code) && m_stream->WriteText(text)) || Fail();
}

bool DXFExporterBase::GroupInt(int code, int value) {
    return (m_stream && m_stream->WriteCode(code) && m_stream->WriteInt(value)) || Fail();
}

bool DXFExporterBase::GroupDouble(int code, double value) {
    return (m_stream && m_stream->WriteCode(code) && m_stream->WriteDouble(value)) || Fail();
}

bool DXFExporterBase::ObjectsSelected() const {
    const TIESettings& s = m_data->GetSettings();
    return s.HasDataType(IEDT_POINTS) || s.HasDataType(IEDT_POINT_LISTS) || s.HasDataType(IEDT_LINES);
}

bool DXFExporterBase::SurfacesSelected() const { return m_data->GetSettings().HasDataType(IEDT_SURFACES); }

bool DXFExporterBase::LabelLayersWanted() const {
    const TIESettings& s = m_data->GetSettings();
    return (s.HasDataType(IEDT_LINES) && m_settings->lineStyle == 1) ||
           ((s.HasDataType(IEDT_POINTS) || s.HasDataType(IEDT_POINT_LISTS)) &&
            (m_settings->pointStyle == 1 || m_settings->pointStyle == 2));
}

bool DXFExporterBase::BlockModeWanted() const {
    return m_settings->pointStyle == 2 || m_settings->pointStyle == 3 || m_settings->lineStyle == 2;
}

bool DXFExporterBase::HasOwnBlock(const CIEObject& object) const {
    const int category = object.GetGeometryType();
    return (category == IEGT_LINEWORK && m_settings->lineStyle == 2) ||
           (category == IEGT_SINGLE && m_settings->pointStyle == 3);
}

CZulString DXFExporterBase::ValidName(int kind, const CZulString& name) const {
    CZulString out;
    return m_acadUtils.MakeValidName(out, kind, name, true);
}

double DXFExporterBase::PlaneValue(double meters) const {
    const bool geographic = m_data->GetCoordinateMode().type == IECS_WGS84;
    return IEUtils::FromMeters(meters, geographic ? kIEAnyDistanceUnit : m_acadUtils.GetDistanceUnits());
}

double DXFExporterBase::HeightValue(double meters) const {
    return IsUndefinedValue(meters) ? 0.0 : IEUtils::FromMeters(meters, m_acadUtils.GetDistanceUnits());
}

int DXFExporterBase::CountExportedObjects() {
    const CIEDataset* dataset = m_data->GetCurrentDataset();
    if (!dataset) return 0;
    int count = ObjectsSelected() ? dataset->GetObjectCount() : 0;
    if (SurfacesSelected()) count += dataset->GetSurfaceCount();
    return count;
}

bool DXFExporterBase::OpenFile() {
    if (m_stream) zul_AssertFailed(kSource, 1104, L"stream already open");
    const int dot = m_path.ReverseFind(L'.');
    const bool binary = dot >= 1 && m_path.Mid(dot + 1).CompareNoCase(L"dxb") == 0;
    m_stream = std::make_unique<DXFOutputStream>();
    if (!m_stream->Open(m_path, binary)) {
        m_stream.reset();
        return false;
    }
    m_data->AddOutputFile(m_path);
    m_blockMode = BlockModeWanted();
    CIEDatasetExtents* extents = m_data->GetCurrentDataset()->GetExtents();
    if (!WriteHeader(*extents)) return false;
    if (m_settings->textFontHeight == 0.0)
        m_settings->textFontHeight = IEUtils::FromMeters(extents->GetDefaultTextHeight(), m_acadUtils.GetDistanceUnits());
    if (m_settings->textFontHeight == 0.0) m_settings->textFontHeight = 1.0;
    if (!WriteTables()) return false;
    if (m_blockMode) {
        if (!Group(0, L"SECTION") || !Group(2, L"BLOCKS")) return false;
        m_inBlocksSection = true;
        return m_settings->pointStyle == 2 ? WriteAttributeBlock() : true;
    }
    return Group(0, L"SECTION") && Group(2, L"ENTITIES");
}

bool DXFExporterBase::BeginEntities() {
    if (!m_blockMode) return true;
    if (!Group(0, L"ENDSEC")) return false;
    m_inBlocksSection = false;
    return Group(0, L"SECTION") && Group(2, L"ENTITIES");
}

bool DXFExporterBase::CloseFile() {
    if (!m_stream) {
        zul_AssertFailed(kSource, 1159, L"no stream to close");
        return false;
    }
    const bool sectionEnded = Group(0, L"ENDSEC");
    const bool ended = Group(0, L"EOF");
    const bool closed = m_stream->Close() || Fail();
    m_stream.reset();
    return sectionEnded && ended && closed;
}

bool DXFExporterBase::WriteHeader(const CIEDatasetExtents& extents) {
    if (!Group(0, L"SECTION") || !Group(2, L"HEADER")) return false;
    if (extents.IsSet()) {
        for (int corner = 0; corner < 2; ++corner) {
            const CIEPosition3D& c = *extents.GetCorner(corner);
            if (!(std::fabs(c.x) < kFarCoordinate && std::fabs(c.y) < kFarCoordinate)) continue;
            if (!Group(9, corner == 0 ? L"$EXTMIN" : L"$EXTMAX") || !GroupDouble(10, c.y) || !GroupDouble(20, c.x))
                return false;
            if (m_settings->use3D && !GroupDouble(30, IsUndefinedValue(c.z) ? 0.0 : c.z)) return false;
        }
    }
    const TIEJobEnvironment& environment = m_data->GetJobEnvironment();
    int unit = 0;
    if (environment.GetAngleUnitIfSet(unit)) {
        m_acadUtils.SetAngleUnits(unit);
        if (!Group(9, L"$AUNITS") || !GroupInt(70, m_acadUtils.GetAUNITS())) return false;
    }
    if (environment.GetDistanceUnitIfSet(unit)) {
        m_acadUtils.SetDistanceUnits(unit);
        if (!Group(9, L"$INSUNITS") || !GroupInt(70, m_acadUtils.GetINSUNITS())) return false;
    }
    const CIELayer* defaultLayer = m_data->GetLayers()->GetDefaultLayer();
    if (!Group(9, L"$CLAYER") || !Group(8, defaultLayer ? ValidName(ACAD_NAME_LAYER, defaultLayer->GetName()) : L"0"))
        return false;
    double pointSize = 0.0;
    extents.GetPointDisplaySize(&pointSize);
    return Group(9, L"$PDMODE") && GroupInt(70, 0) && Group(9, L"$PDSIZE") && GroupDouble(40, pointSize) &&
           Group(0, L"ENDSEC");
}

bool DXFExporterBase::WriteTables() {
    return Group(0, L"SECTION") && Group(2, L"TABLES") && WriteLineTypes() && WriteLayers() && WriteStyles() &&
           Group(0, L"ENDSEC");
}

bool DXFExporterBase::WriteLineTypes() {
    double total = 0.375, dash = 0.25, gap = -0.125;
    m_data->GetCurrentDataset()->GetExtents()->GetDashPattern(&total, &dash, &gap);
    // The layers name the continuous type, so it is defined like the others.
    const TLineType types[] = {
        {L"CONTINUOUS", L"Solid line", 0.0, {}},
        {L"DASHED", L"Dashed __ __ __ __ __ __ __ __ __ __ __ __ __ _", 0.75, {0.5, -0.25}},
        {L"DOTTED", L"Dotted . . . . . . . . . . . . . . . . . . . .", 0.1, {0.0, -0.1}},
        {L"DASHDOTTED", L"DashDotted _ . _ . _ . _ . _ . _ . _ . _ . _", 0.2, {0.1, -0.05, 0.0, -0.05}},
        {L"DASHDOTDOTTED", L"DashDotDotted _ .. _ .. _ .. _ .. _ .. _ .. _", 0.25,
         {0.1, -0.05, 0.0, -0.05, 0.0, -0.05}},
        {L"DASHED_CUSTOM", L"Dashed_Custom (It depends on MINMAX values) _ _", total, {dash, gap}},
    };
    if (!Group(0, L"TABLE") || !Group(2, L"LTYPE") || !GroupInt(70, static_cast<int>(std::size(types)))) return false;
    for (const TLineType& t : types) {
        if (!Group(0, L"LTYPE") || !Group(2, t.name) || !GroupInt(70, 0) || !Group(3, t.description) ||
            !GroupInt(72, 65) || !GroupInt(73, static_cast<int>(t.elements.size())) || !GroupDouble(40, t.total))
            return false;
        // A dot is a zero-length element, written as an integer.
        for (double e : t.elements)
            if (!(e == 0.0 ? GroupInt(49, 0) : GroupDouble(49, e))) return false;
    }
    return Group(0, L"ENDTAB");
}

bool DXFExporterBase::WriteLayers() {
    const bool labels = LabelLayersWanted();
    if (!Group(0, L"TABLE") || !Group(2, L"LAYER") || !GroupInt(70, labels ? 4 : 0)) return false;
    const CIELayers* layers = m_data->GetLayers();
    if (layers->GetLayerCount() == 0) {
        if (!Group(0, L"LAYER") || !Group(2, L"0") || !GroupInt(70, 64) || !GroupInt(62, 7) ||
            !Group(6, L"Continuous"))
            return false;
        m_defaultLayerName = L"0";
    } else {
        for (int i = 0; i < layers->GetLayerCount(); ++i) {
            const CIELayer* layer = layers->GetLayer(i);
            const IIEDrawProperties* line = layer ? layer->GetDrawProperties(IIEDrawProperties::DT_LINE) : nullptr;
            if (!line) {
                zul_AssertFailed(kSource, 222, L"layer without line style");
                continue;
            }
            const bool on = layer->IsActive() && layer->IsPlotted();
            IEColor colour = 0;
            line->GetColor(colour);
            const int index = m_acadUtils.ColorToIndex(colour);
            if (!Group(0, L"LAYER") || !Group(2, ValidName(ACAD_NAME_LAYER, layer->GetName())) ||
                !GroupInt(70, on ? 64 : 0) || !GroupInt(62, on ? index : -index))
                return false;
            int style = 0;
            CZulString typeName;
            if (line->GetStyle(style) && !Group(6, m_acadUtils.GetLineTypeName(typeName, style))) return false;
        }
        const CIELayer* chosen = layers->GetDefaultLayer() ? layers->GetDefaultLayer() : layers->GetLayer(0);
        m_defaultLayerName = ValidName(ACAD_NAME_LAYER, chosen ? chosen->GetName() : CZulString());
    }
    if (labels) {
        for (const TLabelLayer& label : kLabelLayers) {
            if (label.key == LABEL_ELEVATION && !m_settings->use3D) continue;
            if (!Group(0, L"LAYER") || !GroupInt(62, label.colour) || !Group(2, label.name)) return false;
            m_labelLayers[label.key] = label.name;
            if (!GroupInt(70, 64) || !Group(6, L"Continuous")) return false;
        }
    }
    return Group(0, L"ENDTAB");
}

bool DXFExporterBase::WriteStyles() {
    if (!Group(0, L"TABLE") || !Group(2, L"STYLE") || !GroupInt(70, 8)) return false;
    for (const TTextStyle& s : kTextStyles) {
        if (!Group(0, L"STYLE") || !Group(2, s.name) || !GroupInt(70, 0) || !GroupInt(40, 0) || !GroupInt(41, 1) ||
            !GroupInt(50, 0) || !GroupInt(71, 0) || !GroupInt(42, s.lastHeight) || !Group(3, s.font) || !Group(4, L""))
            return false;
    }
    return Group(0, L"ENDTAB");
}

bool DXFExporterBase::WriteAttributeDefinition(const CZulString& prompt, const CZulString& tag,
                                               const CZulString& value, const CZulString& layer, int row,
                                               bool visible) {
    const double h = m_settings->textFontHeight;
    return Group(0, L"ATTDEF") && Group(8, layer) && GroupDouble(10, 0.6 * h) &&
           GroupDouble(20, (1 - row) * 1.25 * h) && (!m_settings->use3D || GroupDouble(30, 0.0)) &&
           GroupDouble(40, h) && GroupInt(41, 1) && Group(7, L"PTXT") && Group(3, ValidName(ACAD_NAME_TEXT, prompt)) &&
           Group(2, ValidName(ACAD_NAME_TEXT, tag)) && Group(1, value) && GroupInt(70, visible ? 0 : 1);
}

bool DXFExporterBase::WriteAttribute(const CZulString& tag, const CZulString& value, const CIEStation& station,
                                     const CZulString& layer, int row, bool visible) {
    const double h = m_settings->textFontHeight;
    return Group(0, L"ATTRIB") && Group(8, layer) && GroupDouble(10, PlaneValue(station.y) + 0.6 * h) &&
           GroupDouble(20, PlaneValue(station.x) + (1 - row) * 1.25 * h) &&
           (!m_settings->use3D || GroupDouble(30, HeightValue(station.GetElevation()))) && GroupDouble(40, h) &&
           GroupInt(41, 1) && Group(7, L"PTXT") && Group(2, ValidName(ACAD_NAME_TEXT, tag)) && Group(1, value) &&
           GroupInt(70, visible ? 0 : 1);
}

bool DXFExporterBase::WriteAttributeBlock() {
    if (!Group(0, L"BLOCK") || !Group(8, m_defaultLayerName) || !Group(2, L"SRVPNO2") || !GroupInt(70, 2) ||
        !GroupDouble(10, 0.0) || !GroupDouble(20, 0.0) || (m_settings->use3D && !GroupDouble(30, 0.0)) ||
        !Group(3, L"SRVPNO2"))
        return false;
    struct TDefinition {
        int key;
        const wchar_t* prompt;
        const wchar_t* tag;
    };
    const TDefinition definitions[] = {{LABEL_NAME, L"POINT NUMBER", L"PT#"},
                                       {LABEL_ELEVATION, L"ELEVATION:", L"ELEV2"},
                                       {LABEL_DESCRIPTION, L"DESCRIPTION:", L"DESC2"}};
    int row = 1;
    for (const TDefinition& d : definitions) {
        const auto layer = m_labelLayers.find(d.key);
        if (layer == m_labelLayers.end()) continue;
        if (!WriteAttributeDefinition(d.prompt, d.tag, L"", layer->second, row++, true)) return false;
    }
    return Group(0, L"ENDBLK");
}

CZulString DXFExporterBase::LayerOf(const CIEObject& object) const {
    if (object.GetLayer()) return ValidName(ACAD_NAME_LAYER, object.GetLayer()->GetName());
    const bool linework = object.GetGeometryType() == IEGT_LINEWORK;
    for (int i = 0; i < object.GetCodeCount(); ++i) {
        const CIECode* definition = object.GetCode(i)->GetDictionaryCode();
        if (!definition) continue;
        const int type = definition->GetCodeType();
        const bool matches = linework ? (type == 1 || type == 2) : type == 0;
        if (matches && definition->GetLayer()) return ValidName(ACAD_NAME_LAYER, definition->GetLayer()->GetName());
    }
    bool hasCodes = false;
    const CIECode* first = FirstDefinition(object, hasCodes);
    if (first && first->GetLayer()) return ValidName(ACAD_NAME_LAYER, first->GetLayer()->GetName());
    return ValidName(ACAD_NAME_LAYER, m_defaultLayerName);
}

CZulString DXFExporterBase::ElevationText(const CIEStation& station) const {
    CZulString text;
    const double elevation = station.GetElevation();
    if (!IsUndefinedValue(elevation)) m_data->FormatCoordinate(text, 2, elevation, m_acadUtils.GetDistanceUnits());
    return text;
}

CZulString DXFExporterBase::AttributeText(const CIEObject& object) const {
    CZulString text;
    for (int i = 0; i < object.GetCodeCount(); ++i) {
        const CIECodeData* code = object.GetCode(i);
        const CIECode* definition = code->GetDictionaryCode();
        for (int j = 0; definition && j < definition->GetAttributeDefinitionCount(); ++j) {
            if (!text.IsEmpty()) text += L"|";
            text += definition->GetAttributeDefinition(j)->GetName() + L"=" + code->GetAttributeValue(j);
        }
    }
    return text;
}

bool DXFExporterBase::WriteDrawProperties(const IIEDrawProperties& properties, bool withWidth) {
    IEColor colour = 0;
    int style = 0;
    CZulString typeName;
    if (properties.GetDrawType() == IIEDrawProperties::DT_LINE && properties.GetStyle(style) &&
        !Group(6, m_acadUtils.GetLineTypeName(typeName, style)))
        return false;
    if (properties.GetColor(colour) && !GroupInt(62, m_acadUtils.ColorToIndex(colour))) return false;
    int width = 0;
    const auto* line = dynamic_cast<const CIEDrawPropertiesLine*>(&properties);
    return !(withWidth && line && line->GetWidth(width)) || GroupInt(39, width);
}

bool DXFExporterBase::WriteStyleGroups(const CIEObject& object, bool perVertex) {
    const int kind = object.GetType();
    const bool polyline = kind == IEOK_POLYLINE;
    bool hasCodes = false;
    const CIECode* definition = FirstDefinition(object, hasCodes);
    // A first code without definition leaves points and arcs without style.
    if (hasCodes && !definition && !polyline) return true;
    const IIEDrawProperties* own = object.GetDrawProperties();
    const IIEDrawProperties* code =
        definition ? definition->GetDrawProperties(kind == IEOK_POINT || kind == IEOK_PTL_POINT ||
                                                           kind == IEOK_GPS_POSITION
                                                       ? IIEDrawProperties::DT_POINT
                                                       : IIEDrawProperties::DT_LINE)
                   : nullptr;
    if (!own && !code) return true;
    const auto width = [](const IIEDrawProperties* p, int& w) {
        const auto* line = dynamic_cast<const CIEDrawPropertiesLine*>(p);
        return line && line->GetWidth(w);
    };
    int w = 0;
    if (perVertex) return !(width(own, w) || width(code, w)) || GroupInt(39, w);
    const IIEDrawProperties& chosen = own ? *own : *code;
    int style = 0;
    CZulString typeName;
    IEColor colour = 0;
    const bool hasStyle = chosen.GetDrawType() == IIEDrawProperties::DT_LINE &&
                          ((own && own->GetStyle(style)) || (code && code->GetStyle(style)));
    if (hasStyle && !Group(6, m_acadUtils.GetLineTypeName(typeName, style))) return false;
    if (((own && own->GetColor(colour)) || (code && code->GetColor(colour))) &&
        !GroupInt(62, m_acadUtils.ColorToIndex(colour)))
        return false;
    if (chosen.GetDrawType() == IIEDrawProperties::DT_LINE && polyline && (width(own, w) || width(code, w)))
        return GroupInt(39, w);
    return true;
}

bool DXFExporterBase::WriteTextLabel(const CZulString& layer, const CIEStation& station, const CZulString& text,
                                     int row) {
    const double h = m_settings->textFontHeight;
    const double x = m_inBlocksSection ? 0.0 : PlaneValue(station.y);
    const double y = m_inBlocksSection ? 0.0 : PlaneValue(station.x);
    return Group(0, L"TEXT") && Group(8, layer) && GroupDouble(10, x + 0.6 * h) &&
           GroupDouble(20, y + (1 - row) * 1.25 * h) && GroupDouble(40, h) && Group(1, text);
}

bool DXFExporterBase::WriteLabels(const CIEObject& object) {
    const CIEStation* station = ObjectStation(object);
    if (!station) {
        zul_AssertFailed(kSource, 580, L"no label position");
        return true;
    }
    if (m_inBlocksSection) return WriteTextLabel(LayerOf(object), *station, object.GetName(), 0);
    const TIESettings& settings = m_data->GetSettings();
    int row = 1;
    for (int key = LABEL_NAME; key <= LABEL_ATTRIBUTES; ++key) {
        const auto layer = m_labelLayers.find(key);
        if (layer == m_labelLayers.end()) continue;
        CZulString text;
        if (key == LABEL_NAME) text = object.GetName();
        else if (key == LABEL_ELEVATION) text = ElevationText(*station);
        else if (key == LABEL_DESCRIPTION) {
            if (!settings.codeStyle) continue;
            text = object.GetCodesText(settings.codeStyle.get(), station->GetDescription());
        } else text = AttributeText(object);
        if (!WriteTextLabel(layer->second, *station, text, row++)) return false;
    }
    return true;
}

bool DXFExporterBase::WritePoint(const CIEObject& object) {
    const CIEStation& station = *PointStationOf(&object);
    const bool relative = m_inBlocksSection && m_settings->pointStyle == 3;
    return Group(0, L"POINT") && Group(8, LayerOf(object)) && WriteStyleGroups(object, false) &&
           GroupDouble(10, relative ? 0.0 : PlaneValue(station.y)) &&
           GroupDouble(20, relative ? 0.0 : PlaneValue(station.x)) &&
           (!m_settings->use3D || GroupDouble(30, relative ? 0.0 : HeightValue(station.GetElevation())));
}

bool DXFExporterBase::WritePolyline(const CIEObject& object) {
    const auto& line = static_cast<const CIEPolyLine&>(object);
    const CZulString layer = LayerOf(object);
    const int flags = (m_settings->use3D ? 8 : 0) + (line.IsClosed() ? 1 : 0);
    if (!Group(0, L"POLYLINE") || !Group(8, layer) || !WriteStyleGroups(object, false) || !GroupInt(70, flags) ||
        !GroupInt(66, 1))
        return false;
    const bool relative = m_inBlocksSection && m_settings->lineStyle == 2;
    const CIEStation* base = ObjectStation(object);
    for (int i = 0; i < line.GetVertexCount(); ++i) {
        const CIEStation& v = *line.GetVertex(i);
        if (!HasPlanePosition(v)) continue;
        double x = PlaneValue(v.y), y = PlaneValue(v.x), z = HeightValue(v.GetElevation());
        if (relative) {
            x -= PlaneValue(base->y);
            y -= PlaneValue(base->x);
            z -= HeightValue(base->GetElevation());
        }
        if (!Group(0, L"VERTEX") || !Group(8, layer) || (v.GetBulge() != 0.0 && !GroupDouble(42, v.GetBulge())) ||
            (m_settings->use3D && !GroupInt(70, 32)) || !GroupDouble(10, x) || !GroupDouble(20, y) ||
            (m_settings->use3D && !GroupDouble(30, z)) || !WriteStyleGroups(object, true))
            return false;
    }
    return Group(0, L"SEQEND");
}

bool DXFExporterBase::WriteArc(const CIEObject& object) {
    const auto& arc = static_cast<const CIEArc&>(object);
    const CIEStation& centre = arc.GetStation();
    const bool relative = m_inBlocksSection && m_settings->lineStyle == 2;
    return Group(0, L"ARC") && Group(8, LayerOf(object)) && WriteStyleGroups(object, false) &&
           GroupDouble(10, relative ? 0.0 : PlaneValue(centre.y)) &&
           GroupDouble(20, relative ? 0.0 : PlaneValue(centre.x)) &&
           (!m_settings->use3D || GroupDouble(30, relative ? 0.0 : HeightValue(centre.GetElevation()))) &&
           GroupDouble(40, HeightValue(arc.GetValue(0))) && GroupDouble(50, arc.GetValue(1)) &&
           GroupDouble(51, arc.GetValue(2));
}

bool DXFExporterBase::ExportEntity(const CIEObject& object) {
    const int kind = object.GetType();
    const int category = object.GetGeometryType();
    if (!IsDrawable(object)) return true;
    if (((category == IEGT_LINEWORK && (m_settings->lineStyle == 1 || m_settings->lineStyle == 2)) ||
         (category == IEGT_SINGLE && (m_settings->pointStyle == 1 || m_settings->pointStyle == 3))) &&
        !WriteLabels(object))
        return false;
    switch (kind) {
    case IEOK_POINT:
    case IEOK_PTL_POINT:
    case IEOK_GPS_POSITION: return WritePoint(object);
    case IEOK_POLYLINE: return WritePolyline(object);
    case IEOK_ARC: return WriteArc(object);
    default: return true;
    }
}

bool DXFExporterBase::WriteCodeAttributes(const CIEObject& object, bool definitions) {
    const CZulString layer = LayerOf(object);
    const CIEStation* station = ObjectStation(object);
    int row = 1;
    const auto write = [&](const CZulString& tag, const CZulString& value, int at) {
        return definitions ? WriteAttributeDefinition(tag, tag, value, layer, at, false)
                           : WriteAttribute(tag, value, *station, layer, at, false);
    };
    for (int b = 0; b < object.GetCodeCount(); ++b) {
        const CIECodeData* code = object.GetCode(b);
        const CIECode* definition = code->GetDictionaryCode();
        if (!definition) continue;
        const CZulString& name = definition->GetName();
        if (definition->GetAttributeDefinitionCount() > 0) {
            for (int j = 0; j < definition->GetAttributeDefinitionCount(); ++j) {
                const CIEAttributeDefinition* attribute = definition->GetAttributeDefinition(j);
                CZulString tag = attribute->GetName();
                if (tag.Find(L'.') >= 0) tag = tag.Mid(2);
                const int type = attribute->GetType();
                tag += L":" + name + L":" +
                       (type == CIEAttributeDefinition::AT_INTEGER ? L"N003000"
                        : type == CIEAttributeDefinition::AT_FLOAT ? L"N006006"
                                                                   : L"C016000");
                if (!write(tag, code->GetAttributeValue(j), row++)) return false;
            }
        } else {
            CZulString tag = L"CODENAME";
            if (b > 0) tag.AppendFormat(L"%d", b);
            if (!write(tag, name, 0)) return false;
        }
        for (int k = 0; k < code->GetStringCount(); ++k) {
            CZulString tag = L"CODESTRING";
            if (k > 0) tag.AppendFormat(L"%d", k);
            if (!write(tag + L":" + name, code->GetStringId(k), row++)) return false;
        }
    }
    return true;
}

bool DXFExporterBase::WriteObjectBlock(const CIEObject& object) {
    return Group(0, L"BLOCK") && Group(8, LayerOf(object)) && Group(2, ValidName(ACAD_NAME_BLOCK, object.GetName())) &&
           GroupInt(70, 2) && GroupDouble(10, 0.0) && GroupDouble(20, 0.0) &&
           (!m_settings->use3D || GroupDouble(30, 0.0)) && ExportEntity(object) && WriteCodeAttributes(object, true) &&
           Group(0, L"ENDBLK");
}

bool DXFExporterBase::WriteInsert(const CIEObject& object) {
    const CIEStation* station = ObjectStation(object);
    if (!station || !HasPlanePosition(*station)) return true;
    const bool pointBlock = object.GetGeometryType() == IEGT_SINGLE && m_settings->pointStyle == 2;
    if (!Group(0, L"INSERT") || !Group(8, LayerOf(object)) || !GroupInt(66, 1) ||
        !Group(2, pointBlock ? CZulString(L"SRVPNO2") : ValidName(ACAD_NAME_BLOCK, object.GetName())) ||
        !GroupDouble(10, PlaneValue(station->y)) || !GroupDouble(20, PlaneValue(station->x)) ||
        (m_settings->use3D && !GroupDouble(30, HeightValue(station->GetElevation()))))
        return false;
    if (pointBlock) {
        const TIESettings& settings = m_data->GetSettings();
        int row = 1;
        for (int key = LABEL_NAME; key <= LABEL_ATTRIBUTES; ++key) {
            const auto layer = m_labelLayers.find(key);
            if (layer == m_labelLayers.end()) continue;
            CZulString tag, value;
            if (key == LABEL_NAME) tag = L"PT#", value = object.GetName();
            else if (key == LABEL_ELEVATION) tag = L"ELEV2", value = ElevationText(*station);
            else if (key == LABEL_DESCRIPTION) {
                if (!settings.codeStyle) continue;
                tag = L"DESC2", value = object.GetCodesText(settings.codeStyle.get(), station->GetDescription());
            } else {
                if (settings.HasDataType(IEDT_POINTS) || settings.HasDataType(IEDT_POINT_LISTS)) continue;
                tag = L"P_ATTRS", value = AttributeText(object);
            }
            if (!WriteAttribute(tag, value, *station, layer->second, row++, true)) return false;
        }
    } else if (!WriteCodeAttributes(object, false)) {
        return false;
    }
    return Group(0, L"SEQEND");
}

bool DXFExporterBase::ExportObject(const CIEObject& object) {
    if (!IsDrawable(object)) return true;
    if (!m_blockMode) return ExportEntity(object);
    if (m_inBlocksSection) return HasOwnBlock(object) ? WriteObjectBlock(object) : true;
    const int category = object.GetGeometryType();
    if (category == IEGT_MULTIPLE) return true;
    if (!HasOwnBlock(object) && !ExportEntity(object)) return false;
    if (HasOwnBlock(object) || (category == IEGT_SINGLE && m_settings->pointStyle == 2)) return WriteInsert(object);
    return true;
}

bool DXFExporterBase::ExportSurfaceFace(const CIESurface& surface, const CIETriangle& triangle) {
    const CIELayer* layer = surface.GetLayer();
    const CZulString layerName =
        ValidName(ACAD_NAME_LAYER, layer && !layer->GetName().IsEmpty() ? layer->GetName() : m_defaultLayerName);
    if (!Group(0, L"3DFACE") || !Group(8, layerName)) return false;
    if (const IIEDrawProperties* properties = surface.GetDrawProperties())
        if (!WriteDrawProperties(*properties, false)) return false;
    for (int k = 0; k < 4; ++k) {
        const CIEPosition3D* v = surface.GetVertex(triangle.GetVertexIndex(k % 3));
        const CIEPosition3D corner = v ? *v : CIEPosition3D();
        const int unit = m_acadUtils.GetDistanceUnits();
        if (!GroupDouble(10 + k, IEUtils::FromMeters(corner.y, unit)) ||
            !GroupDouble(20 + k, IEUtils::FromMeters(corner.x, unit)) || !GroupDouble(30 + k, HeightValue(corner.z)))
            return false;
    }
    return true;
}

// --- steps ---

int DXFExporter::GetNumberOfSteps() {
    const int n = CountExportedObjects();
    // Asked before the file is open too, so the mode comes from the settings.
    return BlockModeWanted() ? 2 * n + 2 : n + 2;
}

bool DXFExporter::WriteObjectAt(int index) {
    const CIEObject* object = m_data->GetCurrentDataset()->GetObject(index);
    if (!object) {
        zul_AssertFailed(kSource, 1324, L"missing object");
        return true;
    }
    if (object->GetType() == IEOK_POLYLINE && static_cast<const CIEPolyLine*>(object)->GetVertexCount() < 2)
        return true;
    return ExportObject(*object);
}

bool DXFExporter::WriteSurfaceAt(int index) {
    const CIESurface* surface = m_data->GetCurrentDataset()->GetSurface(index);
    bool result = true;
    for (int t = 0; surface && t < surface->GetTriangleCount(); ++t) {
        const CIETriangle* triangle = surface->GetTriangle(t);
        if (!triangle) {
            zul_AssertFailed(kSource, 1317, L"missing triangle");
            continue;
        }
        result = ExportSurfaceFace(*surface, *triangle);
        if (!result && m_nResult == IE_ERROR_UNDEFINED) return false;
    }
    return result;
}

bool DXFExporter::SingleStep() {
    const int s = ++m_nStep;
    if (s < 0) return OpenFile();
    const CIEDataset* dataset = m_data->GetCurrentDataset();
    const int n = dataset->GetObjectCount();
    const int surfaces = dataset->GetSurfaceCount();
    const bool objects = ObjectsSelected();
    const bool withSurfaces = SurfacesSelected();
    if (!m_blockMode) {
        if (withSurfaces && s < surfaces) return WriteSurfaceAt(s);
        const int t = withSurfaces ? s - surfaces : s;
        if (objects && t < n) return WriteObjectAt(t);
        CloseFile();
        return false;
    }
    if (s == n) BeginEntities();
    if (s < 2 * n && objects) return WriteObjectAt(s < n ? s : s - n);
    if (withSurfaces) {
        if (s < 2 * n) return true;
        if (s - 2 * n < surfaces) return WriteSurfaceAt(s - 2 * n);
    }
    CloseFile();
    return false;
}
