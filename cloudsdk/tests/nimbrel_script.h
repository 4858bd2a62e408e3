// The replies of a small company account on the test peer: user ann (id 7) of company 3,
// the file store, two projects and a quiet push channel. Shared by the client's and the
// bridge's tests.
#pragma once

#include <chrono>
#include <string>

#include "https_peer.h"

namespace cloudtest {

inline cloudpeer::Reply jsonReply(unsigned status, std::string body) {
    cloudpeer::Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

constexpr const char* kUser = "ann";
constexpr const wchar_t* kPassword = L"s3cret-Pa55";

// The company tree: company 3 "/acme", project 11 "/acme/Bridge" with folder 20 and file 30
// (plan.pdf), user folder 12 "/acme/ann".
inline std::string companyTree() {
    return R"([{"id":3,"name":"Acme","resourceType":"Company","resourcePath":"/acme","grants":["R","W"],)"
           R"("childResorce":[)"
           R"({"id":11,"name":"Bridge","resourceType":"Project","resourcePath":"/acme/Bridge","path":"/acme",)"
           R"("childResorce":[{"id":20,"name":"Docs","resourceType":"Folder","resourcePath":"/acme/Bridge/Docs",)"
           R"("childResorce":[{"id":30,"name":"plan","extension":"pdf","resourceType":"File",)"
           R"("resourcePath":"/acme/Bridge/Docs","dimension":4,"grants":["R","D"],"childResorce":[]}]}]},)"
           R"({"id":12,"name":"ann","resourceType":"User","resourcePath":"/acme/ann","childResorce":[]}]}])";
}

// Everything a login with the projects and the file store needs; the push channel answers
// its connects after `connectHold` with nothing.
inline void scriptAccount(cloudpeer::HttpsPeer& peer, std::chrono::milliseconds connectHold = std::chrono::seconds(30),
                          const std::string& grants = "DataManagerWidget") {
    peer.script("/restws/login/ann", jsonReply(200, R"({"id":7})"));
    peer.script("/restws/loginData/ann",
                jsonReply(200, R"({"userLogin":"ann","userName":"Ann","userSurname":"Lee","companyId":3,)"
                               R"("companyName":"Acme","userId":7,"loggedService":["FIELD"]})"));
    peer.script("/restws/getSDKMode", jsonReply(200, R"({"SDKModeResponse":"FULL"})"));
    peer.script("/restws/admin/roles/selectGrants/en/7",
                jsonReply(200, "[{\"name\":\"" + grants + "\",\"enable\":true,\"visible\":true}]"));
    peer.script("/restws/resource/selectRecursive/en/3", jsonReply(200, companyTree()));
    peer.script("/restws/project/projectForUserList/ann",
                jsonReply(200, R"([{"projectId":11,"projectName":"Bridge","projectCreationUserId":7,)"
                               R"("projectInbox":{"id":11}},{"projectId":9,"projectName":"Approach",)"
                               R"("projectCreationUserId":5}])"));
    peer.script("/cometd/handshake", jsonReply(200, R"([{"successful":true,"clientId":"c-1"}])"));
    peer.script("/cometd", jsonReply(200, R"([{"successful":true}])"));
    cloudpeer::Reply quiet = jsonReply(200, R"([{"successful":true}])");
    quiet.hold = connectHold;
    peer.script("/cometd/connect", quiet);
    peer.script("/restws/logout/", jsonReply(200, ""));
}

} // namespace cloudtest
