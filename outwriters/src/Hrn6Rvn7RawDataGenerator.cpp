#include "outwriters/RawDataGenerators.h"

#include "OutText.h"
#include "xchglib/ieDefinitions/IESettings.h"

using namespace zul_outwriters;

namespace {
const wchar_t kLineEnd[] = L"\r\n";
} // namespace

Hrn6Rvn7RawDataGenerator::Hrn6Rvn7RawDataGenerator(TIEJobEnvironment* environment, int lastNumericName,
                                                   bool numericNamesOnly)
    : Hrn5RawDataGenerator(environment), lastNumericName(lastNumericName), numericNamesOnly(numericNamesOnly) {}

Hrn6Rvn7RawDataGenerator::~Hrn6Rvn7RawDataGenerator() = default;

CZulString Hrn6Rvn7RawDataGenerator::RecordField(const wchar_t* recordName) {
    CZulString field;
    return PadText(field, L' ', 8, false, recordName, true);
}

bool Hrn6Rvn7RawDataGenerator::IsNameKnown(const CZulString& name) { return numericNameMap.count(name) != 0; }

CZulString& Hrn6Rvn7RawDataGenerator::MakeNumericName(CZulString& out, const CZulString& name) {
    if (numericNamesOnly && !IEUtils::IsValidIntegerText(name)) {
        // A generated number never repeats a name the file already holds.
        out = NextFreeNumber(lastNumericName, issuedNames);
        return out;
    }
    out = name;
    return out;
}

CZulString& Hrn6Rvn7RawDataGenerator::GetNumericOutputName(CZulString& out, const CZulString& name) {
    const auto known = numericNameMap.find(name);
    if (!name.IsEmpty() && known != numericNameMap.end()) {
        out = known->second;
        return out;
    }
    CZulString made;
    MakeNumericName(made, name);
    numericNameMap[name] = made;
    Issue(made);
    out = made;
    return out;
}

CZulString& Hrn6Rvn7RawDataGenerator::NextBacksightName(CZulString& out) {
    if (numericNamesOnly) {
        GetNumericOutputName(out, CZulString());
    } else {
        out.Format(L"#BS%d", backsightCounter);
        Issue(out);
    }
    ++backsightCounter;
    return out;
}

bool Hrn6Rvn7RawDataGenerator::MakeHeaderLines(CZulString& title, CZulString& job, CZulString& instrument,
                                               CZulString& units, CZulString& scale, CZulString& date,
                                               CZulString& weather) {
    const TIEJobEnvironment& env = *environment;
    title = RecordField(env.jobTexts[OJT_APPLICATION_NAME]) + L"v" + env.jobTexts[OJT_APPLICATION_VERSION] + kLineEnd;
    job = RecordField(L"JOB") + env.jobTexts[OJT_JOB_NAME] + L"," + env.jobTexts[OJT_JOB_COMMENT] + kLineEnd;
    instrument = RecordField(L"INST") + env.jobTexts[OJT_INSTRUMENT] + kLineEnd;
    CZulString distanceLetter, angleLetter;
    units = RecordField(L"UNITS") + GetDistanceUnitLetter(distanceLetter, true) + L"," +
            GetAngleUnitLetter(angleLetter, true) + kLineEnd;
    double gridScale = 1.0, height = 0.0;
    env.GetScaleFactors(gridScale, height);
    const double combined = gridScale / IEUtils::GetHeightScaleFactor(height, 6371000.0);
    // Without a distance unit of the job the height stays in meters.
    int unit = 0;
    env.GetDistanceUnitIfSet(unit);
    CZulString numbers;
    numbers.Format(L"%.6lf,%.6lf,%.6lf", combined, gridScale, IEUtils::FromMeters(height, unit));
    scale = RecordField(L"SCALE") + numbers + kLineEnd;
    CZulString dateText, timeText;
    env.GetCreationTimeTexts(dateText, timeText);
    date = RecordField(L"DATE") + dateText + L"," + timeText + kLineEnd;
    // Values the job does not hold are left empty rather than printed as a made-up 0.
    double value = 0.0;
    int valueUnit = 0;
    CZulString temperature, pressure;
    if (env.GetTemperature(value, valueUnit))
        temperature.Format(L"%.1lf", IEUtils::TemperatureFromCelsius(value, valueUnit));
    if (env.GetPressure(value, valueUnit))
        pressure.Format(L"%.1lf", IEUtils::PressureFromMillibars(value, valueUnit));
    weather = RecordField(L"TEMP") + temperature + L"," + pressure + kLineEnd;
    return true;
}

bool Hrn6Rvn7RawDataGenerator::MakeStationRecord(CZulString& out, CZulString name, CZulString code,
                                                 double instrumentHeight) {
    CZulString mapped, height;
    GetNumericOutputName(mapped, name);
    out = RecordField(L"STN") + mapped + L"," + FormatDistance(height, instrumentHeight, 3) + L",";
    if (!code.IsEmpty()) out += code;
    out += kLineEnd;
    return true;
}

bool Hrn6Rvn7RawDataGenerator::MakeFirstStationRecord(CZulString& out, const CZulString& name, bool wanted,
                                                      const CZulString& code, double height) {
    out.Empty();
    if (wanted && !IsNameKnown(name)) MakeStationRecord(out, name, code, height);
    return true;
}

bool Hrn6Rvn7RawDataGenerator::MakeXyzRecord(CZulString& out, double first, double second, double third) {
    CZulString a, b, c;
    out = RecordField(L"XYZ") + FormatDistance(a, first, 3) + L"," + FormatDistance(b, second, 3) +
          L"," + FormatDistance(c, third, 3) + kLineEnd;
    return true;
}

bool Hrn6Rvn7RawDataGenerator::MakeBacksightBearingRecord(CZulString& out, bool generateName, CZulString name,
                                                          double angle1, double angle2) {
    if (generateName) NextBacksightName(currentBacksightName);
    else GetNumericOutputName(currentBacksightName, name);
    CZulString a, b;
    out = RecordField(L"BKB") + currentBacksightName + L"," + FormatAngle(a, angle1, 5) + L"," +
          FormatAngle(b, angle2, 5) + kLineEnd;
    return true;
}

bool Hrn6Rvn7RawDataGenerator::MakeSightRecord(CZulString& out, int sightType, bool useCurrentBacksight,
                                               CZulString name, CZulString code1, CZulString code2,
                                               double targetHeight) {
    const wchar_t* recordName = sightType == 1 ? L"BS" : sightType == 2 ? L"FS" : sightType == 3 ? L"SS" : L"";
    CZulString pointName, height;
    if (sightType == 1 && useCurrentBacksight) {
        if (currentBacksightName.IsEmpty()) NextBacksightName(pointName);
        else GetNumericOutputName(pointName, currentBacksightName);
    } else {
        GetNumericOutputName(pointName, name);
    }
    out = RecordField(recordName) + pointName + L"," + FormatDistance(height, targetHeight, 3);
    if (sightType == 2 || sightType == 3) {
        out += L",";
        if (!code1.IsEmpty()) {
            out += code1;
            if (!code2.IsEmpty()) out += L"," + code2;
        }
    }
    out += kLineEnd;
    return true;
}

bool Hrn6Rvn7RawDataGenerator::MakeMlmRecord(CZulString& out, CZulString name1, CZulString name2, double distance1,
                                             double distance2, double distance3) {
    CZulString first, second, a, b, c;
    GetNumericOutputName(first, name1);
    GetNumericOutputName(second, name2);
    out = RecordField(L"MLM") + first + L"," + second + L"," + FormatDistance(a, distance1, 4) + L"," +
          FormatDistance(b, distance2, 4) + L"," + FormatDistance(c, distance3, 4) + kLineEnd;
    return true;
}

bool Hrn6Rvn7RawDataGenerator::MakeResObsRecord(CZulString& out, CZulString name, int number, double distance) {
    CZulString mapped, d, n;
    GetNumericOutputName(mapped, name);
    out = RecordField(L"RES_OBS") + mapped + L"," + FormatDistance(d, distance, 3) + L"," +
          IEUtils::IntToString(n, number) + kLineEnd;
    return true;
}

bool Hrn6Rvn7RawDataGenerator::MakeMeasurementRecord(CZulString& out, int kind, int offsetKind, double value0,
                                                     double value1, double value2) {
    CZulString a, b, c;
    switch (kind) {
    case 0:
        out = RecordField(L"SD") + FormatAngle(a, value0, 5) + L"," + FormatAngle(b, value1, 5) + L"," +
              FormatDistance(c, value2, 4) + kLineEnd;
        break;
    case 1:
        out = RecordField(L"HD") + FormatAngle(a, value0, 5) + L"," + FormatDistance(b, value1, 4) + L"," +
              FormatDistance(c, value2, 4) + kLineEnd;
        break;
    case 2: out = RecordField(L"HV") + FormatAngle(a, value0, 5) + L"," + FormatAngle(b, value1, 5) + kLineEnd; break;
    case 3:
        out = RecordField(offsetKind == 2 ? L"PTL_OFF" : L"OFFSET") + FormatDistance(a, value1, 3) + L"," +
              FormatDistance(b, value2, 3) + L"," + FormatDistance(c, value0, 3) + kLineEnd;
        break;
    case 4: MakeXyzRecord(out, value1, value0, value2); break;
    default: break;
    }
    return true;
}

bool Hrn6Rvn7RawDataGenerator::MakeControlRecord(CZulString& out, CZulString code1, CZulString code2,
                                                 CZulString code3) {
    CZulString line;
    if (!code1.IsEmpty()) line = RecordField(L"CTL") + code1;
    if (!code2.IsEmpty()) {
        if (line.IsEmpty()) line = RecordField(L"CTL");
        line += L"," + code2;
        if (!code3.IsEmpty()) line += L"," + code3;
    }
    if (!line.IsEmpty()) line += kLineEnd;
    out = line;
    return true;
}

bool Hrn6Rvn7RawDataGenerator::MakeNoteRecord(CZulString& out, CZulString text) {
    text.Remove(L'\r');
    text.Remove(L'\n');
    if (!text.IsEmpty()) out = RecordField(L"NOTE") + text + kLineEnd;
    return true;
}
