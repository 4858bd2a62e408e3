#include "ExportFactory.h"

#include <new>

#include "Exporters/ASCIIExporter.h"
#include "Exporters/DXFExporter.h"
#include "Exporters/Hrn5RawDataExporter.h"
#include "Exporters/TextExporters.h"
#include "baseutil/zul_trace.h"
#include "xchglib/ieDefinitions/IEFormat.h"

namespace {

struct TWriterRow {
    const wchar_t* guid;
    const wchar_t* writer;
};

// Every format the plug-in writes, in the order the GUIDs are tried.
const TWriterRow kWriterRows[] = {
    {L"{C144E2ED-E0F1-4b21-ACEC-9D5FB675621A}", L"MapInfoExporter"},
    {L"{F88F8F25-6C90-4c97-82FB-9B8DBA1616D2}", L"MapInfoExporter"},
    {L"{A5E1B982-F2CE-43b3-A4CB-D7899779C7C4}", L"DXFExporter"},
    {L"{35A07CA2-548D-43a6-8DCA-6282A6E20A3E}", L"ASCIIExporter"},
    {L"{7A174F5B-A0F7-4d56-BA46-042FE0F2030F}", L"ASCIIExporter"},
    {L"{285EFB43-69EE-43f9-BFA4-1FA98F4C940A}", L"CredoExporter"},
    {L"{8C41BE70-7F6B-4a47-9F71-22D1289BA668}", L"FinnishPtFileExporter"},
    {L"{D4ED22D4-4A54-447b-B6D1-2C7BA3DEB8A7}", L"FinnishPtFileExporter"},
    {L"{B2E3F4C5-5975-476e-B694-AAEE94BF503B}", L"FinnishPtFileExporter"},
    {L"{3D00BB47-05BD-4e85-BBB4-CCEB200E11EB}", L"FinnishPtFileExporter"},
    {L"{D5843089-AE3F-4fac-832F-B35ED0FB9BD9}", L"CKOFExporter"},
    {L"{A5662F0A-B696-44b0-92E8-DD5C4014CC0D}", L"PtFileExporter"},
    {L"{EEF0ABFB-AFC8-4d51-936E-32758CFADC3F}", L"PtFileExporter"},
    {L"{D10FFA76-52D1-4284-8C6B-135972CCB28D}", L"PtFileExporter"},
    {L"{61B795AF-759D-44cf-822D-828C1BDD7443}", L"PtFileExporter"},
    {L"{6D9A6B8C-942F-4491-808A-92A6AD8B09D5}", L"CTDSRawDataExporter"},
    {L"{A886881B-14A9-41b2-968F-700B034761C4}", L"PtFileExporter"},
    {L"{7E57E60A-DAE8-4021-8727-D24EB8056DFD}", L"PtFileExporter"},
    {L"{17D80C3D-3136-4ce7-8D80-C97214697D33}", L"PtFileExporterJ"},
    {L"{1008F142-8E5E-459d-8CC8-C2D0147FFE64}", L"CApaSimaExporter"},
    {L"{C68C2B48-0C98-4273-88FD-DCFFB28B8413}", L"PtFileExporterJ"},
    {L"{DAC27A49-629A-4481-A09A-401DF0E313C7}", L"PtFileExporterJ"},
    {L"{6F8E9F5A-B7DE-483b-A827-54A75F3A2C05}", L"CZtPointExporter"},
    {L"{C7CEDB3E-00A0-4309-A46A-E097AE287299}", L"CSimaExporter"},
    {L"{C50102DD-361B-4ed0-9227-8995FFDF0B21}", L"CSimaExporter"},
    {L"{8E74CD1B-D4D1-420e-B0E2-2DA945E7824C}", L"CHrn5Rvn6FileExporter"},
    {L"{993AEF89-FC7C-42bf-B44C-4F1BC125C69E}", L"CHrn5Rvn6FileExporter"},
    {L"{C2120063-8C4C-4ee2-BDC9-4D4D6D7F2FB4}", L"CHrn5Rvn6FileExporter"},
    {L"{AD550736-513E-4c55-8455-5FEF5B339179}", L"CMMFilesExporter"},
    {L"{135919BA-A28E-4978-B1FB-BA297679900E}", L"CSheetReportExporter"},
    {L"{980A65AA-215F-4946-B7AA-63E6651975F3}", L"CSheetReportExporter"},
    {L"{ABF78D82-0AD0-4a0c-BB21-24380823B503}", L"CSheetReportExporter"},
    {L"{032CDFF0-66DE-4798-8389-FBAD49E59555}", L"CCutSheetUserExporter"},
    {L"{BE245150-629E-41db-861F-022CD6BF0C56}", L"MXGENIORoadExporter"},
    {L"{11246CDA-812F-45dc-81D4-35173C9A9FE8}", L"CLandXMLExporter"},
    {L"{9D4AECD4-DBAE-4164-B8D4-34D39091A1B7}", L"CVeltraXMLExporter"},
    {L"{5F6E7C0E-CE45-4ea2-88FA-C344ADAC0CDB}", L"CR5Exporter"},
    {L"{5A9E50A7-90DA-451c-B2DC-9ED3C6F6052E}", L"CHrn5RawDataExporter"},
    {L"{98B5C6D7-3A3B-4d25-900A-CA44CFBDDFB8}", L"CRvn6RawDataExporter"},
    {L"{5A45E04D-59F1-4bbd-99A4-E0A638F80A3B}", L"CRvn6RawDataExporter"},
    {L"{AE7DB089-F601-43f7-8F4A-27943AFC3221}", L"CO1TRawDataExporter"},
    {L"{880586FA-FC26-4feb-BEAE-01CC2CBC4AB2}", L"CHrn6Rvn7RawDataExporter"},
    {L"{F2956F0A-63B3-4edd-BD67-AE1492197A68}", L"CHrn6Rvn7RawDataExporter"},
    {L"{AC443253-732A-42d1-91E0-2595AB440E0C}", L"SSSRoadExporter"},
    {L"{40C17C1C-4148-442c-A497-11E15A2F9B88}", L"SSSRoadExporter"},
    {L"{EBF2B05B-6A85-4cff-AF9A-EC8AD8CB9960}", L"SSSRoadExporter"},
    {L"{9553C767-BBEE-4c65-B718-91FCE66965B9}", L"SSSRoadExporter"},
    {L"{FBBA2479-AEF6-4dcb-AD2E-B3767E0DCF03}", L"SurveyXSectionsExporter"},
    {L"{A54939B2-9EE3-4112-8FE6-6B1D00CB98D9}", L"SSSXSectionsExporter"},
    {L"{77A60482-2378-48d8-AE78-BF850B78F90B}", L"TDSRoadExporter"},
    {L"{E168626D-01BE-4409-BC7C-ABBDE9C79A56}", L"CSurvCERawDataExporter"},
    {L"{E41C6AE4-A785-40b2-A2E9-70A13FBB004E}", L"CTDSRawDataExporter"},
    {L"{C878A74E-8739-4c99-9F39-D75E4B5DB8A0}", L"CQlwExporter"},
    {L"{C5A7B67F-C263-43fd-BC0C-8F9C8DB34A85}", L"CQlwCodeStyleExporter"},
    {L"{31B4DAF4-3572-4b83-B6C8-668986956371}", L"TDSTemplatesExporter"},
    {L"{F2FF55CC-E789-4c3b-91C5-596E2FCC685D}", L"DrevikRoadExporter"},
    {L"{EE8B3B82-B700-40f5-8D81-2D157A0C52C4}", L"DrevikRoadExporter"},
    {L"{2A470635-B98D-4e49-B0DE-311B4FA9CAB8}", L"DrevikRoadExporter"},
    {L"{9C33AB59-DD06-4b98-9C66-2532A3122735}", L"DrevikRoadExporter"},
    {L"{AF9E657F-BE63-4571-A372-CF1CEAFA5152}", L"CTemplateXSectionsExporter"},
    {L"{EC476CFD-8A8D-49ff-8315-6BDACC1B82DC}", L"FindChainageReportExporter"},
    {L"{B2578433-4A9C-4033-8069-876BB4FCADFB}", L"CMossSurveyExporter"},
    {L"{E0AE588E-813B-48c1-9EF3-92949C294F93}", L"CTddCodeLibraryExporter"},
    {L"{E517507E-9E64-41bc-AF09-65D4B4491227}", L"CXMLCodeLibraryExporter"},
    {L"{32651FF8-0B19-4674-A14D-94E70A77440A}", L"CVQO3000ProjectExporter"},
    {L"{865445BB-EA67-4080-A2C8-6E48B2ED964C}", L"CTextReportExporter"},
    {L"{6A1813D3-BC6F-4124-A991-4AB55CBB061E}", L"CSVJobHistoryExporter"},
    {L"{B8425654-8B3F-4d7e-A7E2-FEA4C4D9A2E9}", L"CFBKRawDataExporter"},
    {L"{E628AF96-C2B3-4a4a-8BA8-37527BBC41ED}", L"ASCIIQCExporter"},
    {L"{90BAAB5D-FB01-4b9b-AD1D-6E2503A59DF5}", L"CCustomVEZExporter"},
    {L"{33669426-7564-4569-A424-A8DF5F9E1911}", L"CLIPRoadExporter"},
    {L"{A1B2E90F-4540-4f6e-9C90-15DFBE5A1E0C}", L"CLIPRoadExporter"},
    {L"{48E3ECD5-BE56-4945-9F7C-4D039A22C62C}", L"CLIPRoadExporter"},
    {L"{F814C440-5427-4d07-92E3-A0286B68DE1B}", L"CLIPRoadExporter"},
    {L"{8C7E3B7A-7A2F-457e-A923-25E11FE15CB2}", L"INROADSRoadExporter"},
    {L"{ACF88D99-2568-44c6-89DB-AB942DE325F0}", L"ISPOLRoadExporter"},
    {L"{7A8ACA02-4E78-408d-A1AC-66846AEF792F}", L"ISPOLRoadExporter"},
    {L"{02F7C252-EA4D-4da6-8DD7-EC740E590252}", L"ISPOLRoadExporter"},
    {L"{31795F4A-99A8-4922-9E76-35387611D18A}", L"ISPOLRoadExporter"},
    {L"{EF8249EA-1929-4c36-B589-38303538B94E}", L"LASExporter"},
    {L"{56E103AF-31B7-4697-8553-F21D10E2AE5B}", L"D40RoadsExporter"},
    {L"{413E37CD-59E8-40ff-9DAD-2F5C91853EBD}", L"VGPRoadsExporter"},
    {L"{9AD2FC67-A026-4873-A210-6902A5B91E02}", L"CKOFRawExporter"},
    {L"{240C62FD-C80D-4858-A629-DD2BCF24F57E}", L"MXGENIORoadExporter"},
    {L"{DADDC0BD-39A9-4ff9-8629-8885A92BA823}", L"CGnssRawReportExporter"},
    {L"{CEA41F77-AE63-48c5-ADB1-2485BC4CD18D}", L"CGnssRawReportExporter"},
    {L"{785335E8-5B7B-4ea2-B714-9A757B298527}", L"CustomXSectionsExporter"},
    {L"{9C2F2D91-88D2-40ba-9F76-9FE00161F8D8}", L"SBGPxyExporter"},
    {L"{FDF54C6F-0562-4cf9-8218-ED678ED577CE}", L"SBGExporter"},
    {L"{4C924552-0201-43c1-80D4-BFA182B12733}", L"SBGGeoExporter"},
    {L"{B4F78B56-7F7D-4945-AA5A-F89D4A02FB9B}", L"CPemoraPlqExporter"},
    {L"{DDF14FFC-6E00-4d13-9C66-4DFD273AF611}", L"CarlsonLocalizationExporter"},
    {L"{A90EF0BF-4414-412d-AE8E-B6D7C5023361}", L"GeoPAKXSectionsExporter"},
    {L"{5D0056E2-3A55-41f9-8F74-4841771D0F7D}", L"CustomCodeLibraryExporter"},
    {L"{1CF6D000-5E83-4877-834D-F9DE19B58352}", L"CarlsonCodeLibraryExporter"},
    {L"{5B1E51B1-F49B-4a99-A859-657A7D3B0E29}", L"CSVReportExporter"},
    {L"{B5E0B847-6898-40e1-B8E6-08321B62F353}", L"CCustomTSExporter"},
    {L"{D934E177-38CA-42D4-8CD7-836CCFE94169}", L"CReportExporter"},
    {L"{AA397097-A355-4533-8E9F-BF70C76AAB10}", L"CRTKObservationExporter"},
    {L"{BBC45CD5-DF04-47d2-AA28-8F647CCE92AF}", L"CVeltraOfficeExporter"},
    {L"{AED2834E-1491-442b-9FFB-518218395B47}", L"CBelgianCadastreExporter"},
    {L"{D9DEC3EF-3C43-4ECB-81B1-CE04BC83C544}", L"CGSI8Exporter"},
    {L"{2AC1BDCF-504F-4350-9667-77054DF38459}", L"CProfilaExporter"},
    {L"{50936104-631B-4115-AB22-6EFE2E4B1878}", L"CGrontmijExporter"},
    {L"{807BD698-C95A-4bc3-A607-D2E715AE15AE}", L"TrimbleDCLocalizationExporter"},
    {L"{2050F760-92A1-4296-A52C-DE673D962FF7}", L"CStarNetExporter"},
    {L"{858AD617-EA19-44f5-9669-964B486C6D3A}", L"CPdfReportExporter"},
    {L"{7D93BE9D-A5A9-4534-BBB9-3C6CB59EE92E}", L"CStakeReportPdfExporter"},
};

using WriterMaker = CExporter* (*)(CIEData*, const CZulString&, const CIEFormat*);

template <class T>
CExporter* Make(CIEData* data, const CZulString& path, const CIEFormat* format) {
    return new (std::nothrow) T(data, path, format);
}

struct TBuiltWriter {
    const wchar_t* writer;
    WriterMaker make;
};

const TBuiltWriter kBuiltWriters[] = {
    {L"ASCIIExporter", Make<ASCIIExporter>},
    {L"CMMFilesExporter", Make<CMMFilesExporter>},
    {L"CR5Exporter", Make<CR5Exporter>},
    {L"CredoExporter", Make<CredoExporter>},
    {L"CSVJobHistoryExporter", Make<CSVJobHistoryExporter>},
    {L"CSVReportExporter", Make<CSVReportExporter>},
    {L"DXFExporter", Make<DXFExporter>},
    {L"CHrn5RawDataExporter", Make<CHrn5RawDataExporter>},
};

const TWriterRow* FindRow(const CIEFormat& format) {
    for (const TWriterRow& row : kWriterRows)
        if (format.IsID(row.guid)) return &row;
    return nullptr;
}

} // namespace

namespace exportfmt {

const wchar_t* WriterClassName(const CZulString& guidText) {
    for (const TWriterRow& row : kWriterRows)
        if (CIEFormat::IsSameID(guidText, row.guid)) return row.writer;
    return L"";
}

CExporter* MakeWriter(CIEData* data, const CZulString& path, const CIEFormat* format) {
    if (!format) return nullptr;
    const TWriterRow* row = FindRow(*format);
    if (!row) return nullptr;
    for (const TBuiltWriter& built : kBuiltWriters)
        if (CZulString(built.writer) == row->writer) return built.make(data, path, format);
    ZUL_SUBSYSTEM_MISSING(zul_text::ToNarrow(row->writer).c_str(), "ExportFactory");
    return nullptr;
}

} // namespace exportfmt
