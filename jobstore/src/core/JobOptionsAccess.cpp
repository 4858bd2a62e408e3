// The job options object of the job: made on first request, freed with the job.
#include "baseutil/zul_trace.h"
#include "corekit/zul_edition.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/serializer/DezJobOptions.h"

namespace {
constexpr const char* kSource = "JobOptionsAccess";
} // namespace

CDezDbxProperties* VeltraJob::getProperties() {
    reloadIfStale();
    if (!m_properties) {
        if (!isOpen()) zul_AssertFailed(kSource, __LINE__);
        m_properties = new CDezDbxProperties(this);
        if (isOpen() && !m_properties->load(false)) zul_AssertFailed(kSource, __LINE__);
    }
    return m_properties;
}

const CDezDbxProperties* VeltraJob::getPropertiesConst() { return getProperties(); }

bool VeltraJob::releaseProperties() {
    if (!m_properties) return false;
    delete m_properties;
    m_properties = nullptr;
    return true;
}

bool VeltraJob::addPointName(int pointType, const zul_text::CZulString& name) {
    if (!m_properties) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    return m_properties->addPointName(pointType, name);
}

zul_text::CZulString& VeltraJob::proposePointName(zul_text::CZulString& out, int pointType, bool& known,
                                                  const zul_text::CZulString& proposal) {
    out.Empty();
    if (!m_properties) {
        zul_AssertFailed(kSource, __LINE__);
        return out;
    }
    m_properties->getPointName(pointType, out, known, proposal);
    return out;
}

bool VeltraJob::makeStandaloneCs(zul::csx::CCsPtr& out, bool ignoreUseGeoid, bool forceGeoid) {
    if (!m_properties) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    return CDezDbxDatasets::makeStandaloneCsFromOptions(out, CsOptionsOf(m_properties->getOptions()),
                                                        getDatasets()->GetCurrentSystemCode(), ignoreUseGeoid,
                                                        forceGeoid) != 0;
}

bool VeltraJob::isCoordSystemPoint(int pointId) {
    if (!m_properties) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    const DezJobCoordSystem& cs = m_properties->getOptions().coordSystem;
    constexpr int kScaleFromPoint = 8;
    return cs.keepScale && (cs.e_10 & kScaleFromPoint) != 0 && cs.i32_975 == pointId;
}

bool VeltraJob::passesLocalGroundTest() {
    CDezDbxDatasets* datasets = getDatasets();
    const zul::csx::CCs* cs = datasets->getProjectedOrWgs84Cs();
    if (!cs || !cs->IsLocalGround()) return true;
    return GetMenuType() == 0 && datasets->GetCurrentSystemCode() == nullptr;
}
