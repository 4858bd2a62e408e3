// The open job's id pair and units as the common services keep them.
#include <gtest/gtest.h>

#include "corekit/zul_openjob.h"

TEST(OpenJobState, ThePairIsValidOnlyWhenBothIdsArePositive) {
    struct Case {
        int a, b;
        bool valid;
    } cases[] = {{3, 4, true}, {0, 0, false}, {1, 0, false}, {0, 1, false}, {-2, 5, false}, {1, 1, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(SetOpenJobIdPair(c.a, c.b), c.a);
        int a = -9, b = -9;
        EXPECT_EQ(GetOpenJobIdPair(a, b), c.valid) << c.a << "," << c.b;
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
    }
    SetCurrentUnits(4);
    EXPECT_EQ(GetCurrentUnits(), 4);
    SetCurrentUnits(0);
    EXPECT_EQ(GetCurrentUnits(), 0);
}
