#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../xchg_test_util.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IELayers.h"
#include "xchglib/ieObjects/IEObjects.h"

namespace {

CIEStation Vertex(double x, double y, double z) {
    CIEStation s;
    s.SetPosition(x, y, z, 0.0);
    return s;
}

CIEPoint* NamedPoint(const wchar_t* name, double x = 0, double y = 0) {
    auto* p = new CIEPoint();
    p->SetName(name);
    p->SetCoordinates(x, y, 0, 0);
    return p;
}

} // namespace

TEST(Objects, NewObjectState) {
    CIEPoint point;
    EXPECT_EQ(point.GetState(), 1);
    EXPECT_EQ(point.GetLayer(), nullptr);
    EXPECT_EQ(point.GetPhotoNotes(), nullptr);
    EXPECT_EQ(point.GetCodeCount(), 0);
    EXPECT_EQ(point.GetDrawProperties(), nullptr);
    EXPECT_EQ(point.GetStation().GetStatus(), 2u);
    EXPECT_EQ(point.GetStation().GetCoordinateType(), IECS_NOT_SET);
}

TEST(Objects, KindsAndGeometryTypes) {
    std::unique_ptr<CIEObject> objects[] = {
        std::make_unique<CIEPoint>(),    std::make_unique<CIEPTLPoint>(), std::make_unique<CIEMultiStationPoint>(),
        std::make_unique<CIEPolyLine>(), std::make_unique<CIEArea>(),
    };
    const int kinds[] = {0, 1, 3, 4, 5};
    const int geometry[] = {0, 0, 1, 2, 2};
    for (size_t i = 0; i < std::size(objects); ++i) {
        EXPECT_EQ(objects[i]->GetType(), kinds[i]);
        EXPECT_EQ(objects[i]->GetGeometryType(), geometry[i]);
    }
}

TEST(Objects, PolylineDropsOnlyConsecutiveCoincidentVertices) {
    CIEPolyLine close;
    for (const auto& v : {Vertex(0, 0, 0), Vertex(0, 0.00005, 0), Vertex(1, 0, 0)}) close.AddVertex(v);
    EXPECT_EQ(close.GetVertexCount(), 2);
    EXPECT_EQ(close.GetVertex(1)->x, 1.0);

    CIEPolyLine ring;
    for (const auto& v : {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 0, 0)}) ring.AddVertex(v);
    EXPECT_EQ(ring.GetVertexCount(), 3);

    CIEPolyLine apart;
    for (const auto& v : {Vertex(0, 0, 0), Vertex(0, 0, 0.0001)}) apart.AddVertex(v);
    EXPECT_EQ(apart.GetVertexCount(), 2);
}

TEST(Objects, PolylineIndexAccess) {
    zul_trace::CLogCapture log;
    CIEPolyLine line;
    line.AddVertex(Vertex(0, 0, 0));
    line.AddVertex(Vertex(1, 0, 0));
    EXPECT_EQ(line.GetVertex(2), nullptr);
    EXPECT_EQ(xchgtest::Checks(log, L"IEObjects, line 477"), 1u);
    EXPECT_FALSE(line.SetVertex(2, Vertex(5, 5, 5)));
    EXPECT_FALSE(line.RemoveVertex(2));
    EXPECT_TRUE(line.SetVertex(1, Vertex(2, 0, 0)));
    EXPECT_TRUE(line.RemoveVertex(0));
    ASSERT_EQ(line.GetVertexCount(), 1);
    EXPECT_EQ(line.GetVertex(0)->x, 2.0);
    EXPECT_EQ(line.GetPointPosition(0), line.GetVertex(0));
}

TEST(Objects, ReferenceModePolylineWalksItsPoints) {
    std::vector<std::unique_ptr<CIEPoint>> points;
    CIEPolyLine line(true);
    for (int i = 0; i < 3; ++i) {
        points.emplace_back(NamedPoint(L"P", i, 0));
        line.AddPointReference(points.back().get());
    }
    EXPECT_TRUE(line.IsReferenceMode());
    EXPECT_EQ(line.GetPointCount(), 3);
    EXPECT_EQ(line.GetVertexCount(), 0);
    EXPECT_EQ(line.GetPointPosition(2), &points[2]->GetStation());
    EXPECT_EQ(line.GetPointPosition(3), nullptr);

    std::unique_ptr<CIEObject> clone(line.Clone());
    auto* copy = dynamic_cast<CIEPolyLine*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsReferenceMode());
    ASSERT_EQ(copy->GetPointReferenceCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(copy->GetPointReference(i), points[static_cast<size_t>(i)].get());

    EXPECT_FALSE(line.RemovePointReference(3));
    EXPECT_TRUE(line.RemovePointReference(0));
    EXPECT_EQ(line.GetPointCount(), 2);
    EXPECT_EQ(points[0]->GetName(), CZulString(L"P"));
}

TEST(Objects, PolylineCloneCopiesTextsAndCollapsesVertices) {
    CIEPolyLine line;
    line.SetName(L"L1");
    line.SetId(L"99");
    line.SetClosed(true);
    line.AddVertex(Vertex(0, 0, 0));
    line.AddVertex(Vertex(3, 4, 0));
    // Made coincident after the fact: the clone re-adds and drops it.
    line.SetVertex(1, Vertex(0, 0, 0.00001));
    std::unique_ptr<CIEObject> clone(line.Clone());
    auto* copy = dynamic_cast<CIEPolyLine*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), CZulString(L"L1"));
    EXPECT_EQ(copy->GetId(), CZulString(L"99"));
    EXPECT_TRUE(copy->IsClosed());
    EXPECT_EQ(copy->GetVertexCount(), 1);
}

TEST(Objects, PointKeepsItsNameForAnUnnamedStation) {
    CIEPoint point;
    point.SetName(L"P1");
    CIEStation unnamed = Vertex(1, 2, 3);
    point.SetStation(unnamed);
    EXPECT_EQ(point.GetName(), CZulString(L"P1"));
    EXPECT_EQ(point.GetStation().x, 1.0);
    CIEStation named = Vertex(4, 5, 6);
    named.SetName(L"P2");
    point.SetStation(named);
    EXPECT_EQ(point.GetName(), CZulString(L"P2"));
}

TEST(Objects, PointTransformAndPointToLineClone) {
    CIEPTLPoint ptl(L"A", L"B", 0);
    ptl.SetName(L"P7");
    ptl.SetCoordinates(1, 2, 3, 0);
    ptl.Transform(CIEPosition3D(10, 20, 1), 1, 1, 1, 0);
    EXPECT_EQ(ptl.GetStation().x, 11.0);
    std::unique_ptr<CIEObject> clone(ptl.Clone());
    auto* copy = dynamic_cast<CIEPTLPoint*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFirstReferenceName(), CZulString(L"A"));
    EXPECT_EQ(copy->GetSecondReferenceName(), CZulString(L"B"));
    EXPECT_EQ(copy->GetPTLFlag(), 0);
    EXPECT_EQ(copy->GetName(), CZulString(L"P7"));
    EXPECT_EQ(copy->GetStation().y, 22.0);
    EXPECT_EQ(CIEPTLPoint().GetPTLFlag(), 1);
}

TEST(Objects, MultiStationPointOwnsItsPositions) {
    CIEMultiStationPoint point;
    point.SetName(L"M");
    point.AddStation(nullptr);
    for (int i = 0; i < 3; ++i) {
        auto* s = new CIEObservedStation();
        s->SetPosition(i, 0, 0, 0);
        s->firstValue = i;
        point.AddStation(s);
    }
    EXPECT_EQ(point.GetStationCount(), 3);
    EXPECT_EQ(point.GetStation(3), nullptr);
    CIEObservedStation replacement;
    replacement.firstValue = 42;
    EXPECT_FALSE(point.SetStation(3, replacement));
    EXPECT_TRUE(point.SetStation(2, replacement));
    EXPECT_EQ(point.GetStation(2)->firstValue, 42.0);
    point.Transform(CIEPosition3D(0, 5, 0), 1, 1, 1, 0);
    EXPECT_EQ(point.GetStation(1)->y, 5.0);

    std::unique_ptr<CIEObject> clone(point.Clone());
    auto* copy = dynamic_cast<CIEMultiStationPoint*>(clone.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetStationCount(), 3);
    EXPECT_NE(copy->GetStation(0), point.GetStation(0));
    EXPECT_EQ(copy->GetStation(2)->firstValue, 42.0);
    EXPECT_EQ(copy->GetName(), CZulString(L"M"));

    EXPECT_FALSE(point.RemoveStation(3));
    EXPECT_TRUE(point.RemoveStation(0));
    EXPECT_EQ(point.GetStationCount(), 2);
}

TEST(Objects, AreaIsClosedAndOwnsItsAreaStyle) {
    int deletions = 0;
    CIEArea area;
    EXPECT_TRUE(area.IsClosed());
    auto* style = new xchgtest::CountedLineStyle(deletions);
    area.SetAreaDrawProperties(style);
    area.SetAreaDrawProperties(style);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(area.GetAreaDrawProperties(), style);

    auto* fill = new CIEDrawPropertiesArea();
    fill->SetFill(2);
    area.SetAreaDrawProperties(fill);
    EXPECT_EQ(deletions, 1);
    area.SetName(L"A1");
    area.AddVertex(Vertex(0, 0, 0));
    std::unique_ptr<CIEObject> clone(area.Clone());
    auto* copy = dynamic_cast<CIEArea*>(clone.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetAreaDrawProperties(), nullptr);
    EXPECT_NE(copy->GetAreaDrawProperties(), fill);
    int f = 0;
    EXPECT_TRUE(static_cast<CIEDrawPropertiesArea*>(copy->GetAreaDrawProperties())->GetFill(f));
    EXPECT_EQ(f, 2);
    EXPECT_EQ(copy->GetVertexCount(), 1);
    EXPECT_EQ(copy->GetName(), CZulString(L"A1"));
}

TEST(Objects, ObjectListKeepsTheLastOfANameInNameOrder) {
    std::vector<std::unique_ptr<CIEPoint>> points;
    for (const wchar_t* name : {L"B", L"a", L"A", L"B"}) points.emplace_back(NamedPoint(name));
    CIEObjectList list(L"Boundary");
    EXPECT_EQ(list.GetNext(), nullptr);
    list.Add(nullptr);
    for (auto& p : points) list.Add(p.get());
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.Find(L"B"), points[3].get());
    EXPECT_EQ(list.Find(L"b"), nullptr);

    std::vector<CZulString> order;
    list.ResetIterator();
    while (CIEObject* o = list.GetNext()) order.push_back(o->GetName());
    EXPECT_EQ(order, (std::vector<CZulString>{L"A", L"B", L"a"}));
    EXPECT_EQ(list.GetNext(), nullptr);
    list.ResetIterator();
    EXPECT_EQ(list.GetNext(), points[2].get());
}

TEST(Objects, CopyToAppendsCodesAndTakesLayerStateAndNotes) {
    CIECode a(L"A"), b(L"B"), c(L"C");
    CIELayer layer;
    CIEPoint source;
    source.AddCode(new CIECodeData(&c));
    source.SetLayer(&layer);
    source.SetState(0);
    auto* notes = new CIEPhotoNotes();
    notes->AddNote(new CIEPhotoNote());
    source.SetPhotoNotes(notes);

    CIEPoint target;
    target.AddCode(new CIECodeData(&a));
    target.AddCode(new CIECodeData(&b));
    auto* oldNotes = new CIEPhotoNotes();
    oldNotes->AddNote(new CIEPhotoNote());
    target.SetPhotoNotes(oldNotes);
    source.CopyTo(&target);
    ASSERT_EQ(target.GetCodeCount(), 3);
    EXPECT_EQ(target.GetCode(0)->GetDictionaryCode(), &a);
    EXPECT_EQ(target.GetCode(2)->GetDictionaryCode(), &c);
    EXPECT_EQ(target.GetLayer(), &layer);
    EXPECT_EQ(target.GetState(), 0);
    // Notes held before stay; the source's are appended.
    EXPECT_EQ(target.GetPhotoNotes(), oldNotes);
    EXPECT_EQ(target.GetPhotoNotes()->GetNoteCount(), 2);

    CIEPoint bare;
    bare.CopyTo(&target);
    EXPECT_EQ(target.GetPhotoNotes(), nullptr);
}

TEST(Objects, CopyToGivesASeparateStyleOrNone) {
    CIEPoint target;
    target.SetDrawProperties(new CIEDrawPropertiesPoint());
    CIEPoint bare;
    bare.CopyTo(&target);
    EXPECT_EQ(target.GetDrawProperties(), nullptr);

    IEColor color = 0;
    {
        CIEPoint source;
        auto* style = new CIEDrawPropertiesPoint();
        style->SetColor(0xABCDEF);
        source.SetDrawProperties(style);
        source.CopyTo(&target);
        ASSERT_NE(target.GetDrawProperties(), nullptr);
        EXPECT_NE(target.GetDrawProperties(), style);
    }
    EXPECT_TRUE(target.GetDrawProperties()->GetColor(color));
    EXPECT_EQ(color, 0xABCDEFu);
}

TEST(Objects, SameStyleOrNotesHandedInAgainStayAlive) {
    int deletions = 0;
    CIEPolyLine line;
    auto* style = new xchgtest::CountedLineStyle(deletions);
    line.SetDrawProperties(style);
    line.SetDrawProperties(style);
    EXPECT_EQ(deletions, 0);
    line.SetDrawProperties(nullptr);
    EXPECT_EQ(deletions, 1);

    CIEPoint point;
    auto* notes = new CIEPhotoNotes();
    notes->AddNote(new CIEPhotoNote());
    point.SetPhotoNotes(notes);
    point.SetPhotoNotes(notes);
    ASSERT_EQ(point.GetPhotoNotes(), notes);
    EXPECT_EQ(point.GetPhotoNotes()->GetNoteCount(), 1);
}

TEST(Objects, CloneSharesTheLayer) {
    auto layer = std::make_unique<CIELayer>();
    layer->SetName(L"Road");
    CIEPoint point;
    point.SetLayer(layer.get());
    {
        std::unique_ptr<CIEObject> clone(point.Clone());
        EXPECT_EQ(clone->GetLayer(), layer.get());
    }
    EXPECT_EQ(layer->GetName(), CZulString(L"Road"));
}

TEST(Objects, CodeStyleAccessorsNeedACode) {
    zul_trace::CLogCapture log;
    CIEPoint point;
    EXPECT_EQ(point.GetCodeDrawProperties(0), nullptr);
    EXPECT_EQ(point.GetCodeLayerDrawProperties(0), nullptr);
    EXPECT_EQ(xchgtest::Checks(log, L"IEObjects, line 89"), 1u);
    EXPECT_EQ(xchgtest::Checks(log, L"IEObjects, line 96"), 1u);

    CIECode code(L"C");
    CIELayer layer;
    auto* codeStyle = new CIEDrawPropertiesPoint();
    auto* layerStyle = new CIEDrawPropertiesPoint();
    code.SetDrawProperties(0, codeStyle);
    layer.SetDrawProperties(0, layerStyle);
    point.AddCode(new CIECodeData(&code));
    EXPECT_EQ(point.GetCodeDrawProperties(0), codeStyle);
    EXPECT_EQ(point.GetCodeLayerDrawProperties(0), nullptr);
    code.SetLayer(&layer);
    EXPECT_EQ(point.GetCodeLayerDrawProperties(0), layerStyle);
    EXPECT_EQ(point.GetCodeDrawProperties(1), nullptr);
}

TEST(Objects, PhotoNotes) {
    CIEPhotoNote note;
    EXPECT_EQ(note.GetValue(0), 0.0);
    EXPECT_TRUE(note.GetPath().IsEmpty());
    note.SetValue(3, 5.0);
    EXPECT_EQ(note.GetValue(3), 0.0);
    note.SetValue(1, 5.0);
    note.SetPath(L"Notes/a.jpg");

    CIEPhotoNotes two;
    two.AddNote(new CIEPhotoNote(note));
    two.AddNote(new CIEPhotoNote());
    auto copy = std::make_unique<CIEPhotoNotes>(two);
    ASSERT_EQ(copy->GetNoteCount(), 2);
    EXPECT_NE(copy->GetNote(0), two.GetNote(0));
    EXPECT_EQ(copy->GetNote(0)->GetValue(1), 5.0);
    EXPECT_EQ(copy->GetNote(0)->GetPath(), CZulString(L"Notes/a.jpg"));
    copy.reset();
    EXPECT_EQ(two.GetNote(0)->GetPath(), CZulString(L"Notes/a.jpg"));

    CIEPhotoNotes one;
    one.AddNote(new CIEPhotoNote());
    one = two;
    EXPECT_EQ(one.GetNoteCount(), 3);
    one = one;
    EXPECT_EQ(one.GetNoteCount(), 3);
    EXPECT_EQ(one.GetNote(3), nullptr);
    note.Reset();
    EXPECT_EQ(note.GetValue(1), 0.0);
    EXPECT_TRUE(note.GetPath().IsEmpty());
}
