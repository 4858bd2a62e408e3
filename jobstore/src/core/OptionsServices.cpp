#include "jobstore/core/OptionsServices.h"

#include "corekit/zul_edition.h"
#include "geoshapes/geoshapes.h"
#include "jobstore/serializer/DezJobOptions.h"

void adjustCoordDisplay(const DezJobOptions& options, CoordDisplayOptions& display) {
    const DezJobCoordSystem& cs = options.coordSystem;
    switch (display.coordinateType) {
    case 1:
        // WGS84 XYZ has no elevations to choose.
        display.b_279 = false;
        break;
    case 2:
    case 3:
        // Datum coordinates of the default datum are the WGS84 ones: show ground instead.
        if (cs.datumName == zul::csx::GetDefaultCsName()) display.coordinateType = 5;
        break;
    case 4:
        // No datum, no grid.
        if (cs.datumName.IsEmpty()) display.coordinateType = 5;
        display.b_279 = true;
        break;
    default: break;
    }
}

void adjustCoordSystemSection(DezJobCoordSystem& section) {
    if (GetMenuType() == 0) return;
    if (section.projectionName.IsEmpty() && section.datumName == zul::csx::GetDefaultCsName())
        section.datumName.Empty();
}

void resetForNewJob(DezJobOptions& options) {
    DezJobOptionsHead& head = options.head;
    head.jobName.Empty();
    head.createdTime = 0.0;
    head.accessedTime = 0.0;
    // The survey position names a point and station of the old job.
    options.values20 = DezJobValues20();
    options.single.b_972 = false;
    // The coordinate-system section stays whole: the job names its projection by name
    // alone, so a new job made from these options keeps the grid the user chose.
}
