// The open job's base-station store: made and loaded by the initialisation after open,
// dropped with the job.
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"

bool VeltraJob::loadGnssBaseStations() {
    if (!isOpen()) return false;
    if (!m_gnssBaseStations) m_gnssBaseStations = std::make_unique<CDezDbxGnssBSt>(this);
    return m_gnssBaseStations->load();
}

void VeltraJob::releaseGnssBaseStations() {
    if (m_gnssBaseStations) m_gnssBaseStations->unload();
    m_gnssBaseStations.reset();
}
