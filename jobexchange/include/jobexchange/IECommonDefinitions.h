// The choices of one import or export run that do not select job objects: format, kind
// of data, file, units, text-file layout and format switches. Part of them is kept in
// "IESettings.ini" as the starting point of the next run.
#pragma once

#include "baseutil/zul_string.h"
#include "xchglib/ieDefinitions/IESettings.h"

class TIECommonDefinitions {
public:
    static constexpr const wchar_t* kSection = L"IE_PERMANENT_COMMON_SETTINGS";

    TIECommonDefinitions() = default;
    TIECommonDefinitions(const TIECommonDefinitions& other);
    TIECommonDefinitions& operator=(const TIECommonDefinitions& other);
    virtual ~TIECommonDefinitions() = default;

    // True when the file could be read; missing or bad keys take their defaults.
    bool LoadPermanentSettings();
    // The result of the write; the keys of other owners in the file stay.
    bool StorePermanentSettings() const;

    // 0 names only, 1 with strings and control codes, 2 with attribute values.
    int attributeMode = 2;
    CZulString fileName;
    int dataType = IEDT_MULTIPLE;
    int formatIndex = 0;
    bool useSelectedCoordSystem = false;
    bool exportAreasAsLines = true;
    // The run may ask the user: true while a window shows its progress.
    bool interactive = true;
    // The reader or writer runs on a worker thread and reports through the run settings'
    // notifiers. A run without a window has nobody to receive that report, so the entry
    // points clear this for them and the run is carried out on the caller's thread.
    bool asynchronous = true;
    // The coordinate system of the run has been settled (asked for or fixed by the caller).
    bool coordSystemDone = false;
    TIESettings runSettings;
    bool includePTL = true;
    bool ptlCoords = true;
};
