// Hands one run to the job object provider: what the entry points share.
#pragma once

#include <memory>

class VeltraJob;
class DezJobOptions;
class CIEFormat;
class CIEParsersLoader;
class IStatus;
struct TIEJobStruct;
class TIECommonDefinitions;

namespace zul_ie_entry {

// Runs the provider with the run's options and definitions and the status; the run's result.
// A status without a window has nobody to receive a worker's report, so the run is then
// carried out on this thread.
int RunProvider(VeltraJob& job, TIEJobStruct& options, DezJobOptions* jobOptions, TIECommonDefinitions& definitions,
                const CIEFormat* format, CIEParsersLoader& loader, IStatus& status);

// A plug-in loader of its own for a run (made where the exchange data are known).
std::unique_ptr<CIEParsersLoader> NewParsersLoader();

// A copy of the job's current options record.
std::shared_ptr<DezJobOptions> CopyJobOptions(VeltraJob& job);

} // namespace zul_ie_entry
