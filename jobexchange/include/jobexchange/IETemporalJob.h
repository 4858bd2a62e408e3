// A temporary job built from a file that carries a coordinate system or a localization.
#pragma once

#include "baseutil/zul_string.h"

class DezJobOptions;
struct TIECoordSystemInfo;

// Creates the job at jobPath, reads the file with its format's reader, takes the coordinate
// system, geoid and units found into the job and imports the localization; the job is closed
// again. An existing job is replaced only inside the program's temporary folder. False with
// the reason in errorMessage.
bool IECreateTemporalJob(const zul_text::CZulString& jobPath, const zul_text::CZulString& sourceFile,
                         const wchar_t* formatGuid, zul_text::CZulString& errorMessage);
// The coordinate system of a dataset as job options; false when it names no datum (the geoid
// part is taken all the same).
bool IESetJobOpts(const TIECoordSystemInfo& info, DezJobOptions& options);

extern "C" bool IECreateTemporalJobExplicitLoading(const zul_text::CZulString& jobPath,
                                                   const zul_text::CZulString& sourceFile, const wchar_t* formatGuid,
                                                   zul_text::CZulString& errorMessage);
