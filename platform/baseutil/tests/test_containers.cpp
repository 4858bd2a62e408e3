#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#include "baseutil/zul_core.h"
#include "baseutil/zul_memory.h"
#include "baseutil/zul_string.h"
#include "baseutil/zul_trace.h"

using zul_templ::CZulArray;
using zul_text::CZulString;

TEST(ZulHeap, BlocksAndRealloc) {
    auto* zeroed = static_cast<unsigned char*>(zul_alloc(64));
    ASSERT_NE(nullptr, zeroed);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(0, zeroed[i]);
    std::memcpy(zeroed, "keep me", 8);
    auto* grown = static_cast<char*>(zul_realloc(zeroed, 1 << 20));
    ASSERT_NE(nullptr, grown);
    EXPECT_STREQ("keep me", grown);
    auto* shrunk = static_cast<char*>(zul_realloc(grown, 0));
    ASSERT_NE(nullptr, shrunk); // a block of size 0 is still a block
    zul_free(shrunk);
    void* raw = zul_malloc(0);
    EXPECT_NE(nullptr, raw);
    zul_free(raw);
    zul_free(nullptr);
    EXPECT_EQ(nullptr, zul_malloc(static_cast<size_t>(-1) / 2));
}

TEST(ZulHeap, StdContainersOverTheHeap) {
    zul_vector<CZulString> v;
    for (int i = 0; i < 1000; ++i) v.emplace_back(L"item");
    EXPECT_EQ(1000u, v.size());
    zul_list<int> l = {3, 1, 2};
    l.sort();
    EXPECT_EQ((zul_list<int>{1, 2, 3}), l);
    zul_mem::zul_dl_allocator<double> a;
    EXPECT_THROW(a.allocate(static_cast<size_t>(-1) / 4), std::bad_array_new_length);
}

TEST(ZulArray, GrowInsertRemove) {
    CZulArray<int> a;
    EXPECT_EQ(nullptr, a.GetData());
    EXPECT_EQ(-1, a.GetUpperBound());
    EXPECT_EQ(0, a.Add(10));
    EXPECT_EQ(1, a.Add(20));
    a.InsertAt(1, 15);
    a.InsertAt(0, 5, 2);
    a.InsertAt(99, 30); // past the end appends
    // 5 5 10 15 20 30
    ASSERT_EQ(6, a.GetSize());
    EXPECT_EQ(6, a.GetCount());
    EXPECT_EQ(5, a.GetUpperBound());
    EXPECT_EQ(15, a[3]);
    EXPECT_EQ(30, a.back());
    a.SetAt(0, 1);
    a.ElementAt(1) = 2;
    EXPECT_EQ(1, a.GetAt(0));
    EXPECT_EQ(2, a.GetData()[1]);
    a.RemoveAt(1, 2); // 1 15 20 30
    EXPECT_EQ(4, a.GetSize());
    EXPECT_EQ(15, a[1]);
    a.RemoveAt(2, 0);
    a.RemoveAt(3, 50); // clipped at the end
    a.RemoveAt(-1, 1);
    a.RemoveAt(10, 1);
    EXPECT_EQ(3, a.GetSize());
    a.SetAtGrow(5, 99); // 1 15 20 0 0 99
    EXPECT_EQ(6, a.GetSize());
    EXPECT_EQ(0, a[4]);
    EXPECT_EQ(99, a[5]);
    a.SetAtGrow(6, a[5]); // from an element of itself while growing
    EXPECT_EQ(99, a[6]);
    a.SetSize(2, 100);
    EXPECT_EQ(2, a.GetSize());
    EXPECT_GE(a.getImpl().capacity(), 100u);
    a.FreeExtra();
    a.SetSize(-3);
    EXPECT_EQ(0, a.GetSize());
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
}

TEST(ZulArray, CopyAppendAndSelf) {
    CZulArray<CZulString> a;
    a.Add(L"x");
    a.Add(L"y");
    CZulArray<CZulString> b(a);
    EXPECT_EQ(2, b.Append(a));
    EXPECT_EQ(4, b.GetSize());
    EXPECT_EQ(4, b.Append(b)); // doubling itself
    EXPECT_EQ(8, b.GetSize());
    EXPECT_EQ(L"y", b[7]);
    b.Copy(a);
    EXPECT_EQ(2, b.GetSize());
    b = b;
    EXPECT_EQ(2, b.GetSize());
    b.InsertAt(1, &a);
    b.InsertAt(0, static_cast<const CZulArray<CZulString>*>(nullptr));
    ASSERT_EQ(4, b.GetSize());
    EXPECT_EQ(L"x", b[0]);
    EXPECT_EQ(L"x", b[1]);
    EXPECT_EQ(L"y", b[2]);
    b.InsertAt(0, b); // inserting itself
    EXPECT_EQ(8, b.GetSize());
    int n = 0;
    for (const CZulString& s : b) n += s.GetLength();
    EXPECT_EQ(8, n);
    CZulArray<unsigned long, unsigned long&> ids;
    unsigned long id = 7;
    ids.Add(id);
    EXPECT_EQ(7u, ids[0]);
}

TEST(ZulErrorCode, ValueAndErrorState) {
    mandatory_error::ZulErrorCode<bool> ok(true);
    EXPECT_TRUE(ok.IsOk());
    EXPECT_FALSE(ok.IsError());
    EXPECT_TRUE(ok.GetValue());
    const mandatory_error::ZulErrorCode<int> failed(0, 4);
    EXPECT_TRUE(failed.IsError());
    EXPECT_EQ(4, failed.GetError());
    auto e = mandatory_error::ZulErrorCode<int>::Error(3);
    EXPECT_EQ(3, e.GetError());
    int asInt = mandatory_error::ZulErrorCode<int>(12);
    EXPECT_EQ(12, asInt);
}

TEST(ZulErrorCode, UncheckedErrorIsTraced) {
    zul_trace::CLogCapture capture;
    { mandatory_error::ZulErrorCode<int> dropped(0, 5); }
    EXPECT_EQ(1u, capture.Count(L"error 5 dropped"));
    {
        mandatory_error::ZulErrorCode<int> looked(0, 6);
        (void)looked.IsOk();
    }
    { mandatory_error::ZulErrorCode<int> fine(1); }
    {
        mandatory_error::ZulErrorCode<int> first(0, 7);
        mandatory_error::ZulErrorCode<int> second(first); // the copy carries the duty
        (void)second.GetError();
    }
    EXPECT_EQ(0u, capture.Count(L"error 6"));
    EXPECT_EQ(0u, capture.Count(L"error 7"));
}

TEST(ZulNullable, OptionalValue) {
    zul_core::nullable<int> n;
    EXPECT_TRUE(n.IsNull());
    EXPECT_FALSE(n.HasValue());
    EXPECT_EQ(4, n.ValueOr(4));
    EXPECT_THROW(n.Value(), std::bad_optional_access);
    n = 9;
    EXPECT_TRUE(n.HasValue());
    EXPECT_EQ(9, n.Value());
    EXPECT_EQ(9, *n);
    EXPECT_EQ(n, zul_core::nullable<int>(9));
    EXPECT_NE(n, zul_core::nullable<int>());
    n.Reset();
    EXPECT_FALSE(static_cast<bool>(n));
    zul_core::nullable<CZulString> s(CZulString(L"abc"));
    EXPECT_EQ(3, s->GetLength());
}

TEST(ZulRuntimeException, WideMessageAndWhat) {
    try {
        throw zul_core::runtime_exception(L"Fehler: Straße");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(
            "Fehler: Stra\xC3\x9F"
            "e",
            e.what());
        const auto* z = dynamic_cast<const zul_core::runtime_exception*>(&e);
        ASSERT_NE(nullptr, z);
        EXPECT_EQ(L"Fehler: Straße", z->GetMessage());
    }
    zul_core::runtime_exception empty;
    EXPECT_STREQ("", empty.what());
    EXPECT_TRUE(empty.GetMessage().IsEmpty());
    EXPECT_EQ(L"ü", zul_core::runtime_exception(std::string("\xC3\xBC")).GetMessage());
}
