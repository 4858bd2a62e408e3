// The key of the protected secret texts lives in the settings folder of the user,
// readable by that user only.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "baseutil/zul_paths.h"
#include "corekit/zul_folders.h"
#include "jobstore/serializer/SecretText.h"
#include "zultest/zultest.h"

using zul_text::CZulString;

TEST(SecretKeyFile, LivesInTheSettingsFolderAndBelongsToTheUser) {
    CZulString folder;
    GetFieldSettingsFolder(folder);
    const CZulString path = zul_serializer::SecretKeyFilePath();
    EXPECT_EQ(path, zul_util::JoinPath(folder, L"secrets.key"));
    EXPECT_EQ(zul_util::GetParentFolder(path), folder);

    CZulString stored;
    ASSERT_TRUE(zul_serializer::ProtectSecret(CZulString(L"pw"), stored));
    struct stat st {};
    ASSERT_EQ(::stat(zul_text::ToUtf8(path).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(zul_serializer::UnprotectSecret(stored), CZulString(L"pw"));
}
