// Which of the job environment's eight texts the generators print. The job object provider
// fills them in this order; writers and tests fill them through these indexes.
#pragma once

enum EOutJobText : int {
    OJT_APPLICATION_NAME = 0,
    OJT_APPLICATION_SERIAL = 1,
    OJT_APPLICATION_VERSION = 2,
    OJT_JOB_NAME = 3,
    OJT_JOB_COMMENT = 4,
    OJT_CREATED_BY = 5,
    OJT_INSTRUMENT = 6,
};
