#include "xchglib/ieUtils/IERunResult.h"

#include <atomic>
#include <memory>

#include "baseutil/zul_xml.h"

namespace {

// Set from the user-interface thread, read by the run's worker thread.
std::atomic<bool> g_cancelled{false};

} // namespace

void IERunCancelFlag::Set(bool cancelled) { g_cancelled = cancelled; }
void IERunCancelFlag::Clear() { g_cancelled = false; }
bool IERunCancelFlag::IsSet() { return g_cancelled; }

int IEUtils::OpenXmlFile(const zul_text::CZulString& path, zul_xml::CZulXmlReader*& reader)
{
    reader = nullptr;
    auto loaded = std::make_unique<zul_xml::CZulXmlReader>();
    switch (zul_xml::ParseXmlFile(path, *loaded)) {
    case zul_xml::XML_OK:
        reader = loaded.release();
        return IE_RESULT_SUCCESS;
    case zul_xml::XML_CANNOT_OPEN:
        return IE_RESULT_CANNOT_OPEN;
    case zul_xml::XML_NOT_WELL_FORMED:
        return IE_RESULT_FORMAT_INCORRECT;
    default:
        return IE_RESULT_UNDEFINED_ERROR;
    }
}
