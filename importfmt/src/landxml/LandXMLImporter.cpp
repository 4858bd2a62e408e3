#include "LandXMLImporter.h"

#include <cmath>
#include <cwctype>

#include "baseutil/zul_numbers.h"
#include "baseutil/zul_trace.h"
#include "mathlib/zul_mathalignment.h"
#include "mathlib/zul_mathvertical.h"
#include "xchglib/ieObjects/IEAlignmentGeometry.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieObjects/IEParcel.h"
#include "xchglib/ieObjects/IESurface.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

// Nested CgPoints and Parcels are read recursively; deeper nesting than any real file has
// is skipped so that a hostile file cannot exhaust the stack.
constexpr int kMaxNesting = 32;
// Ends of geometry elements that do not meet within this start a new piece.
constexpr int kItemsBeforeRoot = 1000;

struct TUnitName {
    const wchar_t* name;
    int code;
};

const TUnitName kLinearUnits[] = {
    {L"meter", 0}, {L"USSurveyFoot", 1}, {L"foot", 2}, {L"inch", 4}, {L"mile", 7},
};
const TUnitName kAngleUnits[] = {
    {L"radians", 0}, {L"grads", 1}, {L"decimal degrees", 3}, {L"decimal dd.mm.ss", 4},
};

template <size_t N>
bool FindUnit(const TUnitName (&table)[N], const CZulString& value, int& code) {
    for (const TUnitName& row : table) {
        if (value == row.name) {
            code = row.code;
            return true;
        }
    }
    return false;
}

bool EqualsNoCase(const CZulString& a, const wchar_t* b) { return a.CompareNoCase(b) == 0; }

// Splits at every run of white space.
std::vector<CZulString> SplitBlanks(const CZulString& text) {
    std::vector<CZulString> fields;
    const int n = text.GetLength();
    int i = 0;
    while (i < n) {
        while (i < n && std::iswspace(text[i])) ++i;
        const int from = i;
        while (i < n && !std::iswspace(text[i])) ++i;
        if (i > from) fields.push_back(text.Mid(from, i - from));
    }
    return fields;
}

// The leading number of a text, '.' as the decimal point whatever the locale; 0 when none.
double PlainNumber(const CZulString& text) { return IEUtils::StringToMeters(kIEDistanceMeters, text); }

// The leading number of a coordinate text, as the loose parsers read it (0 when the text
// starts with no number); false for a number too large for a double.
bool CoordinateNumber(const CZulString& text, double& value) {
    value = 0.0;
    if (IEUtils::StringToDouble(text, value, true)) return std::isfinite(value);
    value = 0.0;
    const wchar_t first = text.IsEmpty() ? L' ' : text[0];
    return !(first == L'-' || first == L'+' || first == L'.' || (first >= L'0' && first <= L'9'));
}

// A whole number that a double holds, when it fits an int.
bool ToInt(double value, int& out) {
    if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0) return false;
    out = static_cast<int>(value);
    return true;
}

constexpr int kKindStart = 0;
constexpr int kKindCenter = 1;
constexpr int kKindPI = 2;
constexpr int kKindEnd = 3;
constexpr int kKindOther = 4;

int PointKind(const CZulString& name) {
    if (EqualsNoCase(name, L"Start")) return kKindStart;
    if (EqualsNoCase(name, L"Center")) return kKindCenter;
    if (EqualsNoCase(name, L"PI")) return kKindPI;
    if (EqualsNoCase(name, L"End")) return kKindEnd;
    return kKindOther;
}

int SpiralType(const CZulString& value) {
    static const TUnitName kTypes[] = {
        {L"biquadratic", 0}, {L"bloss", 1},    {L"cosine", 3},         {L"cubic", 4},   {L"sinusoid", 5},
        {L"revBiquadratic", 6}, {L"revBloss", 7}, {L"revCosine", 8}, {L"revSinusoid", 9},
    };
    int code = 2;
    FindUnit(kTypes, value, code);
    return code;
}

int BreaklineType(const CZulString& value, int current) {
    static const wchar_t* const kTypes[] = {L"standard", L"nondestructive", L"wall", L"proximity"};
    for (int i = 0; i < 4; ++i)
        if (EqualsNoCase(value, kTypes[i])) return i;
    return current;
}

CZulString Numbered(const CZulString& name, size_t index) {
    CZulString out(name);
    if (index > 0) out += std::to_wstring(index).c_str();
    return out;
}

} // namespace

LandXMLImporter::LandXMLImporter(CIEData* data, const CZulString& path, const CIEFormat* format)
    : CImporter(data, path, format) {
    // A file without Units is read in the units the run or the job gives.
    if (data) {
        m_linearUnit = importfmt::ResolveDistanceUnit(*data);
        m_angularUnit = m_directionUnit = importfmt::ResolveAngleUnit(*data);
    }
}

LandXMLImporter::~LandXMLImporter() = default;

const std::vector<CIEAlignment*>* LandXMLImporter::FindAlignmentsByName(const CZulString& name) const {
    const auto it = m_alignmentsByName.find(name);
    return it == m_alignmentsByName.end() ? nullptr : &it->second;
}

int LandXMLImporter::Execute() {
    if (!m_data) return IE_ERROR_UNDEFINED;
    std::unique_ptr<zul_xml::CZulXmlReader> reader;
    switch (zul_xml::LoadXmlFile(m_path, reader)) {
    case zul_xml::XML_OK: break;
    case zul_xml::XML_CANNOT_OPEN: return IE_ERROR_CANNOT_OPEN_FILE;
    case zul_xml::XML_NOT_WELL_FORMED: return IE_ERROR_INCORRECT_FILE_FORMAT;
    default: return IE_ERROR_UNDEFINED;
    }
    if (!reader) return IE_ERROR_UNDEFINED;
    m_reader = std::move(reader);
    const int result = Walk();
    if (importfmt::IsCancelRequested()) return IE_ERROR_CANCELED;
    return result;
}

void LandXMLImporter::Stop(int result) {
    if (!m_stopped) m_stopResult = result;
    m_stopped = true;
}

bool LandXMLImporter::Next(Item& item) {
    if (m_stopped) return false;
    if (m_hasPending) {
        m_hasPending = false;
        item = std::move(m_pending);
        return true;
    }
    if (importfmt::IsCancelRequested()) {
        Stop(IE_ERROR_CANCELED);
        return false;
    }
    if (!m_rootSeen && ++m_itemsBeforeRoot > kItemsBeforeRoot + 1) {
        Stop(IE_ERROR_INCORRECT_FILE_FORMAT);
        return false;
    }
    if (!m_memory.NextRecord()) {
        Stop(IE_ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    return m_reader->ReadNextElement(item.name, item.attributes, item.text);
}

void LandXMLImporter::PushBack(Item& item) {
    m_pending = std::move(item);
    m_hasPending = true;
}

bool LandXMLImporter::IsEnd(const Item& item, const wchar_t* closing) const { return item.name == closing; }

CZulString LandXMLImporter::Attr(const CZulString& attributes, const wchar_t* name) const {
    return m_reader->GetAttribute(attributes, name);
}

void LandXMLImporter::SkipElement(const Item& start) {
    if (IsSelfClosing(start.attributes) || !start.text.IsEmpty()) return;
    CZulString closing(L"/");
    closing += start.name;
    int depth = 0;
    Item item;
    while (Next(item)) {
        if (item.name == closing) {
            if (depth == 0) return;
            --depth;
        } else if (item.name == start.name && item.text.IsEmpty() && !IsSelfClosing(item.attributes)) {
            ++depth;
        }
    }
}

int LandXMLImporter::Walk() {
    int result = IE_SUCCESS;
    Item item;
    while (Next(item)) {
        if (!m_rootSeen) {
            if (item.name == L"LandXML" && item.text.IsEmpty()) m_rootSeen = true;
            continue;
        }
        if (!item.text.IsEmpty()) continue;
        CIEDataset& dataset = *m_data->GetCurrentDataset();
        bool ok = true;
        if (item.name == L"Units") ok = ReadUnits(item);
        else if (item.name == L"CgPoints") ok = ReadCgPoints(item, dataset, 0);
        else if (item.name == L"PlanFeature") ok = ReadPlanFeature(item, dataset);
        else if (item.name == L"Alignments") ok = ReadAlignments(item, dataset);
        else if (item.name == L"Parcels") ok = ReadParcels(item, dataset, 0);
        else if (item.name == L"Surfaces") ok = ReadSurfaces(item, dataset);
        else if (item.name == L"GradeSurface" && (!m_data->GetRoadTemplates() || m_gradeTemplates))
            ok = ReadGradeSurface(item, dataset);
        if (!ok) result = IE_WARN_RECORD_FORMAT;
    }
    if (m_stopped) return m_stopResult;
    if (!m_rootSeen || !m_reader->IsAtEnd()) return IE_ERROR_INCORRECT_FILE_FORMAT;
    return result;
}

// ---- values ----

double LandXMLImporter::Length(const CZulString& text) const { return IEUtils::StringToMeters(m_linearUnit, text); }

double LandXMLImporter::Direction(const CZulString& text) const {
    return IEUtils::ToDegrees(PlainNumber(text), m_directionUnit);
}

double LandXMLImporter::Angle(const CZulString& text) const {
    return IEUtils::ToDegrees(PlainNumber(text), m_angularUnit);
}

bool LandXMLImporter::ElementValue(Item& item, CZulString& value) {
    value.Empty();
    if (!item.text.IsEmpty()) {
        value = item.text;
        return true;
    }
    if (IsSelfClosing(item.attributes)) return false;
    CZulString closing(L"/");
    closing += item.name;
    Item next;
    if (!Next(next)) return false;
    if (next.name == closing) return false;
    if (next.name != item.name || next.text.IsEmpty()) {
        // A child element, not a value: it is read by the caller.
        PushBack(next);
        return false;
    }
    value = next.text;
    Item end;
    if (Next(end) && end.name != closing) PushBack(end);
    return true;
}

bool LandXMLImporter::ReadCoordinates(CIEPosition3D& target, Item& item, bool convert, bool plainPlane) {
    CZulString value;
    if (!ElementValue(item, value)) return false;
    const std::vector<CZulString> fields = SplitBlanks(value);
    if (fields.empty() || fields.size() > 3) return false;
    double numbers[3] = {target.x, target.y, target.z};
    for (size_t i = 0; i < fields.size(); ++i) {
        const bool length = convert && (i == 2 || !plainPlane);
        // An overflowing number is no coordinate.
        double value = 0.0;
        if (!CoordinateNumber(fields[i], value)) return false;
        numbers[i] = length ? IEUtils::ToMeters(value, m_linearUnit) : value;
        if (!std::isfinite(numbers[i])) return false;
    }
    target.x = numbers[0];
    target.y = numbers[1];
    target.z = numbers[2];
    return true;
}

// ---- document, units ----

bool LandXMLImporter::ReadUnits(const Item& start) {
    if (IsSelfClosing(start.attributes)) return true;
    TIERunSettings& settings = m_data->GetSettings();
    TIEJobEnvironment* environment = m_data->GetCurrentDataset()->GetJobEnvironment();
    Item item;
    while (Next(item) && !IsEnd(item, L"/Units")) {
        if ((item.name != L"Imperial" && item.name != L"Metric") || !item.text.IsEmpty()) continue;
        if (settings.distUnits == kIEAnyDistanceUnit) {
            if (!FindUnit(kLinearUnits, Attr(item.attributes, L"linearUnit"), m_linearUnit))
                m_linearUnit = m_data->GetJobEnvironment().GetDistanceUnit();
            if (environment) environment->SetDistanceUnit(m_linearUnit);
        } else {
            m_linearUnit = settings.distUnits;
        }
        if (settings.angleUnits == kIEAnyAngleUnit) {
            const int fallback = m_data->GetJobEnvironment().GetAngleUnit();
            if (!FindUnit(kAngleUnits, Attr(item.attributes, L"angularUnit"), m_angularUnit)) m_angularUnit = fallback;
            if (!FindUnit(kAngleUnits, Attr(item.attributes, L"directionUnit"), m_directionUnit))
                m_directionUnit = fallback;
            if (environment) environment->SetAngleUnit(m_angularUnit);
        } else {
            m_angularUnit = m_directionUnit = settings.angleUnits;
        }
    }
    return true;
}

// ---- points, plan features, parcels ----

bool LandXMLImporter::ReadCgPoints(const Item& start, CIEDataset& dataset, int depth) {
    if (depth > kMaxNesting) {
        SkipElement(start);
        return true;
    }
    const CZulString name = Attr(start.attributes, L"name");
    CIEObjectList* list = dataset.FindObjectList(name);
    if (!list) {
        auto made = std::make_unique<CIEObjectList>(name);
        list = made.get();
        if (dataset.AddObjectList(made.get())) made.release();
        else list = nullptr;
    }
    if (IsSelfClosing(start.attributes)) return true;
    Item item;
    while (Next(item) && !IsEnd(item, L"/CgPoints")) {
        if (!item.text.IsEmpty()) continue;
        if (item.name == L"CgPoints") {
            ReadCgPoints(item, dataset, depth + 1);
        } else if (item.name == L"CgPoint") {
            if (CIEPoint* point = ReadCgPoint(item, dataset, true); point && list) list->Add(point);
        }
    }
    return true;
}

CIEPoint* LandXMLImporter::ReadCgPoint(Item& item, CIEDataset& dataset, bool noNameReference) {
    const CZulString name = Attr(item.attributes, L"name");
    CZulString reference = Attr(item.attributes, L"pntRef");
    if (reference.IsEmpty() && !noNameReference) reference = name;
    if (!reference.IsEmpty()) {
        CIEObject* known = dataset.FindObject(reference, -1);
        if (known && known->GetType() == IEOK_POINT) {
            SkipElement(item);
            return static_cast<CIEPoint*>(known);
        }
    }
    CIEStation station;
    station.SetName(name);
    station.SetDescription(Attr(item.attributes, L"desc"));
    const bool plainPlane = m_data->GetCoordinateMode().type == 1;
    if (!ReadCoordinates(station, item, true, plainPlane)) return nullptr;
    auto point = std::make_unique<CIEPoint>();
    point->SetStation(station);
    const CZulString code = Attr(item.attributes, L"code");
    if (!code.IsEmpty()) importfmt::AddAppliedCode(*point, importfmt::FindOrAddCode(*m_data, code));
    CIEPoint* made = point.get();
    dataset.AddObject(point.release());
    return made;
}

bool LandXMLImporter::ReadPlanFeature(const Item& start, CIEDataset& dataset) {
    if (IsSelfClosing(start.attributes)) return true;
    const CZulString name = Attr(start.attributes, L"name");
    Item item;
    while (Next(item) && !IsEnd(item, L"/PlanFeature")) {
        if (item.name != L"CoordGeom" || !item.text.IsEmpty()) continue;
        HorizontalList list;
        ReadCoordGeom(item, name, list, dataset);
        for (auto& feature : list) dataset.AddHorizontalAlignment(feature.release());
    }
    return true;
}

bool LandXMLImporter::ReadParcels(const Item& start, CIEDataset& dataset, int depth) {
    if (depth > kMaxNesting) {
        SkipElement(start);
        return true;
    }
    if (IsSelfClosing(start.attributes)) return true;
    Item item;
    while (Next(item) && !IsEnd(item, L"/Parcels")) {
        if (item.name != L"Parcel" || !item.text.IsEmpty() || IsSelfClosing(item.attributes)) continue;
        const CZulString name = Attr(item.attributes, L"name");
        CIEPoint* center = nullptr;
        Item child;
        while (Next(child) && !IsEnd(child, L"/Parcel")) {
            if (!child.text.IsEmpty()) continue;
            if (child.name == L"Center") {
                center = ReadCgPoint(child, dataset, false);
            } else if (child.name == L"CoordGeom") {
                HorizontalList list;
                ReadCoordGeom(child, name, list, dataset);
                for (auto& boundary : list) {
                    CIEHorizontalAlignment* part = boundary.get();
                    if (!m_data->GetAlignmentPartsDictionary()->Add(boundary.release())) continue;
                    auto parcel = std::make_unique<CIEParcel>();
                    parcel->SetName(name);
                    if (center) parcel->SetCenter(center);
                    parcel->SetBoundary(part);
                    dataset.AddParcel(parcel.release());
                }
            } else if (child.name == L"Parcels") {
                ReadParcels(child, dataset, depth + 1);
            }
        }
    }
    return true;
}

// ---- alignments and plan geometry ----

bool LandXMLImporter::ReadAlignments(const Item& start, CIEDataset& dataset) {
    if (IsSelfClosing(start.attributes)) return true;
    bool result = true;
    Item item;
    while (Next(item) && !IsEnd(item, L"/Alignments")) {
        if (!item.text.IsEmpty()) continue;
        if (item.name == L"Alignment") {
            // One bad alignment costs only itself; the ones after it are still read.
            if (!ReadAlignment(item, dataset)) result = false;
        } else if (item.name == L"Feature" && Attr(item.attributes, L"code") == L"RR Stringline Layers") {
            if (!ReadStringLayers(item, dataset)) result = false;
        }
    }
    return result;
}

bool LandXMLImporter::ReadAlignment(const Item& start, CIEDataset& dataset) {
    const CZulString name = Attr(start.attributes, L"name");
    if (name.IsEmpty()) {
        zul_LogLine("LandXML: an alignment without a name is skipped");
        SkipElement(start);
        return false;
    }
    const double staStart = Length(Attr(start.attributes, L"staStart"));
    const double length = Length(Attr(start.attributes, L"length"));
    auto equations = std::make_unique<CIEStaEquationSet>();
    equations->SetName(name);
    bool flag = true;
    CIEPoint* startPoint = nullptr;
    std::vector<CIEAlignment*> made;
    std::vector<CIEHorizontalAlignment*> lastPieces;
    std::vector<CIEVerticalAlignment*> verticals;
    if (!IsSelfClosing(start.attributes)) {
        Item item;
        while (Next(item) && !IsEnd(item, L"/Alignment")) {
            if (!item.text.IsEmpty()) continue;
            if (item.name == L"Start") {
                startPoint = ReadCgPoint(item, dataset, false);
            } else if (item.name == L"CoordGeom") {
                HorizontalList list;
                flag = ReadCoordGeom(item, name, list, dataset);
                lastPieces.clear();
                for (size_t i = 0; i < list.size(); ++i) {
                    CIEHorizontalAlignment* piece = list[i].get();
                    if (startPoint) piece->SetStartPoint(startPoint);
                    if (!m_data->GetAlignmentPartsDictionary()->Add(list[i].release())) continue;
                    lastPieces.push_back(piece);
                    auto alignment = std::make_unique<CIEAlignment>();
                    alignment->SetName(Numbered(name, i));
                    if (piece->GetStartStation() == 0.0) piece->SetStartStation(staStart);
                    alignment->SetStartStation(piece->GetStartStation());
                    alignment->SetLength(length);
                    alignment->SetPart(piece);
                    made.push_back(alignment.get());
                    dataset.AddAlignment(alignment.release());
                }
            } else if (item.name == L"StaEquation") {
                flag = ReadStaEquation(item, *equations);
            } else if (item.name == L"Profile") {
                const CZulString profileName = Attr(item.attributes, L"name");
                const double profileStart = Length(Attr(item.attributes, L"staStart"));
                std::vector<CIEVerticalAlignment*> read;
                flag = ReadProfile(item, read);
                // Each Profile names and starts only its own vertical alignments.
                for (CIEVerticalAlignment* vertical : read) {
                    if (vertical->GetName().IsEmpty()) vertical->SetName(profileName);
                    if (vertical->GetName().IsEmpty()) vertical->SetName(name);
                    if (startPoint) vertical->SetStartPoint(startPoint);
                    vertical->SetStartStation(profileStart != 0.0 ? profileStart : staStart);
                    verticals.push_back(vertical);
                }
            } else if (item.name == L"CrossSects") {
                ZUL_SUBSYSTEM_MISSING("CrossSectionAssembler", "LandXMLImporter");
                SkipElement(item);
            }
        }
    }
    for (size_t i = 0; i < made.size(); ++i) {
        if (verticals.size() == made.size()) {
            made[i]->SetPart(verticals[i]);
        } else {
            for (CIEVerticalAlignment* vertical : verticals) made[i]->SetPart(vertical);
        }
    }
    if (equations->GetEquationCount() > 0 && equations->Validate()) {
        CIEStaEquationSet* set = equations.get();
        if (m_data->AddStaEquationSet(set) != 0) {
            equations.release();
            for (CIEAlignment* alignment : made) alignment->SetStaEquationSet(set);
            for (CIEHorizontalAlignment* piece : lastPieces) piece->SetStaEquationSet(set);
            for (CIEVerticalAlignment* vertical : verticals) vertical->SetStaEquationSet(set);
        }
    }
    if (!made.empty()) m_alignmentsByName[name] = made;
    return flag;
}

bool LandXMLImporter::ReadStringLayers(const Item& start, CIEDataset& dataset) {
    if (IsSelfClosing(start.attributes)) return true;
    bool result = true;
    Item item;
    while (Next(item) && !IsEnd(item, L"/Feature")) {
        if (item.name != L"Feature" || !item.text.IsEmpty()) continue;
        if (Attr(item.attributes, L"code") != L"RR Stringline Layer") {
            SkipElement(item);
            continue;
        }
        // One bad layer costs only itself.
        if (!ReadStringLayer(item, dataset)) result = false;
    }
    return result;
}

bool LandXMLImporter::ReadStringLayer(const Item& start, CIEDataset& dataset) {
    CZulString name;
    CZulString centreline;
    std::vector<CZulString> strings;
    if (!IsSelfClosing(start.attributes)) {
        Item item;
        while (Next(item) && !IsEnd(item, L"/Feature")) {
            if (item.name == L"Property" && item.text.IsEmpty()) {
                const CZulString label = Attr(item.attributes, L"label");
                if (label == L"name") name = Attr(item.attributes, L"value");
                else if (label == L"centerline" || label == L"centreline") centreline = Attr(item.attributes, L"value");
            } else if (item.name == L"Feature" && !item.text.IsEmpty()) {
                // The string names are the layer's comma-separated character data.
                CIETextList fields;
                IEUtils::SplitByChar(item.text, fields, L',', CZulString());
                for (const CZulString& field : fields)
                    if (!field.IsEmpty()) strings.push_back(field);
            } else if (item.name == L"Feature" && !IsSelfClosing(item.attributes)) {
                SkipElement(item);
            }
        }
    }
    if (name.IsEmpty() || centreline.IsEmpty() || strings.empty()) return true;
    auto set = std::make_unique<CIERoadStringSet>();
    set->SetName(name);
    for (const CZulString& stringName : strings) {
        const auto known = m_alignmentsByName.find(stringName);
        if (known == m_alignmentsByName.end()) continue;
        auto roadString = std::make_unique<CIERoadString>();
        roadString->SetName(stringName);
        for (CIEAlignment* alignment : known->second) {
            auto segment = std::make_unique<TIERoadStringSegment>();
            segment->horizontal = dynamic_cast<CIEHorizontalAlignment*>(alignment->GetPart(IEAP_HORIZONTAL));
            segment->vertical = dynamic_cast<CIEVerticalAlignment*>(alignment->GetPart(IEAP_VERTICAL));
            roadString->AddSegment(segment.release());
        }
        set->AddRoadString(roadString.release());
    }
    CIERoadStringSet* made = set.get();
    if (!m_data->GetAlignmentPartsDictionary()->Add(set.release())) return false;
    if (CIEAlignment* alignment = dataset.FindAlignment(centreline)) alignment->SetPart(made);
    return true;
}

void LandXMLImporter::StartHorizontalAlignment(HorizontalList& list, double startStation) {
    m_lastEnd.reset();
    auto piece = std::make_unique<CIEHorizontalAlignment>();
    piece->SetStartStation(startStation);
    list.push_back(std::move(piece));
}

bool LandXMLImporter::ReadCoordGeom(const Item& start, const CZulString& parentName, HorizontalList& list,
                                    CIEDataset& dataset) {
    const CZulString own = Attr(start.attributes, L"name");
    if (!IsSelfClosing(start.attributes)) {
        Item item;
        while (Next(item) && !IsEnd(item, L"/CoordGeom")) {
            if (!item.text.IsEmpty()) continue;
            if (item.name == L"Line") ReadLine(item, list, dataset);
            else if (item.name == L"Curve") ReadCurve(item, list, dataset);
            else if (item.name == L"Spiral") ReadSpiral(item, list, dataset);
            else if (item.name == L"IrregularLine") ReadIrregularLine(item, list, dataset);
        }
    }
    const CZulString& base = own.IsEmpty() ? parentName : own;
    for (size_t i = 0; i < list.size(); ++i) list[i]->SetName(Numbered(base, i));
    return true;
}

LandXMLImporter::EPointRead LandXMLImporter::ReadPointElement(const wchar_t* endTag, CIEPosition2D& position,
                                                              int& kind, CIEDataset& dataset) {
    Item item;
    if (!Next(item)) return POINT_ELEMENT_END;
    if (item.name == endTag) return POINT_ELEMENT_END;
    if (!item.text.IsEmpty() || item.name.IsEmpty() || item.name[0] == L'/') return POINT_FAILED;
    kind = PointKind(item.name);
    const CZulString reference = Attr(item.attributes, L"pntRef");
    if (!reference.IsEmpty()) {
        CIEObject* known = dataset.FindObject(reference, -1);
        if (known && known->GetType() == IEOK_POINT) {
            const CIEStation& station = static_cast<CIEPoint*>(known)->GetStation();
            position = CIEPosition2D(station.x, station.y);
            SkipElement(item);
            return POINT_READ;
        }
    }
    CZulString value;
    if (!ElementValue(item, value)) return POINT_FAILED;
    const std::vector<CZulString> fields = SplitBlanks(value);
    if (fields.size() < 2) return POINT_FAILED;
    const double x = Length(fields[0]);
    const double y = Length(fields[1]);
    if (!std::isfinite(x) || !std::isfinite(y)) return POINT_FAILED;
    position = CIEPosition2D(x, y);
    return POINT_READ;
}

bool LandXMLImporter::ReadElementPoints(const wchar_t* endTag, int count, const int (&slots)[5],
                                        CIEPosition2D* points, bool* found, HorizontalList& list,
                                        double startStation, CIEDataset& dataset) {
    for (int n = 0; n < count; ++n) {
        CIEPosition2D position;
        int kind = kKindOther;
        const EPointRead read = ReadPointElement(endTag, position, kind, dataset);
        if (read == POINT_ELEMENT_END) return true;
        if (read == POINT_FAILED) return false;
        if (kind == kKindStart && m_lastEnd && *m_lastEnd != position) StartHorizontalAlignment(list, startStation);
        if (kind == kKindEnd) m_lastEnd = std::make_unique<CIEPosition2D>(position);
        if (slots[kind] >= 0) {
            points[slots[kind]] = position;
            found[slots[kind]] = true;
        }
    }
    return false;
}

void LandXMLImporter::ReadLine(const Item& start, HorizontalList& list, CIEDataset& dataset) {
    auto line = std::make_unique<CIELine>();
    const CZulString dir = Attr(start.attributes, L"dir");
    const CZulString length = Attr(start.attributes, L"length");
    if (!dir.IsEmpty()) line->SetValue(0, Direction(dir));
    if (!length.IsEmpty()) line->SetValue(1, Length(length));
    const double staStart = Length(Attr(start.attributes, L"staStart"));
    line->SetValue(2, staStart);
    if (list.empty()) StartHorizontalAlignment(list, staStart);
    if (!IsSelfClosing(start.attributes)) {
        static const int kSlots[5] = {0, -1, -1, 1, -1};
        CIEPosition2D points[2];
        bool found[2] = {false, false};
        ReadElementPoints(L"/Line", 2, kSlots, points, found, list, staStart, dataset);
        for (int i = 0; i < 2; ++i)
            if (found[i]) line->SetPoint(i, points[i]);
    }
    list.back()->AddElement(line.release());
}

void LandXMLImporter::ReadCurve(const Item& start, HorizontalList& list, CIEDataset& dataset) {
    auto curve = std::make_unique<CIECurve>();
    curve->SetRotationClockwise(Attr(start.attributes, L"rot") == L"ccw" ? 0 : 1);
    curve->SetCurveType(Attr(start.attributes, L"crvType") == L"chord" ? 1 : 0);
    const CZulString length = Attr(start.attributes, L"length");
    const CZulString radius = Attr(start.attributes, L"radius");
    const CZulString dirEnd = Attr(start.attributes, L"dirEnd");
    const CZulString dirStart = Attr(start.attributes, L"dirStart");
    const CZulString delta = Attr(start.attributes, L"delta");
    if (!length.IsEmpty()) curve->SetValue(0, Length(length));
    if (!radius.IsEmpty()) curve->SetValue(1, std::fabs(Length(radius)));
    if (!dirEnd.IsEmpty()) curve->SetValue(2, Direction(dirEnd));
    if (!dirStart.IsEmpty()) curve->SetValue(3, Direction(dirStart));
    else curve->SetDirectionUndefined();
    const double staStart = Length(Attr(start.attributes, L"staStart"));
    curve->SetValue(4, staStart);
    if (!delta.IsEmpty()) curve->SetValue(6, Angle(delta));
    if (list.empty()) StartHorizontalAlignment(list, staStart);
    if (!IsSelfClosing(start.attributes)) {
        static const int kSlots[5] = {0, 1, 3, 2, -1};
        CIEPosition2D points[4];
        bool found[4] = {false, false, false, false};
        ReadElementPoints(L"/Curve", 4, kSlots, points, found, list, staStart, dataset);
        for (int i = 0; i < 4; ++i)
            if (found[i]) curve->SetPoint(i, points[i]);
    }
    list.back()->AddElement(curve.release());
}

void LandXMLImporter::ReadSpiral(const Item& start, HorizontalList& list, CIEDataset& dataset) {
    auto spiral = std::make_unique<CIESpiral>();
    spiral->SetRotationClockwise(Attr(start.attributes, L"rot") == L"ccw" ? 0 : 1);
    const CZulString type = Attr(start.attributes, L"spiType");
    if (!type.IsEmpty()) spiral->SetSpiralType(SpiralType(type));
    // An infinite radius is the straight end of the spiral.
    auto radiusValue = [this](const CZulString& text) {
        if (EqualsNoCase(text, L"INF") || EqualsNoCase(text, L"-INF")) return 0.0;
        return std::fabs(Length(text));
    };
    const CZulString length = Attr(start.attributes, L"length");
    const CZulString radiusStart = Attr(start.attributes, L"radiusStart");
    const CZulString radiusEnd = Attr(start.attributes, L"radiusEnd");
    const CZulString dirEnd = Attr(start.attributes, L"dirEnd");
    const CZulString dirStart = Attr(start.attributes, L"dirStart");
    const CZulString constant = Attr(start.attributes, L"constant");
    if (!length.IsEmpty()) spiral->SetValue(0, Length(length));
    if (!radiusStart.IsEmpty()) spiral->SetValue(1, radiusValue(radiusStart));
    if (!dirEnd.IsEmpty()) spiral->SetValue(2, Direction(dirEnd));
    if (!dirStart.IsEmpty()) spiral->SetValue(3, Direction(dirStart));
    else spiral->SetDirectionUndefined();
    const double staStart = Length(Attr(start.attributes, L"staStart"));
    spiral->SetValue(4, staStart);
    if (!radiusEnd.IsEmpty()) spiral->SetValue(6, radiusValue(radiusEnd));
    if (!constant.IsEmpty()) spiral->SetValue(7, PlainNumber(constant));
    if (list.empty()) StartHorizontalAlignment(list, staStart);
    if (!IsSelfClosing(start.attributes)) {
        static const int kSlots[5] = {0, -1, 2, 1, -1};
        CIEPosition2D points[3];
        bool found[3] = {false, false, false};
        ReadElementPoints(L"/Spiral", 3, kSlots, points, found, list, staStart, dataset);
        for (int i = 0; i < 3; ++i)
            if (found[i]) spiral->SetPoint(i, points[i]);
    }
    list.back()->AddElement(spiral.release());
}

bool LandXMLImporter::ReadPointList(const Item& start, std::vector<double>& numbers) {
    CZulString value;
    if (!ElementValue(const_cast<Item&>(start), value)) return false;
    for (const CZulString& field : SplitBlanks(value)) numbers.push_back(Length(field));
    return true;
}

void LandXMLImporter::ReadIrregularLine(const Item& start, HorizontalList& list, CIEDataset& dataset) {
    const double staStart = Length(Attr(start.attributes, L"staStart"));
    if (list.empty()) StartHorizontalAlignment(list, staStart);
    if (IsSelfClosing(start.attributes)) return;
    // The end point becomes the last end only after a point list.
    std::unique_ptr<CIEPosition2D> lastEnd = std::move(m_lastEnd);
    static const int kSlots[5] = {0, -1, -1, 1, -1};
    CIEPosition2D points[2];
    bool found[2] = {false, false};
    const bool ended = ReadElementPoints(L"/IrregularLine", 2, kSlots, points, found, list, staStart, dataset);
    m_lastEnd = std::move(lastEnd);
    if (found[0] && m_lastEnd && *m_lastEnd != points[0]) StartHorizontalAlignment(list, staStart);
    if (ended) return;
    Item item;
    while (Next(item) && !IsEnd(item, L"/IrregularLine")) {
        if (!item.text.IsEmpty()) continue;
        const bool is3D = item.name == L"PntList3D";
        if (!is3D && item.name != L"PntList2D") continue;
        std::vector<double> numbers;
        ReadPointList(item, numbers);
        const size_t step = is3D ? 3 : 2;
        CIEPosition2D previous = points[0];
        for (size_t i = 0; i + 1 < numbers.size(); i += step) {
            auto line = std::make_unique<CIELine>();
            line->SetPoint(0, previous);
            previous = CIEPosition2D(numbers[i], numbers[i + 1]);
            line->SetPoint(1, previous);
            list.back()->AddElement(line.release());
        }
        auto closing = std::make_unique<CIELine>();
        closing->SetPoint(0, previous);
        closing->SetPoint(1, points[1]);
        list.back()->AddElement(closing.release());
        m_lastEnd = std::make_unique<CIEPosition2D>(points[1]);
    }
}

bool LandXMLImporter::ReadStaEquation(const Item& start, CIEStaEquationSet& set) {
    CIEStaEquation equation;
    bool ok = false;
    const double internal = IEUtils::ParseDistance(m_linearUnit, Attr(start.attributes, L"staInternal"), ok);
    if (!ok || !std::isfinite(internal)) return false;
    equation.SetValue(0, internal);
    const double ahead = IEUtils::ParseDistance(m_linearUnit, Attr(start.attributes, L"staAhead"), ok);
    if (!ok || !std::isfinite(ahead)) return false;
    equation.SetValue(2, ahead);
    const CZulString desc = Attr(start.attributes, L"desc");
    if (!desc.IsEmpty()) equation.SetName(desc);
    return set.AddEquation(&equation) != 0;
}

// ---- profiles ----

std::unique_ptr<CMathValElement> LandXMLImporter::BuildVerticalElement(const CIELongSection& section) {
    const double station = section.GetValue(0);
    const double elevation = section.GetValue(1);
    if (section.GetType() == 1 && section.GetValue(4) != 0.0) {
        auto arc = std::make_unique<CMathAlntVeLsWithArc>();
        if (!arc->Set(station, elevation, section.GetValue(4))) return nullptr;
        return arc;
    }
    // A PVI without a radius is a plain grade break: a parabola of no length.
    const double length = section.GetType() == 0 ? section.GetValue(2) : 0.0;
    LsPoint point;
    point.station = station;
    point.height = elevation;
    point.length = length;
    point.startStation = station - length / 2.0;
    auto element = std::make_unique<CMathVerticalLSElement>();
    if (!element->Set(point)) return nullptr;
    return element;
}

std::unique_ptr<CIELongSection> LandXMLImporter::ReadLongSectionElement(const Item& start) {
    Item item = start;
    CZulString value;
    if (!ElementValue(item, value)) return nullptr;
    const std::vector<CZulString> fields = SplitBlanks(value);
    if (fields.size() < 2) return nullptr;
    const double station = Length(fields[0]);
    const double elevation = Length(fields[1]);
    if (!std::isfinite(station) || !std::isfinite(elevation)) return nullptr;
    const bool pointType = EqualsNoCase(start.name, L"CircCurve") || EqualsNoCase(start.name, L"PVI");
    auto section = std::make_unique<CIELongSection>(pointType ? 1 : 0);
    section->SetValue(0, station);
    section->SetValue(1, elevation);
    const CZulString length = Attr(start.attributes, L"length");
    const CZulString radius = Attr(start.attributes, L"radius");
    if (!length.IsEmpty()) section->SetValue(2, Length(length));
    if (!radius.IsEmpty()) section->SetValue(4, Length(radius));
    return section;
}

bool LandXMLImporter::ReadProfile(const Item& start, std::vector<CIEVerticalAlignment*>& out) {
    if (IsSelfClosing(start.attributes)) return true;
    std::unique_ptr<CIEVerticalAlignment> open;
    std::unique_ptr<CMathRoadVal> computation;
    auto close = [&] {
        if (!open) return;
        if (open->GetElementCount() > 0 || open->GetVerticalElementCount() > 0) {
            CIEVerticalAlignment* vertical = open.get();
            const CZulString name = vertical->GetName();
            if (m_data->GetAlignmentPartsDictionary()->Add(open.release())) {
                out.push_back(vertical);
                m_profiles.emplace_back(name, std::move(computation));
            }
        }
        open.reset();
        computation.reset();
    };
    Item item;
    while (Next(item) && !IsEnd(item, L"/Profile")) {
        if (!item.text.IsEmpty()) continue;
        if (item.name == L"ProfAlign") {
            close();
            CZulString name = Attr(item.attributes, L"name");
            const CIEAlignmentPartsDictionary* parts = m_data->GetAlignmentPartsDictionary();
            while (parts->FindByName(IEAP_VERTICAL, name))
                if (!zul_util::IncrementName(name)) break;
            open = std::make_unique<CIEVerticalAlignment>();
            open->SetName(name);
            computation = std::make_unique<CMathRoadVal>();
        } else if (open && (item.name == L"PVI" || item.name == L"ParaCurve" || item.name == L"CircCurve")) {
            std::unique_ptr<CIELongSection> section = ReadLongSectionElement(item);
            if (!section) continue;
            if (std::unique_ptr<CMathValElement> element = BuildVerticalElement(*section))
                computation->AddElement(std::move(element));
            open->AddElement(section.release());
        }
    }
    close();
    return true;
}

// ---- surfaces ----

bool LandXMLImporter::ReadBreakline(const Item& start, const CZulString& surfaceName, CIEDataset& dataset,
                                    std::vector<CIEPolyLine*>& breaklines) {
    auto breakline = std::make_unique<CIEBreakline>(surfaceName);
    CZulString name(surfaceName);
    name += L"_";
    name += Attr(start.attributes, L"name");
    breakline->SetName(name);
    breakline->SetBreaklineType(BreaklineType(Attr(start.attributes, L"brkType"), breakline->GetBreaklineType()));
    if (!IsSelfClosing(start.attributes)) {
        Item item;
        while (Next(item) && !IsEnd(item, L"/Breakline")) {
            if (!item.text.IsEmpty()) continue;
            const bool is3D = item.name == L"PntList3D";
            if (!is3D && item.name != L"PntList2D") continue;
            std::vector<double> numbers;
            ReadPointList(item, numbers);
            const size_t step = is3D ? 3 : 2;
            // A last group short of its elevation is no vertex.
            for (size_t i = 0; i + step <= numbers.size(); i += step) {
                CIEStation vertex;
                vertex.x = numbers[i];
                vertex.y = numbers[i + 1];
                if (is3D) vertex.z = numbers[i + 2];
                breakline->AddVertex(vertex);
            }
        }
    }
    breaklines.push_back(breakline.get());
    dataset.AddObject(breakline.release());
    return true;
}

bool LandXMLImporter::ReadSurfaces(const Item& start, CIEDataset& dataset) {
    if (IsSelfClosing(start.attributes)) return true;
    Item item;
    while (Next(item) && !IsEnd(item, L"/Surfaces")) {
        if (item.name != L"Surface" || !item.text.IsEmpty() || IsSelfClosing(item.attributes)) continue;
        auto surface = std::make_unique<CIESurface>();
        surface->SetName(Attr(item.attributes, L"name"));
        bool accepted = false;
        std::vector<CIEPolyLine*> breaklines;
        Item child;
        while (Next(child) && !IsEnd(child, L"/Surface")) {
            if (!child.text.IsEmpty()) continue;
            if (child.name == L"Breakline") {
                ReadBreakline(child, surface->GetName(), dataset, breaklines);
                continue;
            }
            if (child.name != L"Definition") continue;
            if (Attr(child.attributes, L"surfType") != L"TIN") {
                SkipElement(item);
                accepted = false;
                break;
            }
            accepted = true;
            bool facesBroken = false;
            Item part;
            while (!IsSelfClosing(child.attributes) && Next(part) && !IsEnd(part, L"/Definition")) {
                if (!part.text.IsEmpty()) continue;
                if (part.name == L"P") {
                    CIEPosition3D position;
                    if (!ReadCoordinates(position, part, true, false)) continue;
                    int vertex = surface->FindVertex(position);
                    if (vertex < 0) vertex = surface->AddVertex(position);
                    int id = 0;
                    if (ToInt(PlainNumber(Attr(part.attributes, L"id")), id)) m_vertexIds[id] = vertex;
                } else if (part.name == L"F" && !facesBroken) {
                    CIEPosition3D numbers;
                    if (!ReadCoordinates(numbers, part, false, false)) continue;
                    if (Attr(part.attributes, L"i") == L"1") continue;
                    auto triangle = std::make_unique<CIETriangle>();
                    const double corners[3] = {numbers.x, numbers.y, numbers.z};
                    for (int c = 0; c < 3 && !facesBroken; ++c) {
                        int id = 0;
                        const auto found = ToInt(corners[c], id) ? m_vertexIds.find(id) : m_vertexIds.end();
                        if (found == m_vertexIds.end()) facesBroken = true;
                        else triangle->SetVertexIndex(c, found->second);
                    }
                    if (facesBroken) accepted = false;
                    else surface->AddTriangle(triangle.release());
                }
            }
        }
        m_vertexIds.clear();
        if (!accepted) continue;
        for (CIEPolyLine* breakline : breaklines) surface->AddBreakline(static_cast<CIEBreakline*>(breakline));
        dataset.AddSurface(surface.release());
    }
    return true;
}
