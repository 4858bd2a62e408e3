#include "recdb/objects/region.h"

#include <charconv>
#include <cmath>

#include "recdb/core/exceptions.h"

namespace zul::dbsdk {

namespace {

template <class V> CZulString formatValue(V value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return CZulString(std::wstring(buffer, result.ptr).c_str());
}

// The bounds of the parts in use must be numbers: a NaN or infinity would give SQL that
// SQLite cannot read, or a test that every row passes or fails.
template <class V> void checkBounds(const BasicLoadRegion<V>& region, const char* argument) {
    const V h[] = {region.getMinNorth(), region.getMaxNorth(), region.getMinEast(), region.getMaxEast()};
    const V v[] = {region.getMinElevation(), region.getMaxElevation()};
    for (V value : h)
        if (region.hasHorizontal() && !std::isfinite(value)) throw InvalidArgumentException("buildRegionCriteria", argument);
    for (V value : v)
        if (region.hasVertical() && !std::isfinite(value)) throw InvalidArgumentException("buildRegionCriteria", argument);
}

struct Columns {
    CZulString minC1, maxC1, minC2, maxC2, minC3, maxC3;
    explicit Columns(const SpatialIndexTable& t)
        : minC1(t.MinC1.getColumnSql(true)), maxC1(t.MaxC1.getColumnSql(true)), minC2(t.MinC2.getColumnSql(true)),
          maxC2(t.MaxC2.getColumnSql(true)), minC3(t.MinC3.getColumnSql(true)), maxC3(t.MaxC3.getColumnSql(true)) {}
};

void append(CZulString& text, const wchar_t* separator, const CZulString& column, const wchar_t* op,
            const CZulString& value) {
    if (!text.IsEmpty()) text += separator;
    text += column + op + value;
}

// The terms of one region, joined by the separator. In the base condition the minimum
// column is compared with the far bound (intersects) or the near one (inside); the
// excluded terms are their negations.
template <class V>
CZulString terms(const BasicLoadRegion<V>& r, const Columns& c, const wchar_t* separator, const wchar_t* minOp,
                 const wchar_t* maxOp, bool minAgainstMax) {
    CZulString text;
    auto pair = [&](const CZulString& minColumn, const CZulString& maxColumn, V min, V max) {
        append(text, separator, minColumn, minOp, formatValue(minAgainstMax ? max : min));
        append(text, separator, maxColumn, maxOp, formatValue(minAgainstMax ? min : max));
    };
    if (r.hasHorizontal()) {
        pair(c.minC1, c.maxC1, r.getMinNorth(), r.getMaxNorth());
        pair(c.minC2, c.maxC2, r.getMinEast(), r.getMaxEast());
    }
    if (r.hasVertical()) pair(c.minC3, c.maxC3, r.getMinElevation(), r.getMaxElevation());
    return text;
}

template <class V> CZulString baseCondition(const BasicLoadRegion<V>& region, bool intersects, const Columns& c) {
    return intersects ? terms(region, c, L" AND ", L"<=", L">=", true) : terms(region, c, L" AND ", L">=", L"<=", false);
}

template <class V>
CZulString build(const BasicLoadRegion<V>& region, bool intersects, const BasicLoadRegion<V>* excluded,
                 const SpatialIndexTable& table) {
    checkBounds(region, "region");
    if (excluded) checkBounds(*excluded, "excluded");
    const Columns c(table);
    CZulString text = baseCondition(region, intersects, c);
    if (!excluded || excluded->isEmpty()) return text;
    const CZulString negated = intersects ? terms(*excluded, c, L" OR ", L">", L"<", true)
                                          : terms(*excluded, c, L" OR ", L"<", L">", false);
    if (!text.IsEmpty()) text += L" AND ";
    return text + L"(" + negated + L")";
}

const SpatialIndexTable& unnamedTable() {
    static const SpatialIndexTable table(L"");
    return table;
}

} // namespace

CZulString formatCoordinate(float value) { return formatValue(value); }
CZulString formatCoordinate(double value) { return formatValue(value); }

CZulString buildRegionCriteria(const TinLoadRegion& region, bool intersects) {
    return build<float>(region, intersects, nullptr, unnamedTable());
}

CZulString buildRegionCriteria(const TinLoadRegion& region, bool intersects, const TinLoadRegion& excluded) {
    return build<float>(region, intersects, &excluded, unnamedTable());
}

CZulString buildRegionCriteria(const TinLoadRegionD& region, bool intersects, const SpatialIndexTable& table) {
    return build<double>(region, intersects, nullptr, table);
}

CZulString buildRegionCriteria(const TinLoadRegionD& region, bool intersects, const TinLoadRegionD& excluded,
                               const SpatialIndexTable& table) {
    return build<double>(region, intersects, &excluded, table);
}

CZulString buildRegionCriteria(const TinLoadRegionD& region, bool intersects) {
    return buildRegionCriteria(region, intersects, unnamedTable());
}

CZulString buildRegionCriteria(const TinLoadRegionD& region, bool intersects, const TinLoadRegionD& excluded) {
    return buildRegionCriteria(region, intersects, excluded, unnamedTable());
}

} // namespace zul::dbsdk
