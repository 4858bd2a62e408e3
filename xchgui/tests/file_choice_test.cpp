// The extension a single-file format adds to a typed name.
#include "xchgui/IEFileChoice.h"
#include "xchgui_test_env.h"

namespace {

using zul_text::CZulString;

CIEFormat MakeFormat(const wchar_t* guidText, uint64_t parameters) {
    GUID guid{};
    EXPECT_TRUE(IEUtils::ParseGUID(guidText, guid));
    return CIEFormat(&guid, L"Report", IEFD_EXPORT, L"w", L"r", L"Report", L"pdf", L"Report (*.pdf)", 0, 0, 0, 0, 0,
                     parameters);
}

TEST(FormatExtension, OnlyTheFileNameDecides) {
    const CIEFormat single = MakeFormat(L"{FA0042A1-0000-4000-8000-0000000000A1}", 0);
    const CIEFormat multiple =
        MakeFormat(L"{FA0042A1-0000-4000-8000-0000000000A2}", IEUtils::BitOf(IEFP_MULTIPLE_FILES_EXP));
    const CIEFormat pdf = MakeFormat(zul_xchgui::kPdfReportFormat, IEUtils::BitOf(IEFP_MULTIPLE_FILES_EXP));
    struct Case {
        const CIEFormat* format;
        const wchar_t* path;
        bool combine;
        int filter;
        const wchar_t* expected;
    } const cases[] = {
        {&single, L"/home/u/jobs/site", false, 0, L"/home/u/jobs/site.pdf"},
        // A dot in a folder is no extension of the name.
        {&single, L"/home/u/.local/share/site", false, 0, L"/home/u/.local/share/site.pdf"},
        {&single, L"/home/u/jobs/site.v2", false, 0, L"/home/u/jobs/site.v2"},
        {&single, L"/home/u/jobs/site", false, 1, L"/home/u/jobs/site"},
        {&multiple, L"/home/u/jobs/site", false, 0, L"/home/u/jobs/site"},
        {&pdf, L"/home/u/jobs/site", true, 0, L"/home/u/jobs/site.pdf"},
        {&pdf, L"/home/u/jobs/site", false, 0, L"/home/u/jobs/site"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zul_xchgui::WithFormatExtension(c.path, *c.format, c.combine, c.filter), c.expected)
            << zul_text::ToUtf8(CZulString(c.path)).str() << " " << c.filter;
}

} // namespace
