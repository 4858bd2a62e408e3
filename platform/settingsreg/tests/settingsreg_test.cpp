#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "baseutil/zul_file.h"
#include "baseutil/zul_paths.h"
#include "settingsreg/settingsreg.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

using namespace zul_settings;
using zultest::W;

namespace {

// Holds one value's type and bytes, always as its own copy.
class CRawValue : public IRegValue {
public:
    CRawValue() = default;
    CRawValue(uint32_t type, std::string bytes) : m_type(type), m_bytes(std::move(bytes)) {}
    uint32_t GetType() const override { return m_type; }
    const void* Bytes() const override { return m_bytes.data(); }
    uint32_t GetSize() const override { return static_cast<uint32_t>(m_bytes.size()); }
    bool Accept(uint32_t type, const void* bytes, uint32_t size, bool) override {
        m_type = type;
        m_bytes.assign(static_cast<const char*>(bytes), size);
        return true;
    }
    uint32_t m_type = 0;
    std::string m_bytes;
};

const wchar_t* kRoot = L"Test Root";

std::string ValueOf(const TGenericRegistryKey& key, const wchar_t* name) {
    CRawValue v;
    return key.GetValue(name, v) ? v.m_bytes : std::string("<none>");
}

} // namespace

TEST(SettingsReg, TreeSurvivesSaveAndLoadInItsOrder) {
    const auto path = W(zultest::FreshDir() / "tree.key");
    {
        TGenericRegistryFile file(L"", kRoot, 0, false, 97);
        ASSERT_EQ(file.GetLoadStatus(), 0);
        TGenericRegistryKey root = file.GetRootKey();
        TGenericRegistryKey top(root, L"Top", true, 0);
        ASSERT_TRUE(top.SetValue(L"name", CRawValue(5, std::string("a\0\0\0", 4))));
        TGenericRegistryKey b(top, L"B", true, 0);
        TGenericRegistryKey a(top, L"A", true, 0); // before B
        TGenericRegistryKey c(top, L"C", true, top.GetCount());
        ASSERT_TRUE(a.SetValue(L"v", CRawValue(2, std::string("\x01\x02\x03\x04", 4))));
        ASSERT_TRUE(c.SetValue(L"w", CRawValue(1, std::string(16, '\x7f'))));
        EXPECT_FALSE(c.SetValue(L"empty", CRawValue(1, std::string())));
        ASSERT_TRUE(file.SaveAs(path));
        EXPECT_EQ(file.GetPath(), path);
    }
    TGenericRegistryFile loaded(path, kRoot, 0, true, 97);
    ASSERT_EQ(loaded.GetLoadStatus(), 0);
    TGenericRegistryKey top = loaded.GetRootKey().GetChild(0);
    EXPECT_EQ(top.GetName(), zul_text::CZulString(L"Top"));
    ASSERT_EQ(top.GetCount(), 3);
    EXPECT_EQ(top.GetChild(0).GetName(), zul_text::CZulString(L"A"));
    EXPECT_EQ(top.GetChild(1).GetName(), zul_text::CZulString(L"B"));
    EXPECT_EQ(top.GetChild(2).GetName(), zul_text::CZulString(L"C"));
    EXPECT_FALSE(top.GetChild(3).IsValid());
    EXPECT_TRUE(top.Contains(L"name"));
    EXPECT_TRUE(top.Contains(L"b")); // without case, as a registry
    EXPECT_FALSE(top.Contains(L"D"));
    TGenericRegistryKey a(top, L"A");
    EXPECT_EQ(ValueOf(a, L"v"), std::string("\x01\x02\x03\x04", 4));
    EXPECT_EQ(a.GetTypeCode(L"v"), 2u);
    EXPECT_EQ(a.GetElementSize(L"v"), 4u);
    EXPECT_EQ(a.GetElementCount(L"v"), 1u);
    EXPECT_EQ(a.GetTypeCode(L"missing"), 0u);
    EXPECT_EQ(ValueOf(TGenericRegistryKey(top, L"C"), L"w"), std::string(16, '\x7f'));
    EXPECT_FALSE(TGenericRegistryKey(top, L"C").HasValue(L"empty"));
}

TEST(SettingsReg, UnusableFilesReportTheirStatus) {
    const auto dir = zultest::FreshDir();
    EXPECT_EQ(TGenericRegistryFile(W(dir / "none.key"), kRoot, 0, true, 97).GetLoadStatus(), ZUL_REG_E_NOT_FOUND);
    EXPECT_EQ(TGenericRegistryFile(L"", kRoot, 0, true, 97).GetLoadStatus(), ZUL_REG_E_NO_PATH);

    TGenericRegistryFile good(L"", kRoot, 0, false, 97);
    TGenericRegistryKey k(good.GetRootKey(), L"K", true);
    k.SetValue(L"x", CRawValue(1, "12345678"));
    ASSERT_TRUE(good.SaveAs(W(dir / "good.key")));
    const std::string bytes = zultest::ReadFileBytes(dir / "good.key");

    struct Case {
        const char* what;
        std::string bytes;
        const wchar_t* root;
    };
    const Case cases[] = {
        {"truncated", bytes.substr(0, bytes.size() - 1), kRoot},
        {"trailing byte", bytes + "x", kRoot},
        {"other magic", "ZREX" + bytes.substr(4), kRoot},
        {"other root", bytes, L"Another Root"},
        {"empty", std::string(), kRoot},
    };
    for (const Case& c : cases) {
        zultest::WriteFileBytes(dir / "bad.key", c.bytes);
        TGenericRegistryFile bad(W(dir / "bad.key"), c.root, 0, true, 97);
        EXPECT_EQ(bad.GetLoadStatus(), ZUL_REG_E_BAD_FORMAT) << c.what;
        EXPECT_FALSE(bad.GetRootKey().IsValid()) << c.what;
        EXPECT_FALSE(bad.Save()) << c.what; // a damaged file is never overwritten
        EXPECT_EQ(zultest::ReadFileBytes(dir / "bad.key"), c.bytes) << c.what;
    }
    // A value size beyond the end of the file.
    std::string huge = bytes;
    const size_t sizeAt = huge.size() - 4 - 8 - 4; // value size before its 8 bytes, then the key count
    huge[sizeAt + 3] = '\x7f';
    zultest::WriteFileBytes(dir / "bad.key", huge);
    EXPECT_EQ(TGenericRegistryFile(W(dir / "bad.key"), kRoot, 0, true, 97).GetLoadStatus(), ZUL_REG_E_BAD_FORMAT);
}

TEST(SettingsReg, CopyFromCopiesValuesAndSubKeysDeep) {
    TGenericRegistryFile file(L"", kRoot, 0, false, 97);
    TGenericRegistryKey root = file.GetRootKey();
    TGenericRegistryKey src(root, L"Src", true);
    src.SetValue(L"a", CRawValue(1, "1111"));
    TGenericRegistryKey(TGenericRegistryKey(src, L"Sub", true), L"Deep", true).SetValue(L"d", CRawValue(3, "\x01"));
    TGenericRegistryKey dst(root, L"Dst", true);
    dst.SetValue(L"a", CRawValue(1, "0000"));
    dst.SetValue(L"own", CRawValue(1, "9999"));
    ASSERT_TRUE(dst.CopyFrom(src));
    EXPECT_EQ(ValueOf(dst, L"a"), "1111");
    EXPECT_EQ(ValueOf(dst, L"own"), "9999");
    EXPECT_EQ(ValueOf(TGenericRegistryKey(TGenericRegistryKey(dst, L"Sub"), L"Deep"), L"d"), "\x01");
    // The copy is independent of its source.
    TGenericRegistryKey(src, L"Sub").SetValue(L"late", CRawValue(1, "late"));
    EXPECT_FALSE(TGenericRegistryKey(dst, L"Sub").HasValue(L"late"));
    // Into its own sub-key: the copy is taken before anything changes.
    TGenericRegistryKey sub(src, L"Sub");
    ASSERT_TRUE(sub.CopyFrom(src));
    EXPECT_EQ(ValueOf(sub, L"a"), "1111");
    EXPECT_FALSE(dst.CopyFrom(dst));
    EXPECT_FALSE(TGenericRegistryKey().CopyFrom(src));
}

TEST(SettingsReg, FailedWriteLeavesTheOldFileAndReportsIt) {
    const auto path = W(zultest::FreshDir() / "f.key");
    TGenericRegistryFile file(L"", kRoot, 0, false, 97);
    TGenericRegistryKey(file.GetRootKey(), L"K", true);
    EXPECT_FALSE(file.Save()); // no path yet
    ASSERT_TRUE(file.SaveAs(path));
    const std::string before = zultest::ReadFileBytes(zul_util::ToUtf8Path(path));
    TGenericRegistryKey(file.GetRootKey(), L"L", true);
    zul_util::SetAtomicWriteHook([](const zul_text::CZulString&) { return false; });
    EXPECT_FALSE(file.Save());
    zul_util::SetAtomicWriteHook({});
    EXPECT_EQ(zultest::ReadFileBytes(zul_util::ToUtf8Path(path)), before);
    EXPECT_TRUE(file.Save());
    EXPECT_NE(zultest::ReadFileBytes(zul_util::ToUtf8Path(path)), before);
}
