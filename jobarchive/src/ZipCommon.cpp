#include "ZipCommon.h"

#include "baseutil/zul_paths.h"

namespace zul_arch {

uint32_t LocalToDosDateTime(const std::tm& local) {
    const uint32_t year = static_cast<uint32_t>(local.tm_year + 1900 - 1980);
    const uint32_t date = ((year & 0x7F) << 9) | ((static_cast<uint32_t>(local.tm_mon + 1) & 0x0F) << 5) |
                          (static_cast<uint32_t>(local.tm_mday) & 0x1F);
    const uint32_t time = ((static_cast<uint32_t>(local.tm_hour) & 0x1F) << 11) |
                          ((static_cast<uint32_t>(local.tm_min) & 0x3F) << 5) |
                          ((static_cast<uint32_t>(local.tm_sec) / 2) & 0x1F);
    return date << 16 | time;
}

std::tm DosDateTimeToLocal(uint32_t dosDateTime) {
    const uint32_t date = dosDateTime >> 16, time = dosDateTime & 0xFFFF;
    std::tm t{};
    t.tm_year = static_cast<int>((date >> 9) + 1980 - 1900);
    t.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
    t.tm_mday = static_cast<int>(date & 0x1F);
    t.tm_hour = static_cast<int>(time >> 11);
    t.tm_min = static_cast<int>((time >> 5) & 0x3F);
    t.tm_sec = static_cast<int>((time & 0x1F) * 2);
    t.tm_isdst = -1;
    return t;
}

std::string ToStoredName(const wchar_t* name) {
    std::wstring s(name ? name : L"");
    size_t first = 0;
    while (first < s.size() && (s[first] == L'\\' || s[first] == L'/')) ++first;
    s.erase(0, first);
    for (wchar_t& ch : s)
        if (ch == L'\\') ch = L'/';
    return zul_text::ToUtf8(CZulString(s)).str();
}

std::string FsPath(const wchar_t* path) {
    std::string fs;
    if (!path || !zul_util::MapDevicePath(CZulString(path), fs)) return {};
    return fs;
}

std::string FsPath(const zul_wstring& path) { return FsPath(path.c_str()); }

size_t AfterLastSeparator(const zul_wstring& path) {
    const size_t pos = path.find_last_of(L"\\/");
    return pos == zul_wstring::npos ? 0 : pos + 1;
}

bool IsSafeEntryName(const zul_wstring& name) {
    if (name.empty()) return true;
    if (name[0] == L'/' || name[0] == L'\\') return false;
    // "C:..." names a drive, wherever the archive came from.
    if (name.size() >= 2 && name[1] == L':') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of(L"\\/", start);
        if (end == zul_wstring::npos) end = name.size();
        if (name.compare(start, end - start, L"..") == 0) return false;
        start = end + 1;
    }
    return true;
}

} // namespace zul_arch
