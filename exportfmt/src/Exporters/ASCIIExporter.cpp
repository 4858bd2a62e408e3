#include "Exporters/ASCIIExporter.h"

#include "baseutil/zul_file.h"
#include "baseutil/zul_trace.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEGPSRawData.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieUtils/IECustomColumns.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

constexpr char kSource[] = "ASCIIExporter";

const wchar_t* AttributeTypeWord(int type) {
    switch (type) {
    case CIEAttributeDefinition::AT_STRING: return L"TEXT";
    case CIEAttributeDefinition::AT_BOOL: return L"BOOL";
    case CIEAttributeDefinition::AT_INTEGER: return L"INT";
    case CIEAttributeDefinition::AT_FLOAT: return L"REAL";
    case CIEAttributeDefinition::AT_LIST: return L"LIST";
    case CIEAttributeDefinition::AT_DATETIME: return L"DATE";
    default: return L"";
    }
}

// A GNSS position proper: a point that is also a GNSS raw record.
const CIEGPSPosition* GnssPositionOf(const CIEObject& object) {
    if (object.GetType() != IEOK_GPS_POSITION) return nullptr;
    const auto* raw = dynamic_cast<const IIERawDataInterface*>(&object);
    if (!raw || raw->GetRawDataType() != IIERawDataInterface::RDT_GNSS) return nullptr;
    return dynamic_cast<const CIEGPSPosition*>(&object);
}

CZulString Quoted(const CZulString& text, bool quote) { return quote ? L"\"" + text + L"\"" : text; }

} // namespace

bool IsUndefinedValue(double value) { return value == kIEUndefinedValue || value == kIEUndefinedHeight; }

const CIEStation* PointStationOf(const CIEObject* object) {
    const auto* point = dynamic_cast<const CIEPoint*>(object);
    return point ? &point->GetStation() : nullptr;
}

CZulString FirstCodeName(const CIECodesDataInterface* codes) {
    const CIECodeData* code = codes ? codes->GetCode(0) : nullptr;
    const CIECode* definition = code ? code->GetDictionaryCode() : nullptr;
    return definition ? definition->GetName() : CZulString();
}

ASCIIExporter::ASCIIExporter(CIEData* data, const CZulString& path, const CIEFormat* format)
    : CExporter(data, path, format) {}

ASCIIExporter::~ASCIIExporter() {
    if (m_stream) std::fclose(m_stream);
}

bool ASCIIExporter::WritesAllDatasets() const { return !m_format->IsParameterSet(IEFP_MULTIPLE_FILES_EXP); }

const TIETextFileLayout* ASCIIExporter::Layout() const { return m_data->GetSettings().textLayout.get(); }

wchar_t ASCIIExporter::Separator() const {
    const TIETextFileLayout* layout = Layout();
    return layout ? static_cast<wchar_t>(layout->separator) : L' ';
}

int ASCIIExporter::GetNumberOfSteps() {
    if (!WritesAllDatasets()) return m_data->GetCurrentDataset()->GetObjectCount() + 2;
    return m_data->GetTotalObjectCount() + 2;
}

bool ASCIIExporter::SingleStep() {
    // The step still counts when the header fails, so the run ends as failed, not unopened.
    const bool headerFailed = m_nStep == -1 && !WriteHeader() && m_nResult == IE_ERROR_UNDEFINED;
    ++m_nStep;
    if (headerFailed) return false;
    if (m_nStep < 0) return OpenFile();
    if (WritesAllDatasets()) {
        // Empty datasets are passed over here, so the ones after them are written too.
        while (m_nStep == m_data->GetCurrentDataset()->GetObjectCount() &&
               m_data->GetCurrentDatasetIndex() < m_data->GetDatasetCount() - 1) {
            m_nStep = 0;
            m_data->SetCurrentDataset(m_data->GetCurrentDatasetIndex() + 1);
        }
    }
    if (m_nStep < m_data->GetCurrentDataset()->GetObjectCount()) return ExportObject(m_nStep);
    WriteFooter();
    return CloseFile();
}

FILE* ASCIIExporter::OpenOutput(const CZulString& path, const char* mode) {
    FILE* stream = zul_util::OpenFileStream(path, mode);
    if (stream) m_data->AddOutputFile(path);
    return stream;
}

void ASCIIExporter::CloseStream(FILE*& stream) {
    if (!stream) return;
    if (std::fclose(stream) != 0) {
        zul_LogLineW(L"%S: the file %ls could not be closed", kSource, m_path.GetString());
        m_nResult = IE_ERROR_UNDEFINED;
    }
    stream = nullptr;
}

bool ASCIIExporter::WriteText(FILE* stream, const CZulString& text) {
    if (zul_util::WriteString(stream, text)) return true;
    zul_LogLineW(L"%S: writing %ls failed", kSource, m_path.GetString());
    m_nResult = IE_ERROR_UNDEFINED;
    return false;
}

bool ASCIIExporter::OpenFile() {
    if (m_stream) ZUL_ASSERT_FAILED(kSource);
    m_stream = OpenOutput(m_path, "wb+");
    return m_stream != nullptr;
}

bool ASCIIExporter::CloseFile() {
    CloseStream(m_stream);
    return false;
}

bool ASCIIExporter::WriteHeader() {
    const TIETextFileLayout* layout = Layout();
    if (!layout || !layout->flag1) return true;
    TIECustomColumnList columns;
    for (const TIETextFileLayout::Column& c : layout->columns) columns.push_back({c.first, c.width, c.third});
    CZulString names;
    IEUtils::ColumnListToText(names, columns, L',');
    CZulString line = L"Header>> Delimiter(";
    line += static_cast<wchar_t>(layout->separator);
    line += L") FileFormat(" + names + L") <<\r\n";
    return WriteText(m_stream, line);
}

bool ASCIIExporter::ExportObject(int index) {
    const CIEObject* object = m_data->GetCurrentDataset()->GetObject(index);
    if (!object) return true;
    const int kind = object->GetType();
    if (kind == IEOK_POINT || kind == IEOK_PTL_POINT || kind == IEOK_GPS_POSITION)
        return ExportPoint(PointStationOf(object), object);
    if (kind != IEOK_POLYLINE) return true;
    const auto* line = static_cast<const CIEPolyLine*>(object);
    for (int i = 0; i < line->GetVertexCount(); ++i)
        if (!ExportPoint(line->GetVertex(i), line)) return false;
    if (line->IsClosed() && line->GetVertexCount() > 0) return ExportPoint(line->GetVertex(0), nullptr);
    return true;
}

CZulString ASCIIExporter::ColumnText(int id, const TLineSource& source) {
    const TIESettings& settings = m_data->GetSettings();
    const int unit = m_data->GetJobEnvironment().GetDistanceUnit();
    const bool geodetic = m_data->GetCoordinateMode().type == IECS_WGS84;
    const CIEStation& station = source.station;
    const CIEObject& object = source.object;
    CZulString text;
    const auto coordinate = [&](int index, double value) -> CZulString {
        if (!IsUndefinedValue(value)) m_data->FormatCoordinate(text, index, value, unit);
        return text;
    };
    const auto length = [&](double value) -> CZulString {
        if (!IsUndefinedValue(value)) IEUtils::DistanceToString(text, unit, value, settings.hPrecision);
        return text;
    };
    switch (id) {
    case 0: return object.GetName();
    case 1: return coordinate(0, station.x);
    case 2: return coordinate(1, station.y);
    case 3: return source.heights ? coordinate(2, source.heights->z) : text;
    case 4: return source.heights ? coordinate(2, source.heights->GetSecondHeight()) : text;
    case 6: return station.GetDescription();
    case 7: return CodesToText(text, &object, false, false, false, false, station.GetDescription());
    case 8: return CodesToText(text, &object, true, false, false, false, station.GetDescription());
    case 9: return CodesToText(text, &object, true, false, true, false, station.GetDescription());
    case 10: return CodesToText(text, &object, true, true, false, false, station.GetDescription());
    case 11: return CodesToText(text, &object, true, true, true, true, station.GetDescription());
    case 73:
        for (int i = 0; i < object.GetCodeCount(); ++i) {
            const CIECode* definition = object.GetCode(i)->GetDictionaryCode();
            if (i > 0) text += Separator();
            if (definition) text += definition->GetDescription();
        }
        return text;
    case 75: return object.GetLayer() ? object.GetLayer()->GetName() : text;
    case 91:
    case 92: {
        const double value = id == 91 ? station.x : station.y;
        if (geodetic && !IsUndefinedValue(value))
            IEUtils::AngleToString(text, settings.coordsStyle, value, 10, id == 91 ? 1 : 2);
        return text;
    }
    case 93:
    case 94:
    case 95: {
        const CIEPosition3D* xyz = source.gnss ? source.gnss->GetPositionXYZ() : nullptr;
        if (!xyz) return text;
        return length(id == 93 ? xyz->x : id == 94 ? xyz->y : xyz->z);
    }
    case 96:
    case 97: {
        const CIEStation* from = source.gnss ? source.gnss->GetGridPosition() : &station;
        if (!from) return text;
        const int type = from->GetCoordinateType();
        if (type != IECS_GRID && type != IECS_LOCAL) return text;
        return length(id == 96 ? from->x : from->y);
    }
    case 98:
        if (source.gnss && !IsUndefinedValue(station.z) && !IsUndefinedValue(station.GetSecondHeight()))
            return length(station.z - station.GetSecondHeight());
        return text;
    default: return text;
    }
}

bool ASCIIExporter::ExportPoint(const CIEStation* station, const CIEObject* object) {
    const TIETextFileLayout* layout = Layout();
    if (!object || !station || !layout) return true;
    const wchar_t separator = static_cast<wchar_t>(layout->separator);
    // A GNSS position's heights come from its grid record when the plane columns do.
    const CIEGPSPosition* gnss = GnssPositionOf(*object);
    const CIEStation* heights = station;
    if (gnss) {
        for (const TIETextFileLayout::Column& c : layout->columns) {
            if (c.first != 91 && c.first != 92 && c.first != 96 && c.first != 97) continue;
            if (c.first == 96 || c.first == 97) heights = gnss->GetGridPosition();
            break;
        }
    }
    const TLineSource source{*station, *object, gnss, heights};
    CZulString line;
    for (size_t i = 0; i < layout->columns.size(); ++i) {
        const TIETextFileLayout::Column& c = layout->columns[i];
        if (i > 0 && !layout->fixedWidth) line += separator;
        CZulString text = ColumnText(c.first, source);
        if (layout->fixedWidth) {
            CZulString fitted;
            IEUtils::FitTextToColumn(fitted, TIECustomColumn{c.first, c.width, c.third}, text);
            text = fitted;
        }
        line += text;
    }
    if (object->GetType() == IEOK_PTL_POINT) {
        const auto* ptl = static_cast<const CIEPTLPoint*>(object);
        line += separator;
        line += ptl->GetFirstReferenceName();
        line += separator;
        line += ptl->GetSecondReferenceName();
    }
    line += L"\r\n";
    return WriteText(m_stream, line);
}

CZulString& ASCIIExporter::CodesToText(CZulString& out, const CIECodesDataInterface* codes, bool descriptions,
                                       bool attributes, bool strings, bool controlCodes, const CZulString& note) {
    out.Empty();
    if (!codes || codes->GetCodeCount() == 0) return out;
    const TIESettings& settings = m_data->GetSettings();
    if (settings.codeStyle) return out = codes->GetCodesText(settings.codeStyle.get(), note);
    for (int i = 0; i < codes->GetCodeCount(); ++i) {
        const CIECodeData* code = codes->GetCode(i);
        const CIECode* definition = code->GetDictionaryCode();
        if (i > 0) out += Separator();
        if (!definition) continue;
        out += definition->GetName();
        if (descriptions && !definition->GetDescription().IsEmpty()) out += L"(" + definition->GetDescription() + L")";
        if (attributes && definition->GetAttributeDefinitionCount() > 0) {
            out += L":";
            for (int j = 0; j < definition->GetAttributeDefinitionCount(); ++j) {
                const CIEAttributeDefinition* attribute = definition->GetAttributeDefinition(j);
                if (j > 0) out += L"$";
                out += attribute->GetName();
                const int type = attribute->GetType();
                if (settings.withType) {
                    out += CZulString(L".") + AttributeTypeWord(type);
                    if (type == CIEAttributeDefinition::AT_LIST) {
                        out += L"(";
                        const auto& items = attribute->GetListValues();
                        for (size_t k = 0; k < items.size(); ++k) out += (k > 0 ? L"#" : L"") + items[k];
                        out += L")";
                    }
                }
                out += L"=";
                const bool quote = settings.inQuotes &&
                                   (type == CIEAttributeDefinition::AT_STRING || type == CIEAttributeDefinition::AT_LIST);
                out += Quoted(code->GetAttributeValue(j), quote);
            }
        }
        if (strings)
            for (int k = 0; k < code->GetStringCount(); ++k) out += L"&" + Quoted(code->GetStringId(k), settings.inQuotes);
        if (controlCodes)
            for (int k = 0; k < 2; ++k)
                if (!code->GetControlCode(k).IsEmpty()) out += L"@" + Quoted(code->GetControlCode(k), settings.inQuotes);
    }
    return out;
}
