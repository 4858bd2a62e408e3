// The LandXML reader: walks the document item by item and fills the current dataset with
// its units, points, plan features, parcels, alignments with their geometry, profiles and
// station equations, and TIN surfaces.
#pragma once

#include <map>
#include <set>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ReaderConventions.h"
#include "baseutil/zul_xml.h"
#include "xchglib/ieObjects/IEAlignment.h"
#include "xchglib/ieObjects/IECoords.h"

class CIEDataset;
class CIEPoint;
class CIEHorizontalAlignment;
class CIEVerticalAlignment;
class CIELongSection;
class CIEStaEquationSet;
class CIEPolyLine;
class CMathRoadVal;
class CMathValElement;

class LandXMLImporter : public CImporter {
public:
    LandXMLImporter(CIEData* data, const CZulString& path, const CIEFormat* format);
    ~LandXMLImporter() override;

    int Execute() override;

    int GetLinearUnit() const { return m_linearUnit; }
    int GetAngularUnit() const { return m_angularUnit; }
    int GetDirectionUnit() const { return m_directionUnit; }
    // The vertical computation of each profile alignment read, by name.
    using ProfileComputation = std::pair<CZulString, std::unique_ptr<CMathRoadVal>>;
    const std::vector<ProfileComputation>& GetProfileComputations() const { return m_profiles; }
    // The dataset alignments made from each named LandXML alignment.
    const std::vector<CIEAlignment*>* FindAlignmentsByName(const CZulString& name) const;

    // The math element a long section feeds into a profile's computation; null when the
    // section's values cannot make one.
    static std::unique_ptr<CMathValElement> BuildVerticalElement(const CIELongSection& section);

private:
    struct Item {
        CZulString name;
        CZulString attributes;
        CZulString text;
    };
    using HorizontalList = std::vector<std::unique_ptr<CIEHorizontalAlignment>>;

    // A self-closing tag is one item: no value, no children, no closing item.
    static bool IsSelfClosing(const CZulString& attributes) {
        return !attributes.IsEmpty() && attributes[attributes.GetLength() - 1] == L'/';
    }
    bool Next(Item& item);
    // The item goes back to be read again by the next Next.
    void PushBack(Item& item);
    void Stop(int result);
    bool IsEnd(const Item& item, const wchar_t* closing) const;
    CZulString Attr(const CZulString& attributes, const wchar_t* name) const;
    int Walk();

    double Length(const CZulString& text) const;
    double Direction(const CZulString& text) const;
    double Angle(const CZulString& text) const;
    // Up to three numbers of the element's value; false for four or more, or none readable.
    bool ReadCoordinates(CIEPosition3D& target, Item& item, bool convert, bool plainPlane);
    // The value of an element: its own text, or the character data item after it.
    bool ElementValue(Item& item, CZulString& value);

    bool ReadUnits(const Item& start);
    bool ReadCgPoints(const Item& start, CIEDataset& dataset, int depth);
    CIEPoint* ReadCgPoint(Item& item, CIEDataset& dataset, bool noNameReference);
    bool ReadPlanFeature(const Item& start, CIEDataset& dataset);
    bool ReadParcels(const Item& start, CIEDataset& dataset, int depth);
    bool ReadAlignments(const Item& start, CIEDataset& dataset);
    bool ReadAlignment(const Item& start, CIEDataset& dataset);
    bool ReadStringLayers(const Item& start, CIEDataset& dataset);
    bool ReadStringLayer(const Item& start, CIEDataset& dataset);
    bool ReadCoordGeom(const Item& start, const CZulString& parentName, HorizontalList& list, CIEDataset& dataset);
    // Reads the point children of a geometry element into the slots its kinds name (-1: not
    // kept); the piece list follows the Start point. True when the element's end was read.
    bool ReadElementPoints(const wchar_t* endTag, int count, const int (&slots)[5], CIEPosition2D* points,
                           bool* found, HorizontalList& list, double startStation, CIEDataset& dataset);
    void ReadLine(const Item& start, HorizontalList& list, CIEDataset& dataset);
    void ReadCurve(const Item& start, HorizontalList& list, CIEDataset& dataset);
    void ReadSpiral(const Item& start, HorizontalList& list, CIEDataset& dataset);
    void ReadIrregularLine(const Item& start, HorizontalList& list, CIEDataset& dataset);
    // One point child of a geometry element: kind 0 Start, 1 Center, 2 PI, 3 End, 4 other.
    enum EPointRead { POINT_FAILED, POINT_READ, POINT_ELEMENT_END };
    EPointRead ReadPointElement(const wchar_t* endTag, CIEPosition2D& position, int& kind, CIEDataset& dataset);
    void StartHorizontalAlignment(HorizontalList& list, double startStation);
    // The horizontal alignment the next element goes to; a new piece when its start does not
    // meet the last end point.
    CIEHorizontalAlignment* PieceFor(HorizontalList& list, double startStation, const CIEPosition2D* start);
    bool ReadStaEquation(const Item& start, CIEStaEquationSet& set);
    bool ReadProfile(const Item& start, std::vector<CIEVerticalAlignment*>& out);
    std::unique_ptr<CIELongSection> ReadLongSectionElement(const Item& start);
    bool ReadSurfaces(const Item& start, CIEDataset& dataset);
    bool ReadGradeSurface(const Item& start, CIEDataset& dataset);
    bool ReadBreakline(const Item& start, const CZulString& surfaceName, CIEDataset& dataset,
                       std::vector<CIEPolyLine*>& breaklines);
    // Numbers of a point list's value items up to its closing tag.
    bool ReadPointList(const Item& start, std::vector<double>& numbers);
    void SkipElement(const Item& start);

    std::unique_ptr<zul_xml::CZulXmlReader> m_reader;
    int m_linearUnit = kIEDistanceMeters;
    int m_angularUnit = kIEAngleDecimalDegrees;
    int m_directionUnit = kIEAngleDecimalDegrees;
    std::unordered_map<int, int> m_vertexIds;
    std::vector<ProfileComputation> m_profiles;
    std::unique_ptr<CIEPosition2D> m_lastEnd;
    std::set<double> m_gradeStations;
    // The road template set was made by a grade surface of this run, so later grade
    // surfaces are read into it too.
    bool m_gradeTemplates = false;
    std::unordered_map<CZulString, std::vector<CIEAlignment*>> m_alignmentsByName;
    importfmt::CMemoryGuard m_memory;
    Item m_pending;
    bool m_hasPending = false;
    bool m_rootSeen = false;
    int m_itemsBeforeRoot = 0;
    bool m_stopped = false;  // cancel, memory or no LandXML: every loop ends
    int m_stopResult = IE_SUCCESS;
};
