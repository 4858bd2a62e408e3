#include <typeinfo>

#include "baseutil/zul_library.h"

#include "DBFCodeLibrary.h"
#include "SHPExporter.h"
#include "SHPImporter.h"
#include "shp_test_util.h"
#include "shpreader/ShpReader.h"

using namespace shptest;

namespace {

struct FactoryCase {
    const wchar_t* id; // null: no format at all
    const std::type_info* reader;
    const std::type_info* writer;
};

TEST(ShpEntryPoints, FactoriesChooseByFormatIdentifier) {
    const FactoryCase cases[] = {
        {nullptr, nullptr, nullptr},
        {L"{B4C2FC07-523D-4192-B518-585367AE93B5}", &typeid(CDBFImporter), &typeid(CDBFExporter)},
        {L"{79241EB7-2DDB-4fbf-A677-8E0DB4DF8204}", &typeid(CSHPImporter), &typeid(CSHPExporter)},
        {L"{79241eb7-2ddb-4FBF-a677-8e0db4df8204}", &typeid(CSHPImporter), &typeid(CSHPExporter)},
        {L"{99A8F17D-F47E-4447-98FB-138DB80B2526}", nullptr, nullptr},
    };
    auto data = MakeData();
    for (const FactoryCase& c : cases) {
        SCOPED_TRACE(c.id ? zul_text::ToNarrow(c.id, zul_text::CP_UTF8).str() : "null");
        std::unique_ptr<CIEFormat> format = c.id ? FormatWithId(c.id) : nullptr;
        if (c.id) {
            ASSERT_NE(format, nullptr);
        }
        std::unique_ptr<IIEImporter> reader(MakeImporter(data.get(), L"/x.shp", format.get()));
        std::unique_ptr<IIEExporter> writer(MakeExporter(data.get(), L"/x.shp", format.get()));
        if (c.reader) {
            ASSERT_NE(reader, nullptr);
            EXPECT_EQ(typeid(*reader), *c.reader);
        } else {
            EXPECT_EQ(reader, nullptr);
        }
        if (c.writer) {
            ASSERT_NE(writer, nullptr);
            EXPECT_EQ(typeid(*writer), *c.writer);
        } else {
            EXPECT_EQ(writer, nullptr);
        }
    }
}

TEST(ShpEntryPoints, ThePluginIsFoundByNameAndServesTheTable) {
    zul_util::ZulModule module = nullptr;
    MakeExporterFn make = nullptr;
    std::remove_pointer_t<MakeExporterFn>* proc = nullptr;
    ASSERT_TRUE(zul_util::GetLibraryFunction(module, proc, L"MakeExporter", L"shpreader.dll"));
    make = proc;
    auto data = MakeData();
    std::unique_ptr<IIEExporter> writer(make(data.get(), L"/x.shp", ShpFormat()));
    EXPECT_NE(writer, nullptr);
    writer.reset();
    zul_util::FreeLibraryHandle(module);
}

} // namespace
