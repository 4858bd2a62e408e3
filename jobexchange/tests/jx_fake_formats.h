// Formats served by the fake reader plug-in "jxfakereader" (each line "name,x,y,z" a point).
#pragma once

#include <gtest/gtest.h>

#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEFormatsData.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace IEPluginAllowList {
void AddForTests(const zul_text::CZulString& libraryName);
}

namespace jxfake {

constexpr wchar_t kPointLinesFormat[] = L"{FA0042A1-0000-4000-8000-000000000001}";

// Puts the fake reader's import format into the registry (once) and lets its plug-in load.
inline void RegisterPointLinesFormat() {
    IEPluginAllowList::AddForTests(L"jxfakereader");
    CIEFormatsData* formats = CIEFormatsData::GetInstance();
    if (formats->FindFormatIndexByGUID(kPointLinesFormat) >= 0) return;
    GUID guid{};
    ASSERT_TRUE(IEUtils::ParseGUID(kPointLinesFormat, guid));
    formats->AddFormat(new CIEFormat(&guid, L"Point lines (*.pts)", IEFD_IMPORT, L"jxfakereader", L"jxfakereader",
                                     L"Point lines", L"pts", L"", 0, 0, IEUtils::BitOf(IEDT_POINTS), 0, 0, 0));
}

} // namespace jxfake
