#include "tarvogeom/road/CGeoTemplate.h"

#include <cmath>

#include "baseutil/zul_trace.h"
#include "rd3_bytes.h"
#include "tarvogeom/geom/geo_functions.h"

using zul_text::CZulString;

namespace {

constexpr const char* kSource = "GeoTemplate";

bool SameName(const char16_t* a, const char16_t* b) {
    return geo_NameFieldText(a).CompareNoCase(geo_NameFieldText(b).c_str()) == 0;
}

bool HasName(const rd3def_TemplateElement& r) { return r.featureName[0] != 0; }

} // namespace

void geo_SetNameField(char16_t (&field)[GEO_NAME_UNITS], const wchar_t* text) {
    for (char16_t& unit : field) unit = 0;
    if (!text) return;
    const std::u16string units = zul_text::ToUtf16(CZulString(text));
    for (size_t i = 0; i < units.size() && i < static_cast<size_t>(GEO_NAME_CHARS); ++i) field[i] = units[i];
    // Never leave half of a surrogate pair at the cut.
    if (units.size() > static_cast<size_t>(GEO_NAME_CHARS) && field[GEO_NAME_CHARS - 1] >= 0xD800 &&
        field[GEO_NAME_CHARS - 1] < 0xDC00)
        field[GEO_NAME_CHARS - 1] = 0;
}

CZulString geo_NameFieldText(const char16_t* field, int units) {
    int length = 0;
    while (length < units && field[length]) ++length;
    CZulString text;
    if (!zul_text::FromUtf16(field, static_cast<size_t>(length), text)) {
        // A lone surrogate in a damaged file: keep the readable part.
        std::wstring kept;
        for (int i = 0; i < length; ++i)
            if (field[i] < 0xD800 || field[i] > 0xDFFF) kept.push_back(static_cast<wchar_t>(field[i]));
        text = CZulString(kept);
    }
    return text;
}

void geo_PutTemplateElement(const rd3def_TemplateElement& e, uint8_t* p) {
    for (int i = 0; i < GEO_NAME_UNITS; ++i) rd3_bytes::PutU16(p + 2 * i, e.featureName[i]);
    rd3_bytes::PutU16(p + 66, e.elementType);
    rd3_bytes::PutU16(p + 68, e.flags);
    rd3_bytes::PutF64(p + 70, e.param1);
    rd3_bytes::PutF64(p + 78, e.param2);
    rd3_bytes::PutF64(p + 86, e.param3);
    rd3_bytes::PutF64(p + 94, e.param4);
}

void geo_GetTemplateElement(const uint8_t* p, rd3def_TemplateElement& e) {
    for (int i = 0; i < GEO_NAME_UNITS; ++i) e.featureName[i] = rd3_bytes::GetU16(p + 2 * i);
    e.featureName[GEO_NAME_UNITS - 1] = 0;
    e.elementType = rd3_bytes::GetU16(p + 66);
    e.flags = rd3_bytes::GetU16(p + 68);
    e.param1 = rd3_bytes::GetF64(p + 70);
    e.param2 = rd3_bytes::GetF64(p + 78);
    e.param3 = rd3_bytes::GetF64(p + 86);
    e.param4 = rd3_bytes::GetF64(p + 94);
}

CGeoTemplate& CGeoTemplate::operator=(const CGeoTemplate& other) {
    if (this == &other) return *this;
    Reset();
    for (const CGeoTemplateElement& e : other.elements) elements.push_back(e);
    name = other.name;
    UpdateAllElements();
    return *this;
}

void CGeoTemplate::Reset() {
    elements.clear();
    hOffsetShoulder = 0.0;
    vOffsetShoulder = 0.0;
}

bool CGeoTemplate::operator==(const CGeoTemplate& other) const {
    if (elements.size() != other.elements.size()) return false;
    for (size_t i = 0; i < elements.size(); ++i) {
        const rd3def_TemplateElement& a = elements[i].record;
        const rd3def_TemplateElement& b = other.elements[i].record;
        if (a.elementType != b.elementType || !SameName(a.featureName, b.featureName) || a.flags != b.flags ||
            std::fabs(a.param1 - b.param1) > 1e-10 || std::fabs(a.param2 - b.param2) > 0.001)
            return false;
    }
    return true;
}

int CGeoTemplate::Similar(CGeoTemplate* other) {
    if (!other || elements.size() != other->elements.size()) return 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        const rd3def_TemplateElement& a = elements[i].record;
        const rd3def_TemplateElement& b = other->elements[i].record;
        if (a.elementType != b.elementType || !SameName(a.featureName, b.featureName)) return 0;
    }
    return 1;
}

void CGeoTemplate::Interpolate(CGeoTemplate* other, double ratio, CGeoTemplate* result) {
    if (!result) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    if (ratio <= 0.0 || !other) {
        if (result != this) *result = *this;
        return;
    }
    // Work on a copy: the result may be this template or the other one.
    const CGeoTemplate self(*this);
    const CGeoTemplate peer(*other);
    result->Reset();
    if (peer.elements.empty()) return;
    size_t cursor = 0;
    for (const CGeoTemplateElement& e : self.elements) {
        const CGeoTemplateElement* partner = nullptr;
        if (HasName(e.record)) {
            for (size_t k = cursor; k < peer.elements.size(); ++k)
                if (SameName(peer.elements[k].record.featureName, e.record.featureName)) {
                    partner = &peer.elements[k];
                    cursor = k + 1;
                    break;
                }
        } else if (cursor < peer.elements.size()) {
            partner = &peer.elements[cursor++];
        }
        if (!partner) continue;
        const rd3def_TemplateElement& p = partner->record;
        rd3def_TemplateElement r = e.record;
        r.param1 = e.record.param1 + (p.param1 - e.record.param1) * ratio;
        r.param2 = e.record.param2 + (p.param2 - e.record.param2) * ratio;
        r.param3 = e.record.param3 + (p.param3 - e.record.param3) * ratio;
        r.param4 = e.record.param4 + (p.param4 - e.record.param4) * ratio;
        const double h = e.endHOffset + (partner->endHOffset - e.endHOffset) * ratio;
        const double v = e.endVOffset + (partner->endVOffset - e.endVOffset) * ratio;
        const double width = h - result->hOffsetShoulder;
        const double rise = v - result->vOffsetShoulder;
        if (r.elementType == geotemp_GradeWidth) {
            r.param2 = width;
            if (std::fabs(width) < 0.0005 && std::fabs(rise) < 0.0005) r.param1 = 0.0;
            else if (std::fabs(width) < 0.0005) r.param1 = rise > 0 ? GEO_HALF_PI : -GEO_HALF_PI;
            else r.param1 = std::atan(rise / width);
        } else if (r.elementType == geotemp_DeltaHV || r.elementType == geotemp_Offset) {
            r.param1 = width;
            r.param2 = rise;
        }
        result->elements.emplace_back(r);
        result->UpdateAllElements();
    }
}

double CGeoTemplate::ElementHExtents(int n) const {
    return Valid(n) ? elements[n].endHOffset - elements[n].startHOffset : GEO_NULL;
}
double CGeoTemplate::ElementVExtents(int n) const {
    return Valid(n) ? elements[n].endVOffset - elements[n].startVOffset : GEO_NULL;
}
double CGeoTemplate::ElementHOffsetCL(int n) const { return Valid(n) ? elements[n].endHOffset : GEO_NULL; }
double CGeoTemplate::ElementVOffsetCL(int n) const { return Valid(n) ? elements[n].endVOffset : GEO_NULL; }

rd3def_TemplateElement CGeoTemplate::RecordFromBlock(geotemp_ElementType kind, const void* block) {
    rd3def_TemplateElement r;
    r.elementType = kind;
    r.flags = 3;
    if (!block) return r;
    const auto* d = static_cast<const double*>(block);
    switch (kind) {
    case geotemp_GradeWidth:
    case geotemp_DeltaHV:
    case geotemp_Offset: r.param1 = d[0], r.param2 = d[1]; break;
    case geotemp_CutFillSlope:
    case geotemp_PointGrade: r.param1 = d[0], r.param2 = d[1], r.param3 = d[2]; break;
    case geotemp_Point: {
        const auto* bytes = static_cast<const unsigned char*>(block);
        std::memcpy(&r.param1, bytes + 66, 8);
        std::memcpy(&r.param2, bytes + 74, 8);
        break;
    }
    default: break;
    }
    return r;
}

int CGeoTemplate::AddElement(geotemp_ElementType kind, void* block) {
    if (kind == geotemp_FeatureName) {
        if (elements.empty()) return 0;
        geo_SetNameField(elements.back().record.featureName, static_cast<const wchar_t*>(block));
        return 1;
    }
    elements.emplace_back(RecordFromBlock(kind, block));
    UpdateAllElements();
    return 1;
}

int CGeoTemplate::AddElement(const rd3def_TemplateElement& record) {
    elements.emplace_back(record);
    UpdateAllElements();
    return 1;
}

int CGeoTemplate::InsertElement(geotemp_ElementType kind, void* block) {
    if (kind == geotemp_FeatureName) {
        if (elements.empty()) return 0;
        geo_SetNameField(elements.front().record.featureName, static_cast<const wchar_t*>(block));
        return 1;
    }
    elements.insert(elements.begin(), CGeoTemplateElement(RecordFromBlock(kind, block)));
    UpdateAllElements();
    return 1;
}

int CGeoTemplate::InsertElement(int n, const rd3def_TemplateElement& record) {
    const int at = n <= 0 ? 0 : (n >= NumberElements() ? NumberElements() : n);
    elements.insert(elements.begin() + at, CGeoTemplateElement(record));
    UpdateAllElements();
    return 1;
}

int CGeoTemplate::SetNthElement(int n, geotemp_ElementType kind, void* block) {
    if (!Valid(n)) return 0;
    rd3def_TemplateElement& r = elements[n].record;
    geo_SetNameField(r.featureName, nullptr);
    r.flags = 3;
    r.elementType = kind;
    if (kind == geotemp_FeatureName) {
        zul_AssertFailed(kSource, __LINE__, "a feature name is not an element");
    } else if (block) {
        const rd3def_TemplateElement fresh = RecordFromBlock(kind, block);
        switch (kind) {
        case geotemp_GradeWidth:
        case geotemp_DeltaHV:
        case geotemp_Offset:
        case geotemp_Point: r.param1 = fresh.param1, r.param2 = fresh.param2; break;
        case geotemp_CutFillSlope:
        case geotemp_PointGrade: r.param1 = fresh.param1, r.param2 = fresh.param2, r.param3 = fresh.param3; break;
        default: break;
        }
    }
    UpdateAllElements();
    return 1;
}

int CGeoTemplate::SetElement(int n, const rd3def_TemplateElement& record) {
    if (!Valid(n)) return 0;
    elements[n].record = record;
    UpdateAllElements();
    return 1;
}

int CGeoTemplate::DeleteNthElement(int n) {
    if (!Valid(n)) return 0;
    elements.erase(elements.begin() + n);
    UpdateAllElements();
    return 1;
}

int CGeoTemplate::SetElementFlags(int n, unsigned short flags) {
    if (!Valid(n)) return 0;
    elements[n].record.flags = flags;
    return 1;
}

int CGeoTemplate::SetElementFeatureName(int n, const wchar_t* text) {
    if (!Valid(n)) return 0;
    geo_SetNameField(elements[n].record.featureName, text);
    return 1;
}

geotemp_ElementType CGeoTemplate::GetElementType(int n) const {
    return Valid(n) ? static_cast<geotemp_ElementType>(elements[n].record.elementType) : geotemp_None;
}

unsigned short CGeoTemplate::GetElementFlags(int n) const { return Valid(n) ? elements[n].record.flags : 0; }

int CGeoTemplate::GetElementFeatureName(int n, CZulString& out) const {
    if (!Valid(n)) return 0;
    out = geo_NameFieldText(elements[n].record.featureName);
    return 1;
}

int CGeoTemplate::GetElement(int n, rd3def_TemplateElement& out) const {
    if (!Valid(n)) return 0;
    out = elements[n].record;
    return 1;
}

int CGeoTemplate::GetElement(int n, geotemp_ElementType& kind, double& startH, double& startV, double& extentH,
                             double& extentV, double& angle, rd3def_TemplateElement* record) const {
    if (!Valid(n)) return 0;
    const CGeoTemplateElement& e = elements[n];
    kind = static_cast<geotemp_ElementType>(e.record.elementType);
    startH = e.startHOffset;
    startV = e.startVOffset;
    extentH = e.endHOffset - e.startHOffset;
    extentV = e.endVOffset - e.startVOffset;
    angle = e.gradeAngle;
    if (record) *record = e.record;
    return 1;
}

int CGeoTemplate::GetNthElement(int n, geotemp_ElementType kind, double& startH, double& startV, double& extentH,
                                double& extentV, double& angle, void* block) const {
    if (!Valid(n) || elements[n].record.elementType != kind) return 0;
    geotemp_ElementType stored;
    GetElement(n, stored, startH, startV, extentH, extentV, angle, nullptr);
    if (!block) return 1;
    const rd3def_TemplateElement& r = elements[n].record;
    auto* d = static_cast<double*>(block);
    switch (kind) {
    case geotemp_GradeWidth:
    case geotemp_DeltaHV:
    case geotemp_Offset: d[0] = r.param1, d[1] = r.param2; break;
    case geotemp_CutFillSlope:
    case geotemp_PointGrade: d[0] = r.param1, d[1] = r.param2, d[2] = r.param3; break;
    case geotemp_Point: {
        auto* bytes = static_cast<unsigned char*>(block);
        std::memcpy(bytes + 66, &r.param1, 8);
        std::memcpy(bytes + 74, &r.param2, 8);
        break;
    }
    case geotemp_FeatureName: zul_AssertFailed(kSource, __LINE__, "a feature name has no parameters"); break;
    default: break;
    }
    return 1;
}

void CGeoTemplate::FeatureOffsets(int n, double& hOffset, double& vOffset) const {
    if (n < 0) {
        hOffset = vOffset = 0.0;
    } else if (!Valid(n)) {
        hOffset = vOffset = GEO_NULL;
    } else {
        hOffset = elements[n].endHOffset;
        vOffset = elements[n].endVOffset;
    }
}

void CGeoTemplate::FeatureOffsets(const wchar_t* feature, double& hOffset, double& vOffset, int* index) const {
    char16_t wanted[GEO_NAME_UNITS];
    geo_SetNameField(wanted, feature);
    hOffset = vOffset = GEO_NULL;
    if (index) *index = -1;
    for (int i = 0; i < NumberElements(); ++i)
        if (SameName(elements[i].record.featureName, wanted)) {
            hOffset = elements[i].endHOffset;
            vOffset = elements[i].endVOffset;
            if (index) *index = i;
            return;
        }
}

int CGeoTemplate::GetElementIndexAtHOffset(double h) const {
    for (int i = 0; i < NumberElements(); ++i) {
        const CGeoTemplateElement& e = elements[i];
        if (e.startHOffset <= h && h <= e.startHOffset + (e.endHOffset - e.startHOffset)) return i;
    }
    return -1;
}

double CGeoTemplate::GetVertXSectionOffset() const {
    if (!elements.empty() && elements.front().record.elementType == geotemp_Offset)
        return elements.front().record.param2;
    return 0.0;
}

double CGeoTemplate::CutSlope() const {
    if (!elements.empty() && elements.back().record.elementType == geotemp_CutFillSlope)
        return elements.back().record.param1;
    return GEO_NULL;
}

double CGeoTemplate::FillSlope() const {
    if (!elements.empty() && elements.back().record.elementType == geotemp_CutFillSlope)
        return elements.back().record.param2;
    return GEO_NULL;
}

void CGeoTemplate::NextLikelyElement(geotemp_ElementType& kind, double& hOffset, double& a, double& b,
                                     double& c) const {
    a = b = c = GEO_NULL;
    if (elements.empty()) {
        kind = geotemp_GradeWidth;
        hOffset = 0.0;
        return;
    }
    hOffset = hOffsetShoulder;
    switch (elements.back().record.elementType) {
    case geotemp_GradeWidth:
    case geotemp_Offset:
    case geotemp_PointGrade:
    case geotemp_Point: kind = geotemp_GradeWidth; break;
    case geotemp_DeltaHV: kind = geotemp_DeltaHV; break;
    default:
        kind = geotemp_None;
        hOffset = GEO_NULL;
        break;
    }
}

int CGeoTemplate::OnSideSlope(double x) const {
    return !elements.empty() && elements.back().record.elementType == geotemp_CutFillSlope &&
                   std::fabs(x) > hOffsetShoulder
               ? 1
               : 0;
}

void CGeoTemplate::TemplateDeltas(double x, double y, double& dv, double& angle, double tol) const {
    dv = angle = GEO_NULL;
    for (const CGeoTemplateElement& e : elements) {
        const uint16_t kind = e.record.elementType;
        if (e.endHOffset == e.startHOffset || kind < geotemp_GradeWidth) continue;
        if (kind == geotemp_GradeWidth || kind == geotemp_DeltaHV) {
            if (x <= e.endHOffset + tol) {
                dv = y - (e.startVOffset + (x - e.startHOffset) * e.grade);
                angle = e.gradeAngle;
                return;
            }
        } else if (kind == geotemp_Offset && x <= e.endHOffset) {
            return;
        }
    }
}

void CGeoTemplate::TemplateDeltasHorizontal(double x, double y, double& dh, double& angle, double tol) const {
    dh = angle = GEO_NULL;
    for (const CGeoTemplateElement& e : elements) {
        const uint16_t kind = e.record.elementType;
        if ((kind != geotemp_GradeWidth && kind != geotemp_DeltaHV) || e.endVOffset == e.startVOffset) continue;
        const bool spans = (y > e.startVOffset - tol && y < e.endVOffset + tol) ||
                           (y < e.startVOffset + tol && y > e.endVOffset - tol);
        if (!spans || e.grade == GEO_NULL || std::fabs(e.gradeAngle) < 1e-5) continue;
        dh = x - (e.startHOffset + std::fabs((y - e.startVOffset) / e.grade));
        angle = e.gradeAngle;
        return;
    }
}

void CGeoTemplate::SlopeDeltas(double x, double y, int cut, int& inDitch, double& dv, double& slopeAngle,
                               double& pointAngle, double& catchOffset) const {
    dv = pointAngle = catchOffset = GEO_NULL;
    inDitch = 0;
    if (!OnSideSlope(x)) return;
    const rd3def_TemplateElement& s = elements.back().record;
    const double w = s.param3;
    slopeAngle = cut ? s.param1 : s.param2;
    if (cut && x - hOffsetShoulder < w) {
        inDitch = 1;
        return;
    }
    const double e = y - vOffsetShoulder;
    double d = x - hOffsetShoulder;
    if (cut) {
        d -= w;
        dv = e - d * std::tan(slopeAngle);
        catchOffset = x + dv / std::tan(slopeAngle);
    } else {
        dv = e + d * std::tan(slopeAngle);
        catchOffset = x - dv / std::tan(slopeAngle);
    }
    if (d < 0.001) pointAngle = e > 0 ? GEO_HALF_PI : -GEO_HALF_PI;
    else pointAngle = std::atan(e / d);
}

unsigned short CGeoTemplate::IntersectNthElementWithLine(int n, CGeoLine line, CGeoPoint& point) const {
    if (!Valid(n)) return 0;
    const CGeoTemplateElement& e = elements[n];
    CGeoPoint start, end;
    start.SetGrid(e.startHOffset, e.startVOffset, 0.0);
    end.SetGrid(e.endHOffset, e.endVOffset, 0.0);
    CGeoLine element(start, end);
    double station = 0.0;
    return line.Intersection(element, station, point, 1e-10);
}

void CGeoTemplate::UpdateAllElements() {
    double h = 0.0, v = 0.0;
    for (CGeoTemplateElement& e : elements) {
        const rd3def_TemplateElement& r = e.record;
        e.startHOffset = h;
        e.startVOffset = v;
        e.gradeAngle = e.grade = GEO_NULL;
        switch (r.elementType) {
        case geotemp_GradeWidth:
            e.gradeAngle = r.param1;
            e.grade = std::tan(r.param1);
            h += r.param2;
            v += r.param2 * e.grade;
            break;
        case geotemp_DeltaHV:
            if (std::fabs(r.param1) < 0.0005) {
                if (std::fabs(r.param2) < 0.0005) e.gradeAngle = e.grade = 0.0;
                else e.gradeAngle = r.param2 > 0 ? GEO_HALF_PI : -GEO_HALF_PI;
            } else {
                e.gradeAngle = std::atan(r.param2 / r.param1);
                e.grade = std::tan(e.gradeAngle);
            }
            h += r.param1;
            v += r.param2;
            break;
        case geotemp_Offset:
            h += r.param1;
            v += r.param2;
            break;
        case geotemp_PointGrade:
            e.startHOffset = e.endHOffset = r.param1;
            e.startVOffset = e.endVOffset = r.param2;
            e.gradeAngle = r.param3;
            e.grade = std::tan(r.param3);
            break;
        case geotemp_Point:
            e.startHOffset = e.endHOffset = r.param1;
            e.startVOffset = e.endVOffset = r.param2;
            break;
        default: break;
        }
        if (r.elementType != geotemp_PointGrade && r.elementType != geotemp_Point) {
            e.endHOffset = h;
            e.endVOffset = v;
        }
    }
    hOffsetShoulder = h;
    vOffsetShoulder = v;
}
