// Jobs in a fresh temporary folder; the process-wide collection is left empty after each test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "recdb/job/job.h"
#include "recdb_test_support.h"

namespace recdb_test {

class JobTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("recdb_job_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        ASSERT_EQ(0u, jobs().getCount());
    }
    void TearDown() override {
        subscriber.disconnectAll();
        jobs().clear(false);
        std::filesystem::remove_all(m_dir);
    }
    static zul::dbsdk::Jobs& jobs() { return zul::dbsdk::Jobs::instance(); }
    zul_text::CZulString pathOf(const char* file) const { return (m_dir / file).wstring().c_str(); }
    zul::dbsdk::Pointer<zul::dbsdk::Job> createFile(const char* file = "job.db") {
        return jobs().create(zul::dbsdk::File, pathOf(file));
    }

    std::filesystem::path m_dir;
    zul::dbsdk::EventSubscriber subscriber;
};

} // namespace recdb_test
