// The shared context of a job's systems.
#include "baseutil/zul_trace.h"
#include "cs_tables.h"
#include "geodesy/geodesy.h"
#include "geoshapes/geoshapes.h"

namespace zul::csx {

struct CCsHolder::TState {
    CZulString datum;
    CZulString projection;
    CZulString geoid;     // as stored: a geoid name or the device's file path
    CZulString geoidFile; // found on disk; empty when missing
};

namespace {
const std::shared_ptr<const CCsHolder::TState>& EmptyState() {
    static const auto empty = std::make_shared<const CCsHolder::TState>();
    return empty;
}
} // namespace

CCsHolder::CCsHolder() : m_state(EmptyState()) {}

bool CCsHolder::operator==(const CCsHolder& o) const {
    if (m_state == o.m_state) return true;
    const TState &a = *m_state, &b = *o.m_state;
    return a.datum.CompareNoCase(b.datum.GetString()) == 0 &&
           a.projection.CompareNoCase(b.projection.GetString()) == 0 && a.geoid == b.geoid &&
           a.geoidFile == b.geoidFile;
}

void CCsHolder::Reset() { m_state = EmptyState(); }

bool CCsHolder::MakeCsFromNames(const CZulString& datum, const CZulString& projection, const CZulString& geoid) {
    if (!datum.IsEmpty() && !tables::FindDatum(datum)) {
        zul_LogW(0, L"geoshapes: unknown datum \"%s\"", datum.GetString());
        return false;
    }
    std::string proj;
    if (!projection.IsEmpty() && !tables::FindProjection(projection, proj)) {
        zul_LogW(0, L"geoshapes: unknown projection \"%s\"", projection.GetString());
        return false;
    }
    auto state = std::make_shared<TState>();
    state->datum = datum;
    state->projection = projection;
    state->geoid = geoid;
    // A missing geoid file is reported and its name kept: the job still names it, and
    // heights over it are simply not converted until the file is there.
    if (!geoid.IsEmpty() && !geodesy::FindDataFile(tables::GeoidFileName(geoid), state->geoidFile))
        zul_LogW(0, L"geoshapes: geoid file \"%s\" is missing", geoid.GetString());
    m_state = std::move(state);
    return true;
}

const CZulString& CCsHolder::DatumName() const { return m_state->datum; }
const CZulString& CCsHolder::ProjectionName() const { return m_state->projection; }
const CZulString& CCsHolder::GeoidName() const { return m_state->geoid; }
const CZulString& CCsHolder::GeoidFile() const { return m_state->geoidFile; }

bool CCsHolder::GetValueAt(double& value, const TCoords& at, const CCs& system) const {
    if (!HasGeoid()) return false;
    double lonLatH[3];
    bool hasHeight = false;
    return system.ToWgs84(at, lonLatH, hasHeight) &&
           geodesy::GeoidSeparation(GeoidFile(), lonLatH[1], lonLatH[0], value);
}

} // namespace zul::csx
