// Generators of the tagged raw records (Hrn5, APA-SIMA, Rvn6) and the line records of
// Hrn6Rvn7. Angles arrive in decimal degrees and distances in meters; each call converts
// them to the units of the job environment, which must outlive the generator.
#pragma once

#include <map>
#include <set>

#include "baseutil/zul_string.h"
#include "outwriters/OutJobTexts.h"

using zul_text::CZulString;

class TIEJobEnvironment;
class CIETSRawData;

class Hrn5RawDataGenerator {
public:
    explicit Hrn5RawDataGenerator(TIEJobEnvironment* environment);
    Hrn5RawDataGenerator(const Hrn5RawDataGenerator&) = delete;
    Hrn5RawDataGenerator& operator=(const Hrn5RawDataGenerator&) = delete;
    virtual ~Hrn5RawDataGenerator();

    virtual bool MakeStationRecord(CZulString& out, CZulString name, CZulString code, double instrumentHeight);
    // kind 0: HA, zenith, SD; 1: HA, HD, VD; 2: HA, zenith; 3: nothing (empty record).
    virtual bool MakeObservationRecord(CZulString& out, CZulString name, int kind, double value0, double value1,
                                       double value2, CZulString code, double targetHeight);
    virtual bool MakeHeaderRecord(CZulString& out);
    virtual CZulString& GetAngleUnitLetter(CZulString& out, bool upperCase);
    virtual CZulString& FormatAngle(CZulString& out, double degrees, int decimals);
    virtual CZulString& GetDistanceUnitLetter(CZulString& out, bool upperCase);
    virtual CZulString& FormatDistance(CZulString& out, double meters, int decimals);
    // Digits without the decimal point, zero-filled to the width; a value with more digits
    // widens the field rather than lose any (and the overflow is traced).
    virtual CZulString& FormatDistanceField(CZulString& out, double meters, bool withSign, bool withUnit, int decimals,
                                            int width);
    virtual CZulString& FormatAngleField(CZulString& out, double degrees, bool withSign, bool withUnit, int decimals);
    virtual bool IsNameKnown(const CZulString& name);
    virtual CZulString& GetOutputName(CZulString& out, const CZulString& name, bool remember);
    virtual CZulString& DeriveOutputName(CZulString& out, const CZulString& name);
    virtual CZulString& CleanCode(CZulString& out, const CZulString& text);

    // The header's date: the controller's short date. Tests put a fixed text in its place
    // (null restores the controller's).
    using ShortDateSource = CZulString (*)();
    static void SetShortDateSource(ShortDateSource source);

    // Generators are made by the factories on the base library's heap.
    static void operator delete(void* block);

protected:
    // The output name of a point name, derived from at most `width` of its characters
    // (0: all) and numbered within that width when taken; remembered under the whole name.
    CZulString& MapName(CZulString& out, const CZulString& name, int width, bool remember);
    CZulString& Derive(CZulString& out, const CZulString& name, int width);
    // Appends the digits of a number text as a fixed-width field.
    void AppendDigits(CZulString& out, CZulString digits, int width);
    bool IsIssued(const CZulString& outputName) const { return issuedNames.count(outputName) != 0; }
    void Issue(const CZulString& outputName) { issuedNames.insert(outputName); }

    TIEJobEnvironment* environment;
    std::map<CZulString, CZulString> nameMap;
    // Every output name handed out, so that no two point names come out as one.
    std::set<CZulString> issuedNames;
};

class ApaSimaRawDataGenerator : public Hrn5RawDataGenerator {
public:
    using Hrn5RawDataGenerator::Hrn5RawDataGenerator;
    ~ApaSimaRawDataGenerator() override;

    // Always packed degrees-minutes-seconds.
    CZulString& FormatAngle(CZulString& out, double degrees, int decimals) override;
    virtual bool GetApplicationInfo(CZulString& outName, CZulString& outVersion);
    // The date as year/month/day ("//" without one).
    virtual bool GetJobInfo(CZulString& outJobName, CZulString& outSecond, CZulString& outThird,
                            CZulString& outFourth, CZulString& outDate);
    // A value the environment does not hold is an empty text.
    virtual bool GetWeatherInfo(CZulString& outFirstCode, CZulString& outSecondCode, CZulString& outTemperature,
                                CZulString& outPressure, CZulString& outHumidity, CZulString& outThirdCode);
    virtual bool GetBacksightPrismConstant(int kind, CZulString& out);
};

class Rvn6RawDataGenerator : public Hrn5RawDataGenerator {
public:
    using Hrn5RawDataGenerator::Hrn5RawDataGenerator;
    ~Rvn6RawDataGenerator() override;

    // Without auxiliary measurement and coordinates.
    bool MakeObservationRecord(CZulString& out, CZulString name, int kind, double value0, double value1,
                               double value2, CZulString code, double targetHeight) override;
    // auxiliary: kind 10 gives the horizontal distance of kind 0, kind 7 the zenith of kind 1;
    // coordinates: values 0 to 2. Either may be null.
    virtual bool MakeObservationRecord(CZulString& out, CZulString name, int kind, double value0, double value1,
                                       double value2, CZulString code, double targetHeight,
                                       const CIETSRawData* auxiliary, const CIETSRawData* coordinates);
    CZulString& GetAngleUnitLetter(CZulString& out, bool upperCase) override;
    // Mils with one decimal fewer than asked.
    CZulString& FormatAngle(CZulString& out, double degrees, int decimals) override;

protected:
    CZulString& FormatCoordinateField(CZulString& out, double value, bool withSign, bool withUnit, int decimals,
                                      int width);
};

class Hrn6Rvn7RawDataGenerator : public Hrn5RawDataGenerator {
public:
    Hrn6Rvn7RawDataGenerator(TIEJobEnvironment* environment, int lastNumericName, bool numericNamesOnly);
    ~Hrn6Rvn7RawDataGenerator() override;

    bool MakeStationRecord(CZulString& out, CZulString name, CZulString code, double instrumentHeight) override;
    bool IsNameKnown(const CZulString& name) override;
    virtual bool MakeHeaderLines(CZulString& title, CZulString& job, CZulString& instrument, CZulString& units,
                                 CZulString& scale, CZulString& date, CZulString& weather);
    virtual bool MakeBacksightBearingRecord(CZulString& out, bool generateName, CZulString name, double angle1,
                                            double angle2);
    // sightType 1 BS, 2 FS, 3 SS.
    virtual bool MakeSightRecord(CZulString& out, int sightType, bool useCurrentBacksight, CZulString name,
                                 CZulString code1, CZulString code2, double targetHeight);
    virtual bool MakeMlmRecord(CZulString& out, CZulString name1, CZulString name2, double distance1,
                               double distance2, double distance3);
    virtual bool MakeResObsRecord(CZulString& out, CZulString name, int number, double distance);
    virtual bool MakeMeasurementRecord(CZulString& out, int kind, int offsetKind, double value0, double value1,
                                       double value2);
    virtual bool MakeXyzRecord(CZulString& out, double first, double second, double third);
    virtual bool MakeFirstStationRecord(CZulString& out, const CZulString& name, bool wanted, const CZulString& code,
                                        double height);
    virtual bool MakeControlRecord(CZulString& out, CZulString code1, CZulString code2, CZulString code3);
    virtual bool MakeNoteRecord(CZulString& out, CZulString text);
    virtual CZulString& GetNumericOutputName(CZulString& out, const CZulString& name);
    virtual CZulString& MakeNumericName(CZulString& out, const CZulString& name);

protected:
    // The 8-character record name field.
    static CZulString RecordField(const wchar_t* recordName);
    CZulString& NextBacksightName(CZulString& out);

    int backsightCounter = 1;
    CZulString currentBacksightName;
    int lastNumericName;
    bool numericNamesOnly;
    std::map<CZulString, CZulString> numericNameMap;
};

extern "C" {
Hrn5RawDataGenerator* CreateHrn5RawDataGenerator(TIEJobEnvironment* environment);
ApaSimaRawDataGenerator* CreateApaSimaRawDataGenerator(TIEJobEnvironment* environment);
Rvn6RawDataGenerator* CreateRvn6RawDataGenerator(TIEJobEnvironment* environment);
Hrn6Rvn7RawDataGenerator* CreateHrn6Rvn7RawDataGenerator(TIEJobEnvironment* environment, int lastNumericName,
                                                         bool numericNamesOnly);
}
