// The drawing exchange (DXF, text form) reader: layers, points, lines, arcs and circles,
// polylines with bulges, texts and one TIN surface from 3D faces.
#pragma once

#include <memory>

#include "ReaderConventions.h"
#include "xchglib/ieUtils/IEAutoCADUtils.h"
#include "xchglib/ieUtils/IEUtils.h"

class CIELayer;
class CIEPolyLine;
class CIEDrawPropertiesLine;
class IIEDrawProperties;

// Keyword ids of the group texts the reader acts on (0: no keyword).
enum EDXFKeyword : int {
    DXFK_NONE = 0,
    DXFK_ACADVER = 1, DXFK_AUNITS, DXFK_INSUNITS, DXFK_ARC, DXFK_ATTDEF, DXFK_ATTRIB, DXFK_BLOCK, DXFK_BLOCKS,
    DXFK_CIRCLE, DXFK_CLASS, DXFK_CLASSES, DXFK_DIMENSION, DXFK_ENDBLK, DXFK_ENDSEC, DXFK_SEQEND, DXFK_ENDTAB,
    DXFK_ENTITIES, DXFK_EOF, DXFK_EXTMAX, DXFK_EXTMIN, DXFK_3DFACE, DXFK_HEADER, DXFK_INSERT, DXFK_LAYER,
    DXFK_LINE, DXFK_3DLINE, DXFK_LIMMIN, DXFK_LIMMAX, DXFK_LTYPE, DXFK_POINT, DXFK_POLYLINE, DXFK_LWPOLYLINE,
    DXFK_SECTION, DXFK_SHAPE, DXFK_STYLE, DXFK_TABLE, DXFK_TABLES, DXFK_TEXT, DXFK_MTEXT, DXFK_VERTEX, DXFK_VIEW,
};

// The keyword of an upper-cased group text; the table is built once for the process.
int DXFLookupKeyword(const CZulString& upperText);

struct DXFGroup {
    int code = -1;
    int keyword = DXFK_NONE;
    double real = 0.0;
    int integer = 0;
    CZulString text;
};

// Reads the file group by group: a code line and a value line each.
class DXFGroupReader {
public:
    DXFGroupReader() : m_file(512) {}
    // 19, -13 (not opened), -11 (no text) or -14 (the binary form).
    int Open(const CZulString& path);
    // False at the end of the file, with the group set to code -1 and keyword EOF.
    bool Read(DXFGroup& group);
    void Close() { m_file.Close(); }
    bool IsBinary() const { return m_binary; }

private:
    CIETextFile m_file;
    bool m_binary = false;
};

class DXFImporter : public CImporter {
public:
    DXFImporter(CIEData* data, const CZulString& path, const CIEFormat* format);
    ~DXFImporter() override;

    int Execute() override { return importfmt::RunGuarded([this] { return Run(); }); }
    int Run();

private:
    struct TEntity;
    struct TWidths;

    // Reads the next group into the current one; false at the end of the file or once the
    // run is cancelled (then the group reads as the end of the file).
    bool Next();
    void Consume() { m_group.code = -1; }

    bool ReadHeader();
    bool SkipSection();
    bool ReadTables();
    bool ReadBlocks();
    bool ReadEntities();
    bool ReadLayer();
    bool ReadPoint(const CZulString& block, const CIEPosition3D& base);
    bool ReadLine(const CZulString& block, const CIEPosition3D& base);
    bool ReadArc(const CZulString& block, const CIEPosition3D& base);
    bool ReadLwPolyline(const CZulString& block, const CIEPosition3D& base);
    bool ReadPolyline(const CZulString& block, const CIEPosition3D& base);
    bool ReadVertex(CIEPolyLine& line, CIEDrawPropertiesLine& style, const CIEPosition3D& base);
    static void SetLastBulge(CIEPolyLine& line, double bulge);
    void ApplyColor(IIEDrawProperties& style, const TEntity& entity) const;
    bool Read3DFace();
    bool ReadText(const CZulString& block, const CIEPosition3D& base);
    bool SkipAttrib();

    // Groups every entity kind shares; true when the group was one of them.
    bool TakeCommon(TEntity& entity) const;
    // Reads an entity's groups, handing those not shared to `own`: kComplete at the group
    // that starts the next entity, kHidden at a visibility or paper space group of 1,
    // kAtEnd at the end of the file.
    enum { kComplete, kHidden, kAtEnd };
    template <class F> int ReadGroups(TEntity& entity, F&& own);
    CIELayer* AddLayer(const CZulString& name, bool withStyles);
    CIELayer* LayerFor(const CZulString& name);
    void Place(CIEObject& object, const CZulString& block, const TEntity& entity);
    void ApplyLineStyle(CIEObject& object, CIEDrawPropertiesLine* style, const TEntity& entity) const;
    CIEStation MakeStation(double x, double y, double z) const;
    void ApplyExtrusion(CIEStation& station, const TEntity& entity) const;
    double Length(double value) const { return IEUtils::ToMeters(value, m_acad.GetDistanceUnits()); }

    std::unique_ptr<DXFGroupReader> m_reader;
    CIEAutoCADUtils m_acad;
    bool m_inEntities = false;
    TIEAutodeskSettings m_settings;
    int m_insertObjects = 0;
    DXFGroup m_group;
};
