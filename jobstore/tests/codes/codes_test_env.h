// A fresh job with its code library store and a loaded code library over it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobMsgs.h"
#include "jobstore/codes/DezDbIDbCodes.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "sqlcore/select_cursor.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

// The first column of the first row of a query of the test's own, -1 when there is none.
inline int JobScalar(VeltraJob& job, const wchar_t* sql) {
    SQLite::CSqlSelectFoItr it(*job.getConnection());
    int value = -1;
    if (it.open(sql) && !it.isEof() && !it.getFieldValue(value, 0)) value = -1;
    it.close();
    return value;
}

// Counts the begin and end phases of one message kind of a job.
class KindCounter : public CSourceMsgListener {
public:
    KindCounter(CDezDbxJobMsgs& job, int kind) : CSourceMsgListener(&job.getMsgSource(), 1), m_kind(kind) {}
    int onMessage(TJobMsg* msg, IJobMsgSender*, uintptr_t) override {
        if (msg->kind == m_kind) ++(msg->isDone() ? ends : begins);
        return JOB_MSG_ACCEPTED;
    }
    int begins = 0;
    int ends = 0;

private:
    int m_kind;
};

class CodesJob : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(job.open(zultest::W(zultest::FreshDir() / "codes.vqr").c_str()));
        store = std::make_unique<CDbCodes>(&job);
        library = std::make_unique<Jox::CCodeDefs>(store.get(), nullptr);
        ASSERT_TRUE(library->load(false));
    }
    void TearDown() override {
        library.reset();
        store.reset();
        job.close();
    }

    int Scalar(const wchar_t* sql) { return JobScalar(job, sql); }
    zul_text::CZulString Text(const wchar_t* sql) {
        SQLite::CSqlSelectFoItr it(*job.getConnection());
        zul_text::CZulString value;
        if (it.open(sql) && !it.isEof()) it.getFieldValue(value, 0);
        it.close();
        return value;
    }
    bool Exec(const wchar_t* sql) { return job.getConnection()->execute_query(sql); }

    // A code with the given type added to the library; its id.
    int AddCode(const wchar_t* name, int codeType = CodeTypePoint) {
        Jox::CCodeDef code{name};
        code.setCodeType(codeType);
        code.setSurfaceFlags(codeType == CodeTypePoint ? 1 : 3, false);
        return library->addCode(code, name, L"");
    }
    // A reloaded second library over the same job.
    std::unique_ptr<Jox::CCodeDefs> Reloaded() {
        auto again = std::make_unique<Jox::CCodeDefs>(store.get(), nullptr);
        EXPECT_TRUE(again->load(false));
        return again;
    }

    VeltraJob job;
    std::unique_ptr<CDbCodes> store;
    std::unique_ptr<Jox::CCodeDefs> library;
};
