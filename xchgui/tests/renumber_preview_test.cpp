// The first free number offered for renumbering exported points.
#include "jx_job_env.h"
#include "xchgui/IERenumberPreview.h"

namespace {

using zul_text::CZulString;

class RenumberPreview : public OpenJobTest {};

TEST_F(RenumberPreview, LargestNumberPlusOne) {
    struct Case {
        std::vector<const wchar_t*> names;
        bool forced;
        const wchar_t* expected; // null: nothing to show
    } const cases[] = {
        {{L"1", L"7", L"A3"}, false, L"8"},
        {{L"1", L"7"}, false, nullptr},
        {{L"1", L"7"}, true, L"8"},
        {{L"A", L"B"}, false, L"1"},
        {{L"0099", L"12", L"X"}, false, L"100"},
        // 41 digits is a name, not a number; 40 digits is still a number.
        {{L"12345678901234567890123456789012345678901", L"5"}, false, L"6"},
        {{L"9999999999999999999999999999999999999999", L"P"}, false, L"10000000000000000000000000000000000000000"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case on a job of its own.
        job->close();
        jobPath = zultest::W(root / ("case" + std::to_string(n++) + ".vqr"));
        ASSERT_TRUE(job->open(jobPath.c_str()));
        for (const wchar_t* name : c.names) addPoint(name);
        CZulString next = L"untouched";
        const bool shown = zul_xchgui::RenumberPreview(*job, c.forced, next);
        EXPECT_EQ(shown, c.expected != nullptr) << n;
        EXPECT_EQ(next, c.expected ? c.expected : L"untouched") << n;
    }
}

} // namespace
