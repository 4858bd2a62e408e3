#include <typeinfo>

#include "Exporters/ASCIIExporter.h"
#include "Exporters/DXFExporter.h"
#include "Exporters/Hrn5RawDataExporter.h"
#include "Exporters/TextExporters.h"
#include "baseutil/zul_library.h"
#include "baseutil/zul_trace.h"
#include "export_test_util.h"
#include "xchglib/ieUtils/IEParsersLoader.h"

using namespace exporttest;

namespace {

constexpr wchar_t kCustomText[] = L"{35A07CA2-548D-43a6-8DCA-6282A6E20A3E}";

struct FactoryCase {
    const wchar_t* guid;
    const char* writer; // typeid name of the built writer, null when none is made
    const wchar_t* className;
};

} // namespace

TEST_F(WriterRun, FactoryMakesTheWriterOfEachBuiltRow) {
    const FactoryCase cases[] = {
        // Letter case of the GUID text does not matter.
        {L"{35a07ca2-548d-43a6-8dca-6282a6e20a3e}", typeid(ASCIIExporter).name(), L"ASCIIExporter"},
        {L"{7A174F5B-A0F7-4d56-BA46-042FE0F2030F}", typeid(ASCIIExporter).name(), L"ASCIIExporter"},
        {L"{AD550736-513E-4c55-8455-5FEF5B339179}", typeid(CMMFilesExporter).name(), L"CMMFilesExporter"},
        {L"{5F6E7C0E-CE45-4ea2-88FA-C344ADAC0CDB}", typeid(CR5Exporter).name(), L"CR5Exporter"},
        {L"{285EFB43-69EE-43f9-BFA4-1FA98F4C940A}", typeid(CredoExporter).name(), L"CredoExporter"},
        {L"{6A1813D3-BC6F-4124-A991-4AB55CBB061E}", typeid(CSVJobHistoryExporter).name(), L"CSVJobHistoryExporter"},
        {L"{5B1E51B1-F49B-4a99-A859-657A7D3B0E29}", typeid(CSVReportExporter).name(), L"CSVReportExporter"},
        {L"{A5E1B982-F2CE-43b3-A4CB-D7899779C7C4}", typeid(DXFExporter).name(), L"DXFExporter"},
        {L"{5A9E50A7-90DA-451c-B2DC-9ED3C6F6052E}", typeid(CHrn5RawDataExporter).name(), L"CHrn5RawDataExporter"},
        // Rows whose writer comes with later work: named, but nothing is made yet.
        {L"{17D80C3D-3136-4ce7-8D80-C97214697D33}", nullptr, L"PtFileExporterJ"},
        {L"{C144E2ED-E0F1-4b21-ACEC-9D5FB675621A}", nullptr, L"MapInfoExporter"},
        {L"{7D93BE9D-A5A9-4534-BBB9-3C6CB59EE92E}", nullptr, L"CStakeReportPdfExporter"},
        {L"{AA397097-A355-4533-8E9F-BF70C76AAB10}", nullptr, L"CRTKObservationExporter"},
        // A reader-only format of the table and a GUID of no format.
        {L"{79241EB7-2DDB-4fbf-A677-8E0DB4DF8204}", nullptr, L""},
        {L"{00000000-0000-4000-8000-000000000000}", nullptr, L""},
    };
    for (const FactoryCase& c : cases) {
        const CIEFormat format = MakeFormat(c.guid);
        zul_trace::CLogCapture log;
        std::unique_ptr<CExporter> writer(exportfmt::MakeWriter(&Data(), W(dir / "x.txt"), &format));
        EXPECT_EQ(Narrow(exportfmt::WriterClassName(c.guid)), Narrow(c.className)) << Narrow(c.guid);
        if (c.writer) {
            ASSERT_NE(writer, nullptr) << Narrow(c.guid);
            EXPECT_STREQ(typeid(*writer).name(), c.writer);
        } else {
            EXPECT_EQ(writer, nullptr) << Narrow(c.guid);
        }
        // Only a named row without its writer reports the missing piece.
        const bool missing = !c.writer && *c.className;
        EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT"), missing ? 1u : 0u) << Narrow(c.guid);
    }
    EXPECT_EQ(exportfmt::MakeWriter(&Data(), W(dir / "x.txt"), nullptr), nullptr);
    // Nothing was opened or written by the factory.
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(WriterRun, PluginLoadedByNameWritesTheCustomText) {
    settings.textLayout = std::make_unique<TIETextFileLayout>();
    settings.textLayout->columns.push_back({0, 0, 0});
    CIEParsersLoader loader;
    loader.CreateData(settings);
    CIEData* own = loader.GetData();
    own->AddDataset(new CIEDataset(L"Set"));
    own->GetDataset(0)->AddObject(MakePoint(L"P1", 1.0, 2.0, 3.0));
    const CIEFormat format = MakeFormat(kCustomText);
    ASSERT_TRUE(loader.PrepareExporter(&format));
    EXPECT_EQ(loader.Export(W(dir / "out.txt"), &format), IE_SUCCESS);
    EXPECT_EQ(Bytes(dir / "out.txt"), "P1\r\n");
}

TEST_F(WriterRun, ExportedFactoryByName) {
    zul_util::ZulModule module = nullptr;
    MakeExporterFn factory = nullptr;
    ASSERT_TRUE(zul_util::GetLibraryFunction(module, factory, L"MakeExporter", L"exportfmt.dll"));
    const CIEFormat custom = MakeFormat(L"{35a07ca2-548d-43a6-8dca-6282a6e20a3e}");
    const CIEFormat shape = MakeFormat(L"{79241EB7-2DDB-4fbf-A677-8E0DB4DF8204}");
    std::unique_ptr<IIEExporter> writer(factory(&Data(), W(dir / "x.txt"), &custom));
    ASSERT_NE(writer, nullptr);
    EXPECT_NE(dynamic_cast<ASCIIExporter*>(writer.get()), nullptr);
    writer.reset();
    EXPECT_EQ(factory(&Data(), W(dir / "x.txt"), nullptr), nullptr);
    EXPECT_EQ(factory(&Data(), W(dir / "x.txt"), &shape), nullptr);
    zul_util::FreeLibraryHandle(module);
}
