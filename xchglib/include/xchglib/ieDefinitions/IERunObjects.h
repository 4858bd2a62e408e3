// The objects run settings own besides plain values: the overwrite question, the
// notifiers of threaded runs, the projection information and the text-file layout.
#pragma once

#include <vector>

#include "baseutil/zul_string.h"

using zul_text::CZulString;

// Asked before an existing output file is overwritten; 6 means yes.
class IIEOverwriteQuestion {
public:
    virtual ~IIEOverwriteQuestion() = default;
    virtual IIEOverwriteQuestion* clone() const = 0;
    virtual int ask(void* parentWindow, const CZulString& question) const = 0;
};

// Told the result when a threaded run ends, on the run's worker thread.
class IIERunNotifier {
public:
    virtual ~IIERunNotifier() = default;
    virtual IIERunNotifier* Clone() const = 0;
    virtual void OnRunFinished(int result) = 0;
};

namespace zul_ie_cs_utils {
// The projection of one installed grid; only the first paramCount entries are meaningful.
struct TProjData {
    static constexpr int kMaxParams = 16;
    int paramCount = 0;
    double params[kMaxParams] = {};
    unsigned char paramKinds[kMaxParams] = {};
    CZulString projectionType;
};

// Projection information of formats that keep a coordinate system in the file: the
// installed datums and grids, answered by their installed names.
class ITTProjectionsInfo {
public:
    virtual ~ITTProjectionsInfo() = default;
    virtual ITTProjectionsInfo* clone() const = 0;
    virtual bool getEllForDatum(const CZulString& datum, CZulString& ellipsoid, double& a, double& b) const = 0;
    virtual bool ExtractProjData(const CZulString& grid, TProjData& data) const = 0;
    virtual bool isValidDatum(const CZulString& datum) const = 0;
    virtual bool isValidGrid(const CZulString& datum, const CZulString& grid) const = 0;
    virtual CZulString GetGeoDir() const = 0;
    virtual CZulString GetArcPadPrjDir() const = 0;
};
} // namespace zul_ie_cs_utils

// Delimiter and columns of text files.
class TIETextFileLayout {
public:
    struct Column {
        int first = 0;
        int width = 0;
        int third = 0;
    };

    virtual ~TIETextFileLayout() = default;

    // Fields cut at the column widths, trimmed; missing columns give empty fields. Returns
    // the line's length.
    int SplitFixedWidth(const CZulString& line, std::vector<CZulString>& fields) const;

    char16_t separator = u',';
    bool flag1 = false;
    bool flag2 = false;
    bool fixedWidth = false;
    std::vector<Column> columns;
};
