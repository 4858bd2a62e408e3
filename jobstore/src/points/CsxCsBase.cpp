#include "jobstore/points/CsxCsBase.h"

#include "baseutil/zul_trace.h"

namespace zul::csx {

namespace {
const char* const kSource = "CsxCsBase";
} // namespace

CUserCoords::CUserCoords() : m_cs(GetDefaultCs()) {}

const CCs* CUserCoords::getCs() const {
    if (!m_cs) zul_AssertFailed(kSource, __LINE__, L"coordinates without a system");
    return m_cs;
}

bool CUserCoords::convertTo(CUserCoords& out, const CCs& target, int flag) const {
    const CCs* from = getCs();
    if (!from) return false;
    TCoords converted; // all three asked for; the system clears what it cannot give
    if (!from->Convert(converted, target, m_coords, flag)) return false;
    out.set(converted, &target);
    return true;
}

} // namespace zul::csx
