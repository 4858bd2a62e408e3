#include <gtest/gtest.h>

#include <memory>

#include "../xchg_test_util.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEDataset.h"

namespace {

template <class T = CIEPoint>
T* Named(const wchar_t* name) {
    auto* o = new T();
    o->SetName(name);
    return o;
}

CIEPoint* Coded(const wchar_t* name, std::initializer_list<CIECode*> codes) {
    auto* p = Named(name);
    for (CIECode* code : codes) p->AddCode(new CIECodeData(code));
    return p;
}

} // namespace

TEST(Extents, NewBoxIsNotSet) {
    CIEDatasetExtents e;
    EXPECT_FALSE(e.IsSet());
    EXPECT_EQ(e.GetSize(), -1.0);
    EXPECT_EQ(e.GetDefaultTextHeight(), 0.2);
    double size = 7, length = 7, dash = 7, gap = 7;
    e.GetPointDisplaySize(&size);
    e.GetDashPattern(&length, &dash, &gap);
    EXPECT_EQ(size, 7.0);
    EXPECT_EQ(length, 7.0);
    EXPECT_EQ(dash, 7.0);
    EXPECT_EQ(gap, 7.0);
    EXPECT_EQ(e.GetCorner(2), nullptr);
}

TEST(Extents, DerivedSizes) {
    struct Case {
        CIEPosition3D a, b;
        double size, pointSize, length, textHeight;
    } cases[] = {
        {{10, 20, 5}, {10, 20, 5}, 0, 0, 0, 0},
        {{0, 0, 0}, {300, 150, 10}, 300, 4.5, 1.0, 1.5},
        {{0, 0, 0}, {20, 10, 0}, 20, 0.3, 1.0, 0.1},
        {{0, 0, 0}, {10, 4, 0}, 10, 0.15, 0.5, 14.0 / 300.0},
    };
    for (const auto& c : cases) {
        CIEDatasetExtents e;
        e.Extend(c.a);
        e.Extend(c.b);
        double size = -1, length = -1, dash = -1, gap = -1;
        e.GetPointDisplaySize(&size);
        e.GetDashPattern(&length, &dash, &gap);
        EXPECT_DOUBLE_EQ(e.GetSize(), c.size);
        EXPECT_DOUBLE_EQ(size, c.pointSize);
        EXPECT_DOUBLE_EQ(length, c.length);
        EXPECT_DOUBLE_EQ(dash, c.length * (2.0 / 3.0));
        EXPECT_DOUBLE_EQ(gap, c.length * (-1.0 / 3.0));
        EXPECT_DOUBLE_EQ(e.GetDefaultTextHeight(), c.textHeight);
    }
}

TEST(Extents, FarCoordinatesAndReset) {
    CIEDatasetExtents e;
    e.Extend(CIEPosition3D(0, 0, 0));
    e.Extend(CIEPosition3D(1e10, 5, 0));
    EXPECT_EQ(e.GetSize(), 5.0);
    EXPECT_DOUBLE_EQ(e.GetDefaultTextHeight(), (1e10 + 5) / 300.0);
    e.Reset();
    EXPECT_FALSE(e.IsSet());
    e.Extend(CIEPosition3D(-1, -2, -3));
    EXPECT_EQ(e.GetCorner(0)->x, -1.0);
    EXPECT_EQ(e.GetCorner(1)->z, -3.0);
    CIEDatasetExtents copy(e);
    EXPECT_TRUE(copy.IsSet());
    EXPECT_EQ(copy.GetCorner(1)->y, -2.0);
}

TEST(Datasets, FreshDataset) {
    CIEDataset d(L"D");
    EXPECT_EQ(d.GetObjectCount(), 0);
    EXPECT_EQ(d.GetObject(0), nullptr);
    EXPECT_FALSE(d.HasCodedObjects());
    EXPECT_FALSE(d.HasUncodedObjects());
    ASSERT_NE(d.GetJobEnvironment(), nullptr);
    CIEDatasetExtents* extents = d.GetExtents();
    ASSERT_NE(extents, nullptr);
    EXPECT_FALSE(extents->IsSet());
    EXPECT_EQ(d.GetExtents(), extents);
}

TEST(Datasets, CodedAndUncodedFlags) {
    CIECode code(L"A");
    CIEDataset uncoded(L"U");
    uncoded.AddObject(Named(L"1"));
    uncoded.AddObject(nullptr);
    EXPECT_TRUE(uncoded.HasUncodedObjects());
    EXPECT_FALSE(uncoded.HasCodedObjects());

    CIEDataset both(L"B");
    both.AddObject(Coded(L"1", {&code}));
    both.AddObject(Named(L"2"));
    EXPECT_TRUE(both.HasCodedObjects());
    EXPECT_TRUE(both.HasUncodedObjects());
    EXPECT_EQ(both.GetObjectCount(), 2);
}

TEST(Datasets, CountsByKindStateAndGroup) {
    CIEDataset d(L"D");
    d.AddObject(Named(L"p1"));
    auto* leftOut = Named(L"p2");
    leftOut->SetState(0);
    d.AddObject(leftOut);
    d.AddObject(Named<CIEPTLPoint>(L"t"));
    d.AddObject(Named<CIEMultiStationPoint>(L"m"));
    d.AddObject(Named<CIEPolyLine>(L"l"));
    d.AddObject(Named<CIEArea>(L"a"));
    struct Case {
        int kind, state;
        bool pointLike, lineLike;
        int count;
    } cases[] = {
        {-1, 2, false, false, 6}, {0, 2, false, false, 2},  {0, 1, false, false, 1}, {0, 0, false, false, 1},
        {5, 2, false, false, 1},  {-1, 2, true, false, 4},  {-1, 0, true, false, 1}, {-1, 2, false, true, 1},
        {-1, 0, true, true, 6},   {11, 2, false, false, 0}, {8, 2, false, false, 0}, {-2, 2, false, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(d.GetObjectCount(c.kind, c.state, c.pointLike, c.lineLike), c.count)
            << c.kind << " " << c.state << " " << c.pointLike << c.lineLike;
}

TEST(Datasets, NameIndexFindsTheLastAddedOfAName) {
    for (bool indexed : {true, false}) {
        CIEDataset d(L"D", 0, indexed);
        CIEPoint* point = Named(L"P1");
        auto* line = Named<CIEPolyLine>(L"P1");
        d.AddObject(point);
        d.AddObject(line);
        EXPECT_EQ(d.FindObject(L"P1", 0), indexed ? static_cast<CIEObject*>(line) : point);
        EXPECT_EQ(d.FindObject(L"P1", -1), indexed ? static_cast<CIEObject*>(line) : point);
        EXPECT_EQ(d.FindObject(L"p1", -1), nullptr);
        ASSERT_TRUE(d.RemoveObject(0));
        std::unique_ptr<CIEObject> removed(point);
        EXPECT_EQ(d.GetObjectCount(), 1);
        EXPECT_EQ(d.FindObject(L"P1", 4), indexed ? nullptr : line);
    }
}

TEST(Datasets, MultiStationPointsAreNeverIndexed) {
    CIEDataset d(L"D", 0, true);
    auto* multi = Named<CIEMultiStationPoint>(L"M");
    d.AddObject(multi);
    EXPECT_EQ(d.FindObject(L"M", 0), nullptr);
    EXPECT_EQ(d.FindObject(L"M", 3), multi);
}

TEST(Datasets, RemoveObjectOutsideTheListChangesNothing) {
    CIEDataset d(L"D");
    d.AddObject(Named(L"a"));
    EXPECT_FALSE(d.RemoveObject(1));
    EXPECT_FALSE(d.RemoveObject(-1));
    EXPECT_EQ(d.GetObjectCount(), 1);
}

TEST(Datasets, PointListsHaveUniqueNames) {
    CIEDataset d(L"D");
    EXPECT_TRUE(d.AddObjectList(new CIEObjectList(L"L")));
    auto second = std::make_unique<CIEObjectList>(L"L");
    EXPECT_FALSE(d.AddObjectList(second.get()));
    EXPECT_FALSE(d.AddObjectList(nullptr));
    EXPECT_EQ(d.GetObjectListCount(), 1);
    EXPECT_NE(d.FindObjectList(L"L"), nullptr);
    EXPECT_EQ(d.FindObjectList(L"l"), nullptr);
    EXPECT_EQ(d.GetObjectList(1), nullptr);
}

TEST(Datasets, CodeStringsWalkInNameOrder) {
    CIEDataset d(L"D");
    CIEPoint* p = Named(L"p");
    d.AddObject(p);
    d.SetCodeString(L"b", new TIEObjectPtrList{p});
    d.SetCodeString(L"B", new TIEObjectPtrList{p, p});
    d.SetCodeString(L"x", nullptr);
    auto* replaced = new TIEObjectPtrList{};
    d.SetCodeString(L"b", replaced);
    d.SetCodeString(L"b", replaced);
    EXPECT_EQ(d.FindCodeString(L"b"), replaced);
    EXPECT_EQ(d.FindCodeString(L"x"), nullptr);
    auto pos = d.GetFirstCodeString();
    CZulString name;
    TIEObjectPtrList* list = d.GetNextCodeString(pos, name);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(name, CZulString(L"B"));
    EXPECT_EQ(list->size(), 2u);
    EXPECT_EQ(d.GetNextCodeString(pos, name), replaced);
    EXPECT_EQ(d.GetNextCodeString(pos, name), nullptr);
}

TEST(Datasets, SetExtentsWithTheHeldExtentsKeepsThem) {
    CIEDataset d(L"D");
    d.ExtendExtents(CIEPosition3D(1, 2, 3));
    CIEDatasetExtents* held = d.GetExtents();
    d.SetExtents(held);
    ASSERT_EQ(d.GetExtents(), held);
    EXPECT_TRUE(held->IsSet());
    EXPECT_EQ(held->GetCorner(0)->y, 2.0);
    auto* other = new CIEDatasetExtents();
    d.SetExtents(other);
    EXPECT_EQ(d.GetExtents(), other);
}

TEST(Datasets, UsesAndCopiesObjectsWithACode) {
    CIECode cl(L"CL"), rd(L"RD");
    CIEDataset d(L"D");
    EXPECT_FALSE(d.UsesCode(&cl));
    CIEPoint* both = Coded(L"1", {&cl, &rd});
    both->GetCode(0)->AddStringId(L"3");
    d.AddObject(both);
    d.AddObject(Coded(L"2", {&rd}));
    EXPECT_TRUE(d.UsesCode(&cl));
    EXPECT_FALSE(d.UsesCode(nullptr));

    CIEDataset target(L"T");
    EXPECT_EQ(d.CopyObjectsWithCode(&target, L"CL"), 2);
    ASSERT_EQ(target.GetObjectCount(), 1);
    CIEObject* copy = target.GetObject(0);
    EXPECT_NE(copy, both);
    ASSERT_EQ(copy->GetCodeCount(), 1);
    EXPECT_EQ(copy->GetCode(0)->GetDictionaryCode(), &cl);
    EXPECT_EQ(copy->GetCode(0)->GetStringId(0), CZulString(L"3"));
    EXPECT_EQ(both->GetCodeCount(), 2);
}
