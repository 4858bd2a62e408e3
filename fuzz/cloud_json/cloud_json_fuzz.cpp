// Replies of the cloud service: parsed as JSON, read into every reply record, judged as
// an error reply and as a Bayeux reply, and written back as text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cloudsdk/cloud_wire.h"
#include "cloudsdk/quilmar_json.h"

namespace {

namespace json = vxsdk::json;

class ReplyClient : public RestClient {
public:
    std::string makeUrl(const std::string& path) override { return "https://127.0.0.1" + path; }
};

template <class Record>
void readAs(const json::Value& value) {
    Record record;
    json::fromJson(record, value);
    json::Document out;
    out.SetObject();
    if constexpr (json::FieldRecord<Record>) json::toJson(record, out, out);
    (void)json::jsonToString(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ReplyClient client;
    static bool registered = [] {
        for (const wchar_t* name : {L"chatMessage", L"logoutForced", L"projectUpdated"})
            client.registerHandler(name, [](const json::Value& value) {
                readAs<LogoutForcedJson>(value);
                return static_cast<int32_t>(json::jsonToString(value).size());
            });
        return true;
    }();
    (void)registered;

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const zul_text::CZulString text = zul_text::FromUtf8(bytes);
    client.recordServerError(text, 500);
    client.clearErrors();

    JsonRequest reply("/cometd/connect");
    if (!json::parseJson(reply.document, text)) return 0;
    readAs<ErrorReplyJson>(reply.document);
    readAs<TokenReplyJson>(reply.document);
    readAs<OrganisationJson>(reply.document);
    readAs<SiteListJson>(reply.document);
    readAs<ClientListJson>(reply.document);
    readAs<FileListJson>(reply.document);
    readAs<std::vector<AccountJson>>(reply.document);
    if (isSuccessful(reply)) dispatchEvents(reply, client);

    // What was read writes back as JSON that reads again to the same text (a null
    // reply writes as nothing).
    std::string once;
    bayeuxReplyToString(reply, once);
    if (reply.document.IsNull()) {
        if (!once.empty()) std::abort();
        return 0;
    }
    json::Document again;
    if (!json::parseJson(again, std::string_view(once)) || json::jsonToString(again) != once) std::abort();
    return 0;
}
