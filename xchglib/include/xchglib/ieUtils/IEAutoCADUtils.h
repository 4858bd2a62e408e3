// What the drawing-file plug-ins share: the drawing colour index palette, names the
// drawing program accepts, line types and lineweights, the unit codes of the drawing
// header, and object coordinates to world coordinates.
#pragma once

#include <cstdint>
#include <vector>

#include "baseutil/zul_string.h"

using zul_text::CZulString;

enum EIEAutoCADNameKind : int {
    ACAD_NAME_BLOCK = 0,
    ACAD_NAME_LAYER = 1,
    ACAD_NAME_TEXT = 2,
};

class CIEAutoCADUtils {
public:
    struct TPaletteEntry {
        int red;
        int green;
        int blue;
    };

    CIEAutoCADUtils();
    CIEAutoCADUtils(const CIEAutoCADUtils&) = default;
    CIEAutoCADUtils& operator=(const CIEAutoCADUtils&) = default;
    virtual ~CIEAutoCADUtils() = default;

    // Characters the kind does not allow become '_'; with check on an empty name is "0".
    CZulString& MakeValidName(CZulString& out, int kind, const CZulString& name, bool check) const;
    CZulString& MakeValidBlockName(CZulString& out, const CZulString& name) const;

    // Line types 0 solid .. 4 dash dot dot; unknown names and types are solid.
    CZulString& GetLineTypeName(CZulString& out, int lineType) const;
    int GetLineTypeByName(const CZulString& name) const;
    // Lineweights in hundredths of a millimetre against widths 1 to 5 (6 and up: 200).
    int LineWeightToWidth(double lineweight) const;
    int WidthToLineWeight(int width) const;

    // The nearest palette index (black gives 250, never 0); 0x00BBGGRR colours.
    int ColorToIndex(uint32_t color) const;
    uint32_t IndexToColor(int index) const;

    // Angle unit codes: 0 radians, 1 gons, 2 mils, 3 decimal degrees, 4 packed DMS.
    void SetAngleUnits(int unit);
    void SetAngleUnitsFromAUNITS(int code);
    int GetAngleUnits() const { return m_angleUnit; }
    int GetAUNITS() const;
    // Distance unit codes 0 to 26 of the exchange formats.
    void SetDistanceUnits(int unit);
    void SetDistanceUnitsFromINSUNITS(int code, int jobDistanceUnit);
    int GetDistanceUnits() const { return m_distanceUnit; }
    int GetINSUNITS() const;

    // The arbitrary axis algorithm: (x, y, z) in the object system of normal N to world.
    void OcsToWcs(double x, double y, double z, double nx, double ny, double nz, double& wx, double& wy,
                  double& wz) const;

    const std::vector<TPaletteEntry>& GetPalette() const { return m_palette; }

private:
    void InitPalette();

    std::vector<TPaletteEntry> m_palette;
    int m_angleUnit = 0;
    int m_distanceUnit = 0;
};
