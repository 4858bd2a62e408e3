// The plug-in's one entry: the reader for a format, chosen by the format's GUID alone.
#include "ReaderFactory.h"

#include <new>

#include "CustomTextImporter.h"
#include "PtFileImporter.h"
#include "landxml/LandXMLImporter.h"
#include "dxf/DXFImporter.h"
#include "rw5/CRW5RawDataImporter.h"
#include "raw/NeutralFileImporter.h"
#include "raw/OfficeExchangeImporter.h"
#include "raw/PemoraPlqImporter.h"
#include "raw/TDSRawDataImporter.h"
#include "raw/TrimbleDCRawDataImporter.h"
#include "baseutil/zul_trace.h"
#include "xchglib/ieDefinitions/IEFormat.h"

namespace {

enum EReaderKind { kNotBuilt, kCustomText, kPointFile, kApaFile, kLandXml, kDxf, kRw5, kPlq, kTdsRaw, kNeutral, kDc, kOffice };

struct TReaderRow {
    const wchar_t* guid;
    EReaderKind kind;
    // The reader class that serves the format; named in the trace while it is not built.
    const char* reader;
};

// In test order; rows of one reader class sit together except the two MX GENIO formats.
const TReaderRow kReaderRows[] = {
    {L"{C144E2ED-E0F1-4b21-ACEC-9D5FB675621A}", kNotBuilt, "MapInfo reader"},
    {L"{F88F8F25-6C90-4c97-82FB-9B8DBA1616D2}", kNotBuilt, "MapInfo reader"},
    {L"{A5E1B982-F2CE-43b3-A4CB-D7899779C7C4}", kDxf, "DXFImporter"},
    {L"{35A07CA2-548D-43a6-8DCA-6282A6E20A3E}", kCustomText, "CCustomTextImporter"},
    {L"{285EFB43-69EE-43f9-BFA4-1FA98F4C940A}", kNotBuilt, "Credo coordinate reader"},
    {L"{D5843089-AE3F-4fac-832F-B35ED0FB9BD9}", kNotBuilt, "KOF reader"},
    {L"{8C41BE70-7F6B-4a47-9F71-22D1289BA668}", kNotBuilt, "FixedColumnPtFileImporter"},
    {L"{B2E3F4C5-5975-476e-B694-AAEE94BF503B}", kNotBuilt, "FixedColumnPtFileImporter"},
    {L"{3D00BB47-05BD-4e85-BBB4-CCEB200E11EB}", kNotBuilt, "FixedColumnPtFileImporter"},
    {L"{D4ED22D4-4A54-447b-B6D1-2C7BA3DEB8A7}", kNotBuilt, "FixedColumnPtFileImporter"},
    {L"{EEF0ABFB-AFC8-4d51-936E-32758CFADC3F}", kPointFile, "PtFileImporter"},
    {L"{D10FFA76-52D1-4284-8C6B-135972CCB28D}", kPointFile, "PtFileImporter"},
    {L"{61B795AF-759D-44cf-822D-828C1BDD7443}", kPointFile, "PtFileImporter"},
    {L"{A5662F0A-B696-44b0-92E8-DD5C4014CC0D}", kPointFile, "PtFileImporter"},
    {L"{A886881B-14A9-41b2-968F-700B034761C4}", kPointFile, "PtFileImporter"},
    {L"{7E57E60A-DAE8-4021-8727-D24EB8056DFD}", kPointFile, "PtFileImporter"},
    {L"{AD550736-513E-4c55-8455-5FEF5B339179}", kNotBuilt, "CMM coordinate reader"},
    {L"{BE245150-629E-41db-861F-022CD6BF0C56}", kNotBuilt, "MXGENIORoadsImporter"},
    {L"{8E74CD1B-D4D1-420e-B0E2-2DA945E7824C}", kNotBuilt, "Hrn5Rvn6FileImporter"},
    {L"{993AEF89-FC7C-42bf-B44C-4F1BC125C69E}", kNotBuilt, "Hrn5Rvn6FileImporter"},
    {L"{C2120063-8C4C-4ee2-BDC9-4D4D6D7F2FB4}", kNotBuilt, "Hrn5Rvn6FileImporter"},
    {L"{5F6E7C0E-CE45-4ea2-88FA-C344ADAC0CDB}", kNotBuilt, "TDS coordinate reader"},
    {L"{11246CDA-812F-45dc-81D4-35173C9A9FE8}", kLandXml, "LandXMLImporter"},
    {L"{AC443253-732A-42d1-91E0-2595AB440E0C}", kNotBuilt, "SSSRoadImporter"},
    {L"{40C17C1C-4148-442c-A497-11E15A2F9B88}", kNotBuilt, "SSSRoadImporter"},
    {L"{EBF2B05B-6A85-4cff-AF9A-EC8AD8CB9960}", kNotBuilt, "SSSRoadImporter"},
    {L"{9553C767-BBEE-4c65-B718-91FCE66965B9}", kNotBuilt, "SSSRoadImporter"},
    {L"{A54939B2-9EE3-4112-8FE6-6B1D00CB98D9}", kNotBuilt, "SSSTemplatesImporter"},
    {L"{77A60482-2378-48d8-AE78-BF850B78F90B}", kNotBuilt, "TDS road file reader"},
    {L"{E41C6AE4-A785-40b2-A2E9-70A13FBB004E}", kTdsRaw, "TDSRawDataImporter"},
    {L"{6D9A6B8C-942F-4491-808A-92A6AD8B09D5}", kNotBuilt, "TDS raw localization reader"},
    {L"{31B4DAF4-3572-4b83-B6C8-668986956371}", kNotBuilt, "TDSTemplatesImporter"},
    {L"{F2FF55CC-E789-4c3b-91C5-596E2FCC685D}", kNotBuilt, "DrevikRoadImporter"},
    {L"{EE8B3B82-B700-40f5-8D81-2D157A0C52C4}", kNotBuilt, "DrevikRoadImporter"},
    {L"{2A470635-B98D-4e49-B0DE-311B4FA9CAB8}", kNotBuilt, "DrevikRoadImporter"},
    {L"{9C33AB59-DD06-4b98-9C66-2532A3122735}", kNotBuilt, "DrevikRoadImporter"},
    {L"{AF9E657F-BE63-4571-A372-CF1CEAFA5152}", kNotBuilt, "XstTemplatesImporter"},
    {L"{E0AE588E-813B-48c1-9EF3-92949C294F93}", kNotBuilt, "CTddImporter"},
    {L"{E517507E-9E64-41bc-AF09-65D4B4491227}", kNotBuilt, "XML code-library reader"},
    {L"{17D80C3D-3136-4ce7-8D80-C97214697D33}", kApaFile, "PtFileImporterJ"},
    {L"{6F8E9F5A-B7DE-483b-A827-54A75F3A2C05}", kNotBuilt, "ZTPointFileImporter"},
    {L"{C7CEDB3E-00A0-4309-A46A-E097AE287299}", kNotBuilt, "SIMA reader"},
    {L"{C50102DD-361B-4ed0-9227-8995FFDF0B21}", kNotBuilt, "SIMA reader"},
    {L"{B55C4F80-31B2-465a-B20C-0818A21FB18A}", kNotBuilt, "photogrammetry project reader"},
    {L"{33669426-7564-4569-A424-A8DF5F9E1911}", kNotBuilt, "CLIPRoadImporter"},
    {L"{A1B2E90F-4540-4f6e-9C90-15DFBE5A1E0C}", kNotBuilt, "CLIPRoadImporter"},
    {L"{48E3ECD5-BE56-4945-9F7C-4D039A22C62C}", kNotBuilt, "CLIPRoadImporter"},
    {L"{F814C440-5427-4d07-92E3-A0286B68DE1B}", kNotBuilt, "CLIPRoadImporter"},
    {L"{8C7E3B7A-7A2F-457e-A923-25E11FE15CB2}", kNotBuilt, "INROADSImporter"},
    {L"{ACF88D99-2568-44c6-89DB-AB942DE325F0}", kNotBuilt, "ISPOLRoadImporter"},
    {L"{7A8ACA02-4E78-408d-A1AC-66846AEF792F}", kNotBuilt, "ISPOLRoadImporter"},
    {L"{02F7C252-EA4D-4da6-8DD7-EC740E590252}", kNotBuilt, "ISPOLRoadImporter"},
    {L"{31795F4A-99A8-4922-9E76-35387611D18A}", kNotBuilt, "ISPOLRoadImporter"},
    {L"{EF8249EA-1929-4c36-B589-38303538B94E}", kNotBuilt, "layer-state reader"},
    {L"{56E103AF-31B7-4697-8553-F21D10E2AE5B}", kNotBuilt, "D40RoadImporter"},
    {L"{413E37CD-59E8-40ff-9DAD-2F5C91853EBD}", kNotBuilt, "TeklaVGPImporter"},
    {L"{240C62FD-C80D-4858-A629-DD2BCF24F57E}", kNotBuilt, "MXGENIORoadsImporter"},
    {L"{5A9E50A7-90DA-451c-B2DC-9ED3C6F6052E}", kNotBuilt, "Hrn5RawDataImporter"},
    {L"{98B5C6D7-3A3B-4d25-900A-CA44CFBDDFB8}", kNotBuilt, "Rvn6RawDataImporter"},
    {L"{5A45E04D-59F1-4bbd-99A4-E0A638F80A3B}", kNotBuilt, "Rvn6RawDataImporter"},
    {L"{880586FA-FC26-4feb-BEAE-01CC2CBC4AB2}", kNotBuilt, "Hrn6Rvn7RawDataImporter"},
    {L"{F2956F0A-63B3-4edd-BD67-AE1492197A68}", kNotBuilt, "Hrn6Rvn7RawDataImporter"},
    {L"{AE7DB089-F601-43f7-8F4A-27943AFC3221}", kNotBuilt, "O1TRawDataImporter"},
    {L"{913F733B-685A-40aa-B4B3-E87024B1A46F}", kNotBuilt, "field orientation reader"},
    {L"{785335E8-5B7B-4ea2-B714-9A757B298527}", kNotBuilt, "CustomXSectionsImporter"},
    {L"{9C2F2D91-88D2-40ba-9F76-9FE00161F8D8}", kNotBuilt, "SBG point and line reader"},
    {L"{FDF54C6F-0562-4cf9-8218-ED678ED577CE}", kNotBuilt, "SBG road reader"},
    {L"{4C924552-0201-43c1-80D4-BFA182B12733}", kNotBuilt, "SBG point and line reader"},
    {L"{435B3BE2-19AF-48d9-AF6D-04A087131542}", kNotBuilt, "DGNV8Importer"},
    {L"{807BD698-C95A-4bc3-A607-D2E715AE15AE}", kDc, "TrimbleDCRawDataImporter"},
    {L"{B4F78B56-7F7D-4945-AA5A-F89D4A02FB9B}", kPlq, "PemoraPlqImporter"},
    {L"{DDF14FFC-6E00-4d13-9C66-4DFD273AF611}", kNotBuilt, "Carlson localization reader"},
    {L"{A90EF0BF-4414-412d-AE8E-B6D7C5023361}", kNotBuilt, "GeoPAKXSectionsImporter"},
    {L"{E168626D-01BE-4409-BC7C-ABBDE9C79A56}", kRw5, "CRW5RawDataImporter"},
    {L"{5D0056E2-3A55-41f9-8F74-4841771D0F7D}", kNotBuilt, "text code-library reader"},
    {L"{1CF6D000-5E83-4877-834D-F9DE19B58352}", kNotBuilt, "Carlson code-library reader"},
    {L"{B5E0B847-6898-40e1-B8E6-08321B62F353}", kNotBuilt, "CustomTSRawImporter"},
    {L"{90BAAB5D-FB01-4b9b-AD1D-6E2503A59DF5}", kNotBuilt, "CustomVEZRawImporter"},
    {L"{C878A74E-8739-4c99-9F39-D75E4B5DB8A0}", kNotBuilt, "QLWVectorFileImporter"},
    {L"{BBC45CD5-DF04-47d2-AA28-8F647CCE92AF}", kOffice, "VeltraOfficeImporter"},
    {L"{2AC1BDCF-504F-4350-9667-77054DF38459}", kNotBuilt, "CProfilaImporter"},
    {L"{A4F6EF50-309C-4F67-B997-5FCBF932DB5D}", kNeutral, "NeutralFileImporter"},
};

} // namespace

namespace importfmt {

static const TReaderRow* FindReaderRow(const CIEFormat& format) {
    for (const TReaderRow& row : kReaderRows)
        if (format.IsID(row.guid)) return &row;
    return nullptr;
}

IIEImporter* MakeReader(CIEData* data, const CZulString& path, const CIEFormat* format) {
    if (!format) return nullptr;
    const TReaderRow* row = FindReaderRow(*format);
    if (!row) return nullptr;
    try {
        switch (row->kind) {
        case kCustomText: return new CCustomTextImporter(data, path, format);
        case kPointFile: return new PtFileImporter(data, path, format);
        case kApaFile: return new PtFileImporterJ(data, path, format);
        case kLandXml: return new LandXMLImporter(data, path, format);
        case kDxf: return new DXFImporter(data, path, format);
        case kRw5: return new CRW5RawDataImporter(data, path, format);
        case kPlq: return new PemoraPlqImporter(data, path, format);
        case kTdsRaw: return new TDSRawDataImporter(data, path, format);
        case kNeutral: return new NeutralFileImporter(data, path, format);
        case kDc: return new TrimbleDCRawDataImporter(data, path, format);
        case kOffice: return new COfficeExchangeImporter(data, path, format);
        case kNotBuilt: break;
        }
    } catch (const std::bad_alloc&) {
        ZUL_ASSERT_FAILED("ReaderFactory");
        return nullptr;
    }
    ZUL_SUBSYSTEM_MISSING(row->reader, "ReaderFactory");
    return nullptr;
}

int GetReaderRowCount() { return static_cast<int>(std::size(kReaderRows)); }

} // namespace importfmt

extern "C" __attribute__((visibility("default"))) IIEImporter* MakeImporter(CIEData* data, const CZulString& path,
                                                                            const CIEFormat* format) {
    return importfmt::MakeReader(data, path, format);
}
