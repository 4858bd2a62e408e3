// The shapefile writer: points, lines and areas of the current dataset, one shapefile set
// per kind, each with its attribute table, cross-link file and projection file.
#pragma once

#include <shapefil.h>

#include <memory>
#include <vector>

#include "baseutil/zul_file.h"
#include "xchglib/ieUtils/IEExporter.h"

class CIECode;
class CIEObject;
class CIEStation;

class CSHPExporter : public CExporter {
public:
    enum EKind : int { KIND_POINTS, KIND_LINES, KIND_AREAS, KIND_COUNT };

    CSHPExporter(CIEData* data, const CZulString& path, const CIEFormat* format);
    ~CSHPExporter() override;
    CSHPExporter(const CSHPExporter&) = delete;
    CSHPExporter& operator=(const CSHPExporter&) = delete;

    int GetNumberOfSteps() override;
    bool SingleStep() override;

    // The name a field gets in the table: special characters dropped at the start,
    // replaced by "_" elsewhere, cut to 10 bytes.
    static std::string CleanFieldName(const CZulString& name);
    // An attribute's field name before cleaning: the text after the first "." (if any),
    // at most 10 characters.
    static CZulString AttributeFieldName(const CZulString& attributeName);
    // The kind an object goes to, or -1.
    static int KindOf(const CIEObject* object);

private:
    // What a table field holds.
    struct TField {
        enum ERole : int { OBJNAME, CODEDESC, ATTRIBUTE, IMAGECAP, AZMVAL, TILTXVAL, TILTYVAL } role;
        int index = 0; // attribute index, or photo number (1 based)
    };

    bool CreateFiles();
    bool CreateKind(int kind);
    void BuildSchema();
    bool WriteObject(const CIEObject* object);
    void WriteRecord(int kind, int record, const CIEObject* object);
    void AppendVertex(int kind, const CIEStation& station, std::vector<double>& x, std::vector<double>& y,
                      std::vector<double>& z);
    CZulString KindBasePath(int kind) const;
    void CloseAll();

    DBFHandle dbf[KIND_COUNT] = {};
    SHPHandle shp[KIND_COUNT] = {};
    std::unique_ptr<zul_util::CZulFile> crossLink[KIND_COUNT];
    int maxPhotos = 0;
    std::vector<CZulString> fieldNames;
    bool severalKinds = false;

    CIECode* m_selectedCode = nullptr;
    std::vector<TField> m_schema;
    int m_objectCount = 0;
};
