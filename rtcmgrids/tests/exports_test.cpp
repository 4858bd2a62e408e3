#include <gtest/gtest.h>

#include <cmath>

#include "baseutil/zul_library.h"
#include "baseutil/zul_paths.h"
#include "rtcm_test_files.h"
#include "rtcmgrids/rtcmgrids_api.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

using namespace zul::cs::rtcm;
using namespace rtcmtest;

namespace {

// The plug-in as the geodesy library and the converter reach it: loaded by name.
class CPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        lib = zul_util::LoadLibrary(kRtcmGridsLibrary);
        ASSERT_TRUE(lib && lib->IsLoaded());
        isValidDatum = zul_util::GetFunction<PFN_IsValidDatum>(lib, "IsValidDatum");
        transformDatum = zul_util::GetFunction<PFN_TransformDatum>(lib, "TransformDatum");
        getDatum = zul_util::GetFunction<PFN_GetPtrDatumGFF>(lib, "GetPtrDatumGFF");
        reset = zul_util::GetFunction<PFN_ResetRTCMFile>(lib, "ResetRTCMFile");
        isValidGrid = zul_util::GetFunction<PFN_IsValidGrid>(lib, "IsValidGrid");
        transformGrid = zul_util::GetFunction<PFN_TransformGrid>(lib, "TransformGrid");
        getProjection = zul_util::GetFunction<PFN_GetPtrProjectionGFF>(lib, "GetPtrProjectionGFF");
        ASSERT_TRUE(isValidDatum && transformDatum && getDatum && reset && isValidGrid && transformGrid &&
                    getProjection);
        datumFolder = DefaultRtcmFolder(ERtcmFileKind::Datum);
        prjFolder = DefaultRtcmFolder(ERtcmFileKind::Projection);
        ASSERT_TRUE(zul_util::CreateDirectory(datumFolder) && zul_util::CreateDirectory(prjFolder));
    }
    void TearDown() override { zul_util::ReleaseLibrary(lib); }

    CZulString DatumPath(const CZulString& title) const { return datumFolder + title + kDatumExtension; }
    CZulString PrjPath(const CZulString& title) const { return prjFolder + title + kProjectionExtension; }

    zul_util::CZulLibrary* lib = nullptr;
    PFN_IsValidDatum* isValidDatum = nullptr;
    PFN_TransformDatum* transformDatum = nullptr;
    PFN_GetPtrDatumGFF* getDatum = nullptr;
    PFN_ResetRTCMFile* reset = nullptr;
    PFN_IsValidGrid* isValidGrid = nullptr;
    PFN_TransformGrid* transformGrid = nullptr;
    PFN_GetPtrProjectionGFF* getProjection = nullptr;
    CZulString datumFolder, prjFolder;
};

} // namespace

TEST_F(CPluginTest, ABareNameLoadsFromTheDefaultFolderOnce) {
    ASSERT_EQ(WriteDatumFile(DatumPath(L"Bare"), L"Bare", {{L"S_1_1", BesselArea(47, 5, 8, 10)}}), 0);
    long error = -1;
    EXPECT_EQ(isValidDatum("Bare", nullptr, &error), 1);
    EXPECT_EQ(error, 0);
    TCSInFileKeyPtr first;
    ASSERT_EQ(getDatum(DatumPath(L"Bare"), &first), 0);
    ASSERT_TRUE(first);
    // Another letter case is the same file: no reload.
    EXPECT_EQ(isValidDatum("BARE", "ignored", &error), 1);
    TCSInFileKeyPtr again;
    ASSERT_EQ(getDatum(DatumPath(L"Bare"), &again), 0);
    EXPECT_EQ(again.get(), first.get());
    // A bare name given to GetPtrDatumGFF is never its path: no object.
    TCSInFileKeyPtr none = first;
    EXPECT_EQ(getDatum(L"Bare", &none), 0);
    EXPECT_FALSE(none);
    // Names without a title.
    EXPECT_EQ(isValidDatum("", nullptr, &error), 0);
    EXPECT_EQ(error, RTCM_E_DATUM_FILE);
    EXPECT_EQ(getDatum(L"/some/folder/", &none), RTCM_E_DATUM_FILE);
    EXPECT_EQ(isValidDatum("Absent", nullptr, &error), 0);
    EXPECT_EQ(error, RTCM_E_DATUM_FILE);
    EXPECT_EQ(isValidDatum("Absent", nullptr, nullptr), 0);
}

TEST_F(CPluginTest, TransformDatumWorksOnCopies) {
    ASSERT_EQ(WriteDatumFile(DatumPath(L"Modes"), L"Modes", {{L"S_1_1", BesselArea(47, 5, 8, 10)}}), 0);
    const double xyz[3] = {4057352.955, 642621.577, 4862865.642};
    double a = xyz[0], b = xyz[1], c = xyz[2];
    long error = -1;
    EXPECT_EQ(transformDatum("Modes", 7, &a, &b, &c, nullptr, &error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(a, xyz[0]);
    EXPECT_EQ(b, xyz[1]);
    EXPECT_EQ(c, xyz[2]);
    ASSERT_EQ(transformDatum("Modes", 0, &a, &b, &c, "aux", &error), 1);
    EXPECT_GT(std::fabs(a - xyz[0]), 100.0);
    ASSERT_EQ(transformDatum("Modes", 1, &a, &b, &c, nullptr, &error), 1);
    EXPECT_NEAR(a, xyz[0], 1e-6);
    EXPECT_NEAR(b, xyz[1], 1e-6);
    EXPECT_NEAR(c, xyz[2], 1e-6);
    // A missing file: the load status comes out through the error output.
    EXPECT_EQ(transformDatum("NoSuchDatum", 0, &a, &b, &c, nullptr, &error), 0);
    EXPECT_EQ(error, RTCM_E_DATUM_FILE);
}

TEST_F(CPluginTest, ResetRereadsTheFileAndHeldObjectsStayAlive) {
    const CZulString path = DatumPath(L"Reset");
    ASSERT_EQ(WriteDatumFile(path, L"Reset", {{L"S_1_1", BesselArea(47, 5, 8, 10)}}), 0);
    TCSInFileKeyPtr held;
    ASSERT_EQ(getDatum(path, &held), 0);
    ASSERT_TRUE(held);
    std::unique_lock<std::recursive_mutex> lock(held->GetMutex());
    ASSERT_EQ(AddRtcmArea(*held, ERtcmFileKind::Datum, L"S_2_2",
                          [](TGenericRegistryKey& k) { return WriteDatumAreaValues(k, BesselArea(0, 0, 1, 1)); }),
              0);
    // A reload while the object is held and locked: the plug-in takes a new one and the
    // held one stays whole.
    reset(path);
    EXPECT_EQ(held->GetRootKey().GetChild(0).GetCount(), 2);
    lock.unlock();
    TCSInFileKeyPtr fresh;
    ASSERT_EQ(getDatum(path, &fresh), 0);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh.get(), held.get());
    EXPECT_EQ(fresh->GetRootKey().GetChild(0).GetCount(), 2); // read again from disk
    held.reset();
    EXPECT_EQ(fresh.use_count(), 2); // ours and the plug-in's
}

TEST_F(CPluginTest, AProjectionResetLeavesTheDatumAlone) {
    ASSERT_EQ(WriteDatumFile(DatumPath(L"Pair"), L"Pair", {{L"S_1_1", BesselArea(47, 5, 8, 10)}}), 0);
    ASSERT_EQ(WriteProjectionFile(PrjPath(L"Pair"), L"Pair",
                                  {{L"S_1_1", L"TMERC", TmercParameters(9, 0.9996, 0, 500000, 0)}}),
              0);
    TCSInFileKeyPtr datum, projection;
    ASSERT_EQ(getDatum(DatumPath(L"Pair"), &datum), 0);
    ASSERT_EQ(getProjection(PrjPath(L"Pair"), &projection), 0);
    ASSERT_TRUE(datum && projection);
    reset(PrjPath(L"Pair"));
    long error = -1;
    EXPECT_EQ(isValidDatum("Pair", nullptr, &error), 1);
    EXPECT_EQ(error, 0);
    TCSInFileKeyPtr datumAfter, projectionAfter;
    ASSERT_EQ(getDatum(DatumPath(L"Pair"), &datumAfter), 0);
    EXPECT_EQ(datumAfter.get(), datum.get());
    ASSERT_EQ(getProjection(PrjPath(L"Pair"), &projectionAfter), 0);
    EXPECT_NE(projectionAfter.get(), projection.get());
}

TEST_F(CPluginTest, TransformGridTakesTwoDirections) {
    ASSERT_EQ(
        WriteProjectionFile(PrjPath(L"Utm"), L"Utm", {{L"S_1_1", L"TMERC", TmercParameters(9, 0.9996, 0, 500000, 0)}}),
        0);
    long error = -1;
    EXPECT_EQ(isValidGrid("Utm", &error), 1);
    EXPECT_EQ(error, 0);
    double a = 0.0, b = 9 * kDeg, c = 55.0;
    EXPECT_EQ(transformGrid("Utm", 2, &a, &b, &c, &error), 0);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 9 * kDeg);
    ASSERT_EQ(transformGrid("Utm", 0, &a, &b, &c, &error), 1);
    EXPECT_NEAR(b, 500000.0, 1e-6);
    EXPECT_EQ(c, 55.0);
    ASSERT_EQ(transformGrid("Utm", 1, &a, &b, nullptr, &error), 1);
    EXPECT_NEAR(b, 9 * kDeg, 1e-12);
    EXPECT_EQ(isValidGrid("Nowhere", &error), 0);
    EXPECT_EQ(error, RTCM_E_DATUM_FILE);
    EXPECT_EQ(transformGrid("Nowhere", 1, &a, &b, &c, &error), 0);
}
