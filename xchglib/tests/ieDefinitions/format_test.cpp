#include <gtest/gtest.h>

#include "xchg_test_util.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

using IEUtils::BitOf;

CIEFormat MakeFormat(const wchar_t* guidText, int direction, const wchar_t* extension, uint64_t configurations,
                     uint64_t usingModes, uint64_t distanceUnits, uint64_t parameters) {
    GUID guid{};
    EXPECT_TRUE(IEUtils::ParseGUID(guidText, guid));
    return CIEFormat(&guid, L"Name (*.x)", direction, L"writer", L"reader", L"Short", extension, L"X Files (*.x)|",
                     configurations, usingModes, BitOf(IEDT_POINTS), distanceUnits, 0, parameters);
}

constexpr wchar_t kGuid[] = L"{0ABD976C-5C98-4b5a-B0BB-3B9930DC0A5F}";

} // namespace

TEST(FormatDescriptor, GuidTextIsUpperCaseAndLookupsParseFirst) {
    const CIEFormat format = MakeFormat(kGuid, IEFD_IMPORT_EXPORT, L"txt", 0, 0, 0, 0);
    CZulString text;
    EXPECT_EQ(format.GetGUIDString(text), CZulString(L"{0ABD976C-5C98-4B5A-B0BB-3B9930DC0A5F}"));
    EXPECT_TRUE(format.IsID(L"{0abd976c-5c98-4b5a-b0bb-3b9930dc0a5f}"));
    EXPECT_FALSE(format.IsID(L"{0ABD976C-5C98-4b5a-B0BB-3B9930DC0A50}"));
    EXPECT_FALSE(format.IsID(L"0ABD976C-5C98-4b5a-B0BB-3B9930DC0A5F"));
    EXPECT_TRUE(CIEFormat::IsSameID(kGuid, L"{0abd976c-5c98-4B5A-b0bb-3b9930dc0a5f}"));
    EXPECT_FALSE(CIEFormat::IsSameID(kGuid, L"not a guid"));
    EXPECT_FALSE(CIEFormat::IsSameID(L"", L""));
}

TEST(FormatDescriptor, TextsAndSets) {
    const CIEFormat format = MakeFormat(kGuid, IEFD_IMPORT_EXPORT, L"txt", 0, 0, 0, BitOf(54) | BitOf(16));
    CZulString out;
    EXPECT_EQ(format.GetExtension(out, true), CZulString(L".txt"));
    EXPECT_EQ(format.GetExtension(out, false), CZulString(L"txt"));
    EXPECT_EQ(MakeFormat(kGuid, 2, L"", 0, 0, 0, 0).GetExtension(out, true), CZulString(L""));
    EXPECT_EQ(format.GetPluginName(out, true), CZulString(L"writer"));
    EXPECT_EQ(format.GetPluginName(out, false), CZulString(L"reader"));
    EXPECT_EQ(format.GetShortTitle(out), CZulString(L"Short"));
    EXPECT_TRUE(format.IsParameterSet(54));
    EXPECT_TRUE(format.IsParameterSet(IEFP_MULTIPLE_FILES_EXP));
    EXPECT_FALSE(format.IsParameterSet(17));
    EXPECT_FALSE(format.HasDistanceUnits());
    for (int n = 0; n < 64; ++n) EXPECT_FALSE(format.HasDistanceUnit(n)) << n;
    EXPECT_TRUE(MakeFormat(kGuid, 2, L"", 0, 0, BitOf(26), 0).HasDistanceUnit(26));
    EXPECT_TRUE(format.HasDataType(IEDT_POINTS));
    EXPECT_FALSE(format.HasDataType(-1));

    const CIEFormat copy(format);
    EXPECT_EQ(copy.GetGUID(), format.GetGUID());
    EXPECT_EQ(copy.GetName(), format.GetName());
    EXPECT_EQ(copy.GetParameters(), format.GetParameters());

    EXPECT_EQ(BitOf(63), uint64_t{1} << 63);
    EXPECT_EQ(BitOf(64), 0u);
    EXPECT_EQ(BitOf(255), 0u);
    EXPECT_EQ(BitOf(256), 1u);
}

TEST(FormatDescriptor, Suitability) {
    const uint64_t regular = BitOf(IECFG_REGULAR), onboard = BitOf(IECFG_ONBOARD);
    struct Case {
        int direction;
        uint64_t configurations, usingModes;
        int operation;
        uint64_t wanted, enabled;
        bool suitable;
    } cases[] = {
        {IEFD_IMPORT, 0, 0, IEFD_EXPORT, 0, 0, false},
        {IEFD_IMPORT_EXPORT, 0, 0, IEFD_EXPORT, 0, 0, true},
        {IEFD_EXPORT, 0, 0, IEFD_IMPORT, 0, 0, false},
        {IEFD_IMPORT, 0, 0, IEFD_IMPORT, 0, 0, true},
        {IEFD_EXPORT, 0, 0, IEFD_IMPORT_EXPORT, 0, 0, false},
        {IEFD_IMPORT_EXPORT, 0, 0, IEFD_IMPORT_EXPORT, 0, 0, true},
        {IEFD_IMPORT_EXPORT, regular, 0, IEFD_IMPORT, regular | onboard, 0, false},
        {IEFD_IMPORT_EXPORT, regular, 0, IEFD_IMPORT, 0, 0, true},
        {IEFD_IMPORT_EXPORT, regular, 0, IEFD_IMPORT, regular | BitOf(10), 0, true},
        {IEFD_IMPORT_EXPORT, 0, BitOf(1), IEFD_IMPORT, 0, BitOf(0) | BitOf(2), false},
        {IEFD_IMPORT_EXPORT, 0, BitOf(1), IEFD_IMPORT, 0, BitOf(1), true},
        {IEFD_IMPORT_EXPORT, 0, 0, IEFD_IMPORT, 0, BitOf(1), true},
    };
    for (const auto& c : cases) {
        const CIEDataTypeInfo item(IEDT_LINES, L"Lines", c.direction, c.configurations, c.usingModes);
        EXPECT_EQ(item.IsSuitable(c.operation, c.wanted, c.enabled), c.suitable)
            << c.direction << " " << c.operation << " " << c.wanted << " " << c.enabled;
    }
    zul_trace::CLogCapture log;
    EXPECT_TRUE(CIEDataTypeInfo(IEDT_LINES, L"Lines", IEFD_IMPORT, 0, 0).IsSuitable(7, 0, 0));
    EXPECT_EQ(xchgtest::Checks(log, L"IEFormats"), 1u);
}

TEST(FormatDescriptor, DataTypeKinds) {
    struct Case {
        int type;
        bool point, line, alignment;
    } cases[] = {
        {IEDT_POINTS, true, false, false},     {IEDT_POINT_LISTS, true, false, false},
        {IEDT_MULTIPLE, true, true, true},     {IEDT_LINES, false, true, false},
        {IEDT_PARCELS, false, false, true},    {IEDT_ROADS, false, false, true},
        {IEDT_X_SECTIONS, false, false, true}, {IEDT_CODES, false, false, false},
    };
    for (const auto& c : cases) {
        const CIEDataTypeInfo info(c.type, L"x", 2, 0, 0);
        EXPECT_EQ(info.IsPointKind(), c.point) << c.type;
        EXPECT_EQ(info.IsLineKind(), c.line) << c.type;
        EXPECT_EQ(info.IsAlignmentKind(), c.alignment) << c.type;
    }
}
