// Bases of the road formats that keep one road in up to three files of one base name: the
// horizontal alignment, the vertical alignment and the cross sections, one extension each.
// The bases find, name, open and close the files; derived classes read or write contents.
#pragma once

#include <cstdio>

#include "baseutil/zul_file.h"
#include "xchglib/ieUtils/IEExporter.h"
#include "xchglib/ieUtils/IEImporter.h"

class CIEHorizontalAlignment;
class CIEVerticalAlignment;
class CIECrossSectionSet;

// Writes, step by step, each road of the current dataset (when the run carries roads),
// then the free-standing parts of the selected kinds. The output path names a folder.
class CIEMultipleFilesRoadExporter : public CExporter {
public:
    CIEMultipleFilesRoadExporter(CIEData* data, const CZulString& folder, const CIEFormat* format);
    // Writers are copied only between steps, when no file is open: the copy starts with
    // no open files, so no stream is ever closed twice.
    CIEMultipleFilesRoadExporter(const CIEMultipleFilesRoadExporter& o);
    CIEMultipleFilesRoadExporter& operator=(const CIEMultipleFilesRoadExporter& o);
    ~CIEMultipleFilesRoadExporter() override;

    int GetNumberOfSteps() override;
    bool SingleStep() override;

    virtual bool ExportHorizontalAlignment(const CIEHorizontalAlignment* part) = 0;
    virtual bool ExportVerticalAlignment(const CIEVerticalAlignment* part) = 0;
    // The vertical alignment is the road's; null for a free-standing set.
    virtual bool ExportCrossSections(const CIECrossSectionSet* part, const CIEVerticalAlignment* vertical) = 0;

    // Called by the derived writer before it writes a part: false (and nothing opened) for
    // a part without elements; false with result -13 when the file cannot be opened or
    // its overwrite is declined. The extension comes with its dot.
    bool OpenHorizontalAlignmentFile(const CIEHorizontalAlignment* part, const CZulString& extension);
    bool OpenVerticalAlignmentFile(const CIEVerticalAlignment* part, const CZulString& extension);
    bool OpenCrossSectionsFile(const CIECrossSectionSet* part, const CZulString& extension);

    // Every present part of road i is tried; true when any was written. A missing road
    // counts as written.
    bool WriteRoad(int index);
    // After the overwrite question, "wb+" and the path recorded in the data.
    bool OpenOutputFile(const CZulString& path, FILE*& file);
    void CloseFiles();

protected:
    FILE* m_verticalFile = nullptr;
    FILE* m_horizontalFile = nullptr;
    FILE* m_crossSectionsFile = nullptr;
    CZulString m_roadName;

private:
    int FreeStandingCount(int kind) const;
    bool OpenPartFile(bool hasElements, const CZulString& partName, const CZulString& extension, FILE*& file);
};

// Reads the up to three files of one road into the parts dictionary and, when the run
// carries roads, joins them into one road of the current dataset.
class CIEMultipleFilesRoadImporter : public CImporter {
public:
    CIEMultipleFilesRoadImporter(CIEData* data, const CZulString& path, const CIEFormat* format);
    // Readers are copied only while their files are closed; a copy starts closed.
    CIEMultipleFilesRoadImporter(const CIEMultipleFilesRoadImporter& o);
    CIEMultipleFilesRoadImporter& operator=(const CIEMultipleFilesRoadImporter& o);
    ~CIEMultipleFilesRoadImporter() override = default;

    // -13 when no file opens, -11 when a part is rejected, -17 after a cancel, else 19.
    int Execute() override;

    virtual CZulString GetHorizontalAlignmentExtension() = 0;
    virtual CZulString GetVerticalAlignmentExtension() = 0;
    virtual CZulString GetCrossSectionsExtension() = 0;
    // Each parses its file into a new part (or leaves it null); false rejects the file.
    virtual bool ImportHorizontalAlignment(CIEHorizontalAlignment*& part) = 0;
    virtual bool ImportVerticalAlignment(CIEVerticalAlignment*& part) = 0;
    virtual bool ImportCrossSections(CIECrossSectionSet*& part) = 0;

    bool OpenFiles();
    int ImportParts();
    void CloseFiles();

protected:
    zul_util::CZulFile m_horizontalFile;
    zul_util::CZulFile m_verticalFile;
    zul_util::CZulFile m_crossSectionsFile;
};
