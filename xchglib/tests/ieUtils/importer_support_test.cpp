#include <gtest/gtest.h>

#include <filesystem>

#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEGPSRawData.h"
#include "xchglib/ieObjects/IELocalization.h"
#include "xchglib/ieUtils/IEImporter.h"
#include "zultest/zultest.h"

namespace {

class LocalizingReader : public CImporterWithLocalization {
public:
    using CImporterWithLocalization::CImporterWithLocalization;
    int Execute() override { return 19; }
};

CIELocalizationPoint Pair(const wchar_t* name, double x, double y, double z) {
    auto* measured = new CIEGPSPosition;
    measured->SetName(name);
    measured->SetCoordinates(x, y, z, 0.0);
    CIELocalizationPoint pair;
    pair.SetMeasuredPoint(measured);
    pair.SetLocalPosition(new CIEPosition3D(100, 200, 300));
    return pair;
}

} // namespace

TEST(ReaderWithLocalization, IndexesTheFirstPairOfEachName) {
    TIESettings settings;
    CIEData data(settings);
    const CIEFormat* format = nullptr;
    LocalizingReader reader(&data, L"in.txt", format);
    reader.AddLocalizationPoint(Pair(L"CP1", 1.0, 2.0, 3.0));
    reader.AddLocalizationPoint(Pair(L"CP1", 7.0, 8.0, 9.0));
    reader.AddLocalizationPoint(CIELocalizationPoint()); // no measured point: nothing

    // No localization in the data yet: nothing is a control point.
    EXPECT_FALSE(reader.IsLocalizationPoint(L"CP1", CIEPosition3D(1.0, 2.0, 3.0)));
    data.SetLocalization(new CIELocalization);
    EXPECT_TRUE(reader.IsLocalizationPoint(L"CP1", CIEPosition3D(1.0, 2.0, 3.0)));
    EXPECT_FALSE(reader.IsLocalizationPoint(L"CP1", CIEPosition3D(7.0, 8.0, 9.0)));
    EXPECT_FALSE(reader.IsLocalizationPoint(L"cp1", CIEPosition3D(1.0, 2.0, 3.0)));
    EXPECT_TRUE(reader.IsLocalizationPoint(L"CP1", CIEPosition3D(1.0, 2.0 + 5e-13, 3.0)));
    // Exactly 1e-12 apart is no longer the same point.
    reader.AddLocalizationPoint(Pair(L"P0", 0.0, 0.0, 0.0));
    EXPECT_FALSE(reader.IsLocalizationPoint(L"P0", CIEPosition3D(0.0, 1e-12, 0.0)));
    EXPECT_TRUE(reader.IsLocalizationPoint(L"P0", CIEPosition3D(0.0, 9e-13, 0.0)));
    EXPECT_FALSE(reader.IsLocalizationPoint(L"CP1", CIEPosition3D(1.0, 2.0, 3.0 + 2e-12)));

    // Copies carry the whole index.
    LocalizingReader copy(reader);
    EXPECT_TRUE(copy.IsLocalizationPoint(L"CP1", CIEPosition3D(1.0, 2.0, 3.0)));
    LocalizingReader assigned(&data, L"other", format);
    EXPECT_FALSE(assigned.IsLocalizationPoint(L"CP1", CIEPosition3D(1.0, 2.0, 3.0)));
    assigned = reader;
    EXPECT_TRUE(assigned.IsLocalizationPoint(L"CP1", CIEPosition3D(1.0, 2.0, 3.0)));
}

TEST(ReaderTextFile, ReadsLinesOfAnOpenedFile) {
    const auto dir = zultest::FreshDir("textfile");
    zultest::WriteFileBytes(dir / "in.txt", "first\r\nsecond\n");
    CIETextFile file(512);
    ASSERT_TRUE(file.Open(CZulString((dir / "in.txt").wstring().c_str())));
    CZulString line;
    EXPECT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, CZulString(L"first"));
    EXPECT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, CZulString(L"second"));
    EXPECT_FALSE(file.ReadLine(line));
    EXPECT_FALSE(CIETextFile(512).Open(CZulString((dir / "missing.txt").wstring().c_str())));
}
