// The in-memory point cache of a job, as the job core sees it: the points subsystem's cache,
// kept per job object in the point-cache registry under the job's serial (JobRegistries.h).
#pragma once

#include "jobstore/points/PointCache.h"
