// The equipment and the controller that measured a point's defining station, from the
// equipment views of the job.
#pragma once

#include "jobstore/observations/ObsEquipment.h"

class VeltraJob;

// One row of an equipment view: the point's station, its measurement and session, and the
// equipment description as the equipment table holds it.
struct TPointRawDataEquipment : TRawDataEquipment {
    int pointId = 0;
    int stationId = 0;
    int measId = 0;
    int sessionId = 0;
    int obsEquipmentId = 0;
    bool integrated = false; // controller view only

    void Clear() { *this = TPointRawDataEquipment(); }
    // True unless point, station, measurement, session and equipment ids are all set.
    bool IsIncomplete() const {
        return pointId == 0 || stationId == 0 || measId == 0 || sessionId == 0 || obsEquipmentId == 0;
    }
};

// The defining station's equipment (or controller) of the point. No row resets the record
// and succeeds; a failed query or an unreadable row fails with the record untouched.
bool GetPointEquipment(TPointRawDataEquipment& out, int pointId, VeltraJob* job, bool controller);
