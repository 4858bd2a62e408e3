// The drawing writer: the current dataset as an ASCII drawing exchange file (or its binary
// form for a ".dxb" path): header, tables, optional blocks, entities.
#pragma once

#include <cstdio>
#include <map>
#include <memory>

#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieUtils/IEAutoCADUtils.h"
#include "xchglib/ieUtils/IEExporter.h"

class CIEDatasetExtents;
class CIEObject;
class CIEStation;
class CIESurface;
class CIETriangle;
class IIEDrawProperties;

// Group codes and values, as text lines or as little-endian binary.
class DXFOutputStream {
public:
    DXFOutputStream() = default;
    DXFOutputStream(const DXFOutputStream&) = delete;
    DXFOutputStream& operator=(const DXFOutputStream&) = delete;
    virtual ~DXFOutputStream();

    bool Open(const CZulString& path, bool binary);
    // False when the file could not be closed cleanly.
    bool Close();
    bool WriteCode(int code);
    bool WriteInt(int value);
    // 6 decimals; 1e30 and more, and the "no value" marker, print "0 NAN".
    bool WriteDouble(double value);
    bool WriteText(const CZulString& text);

private:
    bool WriteBytes(const std::string& bytes);
    bool WriteLine(const CZulString& text);

    FILE* m_file = nullptr;
    bool m_binary = false;
};

class DXFExporterBase : public CExporter {
public:
    DXFExporterBase(CIEData* data, const CZulString& path, const CIEFormat* format);
    ~DXFExporterBase() override;

    virtual bool ExportObject(const CIEObject& object);
    virtual bool ExportSurfaceFace(const CIESurface& surface, const CIETriangle& triangle);
    virtual bool OpenFile();
    virtual bool CloseFile();
    virtual bool BeginEntities();
    virtual int CountExportedObjects();

protected:
    enum ELabelKey : int { LABEL_NAME = 0, LABEL_ELEVATION = 1, LABEL_DESCRIPTION = 2, LABEL_ATTRIBUTES = 3 };

    bool Group(int code, const CZulString& text);
    bool Group(int code, const wchar_t* text) { return Group(code, CZulString(text)); }
    bool GroupInt(int code, int value);
    bool GroupDouble(int code, double value);
    // A failed group marks the run failed (-21) and ends the step.
    bool Fail();

    bool WriteHeader(const CIEDatasetExtents& extents);
    bool WriteTables();
    bool WriteLineTypes();
    bool WriteLayers();
    bool WriteStyles();
    bool WriteAttributeBlock();
    bool WriteObjectBlock(const CIEObject& object);
    bool WriteInsert(const CIEObject& object);
    bool ExportEntity(const CIEObject& object);
    bool WritePoint(const CIEObject& object);
    bool WritePolyline(const CIEObject& object);
    bool WriteArc(const CIEObject& object);
    bool WriteLabels(const CIEObject& object);
    bool WriteTextLabel(const CZulString& layer, const CIEStation& station, const CZulString& text, int row);
    bool WriteAttributeDefinition(const CZulString& prompt, const CZulString& tag, const CZulString& value,
                                  const CZulString& layer, int row, bool visible);
    bool WriteAttribute(const CZulString& tag, const CZulString& value, const CIEStation& station,
                        const CZulString& layer, int row, bool visible);
    // Definitions (in a block) or attributes (after an insert) of the object's codes.
    bool WriteCodeAttributes(const CIEObject& object, bool definitions);
    bool WriteStyleGroups(const CIEObject& object, bool perVertex);
    bool WriteDrawProperties(const IIEDrawProperties& properties, bool withWidth);

    bool LabelLayersWanted() const;
    // Points or lines that become blocks of their own, or the shared attribute block.
    bool BlockModeWanted() const;
    bool ObjectsSelected() const;
    bool SurfacesSelected() const;
    // The object gets a block of its own in block mode.
    bool HasOwnBlock(const CIEObject& object) const;
    CZulString LayerOf(const CIEObject& object) const;
    CZulString ValidName(int kind, const CZulString& name) const;
    CZulString ElevationText(const CIEStation& station) const;
    CZulString AttributeText(const CIEObject& object) const;
    // Plane values in the drawing unit (unconverted for geographic data); Z in the drawing
    // unit, 0.0 when it was never given.
    double PlaneValue(double meters) const;
    double HeightValue(double meters) const;

    bool m_inBlocksSection = false;
    CIEAutoCADUtils m_acadUtils;
    CZulString m_defaultLayerName;
    std::unique_ptr<TIEAutodeskSettings> m_settings;
    std::map<int, CZulString> m_labelLayers;
    std::unique_ptr<DXFOutputStream> m_stream;
    bool m_blockMode = false;
};

class DXFExporter : public DXFExporterBase {
public:
    using DXFExporterBase::DXFExporterBase;
    ~DXFExporter() override = default;

    int GetNumberOfSteps() override;
    bool SingleStep() override;

private:
    bool WriteObjectAt(int index);
    bool WriteSurfaceAt(int index);
};
