#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "xchg_test_util.h"
#include "xchglib/ieDefinitions/IEFormatsData.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieUtils/IEFileUtils.h"
#include "xchglib/ieUtils/IEUtils.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace fs = std::filesystem;
using IEUtils::BitOf;

namespace {

// Every test starts without a registry and leaves none behind.
class FormatRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        CIEFormatsData::ReleaseInstance();
        dir = zultest::FreshDir();
        file = dir / "IEFormatsData.xml";
    }
    void TearDown() override { CIEFormatsData::ReleaseInstance(); }

    CIEFormatsData* Create() { return CIEFormatsData::CreateInstance(zultest::W(file)); }

    // The file as text, without its byte-order mark.
    std::wstring FileText() const {
        const std::string bytes = zultest::ReadFileBytes(file);
        CZulString text;
        EXPECT_TRUE(
            zul_text::FromUtf16LeBytes(reinterpret_cast<const uint8_t*>(bytes.data()) + 2, bytes.size() - 2, text));
        return text.GetString();
    }
    void WriteText(const std::wstring& text) const {
        const std::vector<uint8_t> body = zul_text::ToUtf16LeBytes(CZulString(text.c_str()));
        std::string bytes = "\xFF\xFE";
        bytes.append(body.begin(), body.end());
        zultest::WriteFileBytes(file, bytes);
    }

    fs::path dir, file;
};

size_t CountOf(const std::wstring& text, const std::wstring& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::wstring::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

CZulString GuidOf(const CIEFormat* format) {
    CZulString text;
    return format ? format->GetGUIDString(text) : text;
}

std::wstring Header(const wchar_t* version, const wchar_t* use) {
    return std::wstring(L"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<IEFormatsData version=\"") + version +
           L"\" useDataFromFile=\"" + use + L"\" numberOfFormats=\"2\">\r\n";
}

const wchar_t kTwoFormats[] =
    L"<IEFormats>\r\n"
    L"<IEFormat guid=\"{11111111-2222-3333-4444-555555555555}\" name=\"One\" directionType=\"import\""
    L" importDLL=\"importfmt\" exportDLL=\"\" titleForVerticalScreen=\"1\" extension=\".one\""
    L" filterExtension=\"One (*.one)|\">\r\n"
    L"<Configurations><REGULAR/><JAPAN/></Configurations>\r\n"
    L"<DataTypes><POINTS/><NO_SUCH_TYPE/><LINES/></DataTypes>\r\n"
    L"<DistanceUnits used=\"true\">\r\n<LIGHT_YEARS/><PARSECS/></DistanceUnits>\r\n"
    L"<Parameters><PREDEFINED_CODE_STYLE_EXP/></Parameters>\r\n"
    L"</IEFormat>\r\n"
    L"<IEFormat guid=\"not a guid\" name=\"Bad\"><DataTypes><POINTS/></DataTypes></IEFormat>\r\n"
    L"<IEFormat guid=\"{AAAAAAAA-2222-3333-4444-555555555555}\" name=\"Two\" directionType=\"Whatever\""
    L" extension=\"two\">\r\n<AngeUnits used=\"false\">\r\n</AngeUnits>\r\n"
    L"<Parameters><PREDEFINED_CODE_WITH_ATTRS_EXP/><VECTOR_FILE_EXP/></Parameters>\r\n</IEFormat>\r\n"
    L"</IEFormats>\r\n</IEFormatsData>\r\n";

size_t FormatsFilesUnder(const fs::path& root) {
    size_t n = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        n += entry.path().filename() == "IEFormatsData.xml";
    return n;
}

} // namespace

TEST_F(FormatRegistry, GetInstanceAloneHasTheBuiltInTableAndWritesNothing) {
    const size_t filesBefore = FormatsFilesUnder(zultest::ProcessRoot());
    CIEFormatsData* registry = CIEFormatsData::GetInstance();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->GetFormatCount(), 127);
    EXPECT_EQ(registry->GetDataTypeCount(), 21);
    EXPECT_TRUE(registry->GetFormatAt(0)->IsID(L"{35A07CA2-548D-43a6-8DCA-6282A6E20A3E}"));
    EXPECT_TRUE(registry->GetFormatAt(126)->IsID(L"{7D93BE9D-A5A9-4534-BBB9-3C6CB59EE92E}"));
    EXPECT_EQ(FormatsFilesUnder(zultest::ProcessRoot()), filesBefore);

    // The first call decided: a later path is ignored and nothing is written.
    EXPECT_EQ(Create(), registry);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(FormatRegistry, BuiltInTableMakeUp) {
    const CIEFormatsData& registry = *CIEFormatsData::GetInstance();
    int directions[3] = {};
    std::map<std::wstring, int> readers, writers;
    for (int i = 0; i < registry.GetFormatCount(); ++i) {
        const CIEFormat* f = registry.GetFormatAt(static_cast<unsigned>(i));
        ++directions[f->GetDirection()];
        CZulString name;
        if (f->GetDirection() != IEFD_EXPORT) ++readers[f->GetPluginName(name, false).GetString()];
        if (f->GetDirection() != IEFD_IMPORT) ++writers[f->GetPluginName(name, true).GetString()];
    }
    EXPECT_EQ(directions[IEFD_IMPORT_EXPORT], 91);
    EXPECT_EQ(directions[IEFD_EXPORT], 29);
    EXPECT_EQ(directions[IEFD_IMPORT], 7);
    EXPECT_EQ(readers[L"importfmt"], 83);
    EXPECT_EQ(readers[L"tarvoformats"], 6);
    EXPECT_EQ(readers[L"dwgreader"], 2);
    EXPECT_EQ(writers[L"exportfmt"], 105);
    EXPECT_EQ(writers[L"civilconnect"], 2);
    EXPECT_EQ(readers.size(), 9u);
    EXPECT_EQ(writers.size(), 9u);

    // Bit 54 only on the two vector-file rows; using modes only on ten rows.
    std::vector<int> vectorRows, modeRows;
    for (int i = 0; i < registry.GetFormatCount(); ++i) {
        const CIEFormat* f = registry.GetFormatAt(static_cast<unsigned>(i));
        if (f->IsParameterSet(IEFP_VECTOR_FILE_EXP)) vectorRows.push_back(i + 1);
        if (f->GetUsingModes() != 0) {
            modeRows.push_back(i + 1);
            EXPECT_EQ(f->GetUsingModes(), BitOf(IEUM_EXPORT_IN_JAPAN));
        }
    }
    EXPECT_EQ(vectorRows, (std::vector<int>{64, 65}));
    EXPECT_EQ(modeRows, (std::vector<int>{14, 15, 19, 26, 27, 93, 94, 101, 102, 117}));
}

TEST_F(FormatRegistry, Lookups) {
    zul_trace::CLogCapture log;
    const CIEFormatsData& registry = *CIEFormatsData::GetInstance();
    const CIEFormat* twelveD = registry.GetFormatByGUID(L"{99A8F17D-F47E-4447-98FB-138DB80B2526}");
    EXPECT_EQ(twelveD, registry.GetFormatAt(121));
    EXPECT_EQ(twelveD->GetDirection(), IEFD_IMPORT);
    EXPECT_EQ(registry.FindFormatIndexByGUID(L"{99a8f17d-f47e-4447-98fb-138db80b2526}"), 121);
    EXPECT_EQ(registry.FindFormatIndexByGUID(L"{35A07CA2-548D-43a6-8DCA-6282A6E20A3E}"), 0);
    // An unknown or broken GUID never stands for the first format.
    EXPECT_EQ(registry.FindFormatIndexByGUID(L"{00000000-0000-0000-0000-000000000001}"), -1);
    EXPECT_EQ(registry.FindFormatIndexByGUID(L"junk"), -1);
    EXPECT_EQ(registry.GetFormatByGUID(L"junk"), nullptr);

    const CIEFormat* dwg = registry.FindFormatByExtension(L"DWG", false);
    ASSERT_NE(dwg, nullptr);
    CZulString plugin;
    EXPECT_EQ(dwg->GetPluginName(plugin, false), CZulString(L"dwg2000reader"));
    EXPECT_EQ(registry.FindFormatByExtension(L".TXT", true), registry.GetFormatAt(0));
    EXPECT_EQ(registry.FindFormatByExtension(L".TXT", false), nullptr);
    CZulString ext;
    EXPECT_EQ(registry.FindFormatByExtension(L"*", false)->GetExtension(ext, true), CZulString(L".*"));
    EXPECT_EQ(xchgtest::Checks(log, L"IEFormatsData"), 0u);

    EXPECT_EQ(registry.GetFormatAt(127), nullptr);
    EXPECT_EQ(registry.GetDataTypeInfo(IEDT_ROAD_STRINGS), nullptr);
    EXPECT_EQ(xchgtest::Checks(log, L"IEFormatsData"), 2u);
    EXPECT_EQ(registry.GetDataTypeInfo(IEDT_PARCELS)->GetName(), CZulString(L"Parcels"));
}

TEST_F(FormatRegistry, SuitabilityQueriesAppendInListOrder) {
    const CIEFormatsData& registry = *CIEFormatsData::GetInstance();
    std::vector<int> indices{-5};
    registry.GetSuitableFormats(indices, IEFD_IMPORT, 0, 0);
    EXPECT_EQ(indices.size(), 1u + 91u);
    EXPECT_EQ(indices[0], -5);
    EXPECT_TRUE(std::is_sorted(indices.begin() + 1, indices.end()));
    indices.clear();
    registry.GetSuitableFormats(indices, IEFD_EXPORT, 0, 0);
    EXPECT_EQ(indices.size(), 111u);
    indices.clear();
    registry.GetSuitableFormats(indices, IEFD_IMPORT_EXPORT, 0, 0);
    EXPECT_EQ(indices.size(), 85u);
    indices.clear();
    registry.GetSuitableFormats(indices, IEFD_IMPORT, BitOf(IECFG_JAPAN) | BitOf(IECFG_CONTRACTOR), 0);
    EXPECT_EQ(indices.size(), 16u);

    indices.clear();
    registry.GetSuitableFormatsForDataType(indices, IEDT_POINTS, IEFD_EXPORT, 0, 0);
    EXPECT_EQ(indices.size(), 46u);
    // Road strings are carried by three rows but have no data-type entry.
    indices.clear();
    registry.GetSuitableFormatsForDataType(indices, IEDT_ROAD_STRINGS, IEFD_IMPORT, 0, BitOf(0));
    EXPECT_TRUE(indices.empty());

    std::vector<const CIEDataTypeInfo*> types;
    registry.GetSuitableDataTypes(types, IEFD_IMPORT, 0, 0);
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types[0]->GetDataType(), IEDT_POINTS);
    for (const CIEDataTypeInfo* t : types) EXPECT_EQ(t->GetUsingModes(), 0u) << t->GetDataType();
}

TEST_F(FormatRegistry, WritesTheFileWhenMissing) {
    ASSERT_NE(Create(), nullptr);
    const std::string bytes = zultest::ReadFileBytes(file);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE"));
    const std::wstring text = FileText();
    EXPECT_EQ(text.rfind(L"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n", 0), 0u);
    EXPECT_NE(text.find(L"<IEFormatsData version=\"1.9\" useDataFromFile=\"false\" numberOfFormats=\"127\">\r\n"),
              std::wstring::npos);
    EXPECT_EQ(CountOf(text, L"<IEFormat "), 127u);
    size_t withBit18 = 0;
    for (unsigned i = 0; i < 127; ++i)
        withBit18 += CIEFormatsData::GetInstance()->GetFormatAt(i)->IsParameterSet(IEFP_PREDEFINED_CODE_WITH_ATTRS_EXP);
    EXPECT_GT(withBit18, 0u);
    EXPECT_EQ(CountOf(text, L"<PREDEFINED_CODE_WITH_ATTRS_EXP/>"), withBit18);
    EXPECT_EQ(CountOf(text, L"PREDEFINED_CODE_STYLE_EXP"), 0u);
    EXPECT_EQ(CountOf(text, L"<VECTOR_FILE_EXP/>"), 2u);
    EXPECT_NE(text.find(L"guid=\"{35A07CA2-548D-43A6-8DCA-6282A6E20A3E}\" name=\"Orvane Text Custom (*.txt)\""
                        L" directionType=\"ImportExport\" importDLL=\"importfmt\" exportDLL=\"exportfmt\""
                        L" titleForVerticalScreen=\"Text\" extension=\"txt\""
                        L" filterExtension=\"Text Files (*.txt)|\">\r\n"),
              std::wstring::npos);
    EXPECT_NE(text.find(L"<AngeUnits used=\"false\">\r\n</AngeUnits>"), std::wstring::npos);
    EXPECT_NE(text.find(L"<DistanceUnits used=\"true\">\r\n<ANY_UNITS/>"), std::wstring::npos);
}

TEST_F(FormatRegistry, WrittenFileMarkedAsUsedReadsBackEveryFormatWhole) {
    Create();
    CIEFormatsData::ReleaseInstance();
    std::wstring text = FileText();
    text.replace(text.find(L"useDataFromFile=\"false\""), 23, L"useDataFromFile=\"true\"");
    WriteText(text);

    const CIEFormatsData builtIn(L"");
    const CIEFormatsData* fromFile = Create();
    ASSERT_EQ(fromFile->GetFormatCount(), builtIn.GetFormatCount());
    for (unsigned i = 0; i < 127; ++i) {
        const CIEFormat* a = builtIn.GetFormatAt(i);
        const CIEFormat* b = fromFile->GetFormatAt(i);
        CZulString ta, tb;
        EXPECT_EQ(a->GetGUID(), b->GetGUID()) << i;
        EXPECT_EQ(a->GetName(), b->GetName()) << i;
        EXPECT_EQ(a->GetDirection(), b->GetDirection()) << i;
        EXPECT_EQ(a->GetPluginName(ta, true), b->GetPluginName(tb, true)) << i;
        EXPECT_EQ(a->GetPluginName(ta, false), b->GetPluginName(tb, false)) << i;
        EXPECT_EQ(a->GetShortTitle(ta), b->GetShortTitle(tb)) << i;
        EXPECT_EQ(a->GetExtension(ta, false), b->GetExtension(tb, false)) << i;
        EXPECT_EQ(a->GetFilter(), b->GetFilter()) << i;
        EXPECT_EQ(a->GetConfigurations(), b->GetConfigurations()) << i;
        EXPECT_EQ(a->GetUsingModes(), b->GetUsingModes()) << i;
        EXPECT_EQ(a->GetDataTypes(), b->GetDataTypes()) << i;
        EXPECT_EQ(a->GetDistanceUnits(), b->GetDistanceUnits()) << i;
        EXPECT_EQ(a->GetAngleUnits(), b->GetAngleUnits()) << i;
        EXPECT_EQ(a->GetParameters(), b->GetParameters()) << i;
    }
    EXPECT_TRUE(fromFile->GetFormatAt(63)->IsParameterSet(IEFP_VECTOR_FILE_EXP));
}

TEST_F(FormatRegistry, FileVersionAndUseFlagDecide) {
    struct Case {
        const wchar_t* version;
        const wchar_t* use;
        bool rewritten;
    } cases[] = {
        {L"1.8", L"true", true},   {L"", L"true", true},     {L"abc", L"true", true},
        {L"2.0", L"false", false}, {L"1.9", L"True", false}, {L"1.9", L"", false},
    };
    for (const auto& c : cases) {
        CIEFormatsData::ReleaseInstance();
        const std::wstring original = Header(c.version, c.use) + kTwoFormats;
        WriteText(original);
        const std::string before = zultest::ReadFileBytes(file);
        EXPECT_EQ(Create()->GetFormatCount(), 127) << c.version << c.use;
        if (c.rewritten) {
            EXPECT_NE(FileText().find(L"version=\"1.9\" useDataFromFile=\"false\""), std::wstring::npos) << c.version;
        } else {
            EXPECT_EQ(zultest::ReadFileBytes(file), before) << c.version << c.use;
        }
    }
}

TEST_F(FormatRegistry, UsedFileReplacesTheTable) {
    WriteText(Header(L"1.9", L"true") + kTwoFormats);
    const std::string before = zultest::ReadFileBytes(file);
    zul_trace::CLogCapture log;
    const CIEFormatsData* registry = Create();
    ASSERT_EQ(registry->GetFormatCount(), 2);
    EXPECT_EQ(registry->GetDataTypeCount(), 21);
    EXPECT_EQ(zultest::ReadFileBytes(file), before);
    // The unknown data-type word is reported and skipped; the rest of the format reads.
    EXPECT_EQ(xchgtest::Checks(log, L"IEFormatsData"), 1u);

    const CIEFormat* one = registry->GetFormatAt(0);
    const CIEFormat* two = registry->GetFormatAt(1);
    EXPECT_EQ(GuidOf(one), CZulString(L"{11111111-2222-3333-4444-555555555555}"));
    EXPECT_EQ(one->GetDirection(), IEFD_IMPORT);
    CZulString out;
    EXPECT_EQ(one->GetExtension(out, false), CZulString(L"one"));
    EXPECT_EQ(one->GetExtension(out, true), CZulString(L".one"));
    EXPECT_EQ(one->GetConfigurations(), BitOf(IECFG_REGULAR) | BitOf(IECFG_JAPAN));
    EXPECT_EQ(one->GetDataTypes(), BitOf(IEDT_POINTS) | BitOf(IEDT_LINES));
    EXPECT_EQ(one->GetDistanceUnits(), BitOf(24) | BitOf(25));
    EXPECT_EQ(one->GetParameters(), BitOf(IEFP_PREDEFINED_CODE_WITH_ATTRS_EXP));
    EXPECT_EQ(two->GetDirection(), IEFD_IMPORT_EXPORT);
    EXPECT_EQ(two->GetParameters(), BitOf(IEFP_PREDEFINED_CODE_WITH_ATTRS_EXP) | BitOf(IEFP_VECTOR_FILE_EXP));
    EXPECT_EQ(two->GetAngleUnits(), 0u);
}

TEST_F(FormatRegistry, UsedFileWithoutAValidFormatIsRewritten) {
    WriteText(Header(L"1.9", L"true") +
              L"<IEFormats><IEFormat name=\"no guid\"></IEFormat></IEFormats></IEFormatsData>");
    EXPECT_EQ(Create()->GetFormatCount(), 127);
    EXPECT_EQ(CountOf(FileText(), L"<IEFormat "), 127u);
    EXPECT_NE(FileText().find(L"useDataFromFile=\"false\""), std::wstring::npos);
}

TEST_F(FormatRegistry, NotXmlIsRewrittenAndAFolderThatCannotTakeTheFileIsLeft) {
    zultest::WriteFileBytes(file, "<not xml");
    EXPECT_EQ(Create()->GetFormatCount(), 127);
    EXPECT_EQ(CountOf(FileText(), L"<IEFormat "), 127u);

    CIEFormatsData::ReleaseInstance();
    const fs::path missing = dir / "no" / "IEFormatsData.xml";
    EXPECT_EQ(CIEFormatsData::CreateInstance(zultest::W(missing))->GetFormatCount(), 127);
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(FormatRegistry, RacingFirstCallsMakeOneRegistry) {
    std::vector<CIEFormatsData*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { seen[i] = i % 2 ? CIEFormatsData::GetInstance() : Create(); });
    for (auto& t : threads) t.join();
    for (CIEFormatsData* r : seen) EXPECT_EQ(r, seen[0]);
    EXPECT_EQ(seen[0]->GetFormatCount(), 127);
}

TEST(IEXmlInput, OpenResults) {
    const fs::path dir = zultest::FreshDir();
    CIEXmlReader* reader = nullptr;
    EXPECT_EQ(IEUtils::OpenXmlFile(zultest::W(dir / "missing.xml"), reader), IE_ERROR_CANNOT_OPEN_FILE);
    EXPECT_EQ(reader, nullptr);
    zultest::WriteFileBytes(dir / "bad.xml", "<a><b></a>");
    EXPECT_EQ(IEUtils::OpenXmlFile(zultest::W(dir / "bad.xml"), reader), IE_ERROR_INCORRECT_FILE_FORMAT);
    EXPECT_EQ(reader, nullptr);
    zultest::WriteFileBytes(dir / "good.xml", "<a x=\"1\"/>");
    ASSERT_EQ(IEUtils::OpenXmlFile(zultest::W(dir / "good.xml"), reader), IE_SUCCESS);
    ASSERT_NE(reader, nullptr);
    std::unique_ptr<CIEXmlReader> owned(reader);
    CZulString name, attributes, text;
    ASSERT_TRUE(owned->ReadNextElement(name, attributes, text));
    EXPECT_EQ(name, CZulString(L"a"));
}
