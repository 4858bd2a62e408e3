#include <algorithm>
#include <cmath>

#include "tarvogeom/road/CGeoRoad.h"

using zul_text::CZulString;

namespace {

// Appends a typed element, with its feature name, to a template being built.
void AddNamedElement(CGeoTemplate& t, geotemp_ElementType kind, double param1, double param2,
                     const CZulString& feature) {
    rd3def_TemplateElement r;
    r.elementType = kind;
    r.param1 = param1;
    r.param2 = param2;
    geo_SetNameField(r.featureName, feature.c_str());
    t.AddElement(r);
}

// A point of the cross-section plane: horizontal offset as northing, vertical as easting.
CGeoPoint SectionPoint(double h, double v) {
    CGeoPoint p;
    p.SetGrid(h, v, 0.0);
    return p;
}

CZulString Prefixed(const wchar_t* prefix, const CGeoTemplate& t, int n) {
    CZulString feature;
    t.GetElementFeatureName(n, feature);
    return CZulString(prefix) + feature;
}

} // namespace

int CGeoRoad::GetNthTemplate(int n, CGeoTemplate* out) const {
    if (n < 0 || n >= NumberTemplates() || !out) return 0;
    *out = templates[n];
    return 1;
}

int CGeoRoad::SetNthTemplate(int n, const CGeoTemplate* value) {
    if (n < 0 || n >= NumberTemplates() || !value) return 0;
    templates[n] = *value;
    modified = 1;
    return 1;
}

int CGeoRoad::AddTemplate(const CGeoTemplate* value) {
    if (!value) return 0;
    templates.push_back(*value);
    modified = 1;
    return 1;
}

int CGeoRoad::DeleteNthTemplate(int n) {
    if (n < 0 || n >= NumberTemplates()) return 0;
    templates.erase(templates.begin() + n);
    modified = 1;
    return 1;
}

void CGeoRoad::DeleteAllTemplates() {
    templates.clear();
    modified = 1;
}

int CGeoRoad::GetTemplateIndex(const wchar_t* text) const {
    for (int i = 0; i < NumberTemplates(); ++i)
        if (templates[i].Name().CompareNoCase(text ? text : L"") == 0) return i;
    return -1;
}

zul_vector<CGeoTemplate> CGeoRoad::ReduceTemplates() {
    zul_vector<CGeoTemplate> kept;
    for (const CGeoTemplate& t : templates)
        if (std::any_of(applications.begin(), applications.end(),
                        [&](const CGeoTemplateApplication& a) { return a.templateName == t.Name(); }))
            kept.push_back(t);
    templates = kept;
    return kept;
}

void CGeoRoad::RebuildSideLists() {
    leftApps.clear();
    rightApps.clear();
    for (const CGeoTemplateApplication& a : applications) {
        if (a.side == geodef_LeftSide || a.side == geodef_BothSides) leftApps.push_back(a);
        if (a.side == geodef_RightSide || a.side == geodef_BothSides) rightApps.push_back(a);
    }
    for (zul_list<CGeoTemplateApplication>* list : {&leftApps, &rightApps}) {
        list->sort([](const CGeoTemplateApplication& a, const CGeoTemplateApplication& b) {
            return a.station < b.station;
        }); // list::sort is stable
        list->unique();
    }
}

int CGeoRoad::GetNthTemplateApplication(int n, CGeoTemplateApplication& out) const {
    if (n < 0 || n >= NumberTemplateApplications()) return 0;
    out = applications[n];
    return 1;
}

int CGeoRoad::GetNthTemplateApplication(int n, CZulString& text, double& station, geodef_RoadSide& side,
                                        int* templateIndex) {
    if (n < 0 || n >= NumberTemplateApplications()) return 0;
    CGeoTemplateApplication& a = applications[n];
    text = a.templateName;
    station = a.station;
    side = a.side;
    if (templateIndex) *templateIndex = a.TemplateIndex(templates);
    return 1;
}

int CGeoRoad::AddTemplateApplication(const CGeoTemplateApplication& app) {
    applications.push_back(app);
    RebuildSideLists();
    modified = 1;
    return 1;
}

int CGeoRoad::AddTemplateApplication(const wchar_t* text, double station, geodef_RoadSide side) {
    return AddTemplateApplication(CGeoTemplateApplication(station, side, text, -1));
}

int CGeoRoad::AddTemplateApplications(const std::vector<CGeoTemplateApplication>& apps) {
    applications.insert(applications.end(), apps.begin(), apps.end());
    RebuildSideLists();
    modified = 1;
    return 1;
}

int CGeoRoad::SetNthTemplateApplication(int n, const CGeoTemplateApplication& app) {
    if (n < 0 || n >= NumberTemplateApplications()) return 0;
    applications[n] = app;
    RebuildSideLists();
    modified = 1;
    return 1;
}

int CGeoRoad::SetNthTemplateApplication(int n, const wchar_t* text, double station, geodef_RoadSide side) {
    return SetNthTemplateApplication(n, CGeoTemplateApplication(station, side, text, -1));
}

int CGeoRoad::DeleteNthTemplateApplication(int n) {
    if (n < 0 || n >= NumberTemplateApplications()) return 0;
    applications.erase(applications.begin() + n);
    RebuildSideLists();
    modified = 1;
    return 1;
}

void CGeoRoad::DeleteAllTemplateApplications() {
    applications.clear();
    leftApps.clear();
    rightApps.clear();
    modified = 1;
}

int CGeoRoad::GetFirstTemplateApplicationIndex(const CZulString& text, geodef_RoadSide side) const {
    for (int i = 0; i < NumberTemplateApplications(); ++i)
        if (applications[i].templateName == text &&
            (applications[i].side == side || applications[i].side == geodef_BothSides))
            return i;
    return -1;
}

int CGeoRoad::TemplateAppliedToThisSideOnly(const CZulString& text, geodef_RoadSide side) const {
    for (const CGeoTemplateApplication& a : applications)
        if (a.templateName == text && a.side != side) return 0;
    return 1;
}

zul_vector<CGeoTemplateApplication> CGeoRoad::ReduceTemplateApps() {
    zul_vector<CGeoTemplateApplication> kept;
    for (zul_list<CGeoTemplateApplication>* list : {&leftApps, &rightApps}) {
        std::vector<CGeoTemplateApplication> apps(list->begin(), list->end());
        if (apps.size() < 2) {
            kept.insert(kept.end(), apps.begin(), apps.end());
            continue;
        }
        kept.push_back(apps.front());
        for (size_t i = 1; i + 1 < apps.size(); ++i) {
            CGeoTemplateApplication& prev = apps[i - 1];
            CGeoTemplateApplication& cur = apps[i];
            CGeoTemplateApplication& next = apps[i + 1];
            const int c = cur.TemplateIndex(templates);
            if (c < 0) continue;
            const int p = prev.TemplateIndex(templates), n = next.TemplateIndex(templates);
            if (p < 0 || n < 0) {
                kept.push_back(cur);
                continue;
            }
            const double span = next.station - prev.station;
            const double ratio = span != 0.0 ? (cur.station - prev.station) / span : 0.0;
            CGeoTemplate interpolated;
            templates[p].Interpolate(&templates[n], ratio, &interpolated);
            const CGeoTemplate& own = templates[c];
            const bool redundant = interpolated == own &&
                                   std::fabs(interpolated.HOffsetShoulder() - own.HOffsetShoulder()) <= 0.0001 &&
                                   std::fabs(interpolated.VOffsetShoulder() - own.VOffsetShoulder()) <= 0.0001;
            if (!redundant) kept.push_back(cur);
        }
        kept.push_back(apps.back());
    }
    applications = kept;
    RebuildSideLists();
    modified = 1;
    return kept;
}

double CGeoRoad::Min3DStationing() {
    if (!IsAUsefulSurface()) return GEO_NULL;
    double least = 1e308;
    if (!leftApps.empty()) least = std::min(least, leftApps.front().station);
    if (!rightApps.empty()) least = std::min(least, rightApps.front().station);
    const double centreline = Min3DCLStationing();
    return centreline != GEO_NULL && least < centreline ? centreline : least;
}

double CGeoRoad::Max3DStationing() {
    if (!IsAUsefulSurface()) return GEO_NULL;
    double greatest = -1e308;
    if (!leftApps.empty()) greatest = std::max(greatest, leftApps.back().station);
    if (!rightApps.empty()) greatest = std::max(greatest, rightApps.back().station);
    const double centreline = Max3DCLStationing();
    return centreline != GEO_NULL && greatest > centreline ? centreline : greatest;
}

int CGeoRoad::NumberCurbFeatures() {
    if (applications.empty()) return 0;
    const int index = applications.front().TemplateIndex(templates);
    if (index < 0 || index >= NumberTemplates()) return 0;
    int count = 0;
    for (int i = 0; i < templates[index].NumberElements(); ++i)
        if (templates[index].GetElementType(i) == geotemp_PointGrade) ++count;
    return count;
}

int CGeoRoad::CalcNewSubgradeTemplate(CGeoTemplate* out, int index, double depth, double slopeAngle, int endMode,
                                      double extension) {
    if (!out || index < 0 || index >= NumberTemplates()) return 0;
    const CGeoTemplate source = templates[index];
    CGeoTemplate result;
    const double m = source.GetVertXSectionOffset() + depth;
    if (m != 0.0) AddNamedElement(result, geotemp_Offset, 0.0, m, L"vOffset");
    const int last = source.NumberElements() - 1;
    const double sourceEnd = last >= 0 ? source.ElementHOffsetCL(last) : 0.0;
    const double lineEnd = sourceEnd + extension;
    const CGeoLine subgrade(SectionPoint(0.0, m), SectionPoint(lineEnd, lineEnd * std::tan(slopeAngle) + m));
    for (int j = 0; j <= last; ++j) {
        CGeoPoint ip;
        const uint16_t code = source.IntersectNthElementWithLine(j, subgrade, ip);
        if (code == 1)
            AddNamedElement(result, geotemp_GradeWidth, slopeAngle, ip.Northing() - result.HOffsetShoulder(),
                            Prefixed(L"IP_", source, j));
        if (code == 1 || code == 4) {
            geotemp_ElementType kind;
            double startH, startV, extentH, extentV, angle;
            source.GetElement(j, kind, startH, startV, extentH, extentV, angle, nullptr);
            if (ip.Northing() != startH && ip.Easting() != startV)
                AddNamedElement(result, geotemp_GradeWidth, slopeAngle, ip.Northing() - result.HOffsetShoulder(),
                                L"Grade");
        }
    }
    if (endMode) {
        AddNamedElement(result, geotemp_GradeWidth, slopeAngle, sourceEnd - result.HOffsetShoulder(), L"END");
    } else {
        geotemp_ElementType kind;
        double startH, startV, width, rise, angle;
        // A last element without width (a slope or point element) has no line to extend.
        if (last >= 0 && source.GetElement(last, kind, startH, startV, width, rise, angle, nullptr) && width != 0.0) {
            CGeoLine extended(SectionPoint(startH, startV),
                              SectionPoint(startH + width + extension, startV + rise * (width + extension) / width));
            CGeoLine line = subgrade;
            double station = 0.0;
            CGeoPoint ip;
            if (extended.Intersection(line, station, ip, 1e-10) == 1)
                AddNamedElement(result, geotemp_GradeWidth, slopeAngle, ip.Northing() - result.HOffsetShoulder(),
                                Prefixed(L"IP_", source, last));
        }
        AddNamedElement(result, geotemp_GradeWidth, slopeAngle, lineEnd - result.HOffsetShoulder(), L"END");
    }
    AddNamedElement(result, geotemp_GradeWidth, slopeAngle, 5.0, L"WIDENING");
    result.SetName(source.Name());
    *out = result;
    return 1;
}

int CGeoRoad::SetSubgradeFeature(double depth, double leftValue, double rightValue, int leftEndMode, int rightEndMode,
                                 double extension, int useTemplateSlope) {
    if (horz.empty() || vert.empty() || templates.empty()) return 0;
    const struct {
        geodef_RoadSide side;
        double value;
        int endMode;
        const wchar_t* suffix;
    } passes[] = {{geodef_LeftSide, leftValue, leftEndMode, L"L"}, {geodef_RightSide, rightValue, rightEndMode, L"R"}};
    for (const auto& pass : passes) {
        const double used = pass.endMode ? 0.0 : extension;
        // The vector grows while it is walked: a both-sides application leaves a copy behind.
        for (int i = 0; i < NumberTemplateApplications(); ++i) {
            CGeoTemplateApplication app = applications[i];
            if (app.side != pass.side && app.side != geodef_BothSides) continue;
            if (GetFirstTemplateApplicationIndex(app.templateName, pass.side) < i) continue;
            const int k = applications[i].TemplateIndex(templates);
            if (k < 0) continue;
            double slope = pass.value;
            if (useTemplateSlope) {
                slope = 0.0;
                const int n = templates[k].GetElementIndexAtHOffset(pass.value);
                geotemp_ElementType kind;
                double startH, startV, extentH, extentV, angle;
                // An element without a grade (an offset step) counts as level.
                if (n >= 0 && templates[k].GetElement(n, kind, startH, startV, extentH, extentV, angle, nullptr) &&
                    angle != GEO_NULL)
                    slope = angle;
            }
            CGeoTemplate subgrade;
            CalcNewSubgradeTemplate(&subgrade, k, depth, slope, pass.endMode, used);
            if (TemplateAppliedToThisSideOnly(app.templateName, pass.side)) {
                SetNthTemplate(k, &subgrade);
                continue;
            }
            const CZulString derived = app.templateName + pass.suffix;
            subgrade.SetName(derived);
            AddTemplate(&subgrade);
            SetNthTemplateApplication(i, derived.c_str(), app.station, pass.side);
            if (app.side == geodef_BothSides && pass.side == geodef_LeftSide)
                AddTemplateApplication(app.templateName.c_str(), app.station, geodef_RightSide);
        }
    }
    modified = 1;
    return 1;
}
