// The renumber preview of the new-file dialog.
#include "xchgui/IERenumberPreview.h"

#include <string>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/points/PointCursors.h"

namespace zul_xchgui {
namespace {

constexpr int kMaxNumericLength = 40;

bool IsNumeric(const std::wstring& name) {
    if (name.empty() || name.size() > static_cast<size_t>(kMaxNumericLength)) return false;
    for (wchar_t c : name)
        if (c < L'0' || c > L'9') return false;
    return true;
}

// Digits without leading zeros ("0" for zero), so that longer means larger.
std::wstring Canonical(const std::wstring& digits) {
    const size_t first = digits.find_first_not_of(L'0');
    return first == std::wstring::npos ? std::wstring(L"0") : digits.substr(first);
}

bool Larger(const std::wstring& a, const std::wstring& b) {
    return a.size() != b.size() ? a.size() > b.size() : a > b;
}

// Decimal text plus one, of any length: names of up to 40 digits do not fit any integer type.
std::wstring PlusOne(std::wstring digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != L'9') {
            ++digits[i];
            return digits;
        }
        digits[i] = L'0';
    }
    return L"1" + digits;
}

} // namespace

bool RenumberPreview(VeltraJob& job, bool forced, zul_text::CZulString& next) {
    CDbx_Itr_PointSf cursor(&job, false, false);
    if (!cursor.Open()) {
        zul_AssertFailed("IEFileNewDlg", __LINE__, L"point cursor");
        return false;
    }
    std::wstring largest = L"0";
    bool alphanumeric = false;
    for (bool ok = cursor.SkipToMatch(); ok; ok = cursor.MoveToNextMatch()) {
        zul_text::CZulString name = cursor.point().GetRowName();
        name.TrimLeft(L' ');
        const std::wstring text(name.c_str());
        if (!IsNumeric(text)) {
            alphanumeric = true;
            continue;
        }
        const std::wstring value = Canonical(text);
        if (Larger(value, largest)) largest = value;
    }
    if (!alphanumeric && !forced) return false;
    next = PlusOne(largest).c_str();
    return true;
}

} // namespace zul_xchgui
