#include "corekit/zul_xml_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "zultest/zultest.h"

using zul_text::CZulString;
namespace fs = std::filesystem;

namespace {

// Writes down every callback with the path as it stands during the call.
class CRecordingParser : public CXmlPathParser {
public:
    void OnElementStart(const CZulString& name, const Attributes& attributes) override {
        std::wstring line = L"start " + std::wstring(name.c_str());
        for (const auto& [key, value] : attributes) line += L" " + std::wstring(key.c_str()) + L"=" + value.c_str();
        Add(line);
    }
    void OnElementEnd(const CZulString& name) override { Add(L"end " + std::wstring(name.c_str())); }
    void OnElementText(const CZulString& text) override { Add(L"text " + std::wstring(text.c_str())); }

    std::vector<std::wstring> calls;

private:
    void Add(std::wstring line) {
        line += L" @";
        for (const auto& p : GetPath()) line += L"/" + std::wstring(p.c_str());
        calls.push_back(line);
    }
};

CZulString Wide(const fs::path& p) { return zul_text::FromUtf8(p.string()); }

fs::path WriteDoc(const std::string& bytes) {
    const fs::path file = zultest::FreshDir() / "doc.xml";
    zultest::WriteFileBytes(file, bytes);
    return file;
}

} // namespace

TEST(XmlReader, PathDuringTheCallbacks) {
    CRecordingParser parser;
    CZulString error(L"untouched");
    ASSERT_TRUE(parser.ParseFile(Wide(WriteDoc("<a x=\"1 &amp; 2\"><b y=\"&#233;\">t</b></a>")), 4096, &error));
    EXPECT_EQ(error, L"untouched");
    EXPECT_EQ(parser.calls, (std::vector<std::wstring>{L"start a x=1 & 2 @/a", L"start b y=\u00e9 @/a/b",
                                                       L"text t @/a/b", L"end b @/a/b", L"end a @/a"}));
    EXPECT_TRUE(parser.GetPath().empty());
}

TEST(XmlReader, FileErrors) {
    struct Case {
        const char* what;
        bool exists;
        std::string bytes;
        const wchar_t* error;
        bool withPath;
    };
    const Case cases[] = {
        {"empty file", true, "", L"Failed to read ", true},
        {"missing file", false, "", L"Failed to open file", false},
        {"invalid token", true, "<a><1/></a>", L"Failed to parse. Error code: 4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path file = WriteDoc(c.bytes);
        if (!c.exists) fs::remove(file);
        CRecordingParser parser;
        CZulString error;
        EXPECT_FALSE(parser.ParseFile(Wide(file), 4096, &error));
        EXPECT_EQ(error, CZulString(c.error) + (c.withPath ? Wide(file) : CZulString()));
        if (c.exists && c.bytes.empty()) {
            EXPECT_TRUE(parser.calls.empty());
        }
        // Without a string for it the error is not handed out, and the result is the same.
        EXPECT_FALSE(parser.ParseFile(Wide(file), 4096));
    }
}

TEST(XmlReader, ErrorInALaterBuffer) {
    const std::string doc = "<a>" + std::string(100, 'x') + "<b></c></a>";
    CRecordingParser parser;
    CZulString error;
    EXPECT_FALSE(parser.ParseFile(Wide(WriteDoc(doc)), 64, &error));
    EXPECT_EQ(parser.GetErrorCode(), 7); // mismatched tag
    EXPECT_EQ(error, L"Failed to parse. Error code: 7");
    EXPECT_STREQ(parser.GetErrorText(), "mismatched tag");
}

TEST(XmlReader, LengthAMultipleOfTheBufferSize) {
    std::string doc = "<a>";
    doc += std::string(32 - doc.size() - 4, 'x');
    doc += "</a>";
    ASSERT_EQ(doc.size(), 32u);
    for (int size : {8, 16, 32}) {
        CRecordingParser parser;
        CZulString error;
        EXPECT_TRUE(parser.ParseFile(Wide(WriteDoc(doc)), size, &error)) << size << " " << error.c_str();
        EXPECT_EQ(parser.calls.back(), L"end a @/a");
    }
}

TEST(XmlReader, TextArrivesInThePiecesExpatMakes) {
    CRecordingParser parser;
    ASSERT_TRUE(parser.ParseFile(Wide(WriteDoc("<a>abcdefgh</a>")), 5));
    std::wstring joined;
    int pieces = 0;
    for (const auto& c : parser.calls) {
        if (c.rfind(L"text ", 0) != 0) continue;
        ++pieces;
        joined += c.substr(5, c.size() - 5 - 4); // without " @/a"
    }
    EXPECT_EQ(joined, L"abcdefgh");
    EXPECT_EQ(pieces, 3); // "ab", "cdefg", "h": one piece per buffer
}

TEST(XmlReader, ADocumentThatStopsInsideAnElementFails) {
    CRecordingParser parser;
    CZulString error;
    EXPECT_FALSE(parser.ParseFile(Wide(WriteDoc("<a><b>")), 4096, &error));
    EXPECT_NE(parser.GetErrorCode(), 0);
    EXPECT_EQ(error, L"Failed to parse. Error code: " + zul_text::FromUtf8(std::to_string(parser.GetErrorCode())));
}

TEST(XmlReader, OneParserServesSeveralDocuments) {
    CRecordingParser parser;
    ASSERT_TRUE(parser.ParseFile(Wide(WriteDoc("<a><b/></a>")), 4096));
    parser.calls.clear();
    ASSERT_TRUE(parser.ParseFile(Wide(WriteDoc("<c/>")), 4096));
    EXPECT_EQ(parser.calls, (std::vector<std::wstring>{L"start c @/c", L"end c @/c"}));

    parser.FreeParser();
    EXPECT_EQ(parser.GetBuffer(10), nullptr);
    EXPECT_FALSE(parser.ParseBuffer(0));
    EXPECT_EQ(parser.GetErrorCode(), 0);
    EXPECT_EQ(parser.GetErrorText(), nullptr);

    // Chunks handed in by the caller, as a stream reader does.
    ASSERT_TRUE(parser.Reset());
    parser.calls.clear();
    const std::string doc = "<d>x</d>";
    void* buffer = parser.GetBuffer(static_cast<int>(doc.size()));
    ASSERT_NE(buffer, nullptr);
    memcpy(buffer, doc.data(), doc.size());
    EXPECT_TRUE(parser.ParseBuffer(static_cast<int>(doc.size())));
    EXPECT_TRUE(parser.ParseBuffer(0));
    EXPECT_EQ(parser.calls.size(), 3u);
}
