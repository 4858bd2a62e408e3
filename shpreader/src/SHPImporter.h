// The shapefile reader: one .shp with its .shx, .dbf, cross-link and projection files, or
// every shapefile of a ZIP archive, into the run's exchange data.
#pragma once

#include <shapefil.h>

#include <vector>

#include "CrossLinkFile.h"
#include "xchglib/ieUtils/IEImporter.h"

class CIECode;
class CIEObject;

class CSHPImporter : public CImporter {
public:
    CSHPImporter(CIEData* data, const CZulString& path, const CIEFormat* format);
    ~CSHPImporter() override;
    CSHPImporter(const CSHPImporter&) = delete;
    CSHPImporter& operator=(const CSHPImporter&) = delete;

    int Execute() override;

    // One folder of extracted or given shapefiles, with its subfolders.
    int ReadFolder(const CZulString& folder);
    // One shapefile set, by the path of its .shp.
    int ReadFile(const CZulString& shpPath);

private:
    int ReadZip();
    void ReadCrossLinkFile(const CZulString& shpPath);
    void ReadProjection(const CZulString& shpPath);
    int ReadObjects(SHPHandle shp, DBFHandle dbf, const CZulString& shpPath);
    void MakeAttributeDefinitions(DBFHandle dbf, CIECode* code);
    CIEStation MakeStation(double x, double y, double z, bool withHeights) const;
    void AddObject(CIEObject* object, CIECode* code, DBFHandle dbf, int record, const CZulString& shpPath);
    void Reset();

    bool m_coordSystemRead = false;
    zul_clf::CrossLinkEntries m_crossLinks;
    std::vector<CZulString> m_fieldNames;
    int m_unit = 26;
};
