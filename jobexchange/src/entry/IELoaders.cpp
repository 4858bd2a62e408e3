// Kept apart from the job's headers: the exchange data and the job name some records alike.
#include "entry/IEProviderRun.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieUtils/IEParsersLoader.h"

namespace zul_ie_entry {

std::unique_ptr<CIEParsersLoader> NewParsersLoader() { return std::make_unique<CIEParsersLoader>(); }

} // namespace zul_ie_entry
