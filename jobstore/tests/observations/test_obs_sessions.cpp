// Observation equipment, sessions, unique session names and the session recorder.
#include "jobstore/observations/SessionRecorder.h"
#include "obs_test_env.h"

using zul_text::CZulString;

namespace {
TRawDataEquipment Receiver(const wchar_t* model, const wchar_t* serial = nullptr) {
    TRawDataEquipment e;
    e.ObsType = 1;
    e.ModelName = CZulString(model);
    e.ModelSource = 0;
    if (serial) e.SerialNum = CZulString(serial);
    return e;
}

TObsSessionInfo Info(const wchar_t* name) {
    TObsSessionInfo info;
    if (name) info.SessionName = CZulString(name);
    info.Temperature = 21.5;
    info.Weather = CZulString(L"SUNNY");
    info.Integrated = false;
    return info;
}

int InsertSession(ObsJob& j, const wchar_t* name) {
    return j.exec(std::wstring(L"insert into tblCrdObsSession(StartSecondsFrom1970, SessionName) values (1, '") + name +
                  L"')")
               ? j.scalar(L"select max(keyObsSession) from tblCrdObsSession")
               : 0;
}
} // namespace

TEST(ObsEquipment, OptionalTextsCompareTheSameBothWays) {
    const TRawDataEquipment withSerial = Receiver(L"R1", L"123");
    const TRawDataEquipment without = Receiver(L"R1");
    TRawDataEquipment emptySerial = Receiver(L"R1", L"");
    struct Case {
        const TRawDataEquipment& a;
        const TRawDataEquipment& b;
        bool equal;
    } cases[] = {{withSerial, without, false},   {without, withSerial, false},  {without, without, true},
                 {withSerial, withSerial, true}, {emptySerial, without, false}, {without, emptySerial, false}};
    for (const auto& c : cases) EXPECT_EQ(c.a == c.b, c.equal);

    TObsSessionInfo named = Info(L"A"), unnamed = Info(nullptr);
    EXPECT_FALSE(named == unnamed);
    EXPECT_FALSE(unnamed == named);
    TObsSessionVez withInterval, plain;
    withInterval.EpochInterval = 5;
    EXPECT_FALSE(withInterval == plain);
    EXPECT_FALSE(plain == withInterval);
}

TEST(ObsEquipment, CacheKeepsKeysInOrderAndFindsTheLatestEqual) {
    TObsEquipmentCache cache;
    EXPECT_EQ(findEquipmentIndex(cache, 3), -1);
    for (int key : {5, 2, 9, 7}) EXPECT_TRUE(insertEquipmentByKey(cache, {key, Receiver(L"R")}, nullptr));
    int index = -1;
    EXPECT_FALSE(insertEquipmentByKey(cache, {7, Receiver(L"X")}, &index));
    ASSERT_EQ(cache.size(), 4u);
    EXPECT_EQ(cache[0].first, 2);
    EXPECT_EQ(cache[1].first, 5);
    EXPECT_EQ(cache[2].first, 7);
    EXPECT_EQ(cache[3].first, 9);
    EXPECT_EQ(findEqualEquipment(cache, Receiver(L"R")), 3) << "the later of equal rows";
    EXPECT_EQ(findEqualEquipment(cache, Receiver(L"Q")), -1);
}

TEST(ObsEquipment, IndexOutsideTheCacheIsRefused) {
    TObsEquipmentCache cache;
    for (int key : {4, 8}) EXPECT_TRUE(insertEquipmentByKey(cache, {key, Receiver(L"R")}, nullptr));
    struct Case {
        int index;
        int key; // 0: refused
    } cases[] = {{-1, 0}, {2, 0}, {1000, 0}, {0, 4}, {1, 8}};
    for (const auto& c : cases) {
        zul_trace::CLogCapture log;
        const TObsEquipmentEntry* entry = equipmentAt(cache, c.index);
        EXPECT_EQ(entry ? entry->first : 0, c.key) << c.index;
        EXPECT_EQ(log.Count(L"ASSERTION FAILED"), c.key == 0 ? 1u : 0u) << c.index;
    }
}

TEST(ObsEquipment, StoredOnceAndReadBack) {
    ObsJob j;
    TObsEquipmentCache cache;
    const int first = getOrCreateEquipment(cache, j.conn(), Receiver(L"R1", L"S1"));
    ASSERT_GT(first, 0);
    EXPECT_EQ(getOrCreateEquipment(cache, j.conn(), Receiver(L"R1", L"S1")), first);
    const int noSerial = getOrCreateEquipment(cache, j.conn(), Receiver(L"R1"));
    EXPECT_GT(noSerial, first) << "an absent serial number is another record";
    EXPECT_EQ(getOrCreateEquipment(cache, j.conn(), Receiver(L"")), 0);
    EXPECT_EQ(j.scalar(L"select count(*) from tblObsEquipment"), 2);
    EXPECT_TRUE(j.isNull(L"select SerialNum from tblObsEquipment where keyObsEquipment=" + std::to_wstring(noSerial)));

    TObsEquipmentCache loaded;
    ASSERT_TRUE(loadEquipmentCache(loaded, j.conn()));
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_TRUE(loaded[0].second == Receiver(L"R1", L"S1"));
    EXPECT_TRUE(loaded[1].second == Receiver(L"R1"));

    TObsEquipmentCache partial;
    EXPECT_TRUE(refreshCachedEquipment(partial, first, j.conn(), false));
    EXPECT_TRUE(partial.empty());
    EXPECT_TRUE(refreshCachedEquipment(partial, first, j.conn(), true));
    EXPECT_EQ(partial.size(), 1u);
}

TEST(ObsEquipment, ControllerRecordIsBuiltOnce) {
    const TRawDataEquipment& a = getControllerEquipment();
    const TRawDataEquipment& b = getControllerEquipment();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.ObsType, 100);
    EXPECT_EQ(a.ModelSource, 0);
    EXPECT_TRUE(a.ModelName.HasValue());
    EXPECT_FALSE(a.SerialNum.HasValue());
}

TEST(ObsSessionNames, UniqueNamesByEscapedStem) {
    ObsJob j;
    for (const wchar_t* name : {L"Day", L"A_B", L"AZBZ7", L"P%", L"PQ_4", L"R_", L"R_8"})
        ASSERT_GT(InsertSession(j, name), 0);
    struct Case {
        const wchar_t* requested;
        const wchar_t* expected;
    } cases[] = {
        {L"Night", L"Night"}, // free: as requested
        {L"", L"S_1"},        // empty: the stem "S_"
        {L"Day", L"Day_1"},   // taken, no numbered name yet
        {L"A_B", L"A_B_1"},   // "_" of the stem is no wildcard: AZBZ7 is not of this stem
        {L"P%", L"P%_1"},     // nor is "%": PQ_4 is not either
        {L"R_", L"R_9"},      // a stem ending in "_" takes nothing more
    };
    for (const auto& c : cases) {
        CZulString out;
        ASSERT_TRUE(makeUniqueSessionName(&j.job, out, c.requested)) << zultest::W(c.requested).str().size();
        EXPECT_EQ(out, CZulString(c.expected)) << std::wstring(c.requested).size();
    }
}

TEST(ObsSessionStore, ReadsAndUpdatesSessions) {
    ObsJob j;
    TObsSessionInfo info = Info(L"Morning");
    TObsSessionTs ts;
    ts.PPM = 12.5;
    const int key = createTsSession(&j.job, info, 1000.0, 2000.0, Receiver(L"TS9"), getControllerEquipment(), &ts);
    ASSERT_GT(key, 0);
    const int noTs = createTsSession(&j.job, info, 3000.0, 4000.0, Receiver(L"TS9"), getControllerEquipment(), nullptr);
    ASSERT_GT(noTs, key);
    EXPECT_EQ(j.scalar(L"select count(*) from tblObsSessionTs"), 1);
    EXPECT_EQ(j.scalar(L"select count(*) from tblObsEquipment"), 2);
    EXPECT_EQ(j.text(L"select SessionName from tblCrdObsSession where keyObsSession=" + std::to_wstring(noTs)),
              L"Morning_1");

    CDezDbxObsSession store(&j.job);
    ASSERT_TRUE(store.hasBody());
    TObsSession head;
    TObsSessionInfo read;
    ASSERT_TRUE(store.getSession(key, &head, &read));
    EXPECT_EQ(head.key, key);
    EXPECT_DOUBLE_EQ(head.start, 1000.0);
    EXPECT_DOUBLE_EQ(head.end, 2000.0);
    EXPECT_TRUE(read == info);
    TObsSessionTs readTs;
    EXPECT_TRUE(store.getTsSession(key, &readTs));
    EXPECT_DOUBLE_EQ(readTs.PPM, 12.5);
    EXPECT_TRUE(store.getTsSession(key, nullptr));
    EXPECT_FALSE(store.getTsSession(noTs, nullptr));

    TObsSessionInfo changed = info;
    changed.SurveyorName = CZulString(L"Ann");
    changed.Weather.Reset();
    EXPECT_EQ(store.updateSessionInfo(head, changed), key);
    ASSERT_TRUE(store.getSession(key, &head, &read));
    EXPECT_TRUE(read == changed);
    EXPECT_DOUBLE_EQ(head.start, 1000.0);
    EXPECT_DOUBLE_EQ(head.end, 2000.0);
    TObsSession missing;
    missing.key = noTs + 5;
    EXPECT_EQ(store.updateSessionInfo(missing, changed), 0);

    ts.key = key;
    ts.PPM = 3.0;
    EXPECT_EQ(store.updateTsSession(ts), key);
    ts.key = noTs;
    EXPECT_EQ(store.updateTsSession(ts), 0);

    TObsSession byName;
    EXPECT_TRUE(store.findSessionByName(L"Morning_1", &byName, &read));
    EXPECT_EQ(byName.key, noTs);
}

TEST(ObsSessionStore, NullEndLeavesTheHeadUnset) {
    ObsJob j;
    const int key = InsertSession(j, L"Open");
    CDezDbxObsSession store(&j.job);
    TObsSession head;
    TObsSessionInfo info;
    ASSERT_TRUE(store.getSession(key, &head, &info));
    EXPECT_EQ(head.end, kObsTimeNotSet);
    DezDb_tblObsSessionVez_row vez;
    EXPECT_EQ(getVezSession(vez, key, &j.job), 0);
    EXPECT_TRUE(vez.isEmpty());
    EXPECT_EQ(getVezSession(vez, key, nullptr), -1);
}

TEST(SessionRecorder, CurrentBeforeAnyEquipmentIsNull) {
    ObsJob j;
    TObsEquipmentCache cache;
    CObsSessionManager manager(cache, j.conn());
    manager.setSessionInfo(Info(L"Day"));
    EXPECT_EQ(manager.currentVezSession(), nullptr);
    EXPECT_EQ(manager.currentTsSession(), nullptr);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdObsSession"), 0);
    EXPECT_EQ(j.scalar(L"select count(*) from tblObsEquipment"), 0);
}

// The settings row never keeps the epoch interval: stored settings are taken up again only
// when the present ones have none.
TEST(SessionRecorder, EpochIntervalIsNeverStoredSoOnlySettingsWithoutOneAreTakenUp) {
    struct Case {
        bool withInterval;
        int sessions;
    } cases[] = {{true, 2}, {false, 1}};
    for (const auto& c : cases) {
        ObsJob j;
        TObsEquipmentCache cache;
        CObsSessionManager manager(cache, j.conn());
        TObsSessionVez vez;
        vez.SurveyType = 0;
        vez.ElevMask = 10.0;
        vez.PdopMask = 6.0;
        if (c.withInterval) vez.EpochInterval = 5;
        manager.setSessionInfo(Info(L"Day"));
        manager.setEquipment(Receiver(L"R1"));
        manager.setVezSettings(vez);
        const TObsSession* first = manager.currentVezSession();
        ASSERT_NE(first, nullptr);
        const int firstKey = first->key;
        EXPECT_TRUE(j.isNull(L"select EpochInterval from tblObsSessionVez"));

        // The instrument reported again ends the session; the same settings follow.
        manager.setEquipment(Receiver(L"R1"));
        EXPECT_TRUE(j.scalar(L"select EndSecondsFrom1970 is not null from tblCrdObsSession") == 1);
        manager.setVezSettings(vez);
        const TObsSession* second = manager.currentVezSession();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->key == firstKey, !c.withInterval);
        EXPECT_EQ(j.scalar(L"select count(*) from tblCrdObsSession"), c.sessions);
        EXPECT_EQ(j.scalar(L"select count(*) from tblObsSessionVez"), c.sessions);
        EXPECT_EQ(j.scalar(L"select count(*) from tblObsEquipment"), 2) << "instrument and controller";
    }
}

TEST(SessionRecorder, ChangedSettingsEndTheSessionAndStartANewOne) {
    ObsJob j;
    TObsEquipmentCache cache;
    CObsSessionManager manager(cache, j.conn());
    manager.setSessionInfo(Info(L"Day"));
    manager.setEquipment(Receiver(L"R1"));
    TObsSessionVez vez;
    vez.SurveyType = 0;
    manager.setVezSettings(vez);
    const int first = manager.currentVezSession()->key;
    manager.setVezSettings(vez);
    EXPECT_TRUE(manager.gnss().isOpen()) << "the same settings again keep it open";
    vez.ElevMask = 15.0;
    manager.setVezSettings(vez);
    EXPECT_FALSE(manager.gnss().isOpen());
    const int second = manager.currentVezSession()->key;
    EXPECT_GT(second, first);
    EXPECT_EQ(j.text(L"select SessionName from tblCrdObsSession where keyObsSession=" + std::to_wstring(second)),
              L"Day_1");

    zul_trace::CLogCapture log;
    manager.closeVezSession();
    manager.setVezSettings(vez);
    EXPECT_EQ(Asserts(log, L"DezDbxObsSession"), 1u) << "settings without equipment";
    EXPECT_EQ(manager.currentVezSession(), nullptr);

    TRawDataEquipment controller = getControllerEquipment();
    manager.setEquipment(controller);
    EXPECT_FALSE(manager.gnss().hasEquipment());
    EXPECT_FALSE(manager.ts().hasEquipment());
}

TEST(SessionRecorder, SessionWithoutSettingsIsWrittenAndTraced) {
    ObsJob j;
    TObsEquipmentCache cache;
    CObsSessionManager manager(cache, j.conn());
    TRawDataEquipment ts = Receiver(L"T1");
    ts.ObsType = 2;
    manager.setEquipment(ts);
    zul_trace::CLogCapture log;
    ASSERT_NE(manager.currentTsSession(), nullptr);
    EXPECT_EQ(Asserts(log, L"DezDbxObsSession"), 1u);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdObsSession"), 1);
    EXPECT_EQ(j.scalar(L"select count(*) from tblObsSessionTs"), 0);
    EXPECT_TRUE(j.isNull(L"select SessionName from tblCrdObsSession")) << "no info: no name";
}

TEST(ObsSessionStore, EquipmentSerialUpdateRefreshesTheJobCache) {
    ObsJob j;
    const int key = j.job.findOrAddEquipment(Receiver(L"R7", L"OLD"));
    ASSERT_GT(key, 0);
    CDezDbxObsSession store(&j.job);
    TObsEquipmentEntry entry;
    ASSERT_TRUE(store.getEquipment(key, &entry));
    entry.second.SerialNum = CZulString(L"NEW");
    EXPECT_EQ(store.updateEquipmentSerial(entry), key);
    TRawDataEquipment cached;
    ASSERT_TRUE(j.job.getEquipmentRecord(key, cached));
    EXPECT_EQ(cached.SerialNum.Value(), CZulString(L"NEW"));
    entry.first = key + 10;
    EXPECT_EQ(store.updateEquipmentSerial(entry), 0);
    entry.first = key;
    entry.second.SerialNum.Reset();
    EXPECT_EQ(store.updateEquipmentSerial(entry), key);
    EXPECT_TRUE(j.isNull(L"select SerialNum from tblObsEquipment"));
}

TEST(ObsSessionStore, GnssSettingsRowsByCursorAndKey) {
    ObsJob j;
    TObsEquipmentCache cache;
    CObsSessionManager manager(cache, j.conn());
    manager.setEquipment(Receiver(L"R1"));
    TObsSessionVez vez;
    vez.SurveyType = 4;
    vez.CorrectionsType = 7;
    vez.ElevMask = 12.5;
    vez.PpMinSVs = 5;
    manager.setVezSettings(vez);
    const int first = manager.currentVezSession()->key;
    vez.PpMinSVs.Reset();
    manager.setVezSettings(vez);
    const int second = manager.currentVezSession()->key;

    auto cursor = openVezSessionCursor(&j.job);
    std::vector<DezDb_tblObsSessionVez_row> rows;
    for (int guard = 0; guard < 5; ++guard) {
        DezDb_tblObsSessionVez_row row;
        ASSERT_TRUE(readVezSessionRow(*cursor, row));
        if (row.isEmpty()) break;
        rows.push_back(row);
        cursor->moveToNext();
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].fkeyCrdObsSession, first);
    EXPECT_EQ(rows[0].vez.PpMinSVs.Value(), 5);
    EXPECT_EQ(rows[1].fkeyCrdObsSession, second);
    EXPECT_FALSE(rows[1].vez.PpMinSVs.HasValue());
    EXPECT_EQ(rows[1].vez.CorrectionsType, 7);

    DezDb_tblObsSessionVez_row one;
    EXPECT_EQ(getVezSession(one, second, &j.job), second);
    EXPECT_DOUBLE_EQ(one.vez.ElevMask, 12.5);

    CObsSessionRowReader reader(&j.job);
    ASSERT_TRUE(reader.fetchSession(first));
    EXPECT_EQ(reader.row().count(), 13);
    EXPECT_FALSE(reader.fetchTsSession(first));
}
