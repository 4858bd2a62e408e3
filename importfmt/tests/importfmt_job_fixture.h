// A fresh open job that files reach through the windowless import, with the plug-in loaded
// by name from the program folder as the framework does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "baseutil/zul_paths.h"
#include "corekit/zul_folders.h"
#include "jobexchange/jobexchangefuncs.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/points/PointCursors.h"
#include "xchglib/ieDefinitions/IEFormatsData.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

class ImportIntoOpenJob : public ::testing::Test {
protected:
    void SetUp() override {
        root = zultest::FreshDir();
        zultest::PointBaseFoldersAt(root);
        CIEFormatsData::ReleaseInstance();
        zul_text::CZulString folder;
        zul_util::CreateDirectory(GetJobsFolder(folder));
        jobPath = folder + L"/Field.vqr";
        ASSERT_TRUE(VeltraJob::instance()->open(jobPath.c_str()));
    }
    void TearDown() override {
        if (VeltraJob* job = VeltraJob::existingInstance(); job && job->isOpen()) job->close();
        CIEFormatsData::ReleaseInstance();
    }
    // Writes the text as the named file of the test's folder; the file's path.
    zul_text::CZulString WriteInputFile(const char* name, const std::string& text) {
        zultest::WriteFileBytes(root / name, text);
        return zultest::W(root / name);
    }
    EIEResultCode ImportFile(const zul_text::CZulString& file, const wchar_t* format, EIEResult& runResult) {
        zul_text::CZulString error;
        testing::internal::CaptureStdout();
        const EIEResultCode code = IEFileWithoutInitialSelection(error, jobPath, file, format, IE_OP_IMPORT, false, 3,
                                                                 false, nullptr, false, &runResult);
        testing::internal::GetCapturedStdout();
        return code;
    }
    int PointCount() { return VeltraJob::instance()->getConnection()->countRowsInTable(L"tblSoPoints", nullptr); }
    bool FindPoint(const wchar_t* name, TCoords& coords) {
        CDbx_SkName_PointSf_rwdc cursor(VeltraJob::instance());
        if (!cursor.Seek(name, 0)) return false;
        int dataset = 0;
        cursor.GetRowCoords(coords, dataset);
        return true;
    }

    std::filesystem::path root;
    zul_text::CZulString jobPath;
};
