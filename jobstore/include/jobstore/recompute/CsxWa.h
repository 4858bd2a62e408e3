// The weighted average of a point's stations: full positions weighted by their inverse
// covariance matrices (earth-centred), heights by the inverse of their variances.
#pragma once

#include "jobstore/points/CsxCsBase.h"
#include "mathlib/zul_mathmatrix3.h"

class CCsxWaHeight {
public:
    // Heights in another system than the stored one restart the sums with this one.
    bool add(double height, const zul::csx::CCs* system, double variance);
    bool result(double& height, const zul::csx::CCs*& system) const;
    // (0, 0, mean height) with only the height present, in the heights' system.
    bool resultCoords(CPointCoords& out) const;
    void clear();
    int count() const { return m_count; }
    double weightSum() const { return m_weightSum; }

private:
    const zul::csx::CCs* m_system = nullptr;
    double m_heightSum = 0.0;
    double m_weightSum = 0.0;
    int m_count = 0;
};

class CCsxWa {
public:
    // Kinds of a station's precision: its full covariance, or only a height variance.
    enum { KindFull = 1, KindHeightOnly = 4 };

    // Clears the full positions; the height part is cleared on its own.
    void reset();
    void resetAll() {
        reset();
        m_height.clear();
    }
    // Covariance values in the order xx, yy, zz, xy, xz, yz. An entry that cannot be used is
    // reported and left out.
    bool add(const CPointCoords& coords, const double covariance[6], int kind);
    bool hasData() const { return m_count > 0 || m_height.count() > 0; }
    bool resultCoords(CPointCoords& out) const;
    // The result completed from the stored coordinates when only a height was averaged.
    bool mergeWithStored(CPointCoords& out, const CPointCoords& stored) const;

    bool addPosition(const TCoords& position, const zul_math::CMathSymMatrix3& covariance);
    bool positionResult(TCoords& out) const;
    int positionCount() const { return m_count; }
    CCsxWaHeight& height() { return m_height; }

    // The earth-centred system positions are averaged in.
    static const zul::csx::CCs* StandardSystem();

private:
    TCoords m_first;
    TCoords m_weighted;
    zul_math::CMathSymMatrix3 m_weightSum;
    int m_count = 0;
    CCsxWaHeight m_height;
};
