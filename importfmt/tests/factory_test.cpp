#include <gtest/gtest.h>

#include <cwctype>

#include "CustomTextImporter.h"
#include "PtFileImporter.h"
#include "baseutil/zul_trace.h"
#include "importfmt_test_util.h"
#include "xchglib/ieDefinitions/IEFormatsData.h"
#include "xchglib/ieUtils/IEParsersLoader.h"

namespace {

using namespace ifmt;

std::wstring WithCase(const wchar_t* guid, bool upper) {
    std::wstring text(guid);
    for (wchar_t& c : text) c = upper ? std::towupper(c) : std::towlower(c);
    return text;
}

enum EClass { R_CUSTOM, R_POINT, R_APA };

bool IsClass(IIEImporter* reader, EClass expected) {
    switch (expected) {
    case R_CUSTOM: return dynamic_cast<CCustomTextImporter*>(reader) != nullptr;
    case R_POINT: return dynamic_cast<PtFileImporter*>(reader) != nullptr;
    case R_APA: return dynamic_cast<PtFileImporterJ*>(reader) != nullptr;
    }
    return false;
}

class ReaderFactory : public ReaderRun {};

TEST_F(ReaderFactory, EveryBuiltFormatGetsItsReaderWhateverTheCaseOfTheHexDigits) {
    const struct {
        const wchar_t* guid;
        EClass reader;
    } cases[] = {
        {kCustomText, R_CUSTOM}, {kNez, R_POINT}, {kNezStrings, R_POINT}, {kHrn6, R_POINT},
        {kRvn7Strings, R_POINT}, {kGt, R_POINT},  {kHrn4, R_POINT},       {kApa, R_APA},
    };
    CIEData run(settings);
    for (const auto& c : cases) {
        for (bool upper : {false, true}) {
            const std::wstring text = WithCase(c.guid, upper);
            const CIEFormat format = MakeFormat(text.c_str());
            std::unique_ptr<IIEImporter> reader(importfmt::MakeReader(&run, L"in.txt", &format));
            EXPECT_TRUE(IsClass(reader.get(), c.reader)) << std::string(text.begin(), text.end());
        }
    }
}

TEST_F(ReaderFactory, NullFormatUnknownGuidAndUnbuiltReadersGiveNull) {
    CIEData run(settings);
    EXPECT_EQ(importfmt::MakeReader(&run, L"in.txt", nullptr), nullptr);

    zul_trace::CLogCapture log;
    const CIEFormat unknown = MakeFormat(L"{00000000-1111-2222-3333-444444444444}");
    EXPECT_EQ(importfmt::MakeReader(&run, L"in.txt", &unknown), nullptr);
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT"), 0u);

    // KOF and the two MapInfo formats: known rows whose readers come later.
    for (const wchar_t* guid : {L"{D5843089-AE3F-4fac-832F-B35ED0FB9BD9}", L"{C144E2ED-E0F1-4b21-ACEC-9D5FB675621A}",
                                L"{F88F8F25-6C90-4c97-82FB-9B8DBA1616D2}"}) {
        const CIEFormat format = MakeFormat(guid);
        EXPECT_EQ(importfmt::MakeReader(&run, L"in.txt", &format), nullptr);
    }
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: KOF reader (ReaderFactory"), 1u);
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: MapInfo reader (ReaderFactory"), 2u);
    EXPECT_EQ(importfmt::GetReaderRowCount(), 82);
}

// The framework loads the plug-in by the name its built-in table gives and asks it for
// readers, as in every import run.
class ReaderFactoryThroughFramework : public ReaderRun {
protected:
    void SetUp() override {
        ReaderRun::SetUp();
        CIEFormatsData::ReleaseInstance();
        registry = CIEFormatsData::CreateInstance(Path("IEFormatsData.xml"));
    }
    void TearDown() override {
        CIEFormatsData::ReleaseInstance();
        ReaderRun::TearDown();
    }
    CIEFormatsData* registry = nullptr;
};

TEST_F(ReaderFactoryThroughFramework, ApaSimaHasNoReaderHereAndTheRunEndsFormatNotSupported) {
    const CIEFormat* format = registry->GetFormatByGUID(L"{1008F142-8E5E-459d-8CC8-C2D0147FFE64}");
    ASSERT_NE(format, nullptr);
    CZulString plugin;
    EXPECT_EQ(format->GetPluginName(plugin, false), L"importfmt");
    CIEData run(settings);
    EXPECT_EQ(importfmt::MakeReader(&run, L"in.O2K", format), nullptr);
    CIEParsersLoader loader;
    EXPECT_EQ(loader.Import(Write("A,01,Z,\r\n", "in.O2K"), format, &run), IE_ERROR_FORMAT_NOT_SUPPORTED);
    EXPECT_EQ(run.GetTotalObjectCount(), 0);
}

TEST_F(ReaderFactoryThroughFramework, TheLoadedPluginReadsANezFile) {
    const CIEFormat* format = registry->GetFormatByGUID(kNez);
    ASSERT_NE(format, nullptr);
    CIEData run(settings);
    CIEParsersLoader loader;
    EXPECT_EQ(loader.Import(Write("P1,100,200,5\r\nP2,110,210,6\r\n", "in.csv"), format, &run), IE_SUCCESS);
    EXPECT_EQ(run.GetTotalObjectCount(), 2);
}

} // namespace
