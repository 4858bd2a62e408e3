#include "tarvogeom/geom/CGeoMatrix.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "baseutil/zul_trace.h"

namespace {
constexpr const char* kSource = "GeoMatrix";
}

CGeoMatrix::CGeoMatrix(int rows, int cols) { SetOrder(rows, cols); }

CGeoMatrix::CGeoMatrix(const CGeoMatrix& other) { *this = other; }

CGeoMatrix::~CGeoMatrix() { Release(); }

void CGeoMatrix::Release() {
    zul_free(m_elements);
    m_elements = nullptr;
    m_rows = m_cols = 0;
}

CGeoMatrix& CGeoMatrix::operator=(const CGeoMatrix& other) {
    if (this == &other) return *this;
    SetOrder(other.m_rows, other.m_cols);
    // Only what both hold is copied: a failed allocation leaves 0 x 0 and copies nothing.
    if (m_elements && m_rows == other.m_rows && m_cols == other.m_cols)
        std::memcpy(m_elements, other.m_elements, sizeof(double) * static_cast<size_t>(m_rows) * m_cols);
    return *this;
}

void CGeoMatrix::SetOrder(int rows, int cols) {
    Release();
    if (rows < 0 || cols < 0) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    const size_t count = static_cast<size_t>(rows) * static_cast<size_t>(cols);
    if (count == 0) {
        m_rows = rows;
        m_cols = cols;
        return;
    }
    void* block =
        count <= std::numeric_limits<size_t>::max() / sizeof(double) ? zul_malloc(count * sizeof(double)) : nullptr;
    if (!block) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    m_elements = static_cast<double*>(block);
    m_rows = rows;
    m_cols = cols;
    SetZero();
}

void CGeoMatrix::SetZero() {
    const size_t count = static_cast<size_t>(m_rows) * static_cast<size_t>(m_cols);
    for (size_t i = 0; i < count && m_elements; ++i) m_elements[i] = 0.0;
}

int CGeoMatrix::Invert() {
    if (m_rows != m_cols) return 0;
    const int n = m_rows;
    if (n == 0) return 1;
    CGeoMatrix a(*this);
    CGeoMatrix id(n, n);
    CGeoMatrix scratch(2, n);
    if (a.m_rows != n || id.m_rows != n || scratch.m_rows != 2) return 0;
    for (int i = 0; i < n; ++i) id.Set(i, i, 1.0);
    auto swapRows = [&](CGeoMatrix& m, int r1, int r2) {
        for (int k = 0; k < n; ++k) scratch.Set(0, k, m.Get(r1, k));
        for (int k = 0; k < n; ++k) scratch.Set(1, k, m.Get(r2, k));
        for (int k = 0; k < n; ++k) m.Set(r1, k, scratch.Get(1, k));
        for (int k = 0; k < n; ++k) m.Set(r2, k, scratch.Get(0, k));
    };
    for (int i = 0; i < n; ++i) {
        int f = i;
        for (int r = i + 1; r < n; ++r)
            if (std::fabs(a.Get(r, i)) > std::fabs(a.Get(f, i))) f = r;
        swapRows(a, i, f);
        swapRows(id, i, f);
        const double p = a.Get(i, i);
        if (p == 0.0) return 0;
        const double inv = 1.0 / p;
        for (int k = i; k < n; ++k) a.Set(i, k, a.Get(i, k) * inv);
        for (int k = 0; k < n; ++k) id.Set(i, k, id.Get(i, k) * inv);
        for (int j = i + 1; j < n; ++j) {
            const double q = -a.Get(j, i);
            for (int k = i; k < n; ++k) a.Set(j, k, a.Get(j, k) + q * a.Get(i, k));
            for (int k = 0; k < n; ++k) id.Set(j, k, id.Get(j, k) + q * id.Get(i, k));
        }
    }
    for (int k = 0; k < n; ++k)
        if (!(std::fabs(a.Get(k, k) - 1.0) < 1e-5)) zul_AssertFailed(kSource, __LINE__);
    for (int e = n - 1; e >= 0; --e)
        for (int l = e - 1; l >= 0; --l) {
            const double q = -a.Get(l, e);
            for (int k = n - 1; k >= e; --k) a.Set(l, k, a.Get(l, k) + q * a.Get(e, k));
            for (int k = n - 1; k >= 0; --k) id.Set(l, k, id.Get(l, k) + q * id.Get(e, k));
        }
    *this = id;
    return 1;
}

void CGeoMatrix::Transpose() {
    CGeoMatrix t(m_cols, m_rows);
    if (m_elements && !t.m_elements) return; // no room: keep the matrix as it is
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_cols; ++c) t.Set(c, r, Get(r, c));
    *this = t;
}

CGeoMatrix& CGeoMatrix::operator*=(const CGeoMatrix& m) {
    if (m_cols != m.m_rows) {
        zul_AssertFailed(kSource, __LINE__);
        return *this;
    }
    CGeoMatrix r(m_rows, m.m_cols);
    if (r.m_rows != m_rows || r.m_cols != m.m_cols) return *this;
    for (int i = 0; i < m_rows; ++i)
        for (int j = 0; j < m.m_cols; ++j) {
            double sum = 0.0;
            for (int k = 0; k < m_cols; ++k) sum += Get(i, k) * m.Get(k, j);
            r.Set(i, j, sum);
        }
    *this = r;
    return *this;
}

CGeoMatrix& CGeoMatrix::operator+=(const CGeoMatrix& m) {
    bool ok = true;
    if (m_rows != m.m_rows) {
        zul_AssertFailed(kSource, __LINE__);
        ok = false;
    }
    if (m_cols != m.m_cols) {
        zul_AssertFailed(kSource, __LINE__);
        ok = false;
    }
    if (!ok) return *this;
    CGeoMatrix r(*this);
    if (r.m_rows != m_rows) return *this;
    for (int i = 0; i < m_rows; ++i)
        for (int j = 0; j < m_cols; ++j) r.Set(i, j, Get(i, j) + m.Get(i, j));
    *this = r;
    return *this;
}

CGeoMatrix& CGeoMatrix::operator*=(double factor) {
    const size_t count = static_cast<size_t>(m_rows) * static_cast<size_t>(m_cols);
    for (size_t i = 0; i < count && m_elements; ++i) m_elements[i] *= factor;
    return *this;
}
