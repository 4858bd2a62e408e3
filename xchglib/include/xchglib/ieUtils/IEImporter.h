// The reader base every format reader derives from, and the import run: a reader made by
// a plug-in's factory reads one file into the exchange data, on the calling thread or on
// a worker thread named "ImportFunction" that tells the run settings' import notifier.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>

#include "baseutil/zul_file.h"
#include "baseutil/zul_string.h"
#include "xchglib/ieObjects/IECoords.h"

using zul_text::CZulString;

class CIEData;
class CIEFormat;
class IIEImporter;
class IIEExporter;
class CIELocalizationPoint;

// Set to 1 by the owner of a run to cancel it and back to 0 when the run has ended;
// readers and the writer base only read it, between records and steps.
extern std::atomic<unsigned char> g_IECancelRequested;

extern "C" {
using MakeImporterFn = IIEImporter* (*)(CIEData* data, const CZulString& path, const CIEFormat* format);
using MakeExporterFn = IIEExporter* (*)(CIEData* data, const CZulString& path, const CIEFormat* format);
}

class IIEImporter {
public:
    virtual ~IIEImporter() = default;
    virtual int Execute() = 0;
};

class CImporter : public IIEImporter {
public:
    // A run that carries point-like, line, road, surface or raw data gets a first dataset
    // "Import dataset" when the data has none.
    CImporter(CIEData* data, const CZulString& path, const CIEFormat* format);
    CImporter(const CImporter&) = default;
    CImporter& operator=(const CImporter&) = default;
    ~CImporter() override = default;

protected:
    CIEData* m_data;
    CZulString m_path;
    const CIEFormat* m_format;
};

// A reader that knows the data's localization points by name, so that it can tell a
// point it reads from a control point of the localization.
class CImporterWithLocalization : public CImporter {
public:
    CImporterWithLocalization(CIEData* data, const CZulString& path, const CIEFormat* format);
    CImporterWithLocalization(const CImporterWithLocalization&) = default;
    CImporterWithLocalization& operator=(const CImporterWithLocalization&) = default;
    ~CImporterWithLocalization() override = default;

    // The measured point's name and position; the first pair of a name is kept.
    void AddLocalizationPoint(const CIELocalizationPoint& pair);
    // Only while the data has a localization: the name is indexed and every coordinate is
    // within 1e-12 of the indexed one.
    bool IsLocalizationPoint(const CZulString& name, const CIEPosition3D& position) const;

private:
    struct PlainTextLess {
        bool operator()(const CZulString& a, const CZulString& b) const;
    };
    std::map<CZulString, CIEPosition3D, PlainTextLess> m_localizationPoints;
};

// The line text file readers read their input with (they pass a 512-byte buffer).
class CIETextFile : public zul_util::CZulTextFile {
public:
    explicit CIETextFile(int bufferSize) : zul_util::CZulTextFile(bufferSize) {}
    ~CIETextFile() override = default;
};

// One run handed to its procedure; freed by the procedure.
struct TIERunRequest {
    CIEData* data = nullptr;
    CZulString path;
    const CIEFormat* format = nullptr;
    MakeImporterFn importFactory = nullptr;
    MakeExporterFn exportFactory = nullptr;
    bool threaded = false;
};

// The run procedure; takes the request over.
int ImportFunction(TIERunRequest* request);
// A positive id of the started worker, or -1 when it cannot be made (then nobody is told).
int StartImportThread(CIEData* data, const CZulString& path, const CIEFormat* format, MakeImporterFn factory);
int RunImportInCaller(CIEData* data, const CZulString& path, const CIEFormat* format, MakeImporterFn factory);
