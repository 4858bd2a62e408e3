// The table-driven serializer over the preferences record.
#include <sys/stat.h>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "jobstore/serializer/PreferencesRecord.h"
#include "jobstore/serializer/SecretText.h"
#include "serializer/serializer_test_stores.h"

using namespace serializer_test;
using namespace zul_serializer;
using zul_text::CZulString;

namespace {

PreferencesRecord ChangedPreferences() {
    PreferencesRecord r;
    r.codingMode = 2;
    r.newJobCodeFile = L"\\Storage Card\\codes.fxl";
    r.block_10.e_4015 = 3;
    r.cloud.cloudLogin = L"surveyor";
    r.cloud.cloudPassword = L"s3cret \u00e9";
    r.cloud.i32_3010 = 1200;
    r.cloud.uploadGeoidData = true;
    r.exchange.exchangePassword = L"other";
    r.exchange.e_3121 = 2;
    r.block_4011.f64_4012 = 1.7e9;
    r.block_4011.block_4007.text_4009 = L"inner";
    r.block_4011.block_4007.b_4008 = false;
    EntryBytes8 e;
    e.bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    r.list_4016 = {e, EntryBytes8{}};
    r.b_16 = false;
    r.newestNewsTime = -5000000000LL;
    r.i32_3118 = 7;
    return r;
}

CZulString StoredText(CountingStore& s, int id) {
    CZulString t;
    EXPECT_TRUE(s.get(id, t));
    return t;
}

} // namespace

TEST(PreferencesSerializer, TableIsSortedAndComplete) {
    const RecordTable& t = PreferencesRecordTable();
    ASSERT_EQ(t.fields.size(), 68u);
    EXPECT_EQ(t.fields.front().id, 1);
    EXPECT_EQ(t.fields.back().id, 4021);
    for (size_t i = 1; i < t.fields.size(); ++i) EXPECT_LT(t.fields[i - 1].id, t.fields[i].id);
    EXPECT_EQ(FindField(t, 3008)->secret, true);
    EXPECT_EQ(FindField(t, 3110)->secret, true);
    EXPECT_EQ(FindField(t, 3113)->secret, false);
    EXPECT_EQ(FindField(t, 3), nullptr);
}

TEST(PreferencesSerializer, EmptyStoreLeavesTheDefaults) {
    PreferencesRecord r;
    EXPECT_EQ(r.codingMode, 0);
    EXPECT_EQ(r.i32_3117, 9999);
    EXPECT_EQ(r.i32_3118, -2);
    EXPECT_EQ(r.block_10.e_10, 1);
    EXPECT_EQ(r.block_10.e_9, 1);
    EXPECT_EQ(r.cloud.i32_3010, 600);
    EXPECT_TRUE(r.cloud.uploadSurfaces);
    EXPECT_FALSE(r.cloud.uploadJobBackups);
    EXPECT_TRUE(r.block_4011.block_4007.b_4008);
    EXPECT_EQ(r.e_4019, 1);
    CountingStore s;
    PreferencesRecord read;
    EXPECT_NO_THROW(DeserializeFromStore(read, s));
    EXPECT_EQ(read, PreferencesRecord());
}

TEST(PreferencesSerializer, WriteAllThenReadAllRoundTrips) {
    CountingStore s;
    const PreferencesRecord r = ChangedPreferences();
    ASSERT_TRUE(SerializeToStore(r, s));
    EXPECT_EQ(s.rows().size(), 68u);
    EXPECT_EQ(s.transactionDepth(), 0);
    EXPECT_EQ(s.type(4016), 3);
    EXPECT_EQ(s.value(4016).size(), 8u + 16u);
    EXPECT_EQ(s.type(3027), 4);
    PreferencesRecord back;
    back.list_4016.resize(3);
    DeserializeFromStore(back, s);
    EXPECT_EQ(back, r);
}

TEST(PreferencesSerializer, PasswordsAreStoredProtectedAndPlainOnesStillRead) {
    CountingStore s;
    PreferencesRecord r = ChangedPreferences();
    ASSERT_TRUE(SerializeToStore(r, s));
    const CZulString stored = StoredText(s, 3008);
    EXPECT_TRUE(IsProtectedSecret(stored));
    EXPECT_EQ(stored.str().find(L"s3cret"), std::wstring::npos);
    EXPECT_EQ(StoredText(s, 3005), CZulString(L"surveyor")); // logins stay plain
    struct stat st {};
    ASSERT_EQ(::stat(zul_text::ToUtf8(SecretKeyFilePath()).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    // The same secret is protected differently each time (fresh nonce).
    CZulString other;
    ASSERT_TRUE(ProtectSecret(CZulString(L"s3cret \u00e9"), other));
    EXPECT_NE(other, stored);
    EXPECT_EQ(UnprotectSecret(other), CZulString(L"s3cret \u00e9"));
    r.cloud.cloudPassword = L"";
    ASSERT_TRUE(SerializeToStore(r, s));
    EXPECT_TRUE(s.value(3008).empty());

    // A password an older program stored in plain form.
    s.put(3110, CZulString(L"plain-old"));
    PreferencesRecord back;
    DeserializeFromStore(back, s);
    EXPECT_EQ(back.exchange.exchangePassword, CZulString(L"plain-old"));
    ASSERT_TRUE(SerializeToStore(back, s));
    EXPECT_TRUE(IsProtectedSecret(StoredText(s, 3110)));
    PreferencesRecord again;
    DeserializeFromStore(again, s);
    EXPECT_EQ(again.exchange.exchangePassword, CZulString(L"plain-old"));
}

TEST(PreferencesSerializer, UndecryptableSecretReadsEmptyWithAReport) {
    CountingStore s;
    ASSERT_TRUE(SerializeToStore(ChangedPreferences(), s));
    std::wstring stored = StoredText(s, 3008).str();
    stored[8] = stored[8] == L'A' ? L'B' : L'A'; // damage the nonce
    s.put(3008, CZulString(stored.c_str()));
    s.put(3110, CZulString(L"ZS1:not base64!"));
    PreferencesRecord back;
    back.cloud.cloudPassword = L"before";
    zul_trace::CLogCapture log;
    DeserializeFromStore(back, s);
    EXPECT_EQ(back.cloud.cloudPassword, CZulString(L""));
    EXPECT_EQ(back.exchange.exchangePassword, CZulString(L""));
    EXPECT_EQ(log.Count(L"SecretText"), 2u);
}

TEST(PreferencesSerializer, WrongTypeThrowsAfterTheFieldsBefore) {
    CountingStore s;
    s.put(2, int32_t(5));
    s.put(5, CZulString(L"codes"));
    s.put(6, CZulString(L"not a bool"));
    s.put(7, true);
    PreferencesRecord r;
    EXPECT_THROW(DeserializeFromStore(r, s), IFieldsStore::baddata_exception);
    EXPECT_EQ(r.e_2, 5);
    EXPECT_EQ(r.newJobCodeFile, CZulString(L"codes"));
    EXPECT_FALSE(r.b_7); // not reached
}

TEST(PreferencesSerializer, OverLongTextThrowsAndLeavesTheStore) {
    CountingStore s;
    ASSERT_TRUE(SerializeToStore(PreferencesRecord(), s));
    const auto before = s.rows();
    PreferencesRecord r = ChangedPreferences();
    r.block_4011.text_4010 = CZulString(std::wstring(4097, L'n').c_str());
    EXPECT_THROW(SerializeToStore(r, s), IFieldsStore::baddata_exception);
    EXPECT_EQ(s.rows(), before);
    EXPECT_EQ(s.transactionDepth(), 0);
    r.block_4011.text_4010 = CZulString(std::wstring(4096, L'n').c_str());
    ASSERT_TRUE(SerializeToStore(r, s));
    PreferencesRecord back;
    DeserializeFromStore(back, s);
    EXPECT_EQ(back.block_4011.text_4010, r.block_4011.text_4010);
}

TEST(PreferencesSerializer, FailedWriteRollsEverythingBack) {
    CountingStore s;
    ASSERT_TRUE(SerializeToStore(PreferencesRecord(), s));
    const auto before = s.rows();
    s.puts = 0;
    s.failPutNumber = 30;
    zul_trace::CLogCapture log;
    EXPECT_FALSE(SerializeToStore(ChangedPreferences(), s));
    EXPECT_EQ(s.puts, 30); // no field after the failed one
    EXPECT_EQ(s.rows(), before);
    EXPECT_EQ(log.Count(L"DezDbSerializer"), 1u);
    EXPECT_EQ(s.transactionDepth(), 0);
}

TEST(PreferencesSerializer, FailedBeginWritesNothing) {
    CountingStore s;
    s.failBegin = true;
    EXPECT_FALSE(SerializeToStore(ChangedPreferences(), s));
    PreferencesRecord saved;
    const PreferencesRecord current = ChangedPreferences();
    EXPECT_FALSE(WriteChangedFields(PreferencesRecordTable(), &saved, &current, s));
    EXPECT_TRUE(s.rows().empty());
    EXPECT_EQ(s.puts, 0);
    EXPECT_EQ(s.commits + s.rollbacks, 0);
    EXPECT_EQ(saved, PreferencesRecord());
}

TEST(ChangedFieldsWriter, WritesOnlyDifferencesAndCopiesThem) {
    const RecordTable& t = PreferencesRecordTable();
    CountingStore s;
    PreferencesRecord saved, current;
    ASSERT_TRUE(WriteChangedFields(t, &saved, &current, s));
    EXPECT_EQ(s.puts, 0);
    EXPECT_EQ(s.begins, 1);
    EXPECT_EQ(s.commits, 1);

    current.cloud.b_3011 = true;
    current.block_4011.f64_4012 = -0.0; // equal to 0.0: not written
    current.list_4016.resize(1);
    ASSERT_TRUE(WriteChangedFields(t, &saved, &current, s));
    EXPECT_EQ(s.rows().size(), 2u);
    EXPECT_TRUE(s.hasField(3011));
    EXPECT_TRUE(s.hasField(4016));
    EXPECT_EQ(saved.list_4016.size(), 1u);
    EXPECT_TRUE(saved.cloud.b_3011);

    // NaN never equals itself, so it is written every time.
    current.block_4011.f64_4012 = std::numeric_limits<double>::quiet_NaN();
    s.puts = 0;
    ASSERT_TRUE(WriteChangedFields(t, &saved, &current, s));
    ASSERT_TRUE(WriteChangedFields(t, &saved, &current, s));
    EXPECT_EQ(s.puts, 2);
}

TEST(ChangedFieldsWriter, ThirdOfFiveFailedWritesLeavesNoneOfThem) {
    const RecordTable& t = PreferencesRecordTable();
    CountingStore s;
    PreferencesRecord saved;
    ASSERT_TRUE(SerializeToStore(saved, s));
    const auto before = s.rows();
    PreferencesRecord current = saved;
    current.codingMode = 1;      // id 1
    current.b_6 = true;          // id 6
    current.block_10.e_9 = 4;    // id 9
    current.cloud.i32_3002 = 10; // id 3002
    current.i32_3117 = 1;        // id 3117
    s.puts = 0;
    s.failPutNumber = 3;
    EXPECT_FALSE(WriteChangedFields(t, &saved, &current, s));
    EXPECT_EQ(s.rows(), before);
    EXPECT_EQ(saved.codingMode, 1);
    EXPECT_TRUE(saved.b_6);
    EXPECT_EQ(saved.block_10.e_9, 1);
    EXPECT_EQ(saved.i32_3117, 9999);
}

TEST(ReadOneFieldTest, UnknownIdsAndMissingFields) {
    const RecordTable& t = PreferencesRecordTable();
    CountingStore s;
    s.put(3117, int32_t(12));
    s.put(3, int32_t(77)); // a gap id: never read
    PreferencesRecord r;
    bool known = false;
    EXPECT_TRUE(ReadOneField(t, 3, known, &r, s));
    EXPECT_FALSE(known);
    EXPECT_EQ(r, PreferencesRecord());
    EXPECT_FALSE(ReadOneField(t, 3118, known, &r, s));
    EXPECT_TRUE(known);
    EXPECT_EQ(r.i32_3118, -2);
    EXPECT_TRUE(ReadOneField(t, 3117, known, &r, s));
    EXPECT_EQ(r.i32_3117, 12);
    PreferencesRecord all;
    DeserializeFromStore(all, s);
    EXPECT_EQ(all.i32_3117, 12);
}
