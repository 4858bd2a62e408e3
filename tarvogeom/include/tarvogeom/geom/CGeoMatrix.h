// Small dense row-major matrix of doubles for the least-squares fits.
#pragma once

#include <cstdint>

#include "tarvogeom/geom/geo_types.h"

class CGeoMatrix {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoMatrix() = default;
    CGeoMatrix(int rows, int cols);
    // An independent copy: own storage, same orders and values.
    CGeoMatrix(const CGeoMatrix& other);
    virtual ~CGeoMatrix();
    CGeoMatrix& operator=(const CGeoMatrix& other);

    // Fresh zeroed storage; old contents are lost. Storage that cannot be had leaves 0 x 0.
    void SetOrder(int rows, int cols);
    void SetZero();
    double Get(int row, int col) const { return m_elements[col + row * m_cols]; }
    void Set(int row, int col, double value) { m_elements[col + row * m_cols] = value; }
    int RowOrder() const { return m_rows; }
    int ColOrder() const { return m_cols; }

    // 1 and the inverse, or 0 with the matrix unchanged (not square, singular).
    int Invert();
    void Transpose();
    CGeoMatrix& operator*=(const CGeoMatrix& m);
    CGeoMatrix& operator+=(const CGeoMatrix& m);
    CGeoMatrix& operator*=(double factor);
    void DebugTrace(uint16_t, uint16_t, wchar_t) const {}

private:
    void Release();
    double* m_elements = nullptr;
    int32_t m_rows = 0;
    int32_t m_cols = 0;
};
