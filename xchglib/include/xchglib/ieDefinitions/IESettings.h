// The two records that travel with every import or export run: the run settings (what
// the user chose for the run) and the job environment (the job the data come from or
// go to).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "baseutil/zul_string.h"
#include "xchglib/ieDefinitions/IERunObjects.h"
#include "xchglib/ieUtils/IECustomColumns.h"

using zul_text::CZulString;

// Kinds of data a run carries, numbered as the format table names them.
enum EIEDataType : int {
    IEDT_POINTS = 0,
    IEDT_CODES = 1,
    IEDT_LINES = 2,
    IEDT_AREAS = 3,
    IEDT_PARCELS = 4,
    IEDT_H_ALIGNMENTS = 5,
    IEDT_V_ALIGNMENTS = 6,
    IEDT_X_SECTIONS = 7,
    IEDT_ROAD_STRINGS = 8,
    IEDT_ROADS = 9,
    IEDT_SURFACES = 10,
    IEDT_POINT_LISTS = 11,
    IEDT_X_SECTION_TEMPLATES = 12,
    IEDT_ROAD_SURVEY = 13,
    IEDT_LOCALIZATION = 14,
    IEDT_SCANNING_DATA = 15,
    IEDT_JOB_HISTORY = 16,
    IEDT_LAYER_STATES = 17,
    IEDT_RAW_DATA = 18,
    IEDT_STAKE_REPORTS = 19,
    IEDT_STA_EQUATION_SETS = 20,
    IEDT_FIELD_REPORTS = 21,
    IEDT_MULTIPLE = 22,
};

// Distance unit codes used here; 26 stands for the job's own unit.
constexpr int kIEDistanceMeters = 0;
constexpr int kIEAnyDistanceUnit = 26;
// Angle unit codes used here; 5 stands for the job's own unit.
constexpr int kIEAngleDecimalDegrees = 3;
constexpr int kIEAnyAngleUnit = 5;

using TIECustomColumns = TIECustomColumnList;

// The custom code style: how the code columns of a custom text format are written.
struct TIECodeStyle {
    enum ESeparator : int {
        SEP_CODE,
        SEP_STRING,
        SEP_CONTROL_CODE,
        SEP_NOTE,
        SEP_GENERAL_PREFIX,
        SEP_ATTRIBUTE_NAME,
        SEP_ATTRIBUTE_VALUE,
        SEPARATOR_COUNT,
    };
    // The texts written for "AS", "AE", "R", "C", "BEG_LINE" and "END_LINE", in this order.
    static constexpr int kControlCodeCount = 6;

    CZulString name;
    TIECustomColumns columns;
    CZulString separators[SEPARATOR_COUNT];
    CZulString controlCodes[kControlCodeCount];
};

// CAD drawing settings of a run.
struct TIEAutodeskSettings {
    int pointStyle = 1;
    int lineStyle = 0;
    bool use3D = true;
    bool importBlockBaseCoords = false;
    double textFontHeight = 0.0;
    bool importTextObjects = false;
};

// The three tolerances of the stake-out filter; the undefined-height marker means not set.
struct TIEToleranceFilterSettings {
    double values[3];
    TIEToleranceFilterSettings();
};

class TIESettings {
public:
    TIESettings() { Reset(); }
    TIESettings(const TIESettings& o);
    TIESettings& operator=(const TIESettings& o);
    virtual ~TIESettings() = default;

    // Back to the values of a new record; owned objects are deleted.
    void Reset();
    // Member by member; the code style and CAD settings follow the source, while the
    // tolerance filter and the extra text survive a source without them.
    void Assign(const TIESettings& o);

    bool HasDataType(int n) const { return n >= 0 && n < 64 && (dataTypes & (uint64_t{1} << n)) != 0; }
    // Exactly one of the data types 0 to 22 is carried, and it is n.
    bool HasOnlyDataType(int n) const;
    void AddDataType(int n) {
        if (n >= 0 && n < 64) dataTypes |= uint64_t{1} << n;
    }
    void RemoveDataType(int n) {
        if (n >= 0 && n < 64) dataTypes &= ~(uint64_t{1} << n);
    }
    void ClearDataTypes() { dataTypes = 0; }
    // The filter exists and at least one of its values is set.
    bool HasToleranceFilter() const;

    uint64_t dataTypes = 0;
    int distUnits = kIEAnyDistanceUnit;
    int angleUnits = kIEAnyAngleUnit;
    // Coordinate style of text files; also the text form of angles in coordinates.
    int coordsStyle = 1;
    int x1Precision = 3;
    int x2Precision = 3;
    int hPrecision = 3;
    bool withType = true;
    bool inQuotes = true;
    bool useZonesInLandXML = false;
    bool useControlCodesAsNotesInTDSRAW = false;
    bool onlyNumericPointNames = false;
    bool descriptionAsAttrToSHP = false;
    bool vezRawAsManualEntered = false;
    bool storeDesignPointsInRawData = false;
    bool appendDataToExistedFile = false;
    bool loadAsBackgroundImage = true;
    bool useCustomCodeStyle = false;
    bool exportUpdatedCoordinates = false;
    bool exportOnlyUpdatedPoints = false;
    // Settings never loaded from the settings file convert, as the file's default does.
    bool convertCPtoSlope = true;
    bool combineToOnePDF = false;
    bool extraFlag = false;
    int fsAttributesUsing = 2;
    std::unique_ptr<TIECodeStyle> codeStyle;
    std::unique_ptr<TIEAutodeskSettings> autodeskSettings;
    std::unique_ptr<TIEToleranceFilterSettings> toleranceFilter;
    std::unique_ptr<CZulString> extraText;
    std::unique_ptr<IIEOverwriteQuestion> overwriteQuestion;
    std::unique_ptr<IIERunNotifier> exportNotifier;
    std::unique_ptr<IIERunNotifier> importNotifier;
    std::unique_ptr<zul_ie_cs_utils::ITTProjectionsInfo> projectionsInfo;
    std::unique_ptr<TIETextFileLayout> textLayout;
    // Owner window of questions; not owned.
    void* parentWindow = nullptr;
};
// The name the exchange data uses for the run settings.
using TIERunSettings = TIESettings;

// 100-nanosecond ticks since 1601-01-01 UTC, as the device stores times.
using IEFileTime = uint64_t;

class TIEJobEnvironment {
public:
    enum ESetFlag : unsigned {
        SET_CREATION_TIME = 0x01,
        SET_DISTANCE_UNIT = 0x02,
        SET_ANGLE_UNIT = 0x04,
        SET_SCALE_FACTORS = 0x08,
        SET_TEMPERATURE = 0x10,
        SET_PRESSURE = 0x20,
        SET_PPM = 0x80,
    };
    static constexpr int kJobTextCount = 8;

    TIEJobEnvironment() = default;
    TIEJobEnvironment(const TIEJobEnvironment&) = default;
    TIEJobEnvironment& operator=(const TIEJobEnvironment&) = default;
    virtual ~TIEJobEnvironment() = default;

    void SetCreationTime(IEFileTime time) {
        creationTime = time;
        setFlags |= SET_CREATION_TIME;
    }
    void SetDistanceUnit(int unit) {
        distanceUnit = unit;
        setFlags |= SET_DISTANCE_UNIT;
    }
    void SetAngleUnit(int unit) {
        angleUnit = unit;
        setFlags |= SET_ANGLE_UNIT;
    }
    void SetScaleFactors(double factor, double height);
    void SetTemperature(double value, int unit);
    void SetPressure(double value, int unit);
    void SetPpm(double value) {
        ppm = value;
        setFlags |= SET_PPM;
    }

    // Each copies its values out and answers true only when they were set.
    bool GetCreationTime(IEFileTime& time) const;
    bool GetDistanceUnitIfSet(int& unit) const;
    bool GetAngleUnitIfSet(int& unit) const;
    bool GetScaleFactors(double& factor, double& height) const;
    bool GetTemperature(double& value, int& unit) const;
    bool GetPressure(double& value, int& unit) const;
    bool GetPpm(double& value) const;

    // The job's unit, 26 when none was set.
    int GetDistanceUnit() const { return (setFlags & SET_DISTANCE_UNIT) ? distanceUnit : kIEAnyDistanceUnit; }
    // The job's unit, decimal degrees when none was set.
    int GetAngleUnit() const { return (setFlags & SET_ANGLE_UNIT) ? angleUnit : kIEAngleDecimalDegrees; }
    // "dd/mm/yy" and "hh:mm:ss" of the creation time in local time; false when unset.
    bool GetCreationTimeTexts(CZulString& date, CZulString& time) const;

    CZulString jobTexts[kJobTextCount];
    CZulString foresightPrismName;
    CZulString jobText10;
    double foresightPrismConstant = 0.0;
    CZulString backsightPrismName;
    double backsightPrismConstant = 0.0;
    bool envFlag = false;
    unsigned setFlags = 0;
    IEFileTime creationTime = 0;
    int distanceUnit = kIEAnyDistanceUnit;
    int angleUnit = kIEAnyAngleUnit;
    int temperatureUnit = 1;
    int pressureUnit = 1;
    double scaleFactor = 0.0;
    double projectHeight = 0.0;
    double temperature = 0.0;
    double pressure = 0.0;
    double ppm = 0.0;
};
