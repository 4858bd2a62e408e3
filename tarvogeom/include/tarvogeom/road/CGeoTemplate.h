// Cross-section template: one side of a road's section as a chain of typed elements that
// runs outward from the centreline point to the shoulder.
#pragma once

#include <cstdint>

#include "baseutil/zul_memory.h"
#include "baseutil/zul_string.h"
#include "tarvogeom/geom/CGeoLine.h"

enum geotemp_ElementType : uint16_t {
    geotemp_GradeWidth = 22,
    geotemp_DeltaHV = 23,
    geotemp_CutFillSlope = 24,
    geotemp_FeatureName = 25,
    geotemp_Offset = 26,
    geotemp_PointGrade = 27,
    geotemp_Point = 28,
    geotemp_None = 29
};

// Fixed text fields of the machine-control files: 33 UTF-16 units, 32 characters at most.
inline constexpr int GEO_NAME_UNITS = 33;
inline constexpr int GEO_NAME_CHARS = 32;

// The element record as stored in road and template files (102 bytes on disk, written
// field by field by the file code).
struct rd3def_TemplateElement {
    char16_t featureName[GEO_NAME_UNITS] = {};
    uint16_t elementType = 0;
    uint16_t flags = 3;
    double param1 = 0.0;
    double param2 = 0.0;
    double param3 = 0.0;
    double param4 = 0.0;
};
inline constexpr int RD3_ELEMENT_SIZE = 102;

// Wide text into a fixed field (first 32 characters, zero-terminated and padded) and back.
void geo_SetNameField(char16_t (&field)[GEO_NAME_UNITS], const wchar_t* text);
zul_text::CZulStringT<wchar_t> geo_NameFieldText(const char16_t* field, int units = GEO_NAME_UNITS);
// Little-endian element record to and from its 102 bytes.
void geo_PutTemplateElement(const rd3def_TemplateElement& element, uint8_t* bytes);
void geo_GetTemplateElement(const uint8_t* bytes, rd3def_TemplateElement& element);

struct CGeoTemplateElement {
    CGeoTemplateElement() = default;
    explicit CGeoTemplateElement(const rd3def_TemplateElement& r) : record(r) {}

    rd3def_TemplateElement record;
    double startHOffset = 0.0;
    double startVOffset = 0.0;
    double endHOffset = 0.0;
    double endVOffset = 0.0;
    double grade = 0.0;
    double gradeAngle = 0.0;
};

class CGeoTemplate {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoTemplate() = default;
    CGeoTemplate(const CGeoTemplate& other) { *this = other; }
    CGeoTemplate& operator=(const CGeoTemplate& other);
    virtual ~CGeoTemplate() { Reset(); }

    void Reset();
    bool operator==(const CGeoTemplate& other) const;
    int Similar(CGeoTemplate* other);
    void Interpolate(CGeoTemplate* other, double ratio, CGeoTemplate* result);

    const zul_text::CZulStringT<wchar_t>& Name() const { return name; }
    void SetName(const zul_text::CZulStringT<wchar_t>& text) { name = text; }
    int NumberElements() const { return static_cast<int>(elements.size()); }
    double HOffsetShoulder() const { return hOffsetShoulder; }
    double VOffsetShoulder() const { return vOffsetShoulder; }
    double ElementHExtents(int n) const;
    double ElementVExtents(int n) const;
    double ElementHOffsetCL(int n) const;
    double ElementVOffsetCL(int n) const;

    int AddElement(geotemp_ElementType kind, void* block);
    int AddElement(const rd3def_TemplateElement& record);
    int InsertElement(geotemp_ElementType kind, void* block);
    int InsertElement(int n, const rd3def_TemplateElement& record);
    int SetNthElement(int n, geotemp_ElementType kind, void* block);
    int SetElement(int n, const rd3def_TemplateElement& record);
    int DeleteNthElement(int n);
    int DeleteElement(int n) { return DeleteNthElement(n); }
    int SetElementFlags(int n, unsigned short flags);
    int SetElementFeatureName(int n, const wchar_t* name);

    geotemp_ElementType GetElementType(int n) const;
    geotemp_ElementType NthElementType(int n) const { return GetElementType(n); }
    unsigned short GetElementFlags(int n) const;
    int GetElementFeatureName(int n, zul_text::CZulStringT<wchar_t>& out) const;
    int GetFeatureAtIndex(int n, zul_text::CZulStringT<wchar_t>& out) const { return GetElementFeatureName(n, out); }
    int GetElement(int n, rd3def_TemplateElement& out) const;
    int GetElement(int n, geotemp_ElementType& kind, double& startH, double& startV, double& extentH, double& extentV,
                   double& angle, rd3def_TemplateElement* record) const;
    int GetNthElement(int n, geotemp_ElementType kind, double& startH, double& startV, double& extentH, double& extentV,
                      double& angle, void* block) const;
    void FeatureOffsets(int n, double& hOffset, double& vOffset) const;
    void FeatureOffsets(const wchar_t* feature, double& hOffset, double& vOffset, int* index) const;
    int GetElementIndexAtHOffset(double h) const;
    double GetVertXSectionOffset() const;
    double CutSlope() const;
    double FillSlope() const;
    void NextLikelyElement(geotemp_ElementType& kind, double& hOffset, double& a, double& b, double& c) const;

    int OnSideSlope(double x) const;
    void TemplateDeltas(double x, double y, double& dv, double& angle, double tol) const;
    void TemplateDeltasHorizontal(double x, double y, double& dh, double& angle, double tol) const;
    void SlopeDeltas(double x, double y, int cut, int& inDitch, double& dv, double& slopeAngle, double& pointAngle,
                     double& catchOffset) const;
    unsigned short IntersectNthElementWithLine(int n, CGeoLine line, CGeoPoint& point) const;

protected:
    void UpdateAllElements();

private:
    bool Valid(int n) const { return n >= 0 && n < NumberElements(); }
    static rd3def_TemplateElement RecordFromBlock(geotemp_ElementType kind, const void* block);

    zul_vector<CGeoTemplateElement> elements;
    zul_text::CZulStringT<wchar_t> name;
    double hOffsetShoulder = 0.0;
    double vOffsetShoulder = 0.0;
};
