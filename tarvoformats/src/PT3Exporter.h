// Writes the point objects of the current dataset into a new PT3 file: one PT3 layer per
// dataset layer with a point style, integer names kept as numbers and the others numbered
// above the highest one.
#pragma once

#include <map>
#include <memory>

#include "tarvogeom/files/PointFile.h"
#include "xchglib/ieUtils/IEExporter.h"

class CIEObject;

class CPT3Exporter : public CExporter {
public:
    CPT3Exporter(CIEData* data, const CZulString& path, const CIEFormat* format);
    ~CPT3Exporter() override;

    int GetNumberOfSteps() override;
    bool SingleStep() override;

private:
    void Prepare();
    bool ExportObject(CIEObject* object);
    bool Finish();
    uint16_t LayerOf(const CIEObject& object) const;

    std::map<CZulString, uint16_t> m_layerMap;
    std::unique_ptr<CPointFile> m_pointFile;
    int m_maxName = 0;
    CZulString m_defaultLayerName;
};
