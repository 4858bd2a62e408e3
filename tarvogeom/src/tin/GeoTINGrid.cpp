// Products derived from a TIN: the north-aligned grid and the column sections kept in the
// TIN, points on an oriented grid, and the cut and fill of one triangle.
#include <cmath>
#include <memory>

#include "tarvogeom/geom/CGeo7PTrans.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/tin/CGeoTIN.h"
#include "tarvogeom/tin/CGeoTINIterator.h"

namespace {

int CellCount(double low, double high, double k) { return static_cast<int>((high - low) * k); }

} // namespace

void CGeoTIN::ColumnSection(double x, CGeoSection& out) {
    const geo_nee south{minNorthing, x, 0.0}, north{maxNorthing, x, 0.0};
    out.Set(south, north);
    CGeoTINIterator iterator(this, 0.0);
    iterator.RobustSection(out);
}

void CGeoTIN::BuildGrid(double spacing, CGeoProgressCtrl* progress) {
    if (!gridRebuild && spacing == gridSpacing) return;
    zul_free(gridPoints);
    gridPoints = nullptr;
    gridPointCount = 0;
    if (spacing < 0.001) return;
    gridSpacing = spacing;
    const double k = 1.0 / spacing;
    if (progress)
        progress->SetRange(0, CellCount(minEasting, maxEasting, k) * CellCount(minNorthing, maxNorthing, k));
    uint32_t capacity = 0;
    for (double x = minEasting; x <= maxEasting; x += spacing) {
        CGeoSection section;
        ColumnSection(x, section);
        for (double u = 0.0; u <= section.Length(); u += spacing) {
            const double z = section.Elevation(u);
            if (z != GEO_NULL) {
                if (gridPointCount == capacity) {
                    void* block = gridPoints;
                    if (!GrowArray(block, capacity + 100, sizeof(geo_nee))) return; // keeps what it has
                    gridPoints = static_cast<geo_nee*>(block);
                    capacity += 100;
                }
                gridPoints[gridPointCount++] = {minNorthing + u, x, z};
            }
            if (progress) progress->StepIt();
        }
    }
    gridRebuild = 0;
}

void CGeoTIN::BuildSections(double spacing, CGeoProgressCtrl* progress) {
    if (!sectionsRebuild && spacing == sectionSpacing) return;
    sections.clear();
    if (spacing < 0.001) return;
    sectionSpacing = spacing;
    const double k = 1.0 / spacing;
    if (progress)
        progress->SetRange(0, CellCount(minEasting, maxEasting, k) * CellCount(minNorthing, maxNorthing, k));
    for (double x = minEasting; x <= maxEasting; x += spacing) {
        CGeoSection section;
        ColumnSection(x, section);
        sections.push_back(section);
    }
    sectionsRebuild = 0;
}

void CGeoTIN::CalcPointsOnGrid(CGeoPoint& origin, double angle, double spacing, CGeoPointArray& out,
                               CGeoProgressCtrl* progress) {
    if (spacing <= 0.0) return;
    std::unique_ptr<CGeoTIN> copy(new CGeoTIN);
    *copy = *this;
    geo_nee o;
    origin.GetGrid(o);
    CGeo7PTrans transform;
    transform.Set(o, 0.0, 0.0, -angle, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0);
    copy->GridTransform(transform);
    const double k = 1.0 / spacing;
    const int rows0 = static_cast<int>((o.north - copy->MinNorthing()) * k);
    const int cols0 = static_cast<int>((o.east - copy->MinEasting()) * k);
    const geo_nee first{o.north - rows0 * spacing, o.east - cols0 * spacing, 0.0};
    if (progress) {
        progress->SetPos(0);
        progress->SetRange(0, CellCount(copy->MinEasting(), copy->MaxEasting(), k) *
                                  CellCount(copy->MinNorthing(), copy->MaxNorthing(), k));
    }
    CGeoTINIterator iterator(copy.get(), 0.0);
    for (double east = first.east; east <= copy->MaxEasting(); east += spacing) {
        const geo_nee base{first.north, east, 0.0};
        for (int row = 0;; ++row) {
            geo_nee node;
            geo_grid_follow(base, 0.0, row * spacing, 0.0, node);
            if (node.north > copy->MaxNorthing()) break;
            CGeoPoint at(node.north, node.east, 0.0);
            const double z = iterator.Elevation(at, nullptr, false, 0.0005);
            if (z != GEO_NULL) {
                node.elevation = z;
                transform.Untransform(node);
                out.Add(CGeoPoint(node));
            }
            if (progress) progress->StepIt();
        }
    }
}

void CGeoTIN::triangleCutFill(const geo_nee& a, const geo_nee& b, const geo_nee& c, double& cut, double& fill) {
    const double A2 = std::fabs(triangleProjectionAreaX2(a, b, c));
    const double k = A2 * 0.16666666666666666;
    const double ha = a.elevation, hb = b.elevation, hc = c.elevation;
    const int negatives = (ha < 0.0) + (hb < 0.0) + (hc < 0.0);
    cut = fill = 0.0;
    if (negatives == 0) {
        fill = (hc + hb + ha) * k;
        return;
    }
    if (negatives == 3) {
        cut = (hc + hb + ha) * A2 * -0.16666666666666666;
        return;
    }
    // p is the vertex alone in its sign; q and r the other two.
    double hp, hq, hr;
    const bool lonelyNegative = negatives == 1;
    if ((ha < 0.0) == lonelyNegative) hp = ha, hq = hb, hr = hc;
    else if ((hb < 0.0) == lonelyNegative) hp = hb, hq = ha, hr = hc;
    else hp = hc, hq = ha, hr = hb;
    const double tq = hp / (hp - hq), tr = hp / (hp - hr);
    if (lonelyNegative) {
        cut = -(tq * tr * hp * k);
        fill = hp * A2 * 0.5 + ((hr + hq) - 2.0 * hp) * k - tq * tr * hp * k;
    } else {
        fill = tq * tr * hp * k;
        cut = ((2.0 * hp - hq) - hr) * k - hp * A2 * 0.5 + fill;
    }
}
