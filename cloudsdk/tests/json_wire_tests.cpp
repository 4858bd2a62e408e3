// JSON layer, header lines, paths, the Bayeux envelope, and the shared text and time
// functions.
#include <gtest/gtest.h>

#include <ctime>

#include "baseutil/zul_time.h"
#include "cloud_test_support.h"

namespace json = vxsdk::json;
using zul_text::CZulString;

namespace {

// A record with one field of every kind, in declaration order.
struct SampleJson {
    json::Text name;
    json::Int64 count;
    json::Real id;
    json::Flag logged;
    json::UInt64 size;
    std::vector<CZulString> tags;
};

void toJson(const SampleJson& r, json::Value& out, json::Document& doc) {
    json::addMember(L"name", r.name, out, doc);
    json::addMember(L"count", r.count, out, doc);
    json::addMember(L"id", r.id, out, doc);
    json::addMember(L"logged", r.logged, out, doc);
    json::addMember(L"size", r.size, out, doc);
    json::addMember(L"tags", r.tags, out, doc);
}

bool fromJson(SampleJson& r, const json::Value& in) {
    if (!in.IsObject()) return false;
    json::readMember(L"name", r.name, in);
    json::readMember(L"count", r.count, in);
    json::readMember(L"id", r.id, in);
    json::readMember(L"logged", r.logged, in);
    json::readMember(L"size", r.size, in);
    json::readMember(L"tags", r.tags, in);
    return true;
}

std::string write(const SampleJson& r) {
    json::Document doc;
    doc.SetObject();
    toJson(r, doc, doc);
    return json::jsonToString(doc);
}

SampleJson read(const char* text, SampleJson start = {}) {
    json::Document doc;
    EXPECT_TRUE(json::parseJson(doc, std::string_view(text))) << text;
    fromJson(start, doc);
    return start;
}

} // namespace

TEST(Json, AbsentFieldsLeaveNoMemberAndListsAreAlwaysWritten) {
    EXPECT_EQ(write(SampleJson{}), "{\"tags\":[]}");
    SampleJson full;
    full.name = CZulString(L"a");
    full.count = -3;
    full.id = 0.9;
    full.logged = true;
    full.size = 18446744073709551615ull;
    full.tags = {L"x", L"y"};
    EXPECT_EQ(write(full),
              "{\"name\":\"a\",\"count\":-3,\"id\":0.9,\"logged\":true,\"size\":18446744073709551615,"
              "\"tags\":[\"x\",\"y\"]}");
}

TEST(Json, IdsAreWrittenInFullAndReadBackTheSame) {
    SampleJson r;
    r.id = 1234567.0;
    r.size = 1234567;
    const std::string text = write(r);
    EXPECT_EQ(text.find("e+"), std::string::npos) << text;
    EXPECT_NE(text.find("\"id\":1234567"), std::string::npos) << text;
    EXPECT_NE(text.find("\"size\":1234567,"), std::string::npos) << text;
    for (double id : {1234567.0, 9007199254740991.0, 4294967296.0, 0.1}) {
        r.id = id;
        const SampleJson back = read(write(r).c_str());
        ASSERT_TRUE(back.id.has_value());
        EXPECT_EQ(*back.id, id);
    }
}

TEST(Json, NonFiniteRealGoesOutAsNullAndReadsBackAbsent) {
    SampleJson r;
    r.id = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(write(r), "{\"id\":null,\"tags\":[]}");
    EXPECT_FALSE(read(write(r).c_str()).id.has_value());
}

TEST(Json, TextEscapesAndUtf8) {
    SampleJson r;
    r.name = CZulString(std::wstring(L"\u00e9\t\u0001\"\\") + wchar_t(0x1F600));
    const std::string text = write(r);
    EXPECT_EQ(text, "{\"name\":\"\xC3\xA9\\t\\u0001\\\"\\\\\xF0\x9F\x98\x80\",\"tags\":[]}");
    const SampleJson back = read(text.c_str());
    EXPECT_EQ(*back.name, *r.name);

    // A lone surrogate in memory never reaches the wire as broken UTF-8.
    r.name = CZulString(std::wstring(1, wchar_t(0xD800)));
    EXPECT_EQ(write(r), "{\"name\":\"\xEF\xBF\xBD\",\"tags\":[]}");
    // Text stops at its first U+0000.
    r.name = CZulString(std::wstring(L"ab\0cd", 5));
    EXPECT_EQ(write(r), "{\"name\":\"ab\",\"tags\":[]}");
}

TEST(Json, ReadRulesPerKind) {
    struct Case {
        const char* text;
        bool namePresent;
        bool idPresent;
        double id;
        bool countPresent;
        int64_t count;
        bool loggedPresent;
    };
    const Case cases[] = {
        {"{\"id\":\"12\"}", false, false, 0, false, 0, false},
        {"{\"id\":7}", false, true, 7.0, false, 0, false},
        {"{\"count\":1.9e3}", false, false, 0, true, 1900, false},
        {"{\"count\":-2.5}", false, false, 0, true, -2, false},
        {"{\"count\":1e300}", false, false, 0, true, INT64_MAX, false},
        {"{\"logged\":1}", false, false, 0, false, 0, false},
        {"{\"name\":5,\"logged\":false}", false, false, 0, false, 0, true},
    };
    for (const Case& c : cases) {
        const SampleJson r = read(c.text);
        EXPECT_EQ(r.name.has_value(), c.namePresent) << c.text;
        EXPECT_EQ(r.id.has_value(), c.idPresent) << c.text;
        if (c.idPresent) {
            EXPECT_EQ(*r.id, c.id) << c.text;
        }
        EXPECT_EQ(r.count.has_value(), c.countPresent) << c.text;
        if (c.countPresent) {
            EXPECT_EQ(*r.count, c.count) << c.text;
        }
        EXPECT_EQ(r.logged.has_value(), c.loggedPresent) << c.text;
    }
    // Null keeps what the field held; another type makes it absent.
    SampleJson start;
    start.logged = true;
    start.name = CZulString(L"kept");
    const SampleJson r = read("{\"logged\":null,\"name\":[]}", start);
    EXPECT_TRUE(*r.logged);
    EXPECT_FALSE(r.name.has_value());
}

TEST(Json, ListsResizeToTheArray) {
    SampleJson start;
    start.tags = {L"a", L"b", L"c"};
    EXPECT_EQ(read("{\"tags\":[\"x\",5]}", start).tags, (std::vector<CZulString>{L"x", L"b"}));
    EXPECT_EQ(read("{\"tags\":{}}", start).tags.size(), 3u);

    std::vector<SampleJson> list;
    json::Document doc;
    ASSERT_TRUE(json::parseJson(doc, std::string_view("[{\"id\":1},7,{\"id\":3}]")));
    EXPECT_TRUE(json::fromJson(list, doc));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(*list[0].id, 1.0);
    EXPECT_FALSE(list[1].id.has_value());
    EXPECT_EQ(*list[2].id, 3.0);
    EXPECT_FALSE(json::fromJson(list, json::Value(rapidjson::kObjectType)));
}

TEST(Json, ParserRefusesWhatIsNoJson) {
    json::Document doc;
    const std::string deep(100000, '[');
    const char* bad[] = {"", "{", "[1,]", "{\"a\":1} x", "\"\\uD800\""};
    for (const char* text : bad) EXPECT_FALSE(json::parseJson(doc, std::string_view(text))) << text;
    EXPECT_FALSE(json::parseJson(doc, std::string_view(deep)));
    EXPECT_FALSE(json::parseJson(doc, CZulString(std::wstring(L"{}\0{", 4))));
    EXPECT_TRUE(json::parseJson(doc, std::string_view("\"\\uD83D\\uDE00\"")));
    EXPECT_EQ(doc.GetString()[0], wchar_t(0x1F600));
    // An escaped lone low surrogate is read as U+FFFD and written as valid UTF-8.
    EXPECT_TRUE(json::parseJson(doc, std::string_view("{\"\\udde0\":[\"a\\uDC00\"]}")));
    EXPECT_EQ(json::jsonToString(doc), "{\"\xEF\xBF\xBD\":[\"a\xEF\xBF\xBD\"]}");
}

// --- header lines and paths -----------------------------------------------------------------

TEST(Wire, PercentEncodingKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(urlEncode(L"a b"), "a%20b");
    EXPECT_EQ(urlEncode(L"Az09-_.~/"), "Az09-_.~%2F");
    EXPECT_EQ(urlEncode(L"J\u00fcrg"), "J%FCrg");
    EXPECT_EQ(hexByte(0xAB), "AB");
}

TEST(Wire, GateAndServiceTypeNames) {
    const char* names[] = {"FIELD", "AGRICULTURE", "OFFICE", "NIMBREL", "MOBILE", "WEB_AGRICULTURE"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(serviceTypeName(i), names[i]);
    EXPECT_STREQ(serviceTypeName(6), "");
    EXPECT_STREQ(serviceTypeName(-1), "");
    EXPECT_EQ(makeGateHeader(serviceTypeName(4)), "X-veltra-gate: MOBILE");
}

TEST(Wire, BasicAuthorisationAndItsLimit) {
    EXPECT_EQ(makeBasicAuthHeader(L"Aladdin", L"open sesame"), "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    const CZulString user(L"u");
    // "u:" plus the password: 189 bytes fit, 190 are refused rather than cut.
    const std::string fits = makeBasicAuthHeader(user, CZulString(std::wstring(187, L'p')));
    EXPECT_EQ(fits.size(), std::string("Authorization: Basic ").size() + 252);
    EXPECT_EQ(makeBasicAuthHeader(user, CZulString(std::wstring(188, L'p'))), "");

    char small[5];
    const uint8_t three[] = {1, 2, 3};
    EXPECT_TRUE(base64Encode(three, 3, small, sizeof small));
    EXPECT_STREQ(small, "AQID");
    EXPECT_FALSE(base64Encode(three, 3, small, 4));
}

TEST(Wire, RequestPathsFromPatterns) {
    EXPECT_EQ(JsonRequest("/restws/chat/chatMessageRead/%d", 42ull).path, "/restws/chat/chatMessageRead/42");
    EXPECT_EQ(JsonRequest("/restws/x/%d", 0x1FFFFFFFFull).path, "/restws/x/-1");
    EXPECT_EQ(JsonRequest("/restws/relay/getRelayStreams/%s", std::string("a%20b")).path,
              "/restws/relay/getRelayStreams/a%20b");
}

TEST(Wire, LoggedInStates) {
    const std::pair<int, int> cases[] = {{2, 0}, {3, 1}, {6, 1}, {7, 0}, {0, 0}};
    for (auto [state, expected] : cases) EXPECT_EQ(IsLoggedInState(state), expected) << state;
}

// --- Bayeux envelope ------------------------------------------------------------------------

TEST(Bayeux, MessagesAreNumberedAndCarryTheirChannel) {
    JsonRequest first("");
    JsonRequest second("");
    initBayeuxRequest(first, "/cometd/handshake");
    setChannel(first, L"/meta/handshake");
    initBayeuxRequest(second, "/cometd/connect");
    const std::string a = json::jsonToString(first.document);
    const std::string b = json::jsonToString(second.document);
    json::Document da, db;
    ASSERT_TRUE(json::parseJson(da, std::string_view(a)));
    ASSERT_TRUE(json::parseJson(db, std::string_view(b)));
    EXPECT_EQ(db[L"id"].GetInt64(), da[L"id"].GetInt64() + 1);
    EXPECT_EQ(a.substr(a.find(",")), ",\"channel\":\"/meta/handshake\"}");
    EXPECT_EQ(first.path, "/cometd/handshake");
}

TEST(Bayeux, RepliesSucceedAndRouteTheirEvents) {
    struct Case {
        const char* reply;
        bool successful;
        std::vector<std::wstring> routed;
    };
    const Case cases[] = {
        {"[{\"channel\":\"/chat/chatMessage\",\"data\":{\"a\":1}},{\"successful\":true}]", true, {L"chatMessage"}},
        {"[{\"channel\":\"/chat/chatMessage\",\"data\":{\"a\":1}},{\"successful\":false}]", false, {}},
        {"[{\"successful\":true}]", true, {}},
        {"[{\"channel\":\"chatClosed\",\"data\":3},{\"channel\":\"/x/y\"},{\"channel\":\"/x/z\",\"data\":null},"
         "5,{\"successful\":true}]",
         true,
         {L"chatClosed"}},
        {"{\"successful\":true}", false, {}},
        {"[]", false, {}},
        {"[{\"successful\":\"true\"}]", false, {}},
    };
    for (const Case& c : cases) {
        JsonRequest request("/cometd/connect");
        ASSERT_TRUE(json::parseJson(request.document, std::string_view(c.reply)));
        EXPECT_EQ(isSuccessful(request), c.successful) << c.reply;
        cloudtest::TestClient router("https://127.0.0.1:1");
        std::vector<std::wstring> routed;
        for (const wchar_t* name : {L"chatMessage", L"chatClosed", L"y", L"z"})
            router.registerHandler(name, [&routed, name](const json::Value&) {
                routed.push_back(name);
                return 0;
            });
        if (isSuccessful(request)) dispatchEvents(request, router);
        EXPECT_EQ(routed, c.routed) << c.reply;
    }
    JsonRequest request("/cometd/connect");
    ASSERT_TRUE(json::parseJson(request.document, std::string_view("[ {\"successful\" : true} ]")));
    std::string text;
    EXPECT_EQ(bayeuxReplyToString(request, text), "[{\"successful\":true}]");
}

// --- shared text and time functions ---------------------------------------------------------

TEST(Shared, IsoTimes) {
    const std::pair<const wchar_t*, int64_t> cases[] = {
        {L"1970-01-01T00:00:01.5Z", 1500},
        {L"2014-03-02T10:00:00", 1393754400000},
        {L"2014-Mar-02T10:00:00", 1393754400000},
        {L"2014/03/02T10:00:00.1234567", 1393754400123},
        {L"1969-12-31T23:59:59", -1000},
        {L"", 0},
        {L"garbage", 0},
        {L"2014-13-02T10:00:00", 0},
        {L"2014-02-30T10:00:00", 0},
        {L"2014-03-02T10:xx:00", 0},
        {L"1399-01-01T00:00:00", 0},
    };
    for (auto [text, expected] : cases) EXPECT_EQ(IsoTimeToMilliseconds(text), expected) << text;
}

TEST(Shared, Utf16AndUtf8) {
    const char16_t pair[] = {u'a', 0xD83D, 0xDE00, u'\u00e9'};
    EXPECT_EQ(Utf16ToUtf8(pair, pair + 4), "a\xF0\x9F\x98\x80\xC3\xA9");
    const char16_t lone[] = {0xDC00, u'b'};
    EXPECT_EQ(Utf16ToUtf8(lone, lone + 2),
              "\xEF\xBF\xBD"
              "b");

    const std::string good = "a\xF0\x9F\x98\x80";
    EXPECT_EQ(Utf8ToUtf16(good.data(), good.data() + good.size()).str(), std::wstring(L"a") + wchar_t(0x1F600));
    const std::string bad = "ok\xC3(rest";
    EXPECT_EQ(Utf8ToUtf16(bad.data(), bad.data() + bad.size()), L"ok");
}

TEST(Shared, ChatHistoryLines) {
    vxsdk::api::VeltraUserInfo ann;
    ann.userName = L"Ann";
    const zul_util::CZulTime now = zul_util::CZulTime::GetCurrentTime();
    const zul_util::CZulTime today(now.GetYear(), now.GetMonth(), now.GetDay(), 9, 5, 7);
    const int64_t ms = today.GetTime() * 1000 + 250;
    EXPECT_EQ(FormatChatHistoryLine(ann, L"hello\n", ms), L"\r\n09:05:07 Ann: hello");
    EXPECT_EQ(FormatChatHistoryLine(ann, L"a\nb\r\nc", ms), L"\r\n09:05:07 Ann: a\r\nb\r\nc");
    EXPECT_EQ(FormatChatHistoryLine(ann, L"   ", ms), L"\r\n09:05:07 Ann:");

    vxsdk::api::VeltraUserInfo surnameOnly;
    surnameOnly.userSurname = L"Berg";
    const zul_util::CZulTime earlier(2001, 2, 3, 4, 5, 6);
    EXPECT_EQ(FormatChatHistoryLine(surnameOnly, L"hi", earlier.GetTime() * 1000),
              L"\r\n" + earlier.Format(L"%d %b %H:%M:%S ") + L"Berg: hi");
}
