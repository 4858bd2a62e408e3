#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "baseutil/zul_trace.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieDefinitions/IERunObjects.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IEAlignment.h"
#include "xchglib/ieObjects/IEAlignmentGeometry.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IERoad.h"
#include "xchglib/ieUtils/IEMultipleFilesRoad.h"
#include "zultest/zultest.h"

namespace fs = std::filesystem;

namespace {

CZulString W(const fs::path& p) { return CZulString(p.wstring().c_str()); }
std::string N(const CZulString& s) { return zul_text::ToUtf8(s).c_str(); }

class Answer : public IIEOverwriteQuestion {
public:
    explicit Answer(int answer) : m_answer(answer) {}
    IIEOverwriteQuestion* clone() const override { return new Answer(m_answer); }
    int ask(void*, const CZulString&) const override { return m_answer; }

private:
    int m_answer;
};

CIEHorizontalAlignment* Horizontal(const wchar_t* name, int elements, double station = 0.0) {
    auto* part = new CIEHorizontalAlignment;
    part->SetName(name);
    part->SetStartStation(station);
    for (int i = 0; i < elements; ++i) part->AddElement(new CIELine);
    return part;
}

CIEVerticalAlignment* Vertical(const wchar_t* name, int elements) {
    auto* part = new CIEVerticalAlignment;
    part->SetName(name);
    for (int i = 0; i < elements; ++i) part->AddElement(new CIELongSection(0));
    return part;
}

CIECrossSectionSet* Sections(const wchar_t* name, int sections) {
    auto* part = new CIECrossSectionSet;
    part->SetName(name);
    for (int i = 0; i < sections; ++i) part->AddSection(new CIECrossSection(nullptr));
    return part;
}

// Writes the part's name into each file it opens and logs every call.
class TagWriter : public CIEMultipleFilesRoadExporter {
public:
    using CIEMultipleFilesRoadExporter::CIEMultipleFilesRoadExporter;
    std::vector<std::string> calls;
    std::vector<bool> filesClosedAfterStep;

    bool ExportHorizontalAlignment(const CIEHorizontalAlignment* part) override {
        calls.push_back("H " + N(part->GetName()));
        const bool opened = OpenHorizontalAlignmentFile(part, L".PLT");
        return Write(opened, m_horizontalFile, part->GetName());
    }
    bool ExportVerticalAlignment(const CIEVerticalAlignment* part) override {
        calls.push_back("V " + N(part->GetName()));
        const bool opened = OpenVerticalAlignmentFile(part, L".ALZ");
        return Write(opened, m_verticalFile, part->GetName());
    }
    bool ExportCrossSections(const CIECrossSectionSet* part, const CIEVerticalAlignment* vertical) override {
        calls.push_back("X " + N(part->GetName()) + (vertical ? " with " + N(vertical->GetName()) : ""));
        const bool opened = OpenCrossSectionsFile(part, L".TRV");
        return Write(opened, m_crossSectionsFile, part->GetName());
    }
    bool AllClosed() const { return !m_horizontalFile && !m_verticalFile && !m_crossSectionsFile; }
    int Step() const { return m_nStep; }

private:
    static bool Write(bool opened, FILE* file, const CZulString& name) {
        if (!opened) return false;
        const std::string text = N(name);
        return std::fwrite(text.data(), 1, text.size(), file) == text.size();
    }
};

class RoadWriterTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = zultest::FreshDir("roadout"); }

    std::unique_ptr<CIEData> Data(std::initializer_list<int> dataTypes) {
        TIESettings settings;
        for (int t : dataTypes) settings.AddDataType(t);
        auto data = std::make_unique<CIEData>(settings);
        data->AddDataset(new CIEDataset(L"D"));
        return data;
    }

    static void AddRoad(CIEData& data, const wchar_t* name, std::initializer_list<CIEAlignmentPart*> parts) {
        auto* road = new CIEAlignment;
        road->SetName(name);
        for (CIEAlignmentPart* part : parts) {
            data.GetAlignmentPartsDictionary()->Add(part);
            road->SetPart(part);
        }
        data.GetCurrentDataset()->AddAlignment(road);
    }

    std::string Read(const char* name) { return zultest::ReadFileBytes(m_dir / name); }

    fs::path m_dir;
};

} // namespace

TEST_F(RoadWriterTest, OneFilePerPartNamedAfterTheRoad) {
    auto data = Data({IEDT_ROADS});
    AddRoad(*data, L"R1", {Horizontal(L"h", 2), Vertical(L"v", 1), Sections(L"x", 1)});
    TagWriter writer(data.get(), W(m_dir), nullptr);
    EXPECT_EQ(writer.GetNumberOfSteps(), 2);
    EXPECT_EQ(writer.Execute(), IE_SUCCESS);
    EXPECT_EQ(writer.calls, (std::vector<std::string>{"H h", "V v", "X x with v"}));
    EXPECT_EQ(Read("R1.PLT"), "h");
    EXPECT_EQ(Read("R1.ALZ"), "v");
    EXPECT_EQ(Read("R1.TRV"), "x");
    EXPECT_TRUE(writer.AllClosed());
    EXPECT_EQ(data->GetOutputFiles().size(), 3u);

    // A folder that ends in a separator gets no second one.
    const fs::path sub = m_dir / "sub";
    fs::create_directory(sub);
    TagWriter again(data.get(), W(sub) + L"\\", nullptr);
    EXPECT_EQ(again.Execute(), IE_SUCCESS);
    EXPECT_EQ(data->GetOutputFiles().back(), W(sub) + L"\\R1.TRV");
    EXPECT_EQ(zultest::ReadFileBytes(sub / "R1.PLT"), "h");
}

TEST_F(RoadWriterTest, FreeStandingPartsAreNamedAfterThemselves) {
    auto data = Data({IEDT_V_ALIGNMENTS});
    data->GetAlignmentPartsDictionary()->Add(Vertical(L"V2", 2));
    data->GetAlignmentPartsDictionary()->Add(Horizontal(L"H9", 2));
    TagWriter writer(data.get(), W(m_dir), nullptr);
    EXPECT_EQ(writer.GetNumberOfSteps(), 2);
    EXPECT_EQ(writer.Execute(), IE_SUCCESS);
    EXPECT_EQ(writer.calls, (std::vector<std::string>{"V V2"}));
    EXPECT_EQ(Read("V2.ALZ"), "V2");
    EXPECT_FALSE(fs::exists(m_dir / "H9.PLT"));
}

TEST_F(RoadWriterTest, EmptyPartsDeclinedOverwritesAndStepCounts) {
    auto data = Data({IEDT_ROADS});
    AddRoad(*data, L"R1", {Horizontal(L"h", 0), Vertical(L"v", 1)});
    zultest::WriteFileBytes(m_dir / "R1.ALZ", "old");
    data->GetSettings().overwriteQuestion = std::make_unique<Answer>(7);
    TagWriter writer(data.get(), W(m_dir), nullptr);
    // The empty horizontal part opens nothing and leaves the result; the declined
    // overwrite gives -13 and the road writes nothing, which ends the run.
    EXPECT_FALSE(writer.SingleStep());
    EXPECT_EQ(writer.GetResult(), IE_ERROR_CANNOT_OPEN_FILE);
    EXPECT_EQ(writer.calls, (std::vector<std::string>{"H h", "V v"}));
    EXPECT_EQ(Read("R1.ALZ"), "old");
    EXPECT_FALSE(fs::exists(m_dir / "R1.PLT"));
    EXPECT_TRUE(data->GetOutputFiles().empty());

    data->GetSettings().overwriteQuestion = std::make_unique<Answer>(6);
    TagWriter yes(data.get(), W(m_dir), nullptr);
    EXPECT_TRUE(yes.SingleStep());
    EXPECT_EQ(yes.GetResult(), IE_SUCCESS);
    EXPECT_EQ(Read("R1.ALZ"), "v");
}

TEST_F(RoadWriterTest, ARoadWithoutPartsEndsTheRun) {
    auto data = Data({IEDT_ROADS, IEDT_H_ALIGNMENTS});
    AddRoad(*data, L"R0", {});
    AddRoad(*data, L"R1", {Horizontal(L"h", 1)});
    AddRoad(*data, L"R2", {Horizontal(L"k", 1)});
    TagWriter writer(data.get(), W(m_dir), nullptr);
    EXPECT_EQ(writer.GetNumberOfSteps(), 4);
    EXPECT_EQ(writer.Execute(), IE_SUCCESS);
    EXPECT_TRUE(writer.calls.empty());
    EXPECT_FALSE(fs::exists(m_dir / "R1.PLT"));

    // Past the roads the same step index walks the free-standing horizontal parts
    // (the dictionary holds h and k): step 3 finds none and ends.
    auto more = Data({IEDT_ROADS, IEDT_H_ALIGNMENTS});
    AddRoad(*more, L"R1", {Horizontal(L"h", 1)});
    more->GetAlignmentPartsDictionary()->Add(Horizontal(L"a", 1));
    more->GetAlignmentPartsDictionary()->Add(Horizontal(L"b", 1));
    TagWriter chain(more.get(), W(m_dir), nullptr);
    EXPECT_EQ(chain.Execute(), IE_SUCCESS);
    EXPECT_EQ(chain.calls, (std::vector<std::string>{"H h", "H a", "H b"}));
    EXPECT_EQ(chain.Step(), 3);
    // Free-standing parts keep their own names: the road's file stays the road's.
    EXPECT_EQ(Read("R1.PLT"), "h");
    EXPECT_EQ(Read("a.PLT"), "a");
    EXPECT_EQ(Read("b.PLT"), "b");
}

TEST_F(RoadWriterTest, NoRoadDataType) {
    auto data = Data({IEDT_POINTS});
    TagWriter writer(data.get(), W(m_dir), nullptr);
    zul_trace::CLogCapture log;
    EXPECT_EQ(writer.GetNumberOfSteps(), 1);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: IEMultipleFilesRoadExporter"), 1u);
    EXPECT_FALSE(writer.SingleStep());
}

namespace {

// Parses each file as its name; a file holding "bad" is rejected.
class NameReader : public CIEMultipleFilesRoadImporter {
public:
    using CIEMultipleFilesRoadImporter::CIEMultipleFilesRoadImporter;
    std::vector<std::string> calls;

    CZulString GetHorizontalAlignmentExtension() override { return L".PLT"; }
    CZulString GetVerticalAlignmentExtension() override { return L".ALZ"; }
    CZulString GetCrossSectionsExtension() override { return L".TRV"; }
    bool ImportHorizontalAlignment(CIEHorizontalAlignment*& part) override {
        return Read("H", m_horizontalFile, part, [](const CZulString& n) { return Horizontal(n.c_str(), 1, 12.5); });
    }
    bool ImportVerticalAlignment(CIEVerticalAlignment*& part) override {
        return Read("V", m_verticalFile, part, [](const CZulString& n) { return Vertical(n.c_str(), 1); });
    }
    bool ImportCrossSections(CIECrossSectionSet*& part) override {
        return Read("X", m_crossSectionsFile, part, [](const CZulString& n) { return Sections(n.c_str(), 1); });
    }

private:
    template <class Part, class Make>
    bool Read(const char* kind, zul_util::CZulFile& file, Part*& part, Make make) {
        calls.push_back(std::string(kind) + (file.IsOpen() ? " open" : " closed"));
        if (!file.IsOpen()) return true;
        char text[32] = {};
        file.Read(text, sizeof text - 1);
        if (std::string(text) == "bad") return false;
        part = make(zul_text::FromUtf8(text));
        return true;
    }
};

} // namespace

TEST_F(RoadWriterTest, ReaderJoinsThePartsIntoOneRoad) {
    const fs::path in = m_dir / "in.v1";
    fs::create_directory(in);
    zultest::WriteFileBytes(in / "R1.PLT", "hz");
    zultest::WriteFileBytes(in / "R1.ALZ", "vt");
    zultest::WriteFileBytes(in / "R1.TRV", "xs");
    TIESettings settings;
    settings.AddDataType(IEDT_ROADS);
    CIEData data(settings);
    NameReader reader(&data, W(in / "R1.PLT"), nullptr);
    EXPECT_EQ(reader.Execute(), IE_SUCCESS);
    EXPECT_EQ(reader.calls, (std::vector<std::string>{"H open", "V open", "X open"}));
    const CIEAlignmentPartsDictionary* dictionary = data.GetAlignmentPartsDictionary();
    EXPECT_EQ(dictionary->GetCount(IEAP_HORIZONTAL), 1);
    EXPECT_EQ(dictionary->GetCount(IEAP_VERTICAL), 1);
    EXPECT_EQ(dictionary->GetCount(IEAP_CROSS_SECTIONS), 1);
    ASSERT_EQ(data.GetDatasetCount(), 1);
    ASSERT_EQ(data.GetCurrentDataset()->GetAlignmentCount(2), 1);
    const CIEAlignment* road = data.GetCurrentDataset()->GetAlignment(0);
    EXPECT_EQ(road->GetName(), CZulString(L"hz"));
    EXPECT_EQ(road->GetStartStation(), 12.5);
    EXPECT_EQ(road->GetPart(IEAP_VERTICAL)->GetName(), CZulString(L"vt"));
    EXPECT_EQ(road->GetPart(IEAP_CROSS_SECTIONS)->GetName(), CZulString(L"xs"));
}

TEST_F(RoadWriterTest, ReaderWithMissingOrRejectedFiles) {
    zultest::WriteFileBytes(m_dir / "R1.ALZ", "vt");
    TIESettings roads;
    roads.AddDataType(IEDT_ROADS);
    {
        // Only the profile is there: the road comes from it, without a start station.
        CIEData data(roads);
        NameReader reader(&data, W(m_dir / "R1.PLT"), nullptr);
        EXPECT_EQ(reader.Execute(), IE_SUCCESS);
        EXPECT_EQ(reader.calls, (std::vector<std::string>{"H closed", "V open", "X closed"}));
        const CIEAlignment* road = data.GetCurrentDataset()->GetAlignment(0);
        ASSERT_NE(road, nullptr);
        EXPECT_EQ(road->GetName(), CZulString(L"vt"));
        EXPECT_EQ(road->GetStartStation(), 0.0);
    }
    {
        // A rejected profile stops the reading; the road is not added, its parts stay.
        zultest::WriteFileBytes(m_dir / "R1.PLT", "hz");
        zultest::WriteFileBytes(m_dir / "R1.ALZ", "bad");
        zultest::WriteFileBytes(m_dir / "R1.TRV", "xs");
        CIEData data(roads);
        NameReader reader(&data, W(m_dir / "R1.PLT"), nullptr);
        EXPECT_EQ(reader.Execute(), IE_ERROR_INCORRECT_FILE_FORMAT);
        EXPECT_EQ(reader.calls, (std::vector<std::string>{"H open", "V open"}));
        EXPECT_EQ(data.GetCurrentDataset()->GetAlignmentCount(2), 0);
        EXPECT_EQ(data.GetAlignmentPartsDictionary()->GetCount(IEAP_HORIZONTAL), 1);
    }
    {
        // Profiles alone: the input file itself, whatever its extension; no road.
        TIESettings profiles;
        profiles.AddDataType(IEDT_V_ALIGNMENTS);
        zultest::WriteFileBytes(m_dir / "p.txt", "pf");
        CIEData data(profiles);
        NameReader reader(&data, W(m_dir / "p.txt"), nullptr);
        EXPECT_EQ(reader.Execute(), IE_SUCCESS);
        EXPECT_EQ(reader.calls, (std::vector<std::string>{"V open"}));
        EXPECT_EQ(data.GetAlignmentPartsDictionary()->GetPart(IEAP_VERTICAL, 0)->GetName(), CZulString(L"pf"));
        EXPECT_EQ(data.GetDatasetCount(), 0);
    }
    {
        CIEData data(roads);
        NameReader reader(&data, W(m_dir / "none.PLT"), nullptr);
        fs::remove(m_dir / "R1.ALZ");
        EXPECT_EQ(reader.Execute(), IE_ERROR_CANNOT_OPEN_FILE);
        EXPECT_TRUE(reader.calls.empty());
    }
    {
        CIEData data(roads);
        NameReader reader(&data, W(m_dir / "R1.PLT"), nullptr);
        g_IECancelRequested = 1;
        EXPECT_EQ(reader.Execute(), IE_ERROR_CANCELED);
        g_IECancelRequested = 0;
    }
}
