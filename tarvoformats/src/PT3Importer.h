// Reads a PT3 point file into the current dataset: one dataset layer per PT3 layer and
// one point object per PT3 point.
#pragma once

#include <memory>
#include <vector>

#include "tarvogeom/files/PointFile.h"
#include "xchglib/ieUtils/IEImporter.h"

class CIELayer;

class CPT3Importer : public CImporter {
public:
    CPT3Importer(CIEData* data, const CZulString& path, const CIEFormat* format);
    ~CPT3Importer() override;

    // The whole file in one call: 19, or -17, -13, -11 or -18.
    int Import();
    int Execute() override { return Import(); }

private:
    std::unique_ptr<CPointFile> m_pointFile;
    std::vector<CIELayer*> m_layers; // PT3 layer i is m_layers[i]; the container owns them
};
