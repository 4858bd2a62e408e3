// Wire records of the machine file-exchange service.
#include <gtest/gtest.h>

#include "cloudsdk/quilmar_json.h"

namespace json = vxsdk::json;
using zul_text::CZulString;

namespace {

template <class Record>
std::string write(const Record& r) {
    json::Document doc;
    doc.SetObject();
    json::toJson(r, doc, doc);
    return json::jsonToString(doc);
}

template <class Record>
Record read(const char* text, bool expected = true) {
    Record r;
    json::Document doc;
    EXPECT_TRUE(json::parseJson(doc, std::string_view(text))) << text;
    EXPECT_EQ(json::fromJson(r, doc), expected) << text;
    return r;
}

} // namespace

TEST(FileExchangeJson, RequestsWriteOnlyPresentMembersInDeclarationOrder) {
    AccountTokenRequestJson token;
    token.username = CZulString(L"ann");
    token.grant_type = CZulString(L"password");
    token.password = CZulString(L"pw");
    EXPECT_EQ(write(token), "{\"grant_type\":\"password\",\"password\":\"pw\",\"username\":\"ann\"}");

    FileTransferJson transfer;
    transfer.file_id = 9;
    transfer.client_id = 4;
    transfer.message = CZulString(L"to the dozer");
    EXPECT_EQ(write(transfer), "{\"message\":\"to the dozer\",\"client_id\":4,\"file_id\":9,\"link\":[]}");

    ExchangeFileJson file;
    file.name = CZulString(L"a.svd");
    file.fileSize = 12;
    LinkJson data;
    data.rel = CZulString(L"/rel/file/data");
    file.link.push_back(data);
    EXPECT_EQ(write(file), "{\"name\":\"a.svd\",\"fileSize\":12,\"link\":[{\"rel\":\"/rel/file/data\"}]}");
}

TEST(FileExchangeJson, RepliesReadByTheRecordRules) {
    const auto token = read<TokenReplyJson>("{\"access_token\":\"t\",\"token_type\":\"Bearer\",\"expires_in\":3600.0}");
    EXPECT_EQ(*token.expires_in, 3600);
    EXPECT_FALSE(read<TokenReplyJson>("{\"expires_in\":\"3600\"}").expires_in.has_value());

    const auto files = read<FileListJson>("{\"total\":5}");
    EXPECT_TRUE(files.files.empty());
    EXPECT_EQ(*files.total, 5);

    const auto sites = read<SiteListJson>(
        "{\"sites\":[{\"name\":\"north\"},{\"id\":7,\"isActive\":true,\"link\":[{\"href\":\"/s/7\",\"rel\":\"self\"}]}]}");
    ASSERT_EQ(sites.sites.size(), 2u);
    EXPECT_FALSE(sites.sites[0].id.has_value());
    EXPECT_EQ(*sites.sites[1].id, 7);
    EXPECT_TRUE(*sites.sites[1].isActive);
    ASSERT_EQ(sites.sites[1].link.size(), 1u);
    EXPECT_EQ(*sites.sites[1].link[0].href, L"/s/7");

    std::vector<AccountJson> accounts;
    json::Document doc;
    ASSERT_TRUE(json::parseJson(doc, std::string_view("[{\"account_id\":\"A1\"},null,{\"name\":\"B\"}]")));
    EXPECT_TRUE(json::fromJson(accounts, doc));
    ASSERT_EQ(accounts.size(), 3u);
    EXPECT_EQ(*accounts[0].account_id, L"A1");
    EXPECT_FALSE(accounts[1].name.has_value());
    EXPECT_EQ(*accounts[2].name, L"B");

    read<OrganisationJson>("[]", false);
    const auto forced = read<LogoutForcedJson>("{\"userLogin\":\"ann\",\"logged\":false,\"timeUTC\":1.5e12}");
    EXPECT_EQ(*forced.timeUTC, 1500000000000ull);
    EXPECT_FALSE(*forced.logged);
}
