// The cached job object base: ids, names and their rules, numbered names.
#include <gtest/gtest.h>

#include "jobstore/core/DbObject.h"

#include <cmath>

using zul_text::CZulString;

TEST(NamedDbObjects, NameRules) {
    struct TCase {
        const wchar_t* name;
        bool accepted;
    };
    const TCase cases[] = {
        {L"", false},
        {L"   ", false},
        {L"1234567890123456789012345678901234567890", true},
        {L"12345678901234567890123456789012345678901", false},
        {L"Main|Road", false},
        {L"  Main\tRoad  ", true},
    };
    for (const auto& c : cases) {
        CNamedDbObject object(L"Old", 1);
        EXPECT_EQ(object.SetName(c.name), c.accepted) << c.name;
        EXPECT_EQ(object.GetName(), c.accepted ? CZulString(c.name) : CZulString(L"Old")) << c.name;
    }
    CNamedDbObject raw;
    EXPECT_TRUE(raw.SetNameRaw(L"a|b"));
    EXPECT_EQ(raw.GetName(), CZulString(L"a|b"));
}

TEST(NamedDbObjects, NumberedNames) {
    CNamedDbObject object;
    EXPECT_FALSE(object.isNumberedName());
    ASSERT_TRUE(object.setNumberedName(7));
    EXPECT_EQ(object.GetName(), CZulString(L"!000007"));
    EXPECT_TRUE(object.isNumberedName());
    ASSERT_TRUE(object.setNumberedName(1234567));
    EXPECT_EQ(object.GetName(), CZulString(L"!1234567"));
}

TEST(NamedDbObjects, IdsAndIdentity) {
    CNamedDbObject a(L"A", 5);
    const CNamedDbObject b(a, 9);
    EXPECT_EQ(b.getId(), 9);
    EXPECT_EQ(b.GetName(), CZulString(L"A"));
    CDbObject plain(3);
    plain.copyIdFrom(b);
    EXPECT_EQ(plain.getId(), 9);
    EXPECT_EQ(CDbObject::isKindOf(&a), static_cast<CDbObject*>(&a));
    EXPECT_EQ(CNamedDbObject::isKindOf(&plain), nullptr);
    const wchar_t sameText[] = L"CDbObject";
    EXPECT_EQ(a.castByClassName(sameText), nullptr);
}

TEST(NamedDbObjects, ToleranceIsStrict) {
    EXPECT_TRUE(IsWithinTolerance(9.9e-13, 1e-12));
    EXPECT_FALSE(IsWithinTolerance(1e-12, 1e-12));
    EXPECT_FALSE(IsWithinTolerance(-1e-12, 1e-12));
    EXPECT_TRUE(IsWithinTolerance(-1e-13, 1e-12));
}

TEST(ChangeStamps, RaiseOnceUntilSeen) {
    CChangeStamp stamp;
    EXPECT_FALSE(stamp.isChanged());
    stamp.markChanged();
    stamp.markChanged();
    EXPECT_EQ(stamp.getRevision(), 1u);
    EXPECT_TRUE(stamp.isChanged());
    stamp.acknowledge();
    EXPECT_FALSE(stamp.isChanged());
    stamp.markChanged();
    EXPECT_EQ(stamp.getRevision(), 2u);
    EXPECT_EQ(stamp.getSeenRevision(), 1u);
}

TEST(CoordsDeltas, AnglesAndLengthOnDemand) {
    CCoordsDelta delta;
    EXPECT_TRUE(delta.direction().IsUndefined());
    EXPECT_EQ(delta.length(), 0.0);
    EXPECT_TRUE(delta.verticalAngle().IsUndefined());
    delta.set(-3.0, -3.0, 0.0);
    EXPECT_DOUBLE_EQ(delta.direction().Degrees(), 225.0);
    EXPECT_DOUBLE_EQ(delta.verticalAngle().Degrees(), 90.0);
    EXPECT_DOUBLE_EQ(delta.length(), std::sqrt(18.0));
    delta.set(0.0, 4.0, 3.0);
    EXPECT_EQ(delta.length(), 5.0);
    EXPECT_EQ(delta.direction().Degrees(), 90.0);
    EXPECT_DOUBLE_EQ(delta.verticalAngle().Radians(), std::atan2(4.0, 3.0));
}
