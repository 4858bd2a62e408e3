// Descriptors whose tables share their columns: entity id allocators, TIN quad-tree nodes,
// spatial indexes and the drawing entities of the CAD drawing, of line types and of symbols.
#pragma once

#include <memory>
#include <new>

#include "recdb/core/db_table.h"

namespace zul::dbsdk {

// Hands out the entity ids of one family.
class EntityOrderTable : public DbTable {
public:
    explicit EntityOrderTable(const wchar_t* name) : DbTable(name), Id(this, L"Id", true), EmptyField(this, L"EmptyField", false) {}
    DbIdField Id;
    DbUIntField EmptyField;
};

class CadEntityOrderTable : public EntityOrderTable {
public:
    CadEntityOrderTable() : EntityOrderTable(L"CadEntityOrder") {}
};
class LineTypeEntityOrderTable : public EntityOrderTable {
public:
    LineTypeEntityOrderTable() : EntityOrderTable(L"LineTypeEntityOrder") {}
};
class SymbolEntityOrderTable : public EntityOrderTable {
public:
    SymbolEntityOrderTable() : EntityOrderTable(L"SymbolEntityOrder") {}
};

class TinElementTable : public DbTable {
public:
    explicit TinElementTable(const wchar_t* name)
        : DbTable(name),
          Id(this, L"Id", true),
          Parent_Id(this, L"Parent_Id", false),
          TinSurfaceLevel_Id(this, L"TinSurfaceLevel_Id", false),
          Data(this, L"Data", false) {}
    DbIdField Id;
    DbIdField Parent_Id;
    DbIdField TinSurfaceLevel_Id;
    DbBlobField Data;
};

class TinLineTable : public TinElementTable {
public:
    TinLineTable() : TinElementTable(L"TinLine") {}
};
class TinPointTable : public TinElementTable {
public:
    TinPointTable() : TinElementTable(L"TinPoint"), NodeId(this, L"NodeId", false) {}
    DbUIntField NodeId;
};
class TinTriangleTable : public TinElementTable {
public:
    TinTriangleTable() : TinElementTable(L"TinTriangle"), NodeId(this, L"NodeId", false) {}
    DbUIntField NodeId;
};

#define ZUL_SPATIAL_INDEX_TABLE(Name)                                                                                  \
    class Name##Table : public SpatialIndexTable {                                                                     \
    public:                                                                                                            \
        Name##Table() : SpatialIndexTable(L## #Name) {}                                                                \
    };
ZUL_SPATIAL_INDEX_TABLE(CadEntity_index)
ZUL_SPATIAL_INDEX_TABLE(LineTypeEntity_index)
ZUL_SPATIAL_INDEX_TABLE(SymbolEntity_index)
ZUL_SPATIAL_INDEX_TABLE(TinPoint_index)
ZUL_SPATIAL_INDEX_TABLE(TinTriangle_index)
ZUL_SPATIAL_INDEX_TABLE(TinLine_index)
ZUL_SPATIAL_INDEX_TABLE(TinPolygon_index)
#undef ZUL_SPATIAL_INDEX_TABLE

// The entity classes share DbTable virtually: only the most-derived class names the table,
// the name the others are given is ignored then.
class SpatialEntityTable : public virtual DbTable {
public:
    explicit SpatialEntityTable(const wchar_t* name)
        : DbTable(name),
          Id(this, L"Id", true),
          Layer_Id(this, L"Layer_Id", false),
          CoordinateSystem_Id(this, L"CoordinateSystem_Id", false),
          Dimensions(this, L"Dimensions", false),
          Color(this, L"Color", false) {}
    DbIdField Id;
    DbIdField Layer_Id;
    DbIdField CoordinateSystem_Id;
    DbEnumField Dimensions;
    DbUIntField Color;
};

class SpatialPointTable : public SpatialEntityTable {
public:
    explicit SpatialPointTable(const wchar_t* name)
        : DbTable(name),
          SpatialEntityTable(name),
          North(this, L"North", false),
          East(this, L"East", false),
          Elevation(this, L"Elevation", false),
          PointMarkerStyle(this, L"PointMarkerStyle", false) {}
    DbDoubleField North;
    DbDoubleField East;
    DbDoubleField Elevation;
    DbEnumField PointMarkerStyle;
};

class SpatialLineTable : public SpatialEntityTable {
public:
    explicit SpatialLineTable(const wchar_t* name)
        : DbTable(name), SpatialEntityTable(name), LineStyle(this, L"LineStyle", false), LineWidth(this, L"LineWidth", false) {}
    DbEnumField LineStyle;
    DbByteField LineWidth;
};

class SpatialMarkedLineTable : public SpatialLineTable {
public:
    explicit SpatialMarkedLineTable(const wchar_t* name)
        : DbTable(name),
          SpatialLineTable(name),
          PointMarkerStyle(this, L"PointMarkerStyle", false),
          PointColor(this, L"PointColor", false) {}
    DbEnumField PointMarkerStyle;
    DbUIntField PointColor;
};

class SpatialNodesTable : public SpatialMarkedLineTable {
public:
    explicit SpatialNodesTable(const wchar_t* name)
        : DbTable(name), SpatialMarkedLineTable(name), DataVersion(this, L"DataVersion", false), Data(this, L"Data", false) {}
    DbUIntField DataVersion;
    DbBlobField Data;
};

class SpatialPolylineTable : public SpatialNodesTable {
public:
    explicit SpatialPolylineTable(const wchar_t* name)
        : DbTable(name), SpatialNodesTable(name), IsClosed(this, L"IsClosed", false) {}
    DbBoolField IsClosed;
};

class SpatialPolygonTable : public SpatialNodesTable {
public:
    explicit SpatialPolygonTable(const wchar_t* name)
        : DbTable(name),
          SpatialNodesTable(name),
          FillColor(this, L"FillColor", false),
          FillStyle(this, L"FillStyle", false),
          FillTransparency(this, L"FillTransparency", false) {}
    DbUIntField FillColor;
    DbEnumField FillStyle;
    DbByteField FillTransparency;
};

class SpatialArrowTable : public SpatialLineTable {
public:
    explicit SpatialArrowTable(const wchar_t* name)
        : DbTable(name),
          SpatialLineTable(name),
          ArrowHeadLength(this, L"ArrowHeadLength", false),
          ArrowHeadAngle(this, L"ArrowHeadAngle", false),
          ArrowHeadStyle(this, L"ArrowHeadStyle", false) {}
    DbDoubleField ArrowHeadLength;
    DbDoubleField ArrowHeadAngle;
    DbEnumField ArrowHeadStyle;
};

class SpatialLineDimensionTable : public SpatialArrowTable {
public:
    explicit SpatialLineDimensionTable(const wchar_t* name)
        : DbTable(name),
          SpatialArrowTable(name),
          NorthEnd(this, L"NorthEnd", false),
          EastEnd(this, L"EastEnd", false),
          ElevationEnd(this, L"ElevationEnd", false),
          NorthStart(this, L"NorthStart", false),
          EastStart(this, L"EastStart", false),
          ElevationStart(this, L"ElevationStart", false),
          Style(this, L"Style", false) {}
    DbDoubleField NorthEnd;
    DbDoubleField EastEnd;
    DbDoubleField ElevationEnd;
    DbDoubleField NorthStart;
    DbDoubleField EastStart;
    DbDoubleField ElevationStart;
    DbIntField Style;
};

class SpatialFreeFormArrowTable : public SpatialArrowTable {
public:
    explicit SpatialFreeFormArrowTable(const wchar_t* name)
        : DbTable(name),
          SpatialArrowTable(name),
          Nodes(this, L"Nodes", false),
          DataVersion(this, L"DataVersion", false),
          IsBiDirectional(this, L"IsBiDirectional", false) {}
    DbBlobField Nodes;
    DbUIntField DataVersion;
    DbBoolField IsBiDirectional;
};

class SpatialTextBaseTable : public SpatialEntityTable {
public:
    explicit SpatialTextBaseTable(const wchar_t* name)
        : DbTable(name),
          SpatialEntityTable(name),
          North(this, L"North", false),
          East(this, L"East", false),
          Elevation(this, L"Elevation", false),
          Rotation(this, L"Rotation", false),
          Font(this, L"Font", false),
          CharHeight(this, L"CharHeight", false),
          Flag(this, L"Flag", false),
          TextStyle_Id(this, L"TextStyle_Id", false),
          InsertionStyle(this, L"InsertionStyle", false) {}
    DbDoubleField North;
    DbDoubleField East;
    DbDoubleField Elevation;
    DbDoubleField Rotation;
    DbStringField Font;
    DbDoubleField CharHeight;
    DbEnumField Flag;
    DbIdField TextStyle_Id;
    DbEnumField InsertionStyle;
};

class SpatialTextTable : public SpatialTextBaseTable {
public:
    explicit SpatialTextTable(const wchar_t* name) : DbTable(name), SpatialTextBaseTable(name), Text(this, L"Text", false) {}
    DbStringField Text;
};

class SpatialAttributeTable : public SpatialTextBaseTable {
public:
    explicit SpatialAttributeTable(const wchar_t* name)
        : DbTable(name), SpatialTextBaseTable(name), AttributeDef_id(this, L"AttributeDef_id", false) {}
    DbIdField AttributeDef_id;
};

class SpatialSymbolInsertTable : public SpatialEntityTable {
public:
    explicit SpatialSymbolInsertTable(const wchar_t* name)
        : DbTable(name),
          SpatialEntityTable(name),
          North(this, L"North", false),
          East(this, L"East", false),
          Elevation(this, L"Elevation", false),
          Rotation(this, L"Rotation", false),
          ScaleEast(this, L"ScaleEast", false),
          ScaleNorth(this, L"ScaleNorth", false),
          InsertedSymbol_Id(this, L"InsertedSymbol_Id", false) {}
    DbDoubleField North;
    DbDoubleField East;
    DbDoubleField Elevation;
    DbDoubleField Rotation;
    DbDoubleField ScaleEast;
    DbDoubleField ScaleNorth;
    DbIdField InsertedSymbol_Id;
};

// The owner of an entity inside a line type or a symbol.
class LineTypeOwnerTable : public virtual DbTable {
public:
    explicit LineTypeOwnerTable(const wchar_t* name) : DbTable(name), LineType_id(this, L"LineType_id", false) {}
    DbIdField& owner() { return LineType_id; }
    DbIdField LineType_id;
};

class SymbolOwnerTable : public virtual DbTable {
public:
    explicit SymbolOwnerTable(const wchar_t* name) : DbTable(name), Symbol_id(this, L"Symbol_id", false) {}
    DbIdField& owner() { return Symbol_id; }
    DbIdField Symbol_id;
};

// An entity of the CAD drawing.
template <class Spatial> class CadEntityTable : public Spatial {
public:
    explicit CadEntityTable(const wchar_t* name) : DbTable(name), Spatial(name) {}
};

// An entity inside a line type or a symbol: no layer, no coordinate system, the owner last.
template <class Spatial, class Owner> class OwnedEntityTable : public Spatial, public Owner {
public:
    explicit OwnedEntityTable(const wchar_t* name) : DbTable(name), Spatial(name), Owner(name) {
        this->Layer_Id.setEnabled(false);
        this->CoordinateSystem_Id.setEnabled(false);
    }
};

template <class Spatial> using LineTypeEntityTable = OwnedEntityTable<Spatial, LineTypeOwnerTable>;
template <class Spatial> using SymbolEntityTable = OwnedEntityTable<Spatial, SymbolOwnerTable>;

#define ZUL_ENTITY_TABLE(Name, Base)                                                                                   \
    class Name##Table : public Base {                                                                                  \
    public:                                                                                                            \
        Name##Table() : DbTable(L## #Name), Base(L## #Name) {}                                                         \
    };
#define ZUL_ENTITY_FAMILY(Kind)                                                                                        \
    ZUL_ENTITY_TABLE(Cad##Kind, CadEntityTable<Spatial##Kind##Table>)                                                  \
    ZUL_ENTITY_TABLE(LineType##Kind, LineTypeEntityTable<Spatial##Kind##Table>)                                        \
    ZUL_ENTITY_TABLE(Symbol##Kind, SymbolEntityTable<Spatial##Kind##Table>)
ZUL_ENTITY_FAMILY(Point)
ZUL_ENTITY_FAMILY(Polyline)
ZUL_ENTITY_FAMILY(Polygon)
ZUL_ENTITY_FAMILY(LineDimension)
ZUL_ENTITY_FAMILY(FreeFormArrow)
ZUL_ENTITY_FAMILY(Text)
ZUL_ENTITY_FAMILY(Attribute)
ZUL_ENTITY_TABLE(CadSymbolInsert, CadEntityTable<SpatialSymbolInsertTable>)
#undef ZUL_ENTITY_FAMILY
#undef ZUL_ENTITY_TABLE

// The entity kinds of the drawing, as the entity records number them.
enum EEntityKind : int {
    eEntityPolyline = 0,
    eEntityPolygon = 1,
    eEntityPoint = 2,
    eEntityLineDimension = 3,
    eEntityFreeFormArrow = 4,
    eEntityText = 5,
    eEntityAttribute = 6,
    eEntitySymbolInsert = 7,
};

// The descriptors of one family of entities; the caller owns what it gets.
class EntityTableFactory {
public:
    virtual ~EntityTableFactory() = default;
    virtual SpatialIndexTable* createIndexTable() = 0;
    // assignOwner: the owner goes in as a value (inserts), otherwise as a criterion.
    virtual SpatialPointTable* createPointTable(bool assignOwner) = 0;
    virtual SpatialPolylineTable* createPolylineTable(bool assignOwner) = 0;
    virtual SpatialPolygonTable* createPolygonTable(bool assignOwner) = 0;
    virtual SpatialLineDimensionTable* createLineDimensionTable(bool assignOwner) = 0;
    virtual SpatialFreeFormArrowTable* createFreeFormArrowTable(bool assignOwner) = 0;
    virtual SpatialTextTable* createTextTable(bool assignOwner) = 0;
    // Null in families without symbol inserts.
    virtual SpatialSymbolInsertTable* createSymbolInsertTable(bool assignOwner) = 0;
    virtual SpatialAttributeTable* createAttributeTable(bool assignOwner) = 0;
    virtual bool supportsKind(int kind) const = 0;
};

class CadEntityTableFactory : public EntityTableFactory {
public:
    SpatialIndexTable* createIndexTable() override;
    SpatialPointTable* createPointTable(bool assignOwner) override;
    SpatialPolylineTable* createPolylineTable(bool assignOwner) override;
    SpatialPolygonTable* createPolygonTable(bool assignOwner) override;
    SpatialLineDimensionTable* createLineDimensionTable(bool assignOwner) override;
    SpatialFreeFormArrowTable* createFreeFormArrowTable(bool assignOwner) override;
    SpatialTextTable* createTextTable(bool assignOwner) override;
    SpatialSymbolInsertTable* createSymbolInsertTable(bool assignOwner) override;
    SpatialAttributeTable* createAttributeTable(bool assignOwner) override;
    bool supportsKind(int kind) const override;
};

// The CAD drawing's factory, as the entity records hand it out.
std::unique_ptr<EntityTableFactory> makeCadEntityTableFactory();

// The entities inside one line type or one symbol (the family names their descriptors).
template <class Family> class OwnedEntityTableFactory : public EntityTableFactory {
public:
    explicit OwnedEntityTableFactory(uint32_t ownerId) : m_owner(ownerId) {}
    SpatialIndexTable* createIndexTable() override { return new (std::nothrow) typename Family::Index(); }
    SpatialPointTable* createPointTable(bool assignOwner) override { return make<typename Family::Point>(assignOwner); }
    SpatialPolylineTable* createPolylineTable(bool assignOwner) override {
        return make<typename Family::Polyline>(assignOwner);
    }
    SpatialPolygonTable* createPolygonTable(bool assignOwner) override {
        return make<typename Family::Polygon>(assignOwner);
    }
    SpatialLineDimensionTable* createLineDimensionTable(bool assignOwner) override {
        return make<typename Family::LineDimension>(assignOwner);
    }
    SpatialFreeFormArrowTable* createFreeFormArrowTable(bool assignOwner) override {
        return make<typename Family::FreeFormArrow>(assignOwner);
    }
    SpatialTextTable* createTextTable(bool assignOwner) override { return make<typename Family::Text>(assignOwner); }
    SpatialSymbolInsertTable* createSymbolInsertTable(bool) override { return nullptr; }
    SpatialAttributeTable* createAttributeTable(bool assignOwner) override {
        return make<typename Family::Attribute>(assignOwner);
    }
    bool supportsKind(int kind) const override { return kind != eEntitySymbolInsert; }

private:
    // The owner's id goes in as the value to insert, or as the criterion that keeps a
    // statement to that owner's entities.
    template <class Table> Table* make(bool assignOwner) const {
        Table* table = new (std::nothrow) Table();
        if (!table) return nullptr;
        if (assignOwner) table->owner().assignId(m_owner);
        else table->owner().setCriterion(m_owner);
        return table;
    }
    uint32_t m_owner;
};

struct LineTypeEntityFamily {
    using Index = LineTypeEntity_indexTable;
    using Point = LineTypePointTable;
    using Polyline = LineTypePolylineTable;
    using Polygon = LineTypePolygonTable;
    using LineDimension = LineTypeLineDimensionTable;
    using FreeFormArrow = LineTypeFreeFormArrowTable;
    using Text = LineTypeTextTable;
    using Attribute = LineTypeAttributeTable;
};

struct SymbolEntityFamily {
    using Index = SymbolEntity_indexTable;
    using Point = SymbolPointTable;
    using Polyline = SymbolPolylineTable;
    using Polygon = SymbolPolygonTable;
    using LineDimension = SymbolLineDimensionTable;
    using FreeFormArrow = SymbolFreeFormArrowTable;
    using Text = SymbolTextTable;
    using Attribute = SymbolAttributeTable;
};

class LineTypeEntityTableFactory : public OwnedEntityTableFactory<LineTypeEntityFamily> {
public:
    using OwnedEntityTableFactory::OwnedEntityTableFactory;
};

class SymbolEntityTableFactory : public OwnedEntityTableFactory<SymbolEntityFamily> {
public:
    using OwnedEntityTableFactory::OwnedEntityTableFactory;
};

} // namespace zul::dbsdk
