// How the results of the kinds of a run fold into the run's result.
#include "jobexchange/provider/SOProvider.h"
#include "jx_test_env.h"

namespace {

TEST(CombineResults, FirstErrorStaysWarningsBeatSuccessNothingGivesWay) {
    struct Case {
        int a, b, expected;
    } const cases[] = {
        {-1, 19, 19}, {19, 5, 5},   {5, 19, 5},     {5, -1, 5},   {19, -13, -13},
        {19, 0, 0},   {-13, 19, -13}, {-1, -1, -1}, {-1, -13, -13}, {5, 7, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(combineResults(c.a, c.b), c.expected) << c.a << " " << c.b;
}

} // namespace
