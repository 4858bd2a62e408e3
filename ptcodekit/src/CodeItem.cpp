// The digest by which screens compare what a code box shows.
#include "ptcodekit/CodeItem.h"

#include <cstdint>
#include <vector>

#include "baseutil/zul_trace.h"
#include "jobstore/core/JobPins.h"

namespace {
const char kSource[] = "CodeComboBox";

void PutInt(std::vector<uint8_t>& bytes, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
}

// The length in UTF-16 units, then the units: as the device wrote them.
void PutText(std::vector<uint8_t>& bytes, const zul_text::CZulString& text) {
    const std::vector<uint8_t> units = zul_text::ToUtf16LeBytes(text);
    PutInt(bytes, static_cast<int32_t>(units.size() / 2));
    bytes.insert(bytes.end(), units.begin(), units.end());
}

void PutItem(std::vector<uint8_t>& bytes, const ICodeItem& item) {
    PutText(bytes, item.GetName());
    PutInt(bytes, item.GetCodeType());
    PutInt(bytes, item.GetCodeId());
    PutText(bytes, item.GetCodeString());
    PutText(bytes, item.GetCtrlCode1());
    PutText(bytes, item.GetCtrlCode2());
}
} // namespace

namespace zul_ptcode {
zul_text::CZulString CodeItemDigest(const ICodeItem* item, bool wholeChain) {
    zul_text::CZulString out;
    int handle = BeginDigest();
    if (handle <= 0) {
        zul_AssertFailed(kSource, __LINE__, L"digest not started");
        return out;
    }
    bool added = true;
    ICodeItemPtr next;
    for (const ICodeItem* current = item; current && added; current = next.get()) {
        std::vector<uint8_t> bytes;
        PutItem(bytes, *current);
        int length = static_cast<int>(bytes.size());
        added = UpdateDigest(handle, bytes.data(), length);
        next = wholeChain ? current->GetNext() : ICodeItemPtr();
    }
    if (added) FinishDigest(out, handle, false);
    else zul_AssertFailed(kSource, __LINE__, L"digest not fed");
    EndDigest(handle);
    if (!added) out.Empty();
    return out;
}
} // namespace zul_ptcode
