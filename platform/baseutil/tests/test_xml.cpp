#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baseutil/zul_trace.h"
#include "baseutil/zul_xml.h"
#include "zultest/zultest.h"

using zul_text::CZulString;
using namespace zul_xml;

namespace {

struct Item {
    std::wstring name, attributes, text;
    bool operator==(const Item&) const = default;
};

void PrintTo(const Item& i, std::ostream* os) {
    *os << zul_text::ToUtf8(CZulString(i.name)).str() << " [" << zul_text::ToUtf8(CZulString(i.attributes)).str()
        << "] {" << zul_text::ToUtf8(CZulString(i.text)).str() << "}";
}

CZulString WriteDoc(const std::string& bytes, const std::string& name = "doc.xml") {
    const auto path = zultest::FreshDir() / name;
    zultest::WriteFileBytes(path, bytes);
    return zul_text::FromUtf8(path.string());
}

std::vector<Item> ReadAll(CZulXmlReader& reader) {
    std::vector<Item> items;
    CZulString n, a, t;
    while (reader.ReadNextElement(n, a, t)) items.push_back({n.str(), a.str(), t.str()});
    return items;
}

} // namespace

TEST(XmlReader, ItemsComeInDocumentOrder) {
    const CZulString path = WriteDoc(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<!-- a comment -->\r\n"
        "<root a=\"1\" b='x &amp; &lt;y&gt;'>\r\n"
        "  <leaf>some text</leaf>\r\n"
        "  <empty/>\r\n"
        "  <withattr id=\"7\"/>\r\n"
        "  <blank>  </blank>\r\n"
        "  <none></none>\r\n"
        "  <mixed>one<b>two</b>three</mixed>\r\n"
        "  <u>\xC3\xA4\xE2\x82\xAC</u>\r\n"
        "</root>\r\n");
    std::unique_ptr<CZulXmlReader> reader;
    ASSERT_EQ(XML_OK, LoadXmlFile(path, reader));
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->IsOpen());
    EXPECT_FALSE(reader->IsAtEnd());
    const std::vector<Item> expected = {
        {L"root", L"a=\"1\" b=\"x &amp; &lt;y&gt;\"", L""},
        {L"leaf", L"", L""},
        {L"leaf", L"", L"some text"},
        {L"/leaf", L"", L""},
        {L"empty", L"/", L""},
        {L"withattr", L"id=\"7\"/", L""},
        {L"blank", L"", L""},
        {L"blank", L"", L"  "},
        {L"/blank", L"", L""},
        {L"none", L"", L""},
        {L"/none", L"", L""},
        {L"mixed", L"", L""},
        {L"mixed", L"", L"one"},
        {L"b", L"", L""},
        {L"b", L"", L"two"},
        {L"/b", L"", L""},
        {L"mixed", L"", L"three"},
        {L"/mixed", L"", L""},
        {L"u", L"", L""},
        {L"u", L"", L"\u00E4\u20AC"},
        {L"/u", L"", L""},
        {L"/root", L"", L""},
    };
    EXPECT_EQ(expected, ReadAll(*reader));
    EXPECT_TRUE(reader->IsAtEnd());
    EXPECT_TRUE(reader->IsValid());
    CZulString n(L"x"), a(L"x"), t(L"x");
    EXPECT_FALSE(reader->ReadNextElement(n, a, t));
    EXPECT_TRUE(n.IsEmpty() && a.IsEmpty() && t.IsEmpty());
}

TEST(XmlReader, PathFollowsTheItemsTaken) {
    const CZulString path = WriteDoc("<a><b x='1'/><c>t</c></a>");
    CZulXmlReader reader;
    ASSERT_EQ(XML_OK, ParseXmlFile(path, reader));
    CZulString n, a, t;
    std::vector<size_t> depths;
    while (reader.ReadNextElement(n, a, t)) depths.push_back(reader.GetPath().size());
    // a, b/ (self-closing: no change), c, text, /c, /a
    EXPECT_EQ((std::vector<size_t>{1, 1, 2, 2, 1, 0}), depths);
}

TEST(XmlReader, AttributesAreDecodedAndMissingOnesEmpty) {
    const CZulString path =
        WriteDoc("<r name=\"a&quot;b&apos;c &#x20AC; &#65;\" multi=\"l1&#xA;l2&#9;t\" empty=\"\" v=\"semi;colon\"/>");
    std::unique_ptr<CZulXmlReader> reader;
    ASSERT_EQ(XML_OK, LoadXmlFile(path, reader));
    CZulString n, a, t;
    ASSERT_TRUE(reader->ReadNextElement(n, a, t));
    EXPECT_EQ(CZulString(L"a\"b'c \u20AC A"), reader->GetAttribute(a, L"name"));
    EXPECT_EQ(CZulString(L"l1\nl2\tt"), reader->GetAttribute(a, L"multi"));
    EXPECT_EQ(CZulString(L"semi;colon"), reader->GetAttribute(a, L"v"));
    CZulString value(L"stale");
    EXPECT_TRUE(reader->GetAttribute(value, a, L"empty"));
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_FALSE(reader->GetAttribute(value, a, L"missing"));
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_TRUE(reader->GetAttribute(a, L"nam").IsEmpty());
    EXPECT_TRUE(reader->GetAttribute(a, L"Name").IsEmpty()); // names are exact
}

TEST(XmlReader, ReadListSplitsTheElementText) {
    const CZulString path = WriteDoc("<r><p>  1.5  2.5\n\t3.5 </p><s>a;b;;c</s><e></e><after/><str>x;y</str></r>");
    CZulXmlReader reader;
    ASSERT_EQ(XML_OK, reader.Open(path));
    CZulString n, a, t;
    std::vector<CZulString> list;
    ASSERT_TRUE(reader.ReadNextElement(n, a, t)); // r
    ASSERT_TRUE(reader.ReadNextElement(n, a, t)); // p
    CZulString text;
    ASSERT_TRUE(reader.ReadList(text, list, L' '));
    EXPECT_EQ((std::vector<CZulString>{L"1.5", L"2.5", L"3.5"}), list);
    ASSERT_TRUE(reader.ReadNextElement(n, a, t));
    EXPECT_EQ(CZulString(L"/p"), n);

    ASSERT_TRUE(reader.ReadNextElement(n, a, t)); // s
    text.Empty();
    ASSERT_TRUE(reader.ReadList(text, list, L';'));
    EXPECT_EQ((std::vector<CZulString>{L"a", L"b", L"", L"c"}), list);
    EXPECT_EQ(CZulString(L"a;b;;c"), text);       // the whole text comes back to the caller
    ASSERT_TRUE(reader.ReadNextElement(n, a, t)); // /s

    // An element without text: empty list, and its end tag is still there to be read.
    ASSERT_TRUE(reader.ReadNextElement(n, a, t)); // e
    text.Empty();
    ASSERT_TRUE(reader.ReadList(text, list, L';'));
    EXPECT_TRUE(list.empty());
    ASSERT_TRUE(reader.ReadNextElement(n, a, t));
    EXPECT_EQ(CZulString(L"/e"), n);

    // Given text is split without reading.
    CZulString given(L"u,v");
    ASSERT_TRUE(reader.ReadList(given, list, L','));
    EXPECT_EQ((std::vector<CZulString>{L"u", L"v"}), list);
    ASSERT_TRUE(reader.ReadNextElement(n, a, t));
    EXPECT_EQ(CZulString(L"after"), n);

    CZulXmlReader closed;
    CZulString none;
    EXPECT_FALSE(closed.ReadList(none, list, L' '));
}

TEST(XmlReader, MalformedDocumentsGiveAClearError) {
    struct Case {
        const char* doc;
        int line;
    } cases[] = {
        {"<a><b></a>", 1},
        {"<a>\n<b x=\"1\" x=\"2\"/>\n</a>", 2},
        {"<a>\n\n  text & more\n</a>", 3},
        {"<a></a><b/>", 1},
        {"<a>unclosed", 1},
        {"", 1},
        {"<a>\xFF\xFE</a>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        const CZulString path = WriteDoc(c.doc);
        zul_trace::CLogCapture capture;
        std::unique_ptr<CZulXmlReader> reader;
        EXPECT_EQ(XML_NOT_WELL_FORMED, LoadXmlFile(path, reader));
        EXPECT_FALSE(reader);
        ASSERT_EQ(1u, capture.Count(L"XML error in"));
        EXPECT_EQ(1u, capture.Count(L"line " + std::to_wstring(c.line) + L", column "));

        CZulXmlReader direct;
        EXPECT_EQ(XML_NOT_WELL_FORMED, direct.Open(path));
        EXPECT_FALSE(direct.IsOpen());
        EXPECT_FALSE(direct.IsValid());
        EXPECT_EQ(c.line, direct.GetErrorLine());
        EXPECT_GT(direct.GetErrorColumn(), 0);
        EXPECT_FALSE(direct.GetErrorText().IsEmpty());
        CZulString n, a, t;
        EXPECT_FALSE(direct.ReadNextElement(n, a, t));
    }
}

TEST(XmlReader, MissingFileCannotBeOpened) {
    std::unique_ptr<CZulXmlReader> reader;
    const auto path = zultest::FreshDir() / "missing.xml";
    EXPECT_EQ(XML_CANNOT_OPEN, LoadXmlFile(zul_text::FromUtf8(path.string()), reader));
    EXPECT_FALSE(reader);
}

TEST(XmlReader, ExternalEntitiesAreRefused) {
    const auto dir = zultest::FreshDir();
    zultest::WriteFileBytes(dir / "secret.txt", "SECRET");
    const std::string doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" +
                            (dir / "secret.txt").string() + "\">]>\n<r>&x;</r>";
    zultest::WriteFileBytes(dir / "ext.xml", doc);
    CZulXmlReader reader;
    EXPECT_EQ(XML_NOT_WELL_FORMED, reader.Open(zul_text::FromUtf8((dir / "ext.xml").string())));
    EXPECT_EQ(CZulString(L"external entities are not allowed"), reader.GetErrorText());

    // Internal entities are fine.
    const CZulString inner = WriteDoc("<!DOCTYPE r [<!ENTITY x \"inner\">]><r>&x;</r>");
    ASSERT_EQ(XML_OK, reader.Open(inner));
    const std::vector<Item> expected = {{L"r", L"", L""}, {L"r", L"", L"inner"}, {L"/r", L"", L""}};
    EXPECT_EQ(expected, ReadAll(reader));
}

TEST(XmlReader, ReadsUtf16AndWindows1252Files) {
    // UTF-16LE with a byte-order mark, as the writers of the program store it.
    const std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r n=\"\u00E9\">\u20AC\U0001F600</r>";
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    CZulXmlReader reader;
    ASSERT_EQ(XML_OK, reader.Open(WriteDoc(bytes, "u16.xml")));
    std::vector<Item> expected = {{L"r", L"n=\"\u00E9\"", L""}, {L"r", L"", L"\u20AC\U0001F600"}, {L"/r", L"", L""}};
    EXPECT_EQ(expected, ReadAll(reader));

    ASSERT_EQ(XML_OK, reader.Open(WriteDoc("<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\x80\xE4\x9F</r>")));
    expected = {{L"r", L"", L""}, {L"r", L"", L"\u20AC\u00E4\u0178"}, {L"/r", L"", L""}};
    EXPECT_EQ(expected, ReadAll(reader));
}

TEST(XmlReader, LargeDocumentsStreamAcrossChunks) {
    // Far more than one read chunk, with text split by the chunk boundaries.
    std::string doc = "<list>";
    const int count = 20000;
    for (int i = 0; i < count; ++i)
        doc += "<p id=\"" + std::to_string(i) + "\">" + std::string(10, 'a' + i % 26) + "</p>\n";
    doc += "</list>";
    CZulXmlReader reader;
    ASSERT_EQ(XML_OK, reader.Open(WriteDoc(doc)));
    CZulString n, a, t;
    int starts = 0;
    int texts = 0;
    while (reader.ReadNextElement(n, a, t)) {
        if (n == L"p" && t.IsEmpty()) {
            ASSERT_EQ(CZulString(std::to_wstring(starts).c_str()), reader.GetAttribute(a, L"id"));
            ++starts;
        } else if (n == L"p") {
            ASSERT_EQ(CZulString(std::wstring(10, L'a' + texts % 26)), t);
            ++texts;
        }
    }
    EXPECT_EQ(count, starts);
    EXPECT_EQ(count, texts);
    EXPECT_TRUE(reader.IsAtEnd());
}

TEST(XmlWriter, ElementModesAreFlags) {
    EXPECT_EQ(1, ElementMode(0));
    EXPECT_EQ(2, ElementMode(1));
    EXPECT_EQ(4, ElementMode(2));
    EXPECT_EQ(8, ElementMode(3));
    EXPECT_EQ(16, ElementMode(4));
    zul_trace::CLogCapture capture;
    EXPECT_EQ(0, ElementMode(5));
    EXPECT_EQ(1u, capture.Lines().size());
}

TEST(XmlWriter, TagTextsByMode) {
    const int m0 = ElementMode(0), m1 = ElementMode(1), m2 = ElementMode(2), m3 = ElementMode(3), m4 = ElementMode(4);
    struct Case {
        int mode;
        const wchar_t* open;
        const wchar_t* close;
    } cases[] = {
        {2, L"<e>\r\n", L"</e>\r\n"},       // plain block tag (raw 2)
        {m1, L"<e>\r\n", L"</e>\r\n"},      // closing block mode
        {m2, L"<e", L"/>\r\n"},             // attributes, closed as an empty element
        {m3, L"<e>", L"</e>\r\n"},          // text on one line
        {m0, L"<e/>\r\n", L""},             // bare empty element
        {m1 | m4, L"<e>\r\n", L"</e>\r\n"}, // block without attributes
        {m2 | m4, L"<e", L"</e>\r\n"},      // block with attributes
        {m1 | m3, L"<e>", L"</e>\r\n"},     // text without attributes
        {m2 | m3, L"<e", L"</e>\r\n"},      // text with attributes
        {m2 | m0, L"<e", L"/>\r\n"},        // empty with attributes
        {m4, L"<e>\r\n", L"</e>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(CZulString(c.open), OpenElement(L"e", c.mode));
        EXPECT_EQ(CZulString(c.close), CloseElement(L"e", c.mode));
    }
    EXPECT_EQ(CZulString(L"/>\r\n"), CloseEmptyElement());
}

TEST(XmlWriter, EscapingIsExact) {
    EXPECT_EQ(CZulString(L"a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;"), EscapeText(L"a & b <c> \"d\" 'e'"));
    EXPECT_EQ(CZulString(L"line1\r\nline2\ttab \u00E9\u20AC"), EscapeText(L"line1\r\nline2\ttab \u00E9\u20AC"));
    EXPECT_EQ(CZulString(L"bell\uFFFDnul?"), EscapeText(L"bell\x07nul?"));
    EXPECT_EQ(CZulString(L""), EscapeText(nullptr));
    EXPECT_EQ(CZulString(L" version=\"1.0\""), FormatAttribute(L"version", L"1.0"));
    EXPECT_EQ(CZulString(L" n=\"&lt;a&gt; &amp; &quot;b&quot;\""), FormatAttribute(L"n", L"<a> & \"b\"", 0));
    EXPECT_EQ(CZulString(L" n=\"a\r\nb\""), FormatAttribute(L"n", L"a\r\nb", 0));
    EXPECT_EQ(CZulString(L" n=\"a&#xD;&#xA;b&#x9;c\""), FormatAttribute(L"n", L"a\r\nb\tc", 1));
    EXPECT_EQ(CZulString(L" n=\"\""), FormatAttribute(L"n", L""));
}

TEST(XmlWriter, WrittenDocumentReadsBack) {
    const wchar_t* nasty = L"<tag> & \"quoted\" 'single'\r\nnext\tline \u00FC\U0001F600";
    CZulString doc(L"<?xml");
    doc += FormatAttribute(L"version", L"1.0");
    doc += L"?>\r\n";
    doc += OpenElement(L"zul_config", 2);
    doc += OpenElement(L"group", ElementMode(2));
    doc += FormatAttribute(L"name", nasty, 1);
    doc += L">\r\n";
    doc += OpenElement(L"value", ElementMode(2) | ElementMode(3));
    doc += FormatAttribute(L"name", L"Mode");
    doc += L">";
    doc += EscapeText(nasty);
    doc += CloseElement(L"value", ElementMode(2) | ElementMode(3));
    doc += OpenElement(L"flag", ElementMode(2) | ElementMode(0));
    doc += FormatAttribute(L"on", L"1");
    doc += CloseElement(L"flag", ElementMode(2) | ElementMode(0));
    doc += CloseElement(L"group", ElementMode(1));
    doc += CloseElement(L"zul_config", 2);

    CZulXmlReader reader;
    ASSERT_EQ(XML_OK, reader.Open(WriteDoc(zul_text::ToUtf8(doc).str())));
    CZulString n, a, t;
    ASSERT_TRUE(reader.ReadNextElement(n, a, t));
    EXPECT_EQ(CZulString(L"zul_config"), n);
    ASSERT_TRUE(reader.ReadNextElement(n, a, t));
    EXPECT_EQ(CZulString(L"group"), n);
    EXPECT_EQ(CZulString(nasty), reader.GetAttribute(a, L"name"));
    ASSERT_TRUE(reader.ReadNextElement(n, a, t));
    EXPECT_EQ(CZulString(L"value"), n);
    CZulString text;
    std::vector<CZulString> list;
    ASSERT_TRUE(reader.ReadList(text, list, L';'));
    // Text content keeps CR LF only as LF (XML line-end handling); everything else survives.
    CZulString expected(nasty);
    expected.Replace(L"\r\n", L"\n");
    EXPECT_EQ(expected, text);
    ASSERT_TRUE(reader.ReadNextElement(n, a, t));
    EXPECT_EQ(CZulString(L"/value"), n);
    ASSERT_TRUE(reader.ReadNextElement(n, a, t));
    EXPECT_EQ(CZulString(L"flag"), n);
    EXPECT_EQ(CZulString(L"on=\"1\"/"), a);
    ASSERT_TRUE(reader.ReadNextElement(n, a, t));
    EXPECT_EQ(CZulString(L"/group"), n);
    ASSERT_TRUE(reader.ReadNextElement(n, a, t));
    EXPECT_EQ(CZulString(L"/zul_config"), n);
    EXPECT_FALSE(reader.ReadNextElement(n, a, t));
    EXPECT_TRUE(reader.IsAtEnd());
}
