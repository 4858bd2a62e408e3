// The point cache file: byte layout, round trips, refused files and the key of the table.
#include <gtest/gtest.h>

#include <cstring>

#include "baseutil/zul_file.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "jobstore/points/PointCache.h"
#include "jobstore/points/PointCacheFile.h"
#include "jobstore/points/PointEdits.h"
#include "jobstore/points/PointTables.h"
#include "points_test_job.h"

using namespace Jox;

namespace {
int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return static_cast<int32_t>(v);
}
void SetI32At(std::vector<uint8_t>& b, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}
constexpr size_t kRecords = 54; // header and count come first

class PointCacheFile : public OpenJobTest {
protected:
    TCoords Coords(double a, double b, double c, uint32_t flags = 7) {
        TCoords t;
        t.c[0] = a;
        t.c[1] = b;
        t.c[2] = c;
        t.flags = flags;
        return t;
    }
    // A point whose every field differs from its neighbours'.
    CCachedPointPtr MakePoint(int id, const CZulString& name) {
        const int system = job->getDatasets()->getDefaultSystemId();
        CCachedPointPtr p = CCachedPoint::Create(id, name);
        p->SetPointCoordsWithKey(zul::csx::CUserCoords(Coords(60.0 + id * 1e-6, 24.0 - id * 1e-7, id * 0.25, 1 + id % 7),
                                                       job->getDatasets()->getCsById(system)),
                                 system);
        p->SetCoords(Coords(id * 1.5, -id * 2.5, id * 0.125, 3));
        p->SetMapCoords(Coords(id * 10.0, id * 20.0, 0.0, 7));
        p->SetLayerKey(id % 5);
        p->SetPlotAttrs({id % 3 - 1, id % 4 - 1});
        p->SetTypeFlags(1 << (4 + id % 4));
        p->SetKind(4 + id % 4);
        p->SetStationKey(id + 100);
        return p;
    }
    std::shared_ptr<CPointCache> MakeCache(int count) {
        auto cache = CPointCache::Create();
        for (int i = 1; i <= count; ++i) {
            CZulString name;
            name.Format(L"P%d", i);
            EXPECT_TRUE(cache->Add(MakePoint(i, name), nullptr, false, false));
        }
        return cache;
    }
    // The job's cache holding the points of the table, its points part done.
    std::shared_ptr<CPointCache> FilledJobCache(const std::vector<int>& ids) {
        std::shared_ptr<CPointCache> cache = job->getPointCache();
        EXPECT_TRUE(cache);
        if (!cache) return cache;
        RefreshCachedPoints(job, *cache, ids);
        cache->ClearPending(CPointCache::PartPoints);
        return cache;
    }
    std::vector<uint8_t> Save(const CPointCache& cache) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(SavePointCacheRecords(job, cache, bytes));
        return bytes;
    }
};
} // namespace

TEST_F(PointCacheFile, TenThousandPointsRoundTripByteExactly) {
    auto cache = MakeCache(10000);
    const std::vector<uint8_t> bytes = Save(*cache);
    ASSERT_EQ(bytes.size(), 54u + 224u * 10000u);
    int64_t estimate = 0;
    ASSERT_TRUE(EstimatePointCacheFileSize(cache.get(), estimate));
    EXPECT_EQ(estimate, static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "POINT-CACHE V.1");
    EXPECT_EQ(std::count(bytes.begin() + 15, bytes.begin() + 50, 0), 35);
    EXPECT_EQ(I32At(bytes, 50), 10000);

    // The first record in sequence order, field by field.
    CCachedPointPtr first = cache->GetAt(0);
    const size_t r = kRecords;
    EXPECT_EQ(I32At(bytes, r), 220);
    const int32_t expected[] = {first->GetId(), first->GetCsKey(), first->GetStationKey(), first->GetLayerKey(),
                                first->GetPlotAttrs().first, first->GetPlotAttrs().second, first->GetTypeFlags(),
                                first->GetKind()};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(I32At(bytes, r + 4 + 4 * i), expected[i]) << i;
    const std::vector<uint8_t> name = zul_text::ToUtf16LeBytes(first->GetName());
    EXPECT_TRUE(std::equal(name.begin(), name.end(), bytes.begin() + r + 36));
    EXPECT_EQ(bytes[r + 36 + name.size()], 0);
    double c1 = 0.0;
    std::memcpy(&c1, &bytes[r + 146], 8); // the test host is little-endian like the file
    EXPECT_EQ(c1, first->GetPointCoords().coords().c[0]);

    auto loaded = CPointCache::Create();
    ASSERT_TRUE(LoadPointCacheRecords(job, *loaded, bytes.data() + 0, bytes.size()));
    ASSERT_EQ(loaded->GetCount(), 10000);
    EXPECT_EQ(Save(*loaded), bytes);
    EXPECT_FALSE(loaded->IsPending(CPointCache::PartPoints));
}

TEST_F(PointCacheFile, NamesUpToFiftyFourUnitsAndFlagsKeepTheirLowSixteenBits) {
    auto cache = CPointCache::Create();
    const CZulString longest(std::wstring(54, L'N').c_str());
    CCachedPointPtr p = MakePoint(1, longest);
    TCoords odd = Coords(1.0, 2.0, 3.0, 0xFFFF);
    p->SetCoords(odd);
    cache->Add(p, nullptr, false, false);
    const std::vector<uint8_t> bytes = Save(*cache);
    EXPECT_EQ(bytes[kRecords + 36 + 108], 0);
    EXPECT_EQ(bytes[kRecords + 36 + 109], 0);
    EXPECT_EQ(bytes[kRecords + 36 + 107], 0);
    EXPECT_EQ(bytes[kRecords + 36 + 106], 'N');
    auto loaded = CPointCache::Create();
    ASSERT_TRUE(LoadPointCacheRecords(job, *loaded, bytes.data(), bytes.size()));
    EXPECT_EQ(loaded->GetAt(0)->GetName(), longest);
    EXPECT_EQ(loaded->GetAt(0)->GetCoords().flags, 0xFFFFFFFFu) << "read back sign-extended";

    // A name field filled to its 55th unit without a terminator is read within the field.
    std::vector<uint8_t> full = bytes;
    full[kRecords + 36 + 108] = 'X';
    auto unterminated = CPointCache::Create();
    ASSERT_TRUE(LoadPointCacheRecords(job, *unterminated, full.data(), full.size()));
    EXPECT_EQ(unterminated->GetAt(0)->GetName(), longest + L"X");

    auto tooLong = CPointCache::Create();
    tooLong->Add(MakePoint(2, longest + L"X"), nullptr, false, false);
    std::vector<uint8_t> refused;
    EXPECT_FALSE(SavePointCacheRecords(job, *tooLong, refused));
}

TEST_F(PointCacheFile, BadFilesLeaveTheCacheAsItWas) {
    const std::vector<uint8_t> good = Save(*MakeCache(3));
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    } cases[] = {
        {"truncated", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"wrong header", [](std::vector<uint8_t>& b) { b[14] = '2'; }},
        {"wrong record length", [](std::vector<uint8_t>& b) { SetI32At(b, kRecords + 224, 221); }},
        {"count beyond the file", [](std::vector<uint8_t>& b) { SetI32At(b, 50, 4); }},
        {"huge count", [](std::vector<uint8_t>& b) { SetI32At(b, 50, 0x7FFFFFFF); }},
        {"negative count", [](std::vector<uint8_t>& b) { SetI32At(b, 50, -1); }},
        {"unknown system key", [](std::vector<uint8_t>& b) { SetI32At(b, kRecords + 2 * 224 + 8, 9999); }},
        {"header only", [](std::vector<uint8_t>& b) { b.resize(40); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        auto cache = CPointCache::Create();
        cache->Add(MakePoint(7, L"Kept"), nullptr, false, false);
        EXPECT_FALSE(LoadPointCacheRecords(job, *cache, bytes.data(), bytes.size())) << c.what;
        ASSERT_EQ(cache->GetCount(), 1) << c.what;
        EXPECT_EQ(cache->GetAt(0)->GetName(), CZulString(L"Kept")) << c.what;
        EXPECT_TRUE(cache->IsPending(CPointCache::PartPoints)) << c.what;
    }
}

TEST_F(PointCacheFile, LoadingReplacesValuesAndDropsPointsTheFileLacks) {
    const std::vector<uint8_t> bytes = Save(*MakeCache(2));
    auto cache = CPointCache::Create();
    CCachedPointPtr changed = MakePoint(1, L"P1");
    changed->SetLayerKey(42);
    cache->Add(changed, nullptr, false, false);
    cache->Add(MakePoint(3, L"Gone"), nullptr, false, false);
    ASSERT_TRUE(LoadPointCacheRecords(job, *cache, bytes.data(), bytes.size()));
    ASSERT_EQ(cache->GetCount(), 2);
    EXPECT_EQ(cache->FindById(1), changed) << "the cached point is kept and takes the file's values";
    EXPECT_EQ(changed->GetLayerKey(), 1);
    EXPECT_EQ(cache->FindById(3), nullptr);
    EXPECT_NE(cache->FindById(2), nullptr);
}

TEST_F(PointCacheFile, KeyStringPacksAndUnpacksBothKinds) {
    std::vector<uint8_t> packed;
    PackNarrowString("ABC", packed);
    EXPECT_EQ(packed, (std::vector<uint8_t>{15, 0, 0, 0, 11, 0, 0, 0, 3, 0, 0, 0, 'A', 'B', 'C'}));
    struct Case {
        std::vector<uint8_t> bytes;
        bool ok;
        std::string text;
        size_t offset;
    } cases[] = {
        {packed, true, "ABC", 15},
        {{15, 0, 0, 0, 12, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 'b', 0}, true, "ab", 16},
        {{15, 0, 0, 0, 13, 0, 0, 0, 0, 0, 0, 0}, false, "", 0},
        {{14, 0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0}, false, "", 0},
        {{15, 0, 0, 0, 11, 0, 0, 0, 4, 0, 0, 0, 'A', 'B', 'C'}, false, "", 0},
        {{15, 0, 0, 0, 11, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, false, "", 0},
        {{15, 0, 0, 0, 11}, false, "", 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        size_t offset = 0;
        std::string text;
        EXPECT_EQ(UnpackString(cases[i].bytes.data(), cases[i].bytes.size(), offset, text), cases[i].ok) << i;
        EXPECT_EQ(text, cases[i].text) << i;
        EXPECT_EQ(offset, cases[i].offset) << i;
    }
}

TEST_F(PointCacheFile, DigestFollowsStoredValuesAndLeavesHiddenPointsOut) {
    std::string empty = "x";
    ASSERT_TRUE(ComputePointsDigest(job, empty));
    EXPECT_EQ(empty, "");
    addPoint(L"pt1", EPntTypeTopoPoint);
    std::string first;
    ASSERT_TRUE(ComputePointsDigest(job, first));
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    addPoint(L"!000gone", EPntTypeTopoPoint);
    std::string withHidden;
    ASSERT_TRUE(ComputePointsDigest(job, withHidden));
    EXPECT_EQ(withHidden, first);
    exec(L"UPDATE tblSoPoints SET Name='PT1' WHERE Name='pt1'");
    std::string renamed;
    ASSERT_TRUE(ComputePointsDigest(job, renamed));
    EXPECT_NE(renamed, first) << "a case-only rename must not serve the old file";
}

TEST_F(PointCacheFile, JobSavesOnceAndLoadsOnlyWhileTheTableIsUnchanged) {
    zul_trace::CLogCapture log;
    EXPECT_FALSE(SavePointCacheFile(job)) << "an empty cache is never saved";
    EXPECT_EQ(log.Count(L"SAVE TO FILE SKIPPED"), 1u);
    std::vector<int> ids = {addPoint(L"A", EPntTypeTopoPoint), addPoint(L"B", EPntTypeBaseStation),
                            addPoint(L"C", EPntTypeTopoPoint)};
    std::shared_ptr<CPointCache> cache = job->getPointCache();
    ASSERT_TRUE(cache);
    RefreshCachedPoints(job, *cache, ids);
    ASSERT_EQ(cache->GetCount(), 3);
    EXPECT_FALSE(SavePointCacheFile(job)) << "a cache whose points part is pending holds only some points";
    EXPECT_EQ(log.Count(L"SAVE TO FILE SKIPPED"), 2u);
    cache->ClearPending(CPointCache::PartPoints);
    CZulString path;
    job->getPointCacheFilePath(path);
    ASSERT_TRUE(SavePointCacheFile(job));
    std::string bytes;
    ASSERT_TRUE(zul_util::ReadFile(path, bytes));
    EXPECT_EQ(bytes.size(), 12u + 32u + 54u + 3u * 224u);
    EXPECT_EQ(log.Count(L"SAVE TO FILE DONE"), 1u);
    ASSERT_TRUE(SavePointCacheFile(job));
    EXPECT_EQ(log.Count(L"SAVE TO FILE SKIPPED"), 3u) << "the file already carries the key";

    cache->Clear();
    ASSERT_TRUE(LoadPointCacheFile(job));
    EXPECT_EQ(cache->GetCount(), 3);
    EXPECT_EQ(log.Count(L"LOADED FROM FILE DONE"), 1u);

    // A mark removed since the save does not survive the plot-attribute part.
    cache->FindById(ids[0])->SetPlotAttrs({5, 5});
    ASSERT_TRUE(LoadPointPlotAttrs(job, *cache));
    EXPECT_EQ(cache->FindById(ids[0])->GetPlotAttrs(), std::make_pair(-1, -1));

    // Moved to the earlier place, the file is brought back; a changed table makes it stale.
    CZulString old;
    job->getOldPointCacheFilePath(old);
    ASSERT_TRUE(zul_util::CreateDirectory(zul_util::GetFolder(old)));
    ASSERT_TRUE(zul_util::MoveFile(path, old));
    cache->Clear();
    ASSERT_TRUE(LoadPointCacheFile(job));
    EXPECT_TRUE(zul_util::FileExists(path));
    exec(L"UPDATE tblSoPoints SET Name='a' WHERE Name='A'");
    cache->Clear();
    EXPECT_FALSE(LoadPointCacheFile(job));
    EXPECT_EQ(cache->GetCount(), 0);
    EXPECT_TRUE(cache->IsPending(CPointCache::PartPoints));
}

TEST_F(PointCacheFile, ReleasingTheJobWritesTheFileOnlyWhenAsked) {
    for (bool save : {false, true}) {
        if (save) {
            ASSERT_TRUE(job->open(zultest::W(zultest::FreshDir() / "Saved.vqr").c_str()));
        }
        std::vector<int> ids = {addPoint(L"R1", EPntTypeTopoPoint), addPoint(L"R2", EPntTypeTopoPoint)};
        std::shared_ptr<CPointCache> cache = FilledJobCache(ids);
        ASSERT_TRUE(cache);
        ASSERT_EQ(cache->GetCount(), 2);
        CZulString path;
        job->getPointCacheFilePath(path);
        VeltraJob::destroyInstance(save);
        job = VeltraJob::instance();
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(zul_util::FileExists(path), save);
        std::string bytes;
        if (save) {
            ASSERT_TRUE(zul_util::ReadFile(path, bytes));
        }
        EXPECT_EQ(bytes.size(), save ? 12u + 32u + 54u + 2u * 224u : 0u);
    }
}

TEST_F(PointCacheFile, NamesAreCountedInUtf16UnitsAndMustBeRepresentable) {
    const std::wstring plain(52, L'N');
    struct Case {
        std::wstring name;
        bool saved;
    } cases[] = {
        {plain + L"\U0001D11E", true},       // a surrogate pair fills units 53 and 54
        {plain + L"N\U0001D11E", false},     // 55 units
        {std::wstring(L"A") + static_cast<wchar_t>(0xD800), false},
        {std::wstring(L"A") + static_cast<wchar_t>(0x110000), false},
    };
    for (const Case& c : cases) {
        auto cache = CPointCache::Create();
        const CZulString name(c.name.c_str());
        cache->Add(MakePoint(1, name), nullptr, false, false);
        std::vector<uint8_t> bytes;
        EXPECT_EQ(SavePointCacheRecords(job, *cache, bytes), c.saved) << c.name.size();
        if (!c.saved) {
            EXPECT_TRUE(bytes.empty());
            continue;
        }
        EXPECT_EQ(bytes[kRecords + 36 + 104], 0x34);
        EXPECT_EQ(bytes[kRecords + 36 + 105], 0xD8);
        auto loaded = CPointCache::Create();
        ASSERT_TRUE(LoadPointCacheRecords(job, *loaded, bytes.data(), bytes.size()));
        EXPECT_EQ(loaded->GetAt(0)->GetName(), name);
    }
}

TEST_F(PointCacheFile, SpoiledFileOnDiskLeavesTheCacheToTheTable) {
    std::vector<int> ids = {addPoint(L"S1", EPntTypeTopoPoint), addPoint(L"S2", EPntTypeTopoPoint),
                            addPoint(L"S3", EPntTypeTopoPoint)};
    std::shared_ptr<CPointCache> cache = FilledJobCache(ids);
    ASSERT_TRUE(cache);
    CZulString path;
    job->getPointCacheFilePath(path);
    ASSERT_TRUE(SavePointCacheFile(job));
    std::string good;
    ASSERT_TRUE(zul_util::ReadFile(path, good));
    const size_t records = 12 + 32 + 54; // key, header and count come first
    struct Case {
        const char* what;
        std::function<void(std::string&)> spoil;
    } cases[] = {
        {"as saved", [](std::string&) {}},
        {"truncated", [](std::string& b) { b.pop_back(); }},
        {"wrong record length", [&](std::string& b) { b[records + 224] = 1; }},
        {"count beyond the file", [&](std::string& b) { b[records - 4] = 4; }},
        {"unknown system key", [&](std::string& b) { b[records + 2 * 224 + 8] = 99; }},
        {"lower-case key", [](std::string& b) {
             for (size_t i = 12; i < 44; ++i) b[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(b[i])));
         }},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.spoil(bytes);
        ASSERT_TRUE(zul_util::WriteFileAtomic(path, bytes.data(), bytes.size()));
        const bool usable = std::string(c.what) == "as saved" || std::string(c.what) == "lower-case key";
        cache->Clear();
        EXPECT_EQ(LoadPointCacheFile(job), usable) << c.what;
        EXPECT_EQ(cache->GetCount(), usable ? 3 : 0) << c.what;
        EXPECT_EQ(cache->IsPending(CPointCache::PartPoints), !usable) << c.what;
        for (int i = 0; i < cache->GetCount(); ++i) {
            EXPECT_EQ(cache->GetAt(i)->GetCache(), cache) << "points indexed beside the cache belong to it";
            EXPECT_EQ(cache->FindById(ids[static_cast<size_t>(i)]), cache->GetAt(i)) << c.what;
        }
    }
}

TEST_F(PointCacheFile, SaveReplacesAStaleFileAndAFailedSaveLeavesNone) {
    zul_trace::CLogCapture log;
    std::vector<int> ids = {addPoint(L"F1", EPntTypeTopoPoint), addPoint(L"F2", EPntTypeTopoPoint)};
    std::shared_ptr<CPointCache> cache = FilledJobCache(ids);
    ASSERT_TRUE(cache);
    CZulString path;
    job->getPointCacheFilePath(path);
    const CZulString fresh = path + L".new";
    ASSERT_TRUE(SavePointCacheFile(job));
    std::string first;
    ASSERT_TRUE(zul_util::ReadFile(path, first));

    exec(L"UPDATE tblSoPoints SET Name='F3' WHERE Name='F2'");
    RefreshCachedPoints(job, *cache, ids);
    ASSERT_TRUE(SavePointCacheFile(job));
    std::string second;
    ASSERT_TRUE(zul_util::ReadFile(path, second));
    EXPECT_EQ(second.size(), first.size());
    EXPECT_NE(second.substr(12, 32), first.substr(12, 32)) << "the file carries the new key";
    EXPECT_FALSE(zul_util::FileExists(fresh));
    EXPECT_EQ(log.Count(L"SAVE TO FILE DONE"), 2u);

    // A point the file cannot hold fails the save; neither the old file nor a new one is left.
    cache->Add(MakePoint(999, CZulString(std::wstring(55, L'N').c_str())), nullptr, false, false);
    exec(L"UPDATE tblSoPoints SET Name='F4' WHERE Name='F3'");
    EXPECT_FALSE(SavePointCacheFile(job));
    EXPECT_EQ(log.Count(L"SAVE TO FILE FAILED"), 1u);
    EXPECT_FALSE(zul_util::FileExists(path));
    EXPECT_FALSE(zul_util::FileExists(fresh));
}
