#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "baseutil/zul_file.h"
#include "baseutil/zul_library.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "rtcmconv/RTCMDataSupport.h"
#include "rtcmgrids/rtcm_values.h"
#include "rtcmgrids/rtcmgrids_api.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

using namespace zul::cs::rtcm2gff;
using namespace zul::cs::rtcm;
using zultest::W;

namespace {

Rtcm1021 Minimal1021(const char* target = "ETRS89") {
    Rtcm1021 m;
    m.sourceSemiMajor = m.targetSemiMajor = 8137000;
    m.sourceSemiMinor = m.targetSemiMinor = 6752314;
    m.plateNumber = 7;
    m.sourceName = "WGS84";
    m.targetName = target;
    return m;
}

// An area of 5 by 5 degrees about 50 N, 9 E.
Rtcm1021 Central1021(const char* target) {
    Rtcm1021 m = Minimal1021(target);
    m.latitudeOrigin = 90000;
    m.longitudeOrigin = 16200;
    m.latitudeExtension = 9000;
    m.longitudeExtension = 9000;
    return m;
}

Rtcm1023 Grid1023(int32_t lat, int32_t lon) {
    Rtcm1023 r;
    r.horizontalShift = 1;
    r.verticalShift = 1;
    r.latitudeOrigin = lat;
    r.longitudeOrigin = lon;
    r.latitudeSpacing = 30;
    r.longitudeSpacing = 60;
    r.meanHeightOffset = 150;
    for (int i = 0; i < 16; ++i) r.heightResiduals[i] = i;
    return r;
}

class CConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = zultest::FreshDir();
        datumFolder = W(root / "datums") + L"/";
        prjFolder = W(root / "projections") + L"/";
        conv = std::make_unique<RTCMDataSupport>(datumFolder.GetString(), prjFolder.GetString());
    }
    CZulString DatumFile(const wchar_t* title) const { return datumFolder + title + L".dff"; }
    std::string Bytes(const wchar_t* title) const {
        return zultest::ReadFileBytes(zul_util::ToUtf8Path(DatumFile(title)));
    }
    std::vector<CZulString> Areas(const wchar_t* title) const {
        TCSInFileKey f(DatumFile(title));
        std::vector<CZulString> names;
        const TGenericRegistryKey e = f.GetRootKey().GetChild(0);
        for (int i = 0; i < e.GetCount(); ++i) names.push_back(e.GetChild(i).GetName());
        return names;
    }

    std::filesystem::path root;
    CZulString datumFolder, prjFolder;
    std::unique_ptr<RTCMDataSupport> conv;
};

} // namespace

TEST_F(CConverterTest, AMinimalDatumIsWrittenOnce) {
    ASSERT_EQ(conv->ParseDatumMessages(Minimal1021(), nullptr), 0);
    TCSInFileKey file(DatumFile(L"ETRS89"));
    ASSERT_EQ(file.GetLoadStatus(), 0);
    EXPECT_EQ(file.GetRootName(), CZulString(L"Orvane RTCM System"));
    const TGenericRegistryKey entry = file.GetRootKey().GetChild(0);
    EXPECT_EQ(entry.GetName(), CZulString(L"ETRS89"));
    CZulString name;
    ReadRegString(name, entry, L"rtcm_datumName", L"");
    EXPECT_EQ(name, CZulString(L"ETRS89"));
    ASSERT_EQ(entry.GetCount(), 1);
    EXPECT_EQ(entry.GetChild(0).GetName(), CZulString(L"S_0_0"));
    const TGenericRegistryKey standard(entry.GetChild(0), keys::kStandardDatum);
    double axes[2];
    ASSERT_TRUE(ReadRegDoubles(standard, keys::kEllipsoid, axes, 2));
    EXPECT_DOUBLE_EQ(axes[0], 6378137.0);
    EXPECT_NEAR(axes[1], 6356752.314, 1e-9);
    ASSERT_TRUE(ReadRegDoubles(standard, keys::kRefEllipsoid, axes, 2));
    EXPECT_DOUBLE_EQ(axes[0], 6378137.0);
    ReadRegString(name, standard, keys::kRefDatumName, L"");
    EXPECT_EQ(name, CZulString(L"WGS84"));
    EXPECT_EQ(conv->GetRegionName(), CZulString(L"Europe"));
    EXPECT_EQ(conv->GetDatumAreaKeyName(), CZulString(L"S_0_0"));

    // A fresh converter without a 1023: an empty residual grid of four rows and columns.
    const TGenericRegistryKey target(entry.GetChild(0), keys::kTargetDatum);
    EXPECT_EQ(ReadRegInt32(target, keys::kNRows, 0), 4);
    EXPECT_EQ(ReadRegInt32(target, keys::kNCols, 0), 4);
    EXPECT_FALSE(ReadRegBool(target, keys::kApplyHorShifts, true));
    EXPECT_EQ(ReadRegInt8(target, keys::kHorInterpolation, 9), 0);
    double grid[16];
    ASSERT_TRUE(ReadRegDoubles(target, keys::kHeightData, grid, 16));
    for (double v : grid) EXPECT_EQ(v, 0.0);
    // Zero extents: the whole globe around the origin.
    double bounds[4];
    ASSERT_TRUE(ReadRegDoubles(standard, keys::kBoundariesStandardDatum, bounds, 4));
    EXPECT_DOUBLE_EQ(bounds[0], -M_PI / 2);
    EXPECT_DOUBLE_EQ(bounds[1], M_PI);
    EXPECT_DOUBLE_EQ(bounds[2], -M_PI);
    EXPECT_DOUBLE_EQ(bounds[3], 2 * M_PI);

    const std::string before = Bytes(L"ETRS89");
    ASSERT_EQ(conv->ParseDatumMessages(Minimal1021(), nullptr), 0);
    EXPECT_EQ(Bytes(L"ETRS89"), before);
    // Other parameters for the same area change nothing either.
    Rtcm1021 other = Minimal1021();
    other.dX = 5000;
    ASSERT_EQ(conv->ParseDatumMessages(other, nullptr), 0);
    EXPECT_EQ(Bytes(L"ETRS89"), before);
}

TEST_F(CConverterTest, RefusedMessagesWriteNothing) {
    struct Case {
        const char* what;
        std::function<void(Rtcm1021&)> change;
        long expected;
    };
    const Case cases[] = {
        {"computation indicator 4", [](Rtcm1021& m) { m.computationIndicator = 4; }, RTCM_E_METHOD},
        {"1023 announced", [](Rtcm1021& m) { m.utilizedIndicator = 1; }, RTCM_E_RESIDUALS_MISSING},
        {"height indicator without residuals", [](Rtcm1021& m) { m.heightIndicator = 1; }, RTCM_E_RESIDUALS_MISSING},
        {"no target name", [](Rtcm1021& m) { m.targetName = ""; }, RTCM_E_NO_TARGET_NAME},
    };
    for (const Case& c : cases) {
        Rtcm1021 m = Minimal1021();
        c.change(m);
        EXPECT_EQ(conv->ParseDatumMessages(m, nullptr), c.expected) << c.what;
        EXPECT_TRUE(zul_util::GetFileList(datumFolder).empty()) << c.what;
        // Through the combined entry point as well.
        MsgUtilized all;
        all.msg1021 = &m;
        EXPECT_EQ(conv->ParseRTCMMEssages(all), c.expected) << c.what;
        EXPECT_TRUE(zul_util::GetFileList(datumFolder).empty()) << c.what;
    }
    EXPECT_FALSE(zul_util::IsFileExists(datumFolder + L".dff"));
}

TEST_F(CConverterTest, ResidualsNameTheArea) {
    Rtcm1021 m = Minimal1021("DHDN 90 / Bessel");
    m.utilizedIndicator = 1;
    m.latitudeOrigin = 93600; // 52 degrees in 2 arc-seconds
    m.longitudeOrigin = 18000;
    m.latitudeExtension = 3600;
    m.longitudeExtension = 7200;
    m.heightIndicator = 2;
    EXPECT_EQ(conv->ParseDatumMessages(m, nullptr), RTCM_E_RESIDUALS_MISSING);
    const Rtcm1023 grid = Grid1023(374400, -72000);
    ASSERT_EQ(conv->ParseDatumMessages(m, &grid), 0);
    EXPECT_EQ(Areas(L"DHDN_90_Besel"), (std::vector<CZulString>{L"S_93600_18000_T_374400_-72000"}));
    TCSInFileKey f(DatumFile(L"DHDN_90_Besel"));
    const TGenericRegistryKey target(f.GetRootKey().GetChild(0).GetChild(0), keys::kTargetDatum);
    double b[6];
    ASSERT_TRUE(ReadRegDoubles(target, keys::kBoundariesTargetDatum, b, 6));
    const double halfSecond = M_PI / 180 / 3600 / 2;
    EXPECT_DOUBLE_EQ(b[4], 15.0 * 2 * halfSecond); // a spacing of 30 is 15 arc-seconds
    EXPECT_DOUBLE_EQ(b[1], 45.0 * 2 * halfSecond);
    EXPECT_DOUBLE_EQ(b[0], (374400 - 45) * halfSecond);
    double mean[3];
    ASSERT_TRUE(ReadRegDoubles(target, keys::kMeanValue, mean, 3));
    EXPECT_DOUBLE_EQ(mean[2], 1.5);
    EXPECT_TRUE(ReadRegBool(target, keys::kApplyVertShifts, false));

    // A second area without residuals keeps the last grid and follows the first.
    Rtcm1021 second = Minimal1021("DHDN 90 / Bessel");
    second.latitudeOrigin = 1000;
    ASSERT_EQ(conv->ParseDatumMessages(second, nullptr), 0);
    EXPECT_EQ(Areas(L"DHDN_90_Besel"), (std::vector<CZulString>{L"S_93600_18000_T_374400_-72000", L"S_1000_0"}));
    TCSInFileKey g(DatumFile(L"DHDN_90_Besel"));
    const TGenericRegistryKey secondTarget(g.GetRootKey().GetChild(0).GetChild(1), keys::kTargetDatum);
    ASSERT_TRUE(ReadRegDoubles(secondTarget, keys::kMeanValue, mean, 3));
    EXPECT_DOUBLE_EQ(mean[2], 1.5);
}

TEST_F(CConverterTest, NamesBecomeTitles) {
    ASSERT_EQ(conv->ParseDatumMessages(Minimal1021("   "), nullptr), 0);
    EXPECT_TRUE(zul_util::IsFileExists(DatumFile(L"_")));
    const char latin1[] = {'Z', char(0xFC), 'r', 'i', 'c', 'h', ' ', 'L', 'V', '9', '5', 0};
    Rtcm1021 m = Minimal1021(latin1);
    m.sourceName = "ITRF2008 (epoch 2010)";
    m.plateNumber = 1;
    ASSERT_EQ(conv->ParseDatumMessages(m, nullptr), 0);
    EXPECT_TRUE(zul_util::IsFileExists(DatumFile(L"Z\u00FCrich_LV95")));
    EXPECT_EQ(conv->GetTargetDatumName(), CZulString(L"Z\u00FCrich_LV95"));
    EXPECT_EQ(conv->GetSourceDatumName(), CZulString(L"ITRF"));
    EXPECT_EQ(conv->GetRegionName(), CZulString(L"Africa"));
    EXPECT_EQ(conv->SetRegionNameByPlateNumber(3), CZulString(L""));
}

TEST_F(CConverterTest, CombinedMessagesFollowTheirRules) {
    const Rtcm1021 m = Minimal1021();
    const Rtcm1022 molodenski;
    struct Case {
        const char* what;
        MsgUtilized msgs;
        long expected;
    };
    MsgUtilized none;
    MsgUtilized only1022;
    only1022.msg1022 = &molodenski;
    MsgUtilized both;
    both.msg1021 = &m;
    both.msg1022 = &molodenski;
    MsgUtilized flagged;
    flagged.msg1021 = &m;
    flagged.info.has1023 = true;
    const Case cases[] = {
        {"nothing", none, RTCM_E_NO_DATUM_MESSAGE},
        {"1022 only", only1022, RTCM_E_METHOD},
        {"1021 and 1022", both, RTCM_E_METHOD},
        {"1023 flagged, none given", flagged, RTCM_E_RESIDUALS_MISSING},
    };
    for (const Case& c : cases) EXPECT_EQ(conv->ParseRTCMMEssages(c.msgs), c.expected) << c.what;
    // The 1021 of "1021 and 1022" was converted all the same.
    EXPECT_EQ(Areas(L"ETRS89"), (std::vector<CZulString>{L"S_0_0"}));
    EXPECT_EQ(conv->GetLastMessages().msg1021, &m);
    EXPECT_EQ(conv->GetLastMessages().info.has1023, true);
    {
        zul_trace::CLogCapture log;
        EXPECT_EQ(conv->ParseDatumMessages(molodenski, nullptr), RTCM_E_FAIL);
        EXPECT_EQ(log.Count(L"RTCMDataSupport"), 1u);
    }
    // A projection asked for: its conversion is not built, and says so.
    Rtcm1025 projection;
    MsgUtilized withProjection;
    withProjection.msg1021 = &m;
    withProjection.msg1025 = &projection;
    withProjection.info.has1025 = true;
    zul_trace::CLogCapture log;
    EXPECT_EQ(conv->ParseRTCMMEssages(withProjection), static_cast<long>(0x80040638L));
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: RTCM projection conversion"), 1u);
    withProjection.info.has1024 = true;
    EXPECT_EQ(conv->ParseRTCMMEssages(withProjection), RTCM_E_PRJ_RESIDUALS_MISSING);
}

TEST_F(CConverterTest, UtilizedInfoComesFromTheIndicator) {
    Rtcm1021 m = Minimal1021();
    EXPECT_EQ(conv->GetLastMessages().info.systemId, 0xFFFFFFFFu);
    m.utilizedIndicator = 0b10101;
    m.systemId = 12;
    const UtilizedMsgInfo& info = conv->GetUtilizedMessageInfo(m);
    EXPECT_TRUE(info.has1023);
    EXPECT_FALSE(info.has1024);
    EXPECT_TRUE(info.has1025);
    EXPECT_FALSE(info.has1026);
    EXPECT_TRUE(info.has1027);
    EXPECT_EQ(info.systemId, 12u);
    EXPECT_EQ(&info, &conv->GetLastMessages().info);
}

TEST_F(CConverterTest, CustomDatumDataNeedsAnEllipsoidName) {
    ASSERT_EQ(conv->ParseDatumMessages(Minimal1021("RD/NAP"), nullptr), 0);
    CustomDatumData data;
    data.reserved = L"caller's";
    EXPECT_FALSE(conv->GetCustomDatumData(data));
    conv->SetDatumEllipsoidName(L"GRS80");
    EXPECT_TRUE(conv->GetCustomDatumData(data));
    EXPECT_EQ(data.ellipsoidName, CZulString(L"GRS80"));
    EXPECT_EQ(data.datumName, CZulString(L"RD_NAP"));
    EXPECT_EQ(data.pluginFile, CZulString(L"rtcmgrids.dll"));
    EXPECT_EQ(data.reserved, CZulString(L"caller's"));
    EXPECT_EQ(conv->GetDatumPath(), datumFolder);
    EXPECT_EQ(conv->GetProjectionPath(), prjFolder);
}

TEST_F(CConverterTest, AFailedWriteOfTheNewFileIsReported) {
    zul_util::SetAtomicWriteHook([](const CZulString&) { return false; });
    const long rc = conv->ParseDatumMessages(Minimal1021(), nullptr);
    zul_util::SetAtomicWriteHook({});
    EXPECT_EQ(rc, RTCM_E_VALUE);
    EXPECT_FALSE(zul_util::IsFileExists(DatumFile(L"ETRS89")));
}

TEST_F(CConverterTest, AFolderThatCannotBeMadeIsReported) {
    zultest::WriteFileBytes(root / "blocker", "x");
    RTCMDataSupport blocked((W(root / "blocker") + L"/datums/").GetString(), nullptr);
    EXPECT_EQ(blocked.ParseDatumMessages(Minimal1021(), nullptr), RTCM_E_FOLDER);
}

TEST_F(CConverterTest, ScalingOfTheRecords) {
    Rtcm1021 m = Minimal1021();
    m.R1 = 50000; // 1 arc-second
    m.dS = -100000;
    m.dX = 1234;
    m.computationIndicator = 1;
    ASSERT_EQ(conv->ParseDatumMessages(m, nullptr), 0);
    const DatumData& d = conv->GetDatumData();
    EXPECT_DOUBLE_EQ(d.parameters[3], 1.0);
    EXPECT_DOUBLE_EQ(d.parameters[6], -1.0);
    EXPECT_DOUBLE_EQ(d.parameters[0], 1.234);
    EXPECT_DOUBLE_EQ(conv->GetDatumSourceEllipsoid().a, 6378137.0);
    EXPECT_NEAR(conv->GetDatumTargetEllipsoid().b, 6356752.314, 1e-9);
    EXPECT_DOUBLE_EQ(scale::Rtcm1025Scale(0), 0.993);
    EXPECT_DOUBLE_EQ(scale::From2ArcSeconds(1), 9.69627362219072e-06);
    Rtcm1024 plane;
    plane.northingOrigin = 500000;   // 5000 km
    plane.eastingOrigin = 400000000; // beyond 32 bits once in metres
    plane.northingSpacing = 100;
    plane.eastingSpacing = 100;
    RTCMResidualGrid g;
    ParseProjectionResiduals(plane, g);
    EXPECT_DOUBLE_EQ(g.originLon, 4000000000.0);
    EXPECT_DOUBLE_EQ(g.area.south, 5000000.0 - 1500.0);
    EXPECT_DOUBLE_EQ(g.area.extentNS, 3000.0);
}

TEST_F(CConverterTest, CompareDatumDataTolerances) {
    DatumData a;
    a.targetDatumName = L"Local";
    a.sourceDatumName = L"WGS84";
    DatumData b = a;
    b.targetDatumName = L"LOCAL";
    EXPECT_TRUE(RTCMDataSupport::CompareDatumData(a, b));
    b.parameters[0] = 0.9e-5;
    b.parameters[3] = 0.9e-7;
    EXPECT_TRUE(RTCMDataSupport::CompareDatumData(a, b));
    b.parameters[3] = 2e-7;
    EXPECT_FALSE(RTCMDataSupport::CompareDatumData(a, b));
    b = a;
    b.computationIndicator = 1;
    EXPECT_FALSE(RTCMDataSupport::CompareDatumData(a, b));
    b = a;
    b.targetEllipsoid = Ellipsoid::FromAxes(6377397.155, 6356078.963);
    EXPECT_FALSE(RTCMDataSupport::CompareDatumData(a, b));
    // Another datum than the converter's own is not written.
    ASSERT_EQ(conv->ParseDatumMessages(Minimal1021(), nullptr), 0);
    DatumData foreign = conv->GetDatumData();
    foreign.computationIndicator = 2;
    std::lock_guard<std::recursive_mutex> lock(conv->GetDatumFile()->GetMutex());
    EXPECT_EQ(conv->AddDatumToGFF(foreign), RTCM_NOTHING_DONE);
}

TEST_F(CConverterTest, TheWrittenDatumTransforms) {
    Rtcm1021 m = Central1021("Shifted");
    m.dX = 100000; // 100 m
    m.targetSemiMajor = 7397155;
    m.targetSemiMinor = 6078963;
    ASSERT_EQ(conv->ParseDatumMessages(m, nullptr), 0);
    zul_util::CZulLibrary* lib = zul_util::LoadLibrary(L"rtcmgrids.dll");
    auto* transform = zul_util::GetFunction<PFN_TransformDatum>(lib, "TransformDatum");
    ASSERT_NE(transform, nullptr);
    double a = 4057352.955, b = 642621.577, c = 4862865.642; // about 50 N, 9 E
    long error = -1;
    ASSERT_EQ(transform((zul_text::ToNarrow(DatumFile(L"Shifted"))).GetString(), 0, &a, &b, &c, nullptr, &error), 1);
    EXPECT_NEAR(a - 4057352.955, 100.0, 1e-6);
    zul_util::ReleaseLibrary(lib);
}

TEST_F(CConverterTest, ThePlugInStaysWhileAnyConverterOrFileHoldsIt) {
    std::weak_ptr<zul_util::CZulLibrary> plugin;
    {
        std::shared_ptr<zul_util::CZulLibrary> probe;
        ASSERT_EQ(RTCMDataSupport::GetDatumTransformationDLL(probe), 0);
        plugin = probe;
    }
    auto second = std::make_unique<RTCMDataSupport>(*conv);
    ASSERT_EQ(conv->ParseDatumMessages(Minimal1021(), nullptr), 0);
    TCSInFileKeyPtr file = conv->GetDatumFile();
    ASSERT_TRUE(file);
    conv.reset();
    EXPECT_FALSE(plugin.expired());
    // The other converter goes on without loading anything again.
    ASSERT_EQ(second->ParseDatumMessages(Minimal1021("Other"), nullptr), 0);
    second.reset();
    EXPECT_FALSE(plugin.expired()); // the file object's share
    EXPECT_EQ(file->GetRootKey().GetChild(0).GetName(), CZulString(L"ETRS89"));
    file.reset();
    EXPECT_TRUE(plugin.expired());
}

TEST_F(CConverterTest, MergingPutsTheSourceAreasFirst) {
    ASSERT_EQ(conv->ParseDatumMessages(Minimal1021("Target"), nullptr), 0);
    RTCMDataSupport other((W(root / "other") + L"/").GetString(), nullptr);
    Rtcm1021 m = Minimal1021("Target");
    m.latitudeOrigin = 5;
    ASSERT_EQ(other.ParseDatumMessages(m, nullptr), 0);
    m.latitudeOrigin = 6;
    ASSERT_EQ(other.ParseDatumMessages(m, nullptr), 0);
    EXPECT_EQ(RTCMDataSupport::MergeRTCMDatumfiles(DatumFile(L"Target"), W(root / "other" / "Target.dff")), 0);
    EXPECT_EQ(Areas(L"Target"), (std::vector<CZulString>{L"S_5_0", L"S_6_0", L"S_0_0"}));
    EXPECT_EQ(RTCMDataSupport::MergeRTCMDatumfiles(DatumFile(L"Target"), W(root / "none.dff")), RTCM_E_DATUM_FILE);
    EXPECT_EQ(RTCMDataSupport::MergeRTCMDatumfiles(DatumFile(L"Absent"), W(root / "other" / "Target.dff")),
              RTCM_E_DATUM_FILE);
}

TEST_F(CConverterTest, TransformationsRunWhileAreasAreAdded) {
    Rtcm1021 m = Central1021("Busy");
    ASSERT_EQ(conv->ParseDatumMessages(m, nullptr), 0);
    zul_util::CZulLibrary* lib = zul_util::LoadLibrary(L"rtcmgrids.dll");
    auto* transform = zul_util::GetFunction<PFN_TransformDatum>(lib, "TransformDatum");
    ASSERT_NE(transform, nullptr);
    const CZulStringA name = zul_text::ToNarrow(DatumFile(L"Busy"));
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::thread worker([&] {
        while (!stop) {
            double a = 4057352.955, b = 642621.577, c = 4862865.642;
            long error = 0;
            if (transform(name.GetString(), 0, &a, &b, &c, nullptr, &error) != 1) ++failures;
        }
    });
    for (int i = 1; i <= 20; ++i) {
        m.longitudeExtension = 9000 + i;
        m.latitudeOrigin = 90000 + i * 10;
        EXPECT_EQ(conv->ParseDatumMessages(m, nullptr), 0);
    }
    stop = true;
    worker.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Areas(L"Busy").size(), 21u);
    zul_util::ReleaseLibrary(lib);
}
