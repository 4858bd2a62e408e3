// Consistency rules between the parts of the job options that the job properties store
// applies whenever the options are loaded, started for a new job or changed.
#pragma once

class DezJobOptions;
struct CoordDisplayOptions;
struct DezJobCoordSystem;

// Brings the display section (of this record or one about to replace its own) in line
// with the record's coordinate-system section.
void adjustCoordDisplay(const DezJobOptions& options, CoordDisplayOptions& display);
// Outside menu type 0 a datum equal to the default system's, without a projection, is
// stored as no datum.
void adjustCoordSystemSection(DezJobCoordSystem& section);
// Clears what belongs to one job only, so that a new job starts from the options of
// another without its name, times or survey position.
void resetForNewJob(DezJobOptions& options);
