#include "jobexchange/IERemoverImportedData.h"
#include "jobexchange/IEUserInterface.h"
#include "jobstore/points/PointLists.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "jx_job_env.h"

namespace {

// Records what the remover shows.
class RecordingStatus : public IEStatusNoUI {
public:
    void setPosition(int i) override { positions.push_back(i); }
    void addMessage(const CZulString& text) override { messages.push_back(text); }
    void clearMessages() override {
        ++clears;
        messages.clear();
    }
    std::vector<int> positions;
    std::vector<CZulString> messages;
    int clears = 0;
};

class RemoverTest : public OpenJobTest {
protected:
    int pointId(const wchar_t* name) {
        CDbx_SkName_PointSf_rwdc cursor(job);
        return cursor.Seek(name, 0) ? cursor.GetRowId() : 0;
    }
};

TEST_F(RemoverTest, RemovesWhatTheRunCreatedAndSaysSo) {
    addPoint(L"1");
    addPoint(L"2");
    addPoint(L"KEEP");
    CDbx_PtSet list(job);
    ASSERT_TRUE(list.createList(L"Imported", 0));
    ASSERT_TRUE(list.addPoint(pointId(L"1")));
    const int listId = list.getCurrentId();

    RecordingStatus status;
    status.messages.push_back(L"3 points imported.");
    IERemoverImportedData remover(job, &status);
    remover.add(IEDT_POINTS, pointId(L"1"));
    remover.add(IEDT_POINTS, pointId(L"2"));
    remover.add(IEDT_POINT_LISTS, listId);
    EXPECT_EQ(remover.run(), IE_OBJECTS_REMOVED);
    EXPECT_EQ(remover.removedCount(), 3);
    EXPECT_FALSE(hasPoint(L"1"));
    EXPECT_FALSE(hasPoint(L"2"));
    EXPECT_TRUE(hasPoint(L"KEEP"));
    CDbx_SkName_PtSet_r lists(job);
    EXPECT_FALSE(lists.Seek(L"Imported"));
    EXPECT_EQ(status.clears, 1);
    EXPECT_TRUE(status.messages.empty());
    EXPECT_EQ(status.positions, std::vector<int>{0});
}

// A kind the job cannot take back is a failure, not a success.
TEST_F(RemoverTest, WhatCannotBeRemovedIsReportedAsAFailure) {
    addPoint(L"1");
    RecordingStatus status;
    IERemoverImportedData remover(job, &status);
    remover.add(IEDT_POINTS, pointId(L"1"));
    remover.add(IEDT_X_SECTION_TEMPLATES, 5);
    EXPECT_EQ(remover.remove(), IE_ERROR_DATABASE);
    EXPECT_EQ(remover.removedCount(), 1);
    EXPECT_FALSE(hasPoint(L"1"));
    EXPECT_EQ(remover.recorded(IEDT_X_SECTION_TEMPLATES), std::vector<std::int64_t>{5});
    ASSERT_EQ(status.messages.size(), 1u);
    EXPECT_EQ(status.messages[0], L"1 imported objects could not be removed.");
}

TEST_F(RemoverTest, WithoutAStatusTheObjectsStillGo) {
    addPoint(L"1");
    IERemoverImportedData remover(job, nullptr);
    remover.add(IEDT_POINTS, pointId(L"1"));
    remover.add(99, 1); // no such kind: not recorded
    EXPECT_EQ(remover.remove(), IE_OBJECTS_REMOVED);
    EXPECT_FALSE(hasPoint(L"1"));
}

TEST(Remover, WithoutAnOpenJobNothingIsRemoved) {
    IERemoverImportedData remover(nullptr, nullptr);
    remover.add(IEDT_POINTS, 1);
    EXPECT_EQ(remover.remove(), IE_ERROR_UNDEFINED);
    EXPECT_EQ(remover.recorded(IEDT_POINTS).size(), 1u);
}

} // namespace
