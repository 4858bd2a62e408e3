// Helpers shared by the reader tests: a run's data over real files in a fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ReaderFactory.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieUtils/IEUtils.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace ifmt {

inline const wchar_t* const kCustomText = L"{35A07CA2-548D-43a6-8DCA-6282A6E20A3E}";
inline const wchar_t* const kNez = L"{A886881B-14A9-41b2-968F-700B034761C4}";
inline const wchar_t* const kNezStrings = L"{7E57E60A-DAE8-4021-8727-D24EB8056DFD}";
inline const wchar_t* const kHrn6 = L"{EEF0ABFB-AFC8-4d51-936E-32758CFADC3F}";
inline const wchar_t* const kRvn7Strings = L"{D10FFA76-52D1-4284-8C6B-135972CCB28D}";
inline const wchar_t* const kGt = L"{A5662F0A-B696-44b0-92E8-DD5C4014CC0D}";
inline const wchar_t* const kHrn4 = L"{61B795AF-759D-44cf-822D-828C1BDD7443}";
inline const wchar_t* const kApa = L"{17D80C3D-3136-4ce7-8D80-C97214697D33}";

inline CIEFormat MakeFormat(const wchar_t* guidText) {
    GUID guid{};
    EXPECT_TRUE(IEUtils::ParseGUID(guidText, guid));
    return CIEFormat(&guid, L"Test format", IEFD_IMPORT_EXPORT, L"exportfmt", L"importfmt", L"Test", L"txt", L"", 0, 0,
                     IEUtils::BitOf(IEDT_POINTS), 0, 0, 0);
}

// One import run: settings to adjust, a file to write, the reader to run.
class ReaderRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = zultest::FreshDir("importfmt");
        settings.AddDataType(IEDT_POINTS);
    }
    void TearDown() override { g_IECancelRequested = 0; }

    CZulString Path(const std::string& name) const { return zultest::W(dir / name); }
    CZulString Write(const std::string& content, const std::string& name = "in.txt") const {
        zultest::WriteFileBytes(dir / name, content);
        return Path(name);
    }
    // Runs the factory's reader for the format on the file; the data stays for checks.
    int RunFile(const wchar_t* guid, const CZulString& path) {
        data = std::make_unique<CIEData>(settings);
        const CIEFormat format = MakeFormat(guid);
        std::unique_ptr<IIEImporter> reader(importfmt::MakeReader(data.get(), path, &format));
        EXPECT_NE(reader, nullptr);
        return reader ? reader->Execute() : IE_ERROR_FORMAT_NOT_SUPPORTED;
    }
    int Run(const wchar_t* guid, const std::string& content) { return RunFile(guid, Write(content)); }

    CIEDataset& Dataset() { return *data->GetCurrentDataset(); }
    int ObjectCount() { return Dataset().GetObjectCount(); }
    CIEPoint* PointAt(int i) { return dynamic_cast<CIEPoint*>(Dataset().GetObject(i)); }
    void ExpectPoint(int i, const wchar_t* name, double north, double east, double height) {
        CIEPoint* point = PointAt(i);
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->GetName(), name);
        EXPECT_NEAR(point->GetStation().x, north, 1e-9);
        EXPECT_NEAR(point->GetStation().y, east, 1e-9);
        EXPECT_NEAR(point->GetStation().z, height, 1e-9);
    }
    // The run's own layout of custom text columns, comma separated.
    void SetRunLayout(std::initializer_list<int> ids, char16_t separator = u',') {
        settings.textLayout = std::make_unique<TIETextFileLayout>();
        settings.textLayout->separator = separator;
        for (int id : ids) {
            TIETextFileLayout::Column column;
            column.first = id;
            settings.textLayout->columns.push_back(column);
        }
    }

    std::filesystem::path dir;
    TIESettings settings;
    std::unique_ptr<CIEData> data;
};

} // namespace ifmt
