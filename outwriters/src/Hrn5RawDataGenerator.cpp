#include "outwriters/RawDataGenerators.h"

#include <cmath>
#include <new>

#include "OutText.h"
#include "baseutil/zul_memory.h"
#include "baseutil/zul_time.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieUtils/IEUtils.h"

using namespace zul_outwriters;

namespace {

// Names of the trace lines, as the original sources were named.
const char kSource[] = "Hrn5RawDataGenerator";

// The controller's short date; day/month/year whatever the process locale says.
CZulString ControllerShortDate() { return zul_util::CZulTime::GetCurrentTime().Format(L"%d/%m/%Y"); }

Hrn5RawDataGenerator::ShortDateSource g_shortDate = nullptr;

// Angle unit codes of the job environment that the tagged formats know by letter.
constexpr int kGon = 1;
constexpr int kMil = 2;
constexpr int kPackedDms = 4;

} // namespace

void Hrn5RawDataGenerator::SetShortDateSource(ShortDateSource source) { g_shortDate = source; }

void Hrn5RawDataGenerator::operator delete(void* block) { zul_free(block); }

Hrn5RawDataGenerator::Hrn5RawDataGenerator(TIEJobEnvironment* environment) : environment(environment) {}

Hrn5RawDataGenerator::~Hrn5RawDataGenerator() = default;

CZulString& Hrn5RawDataGenerator::GetAngleUnitLetter(CZulString& out, bool upperCase) {
    const int unit = environment->GetAngleUnit();
    const wchar_t letter = unit == kGon ? L'g' : unit == kMil ? L'm' : L'd';
    out = CZulString(upperCase ? static_cast<wchar_t>(letter - L'a' + L'A') : letter, 1);
    return out;
}

CZulString& Hrn5RawDataGenerator::FormatAngle(CZulString& out, double degrees, int decimals) {
    const int unit = environment->GetAngleUnit();
    return AngleInUnitToString(out, unit == kGon || unit == kMil ? unit : kPackedDms, degrees, decimals);
}

CZulString& Hrn5RawDataGenerator::GetDistanceUnitLetter(CZulString& out, bool upperCase) {
    const bool meters = environment->GetDistanceUnit() == 0;
    out = meters ? (upperCase ? L"M" : L"m") : (upperCase ? L"F" : L"f");
    return out;
}

CZulString& Hrn5RawDataGenerator::FormatDistance(CZulString& out, double meters, int decimals) {
    const int unit = environment->GetDistanceUnit();
    if (unit == 0) return IEUtils::DoubleToString(out, meters, decimals);
    // International feet stay so; every other unit, unset included, is US survey feet.
    return IEUtils::DistanceToString(out, unit == 2 ? 2 : 1, meters, decimals);
}

void Hrn5RawDataGenerator::AppendDigits(CZulString& out, CZulString digits, int width) {
    digits.Remove(L'.');
    out += ZeroFilledDigits(digits, width, kSource, __LINE__);
}

CZulString& Hrn5RawDataGenerator::FormatDistanceField(CZulString& out, double meters, bool withSign, bool withUnit,
                                                      int decimals, int width) {
    CZulString field;
    if (withSign) field = meters < 0.0 ? L"-" : L"+";
    CZulString number;
    AppendDigits(field, FormatDistance(number, std::fabs(meters), decimals), width);
    if (withUnit) field += GetDistanceUnitLetter(number, false);
    out = field;
    return out;
}

CZulString& Hrn5RawDataGenerator::FormatAngleField(CZulString& out, double degrees, bool withSign, bool withUnit,
                                                   int decimals) {
    CZulString field;
    if (withSign) field = degrees < 0.0 ? L"-" : L"+";
    CZulString number;
    AppendDigits(field, FormatAngle(number, std::fabs(degrees), decimals), decimals + 3);
    if (withUnit) field += GetAngleUnitLetter(number, false);
    out = field;
    return out;
}

bool Hrn5RawDataGenerator::IsNameKnown(const CZulString& name) { return nameMap.count(name) != 0; }

CZulString& Hrn5RawDataGenerator::GetOutputName(CZulString& out, const CZulString& name, bool remember) {
    return MapName(out, name, 0, remember);
}

CZulString& Hrn5RawDataGenerator::DeriveOutputName(CZulString& out, const CZulString& name) {
    return Derive(out, name, 0);
}

CZulString& Hrn5RawDataGenerator::MapName(CZulString& out, const CZulString& name, int width, bool remember) {
    const auto known = nameMap.find(name);
    if (known != nameMap.end()) {
        out = known->second;
        return out;
    }
    CZulString derived;
    Derive(derived, width > 0 ? name.Left(width) : name, width);
    if (remember) {
        nameMap[name] = derived;
        Issue(derived);
    }
    out = derived;
    return out;
}

CZulString& Hrn5RawDataGenerator::Derive(CZulString& out, const CZulString& name, int width) {
    CZulString base(name);
    base.Remove(L'+');
    base.Remove(L'_');
    CZulString candidate(base);
    // A name met before keeps its output; a new name that cleans to a name met, or to an
    // output already handed out, is numbered on.
    for (int n = 1;; ++n) {
        const auto met = nameMap.find(candidate);
        if (met != nameMap.end()) base = met->second;
        else if (!IsIssued(candidate)) break;
        candidate = NumberedName(base, n, width);
    }
    out = candidate;
    return out;
}

CZulString& Hrn5RawDataGenerator::CleanCode(CZulString& out, const CZulString& text) {
    CZulString clean(text);
    clean.Remove(L'*');
    clean.Remove(L'_');
    out = clean;
    return out;
}

bool Hrn5RawDataGenerator::MakeHeaderRecord(CZulString& out) {
    const TIEJobEnvironment& env = *environment;
    CZulString date = g_shortDate ? g_shortDate() : ControllerShortDate();
    date.Replace(L'.', L'/');
    if (date.Find(L'/') == 1) date.Insert(0, L'0');
    CZulString temperature = L"0.000";
    double value = 0.0;
    int unit = 0;
    if (env.GetTemperature(value, unit))
        IEUtils::DoubleToString(temperature, IEUtils::TemperatureFromCelsius(value, unit), 3);
    CZulString pressure = L"000";
    if (env.GetPressure(value, unit))
        IEUtils::IntToString(pressure, static_cast<int>(std::lround(IEUtils::PressureFromMillibars(value, unit))));
    out = L"_!" + env.jobTexts[OJT_JOB_NAME] + L"_\"" + env.jobTexts[OJT_CREATED_BY] + L"_#" +
          env.jobTexts[OJT_INSTRUMENT] + L"_$" + date + L"_%" + temperature + L"_&" + pressure + L"_";
    return true;
}

bool Hrn5RawDataGenerator::MakeStationRecord(CZulString& out, CZulString name, CZulString code,
                                             double instrumentHeight) {
    CZulString mapped, clean, height;
    // The station names of the format hold 8 characters.
    MapName(mapped, name, 8, true);
    out = L"'" + mapped + L"_(" + CleanCode(clean, code) + L"_)" + FormatDistance(height, instrumentHeight, 3) + L"_";
    return true;
}

bool Hrn5RawDataGenerator::MakeObservationRecord(CZulString& out, CZulString name, int kind, double value0,
                                                 double value1, double value2, CZulString code,
                                                 double targetHeight) {
    out.Empty();
    if (kind == 3) return true;
    CZulString record = L"+", field;
    // Points of the format hold 8 characters; the name keeps its own output even when a
    // longer name shares its first 8.
    record += name.IsEmpty() ? CZulString(L" ") : MapName(field, name, 8, true);
    const auto fullTurn = [](double a) { return a <= 0.0 ? a + 360.0 : a; };
    record += L"_ a+" + FormatAngleField(field, fullTurn(value0), false, true, 4);
    if (kind == 1) record += L"_ d" + FormatDistanceField(field, value1, true, true, 3, 8);
    else record += L"_ b" + FormatAngleField(field, fullTurn(value1), false, true, 4);
    record += L"_";
    if (kind != 2) record += CZulString(kind == 1 ? L" e" : L" c") + FormatDistanceField(field, value2, true, true, 3, 8) + L"_";
    record += L"*" + CleanCode(field, code) + L"_,";
    record += FormatDistance(field, targetHeight, 3) + L"_";
    out = record;
    return true;
}

// --- APA-SIMA ---

ApaSimaRawDataGenerator::~ApaSimaRawDataGenerator() = default;

CZulString& ApaSimaRawDataGenerator::FormatAngle(CZulString& out, double degrees, int decimals) {
    return AngleInUnitToString(out, kPackedDms, degrees, decimals);
}

bool ApaSimaRawDataGenerator::GetApplicationInfo(CZulString& outName, CZulString& outVersion) {
    outName = environment->jobTexts[OJT_APPLICATION_NAME];
    outVersion = L"Ver " + environment->jobTexts[OJT_APPLICATION_VERSION];
    return true;
}

bool ApaSimaRawDataGenerator::GetJobInfo(CZulString& outJobName, CZulString& outSecond, CZulString& outThird,
                                         CZulString& outFourth, CZulString& outDate) {
    outJobName = environment->jobTexts[OJT_JOB_NAME];
    outSecond.Empty();
    outThird.Empty();
    outFourth.Empty();
    CZulString date, time;
    if (!environment->GetCreationTimeTexts(date, time)) {
        outDate = L"//";
        return true;
    }
    // dd/mm/yy becomes yy/mm/dd.
    int pos = 0;
    const CZulString day = date.Tokenize(L"/", pos);
    const CZulString month = date.Tokenize(L"/", pos);
    const CZulString year = date.Tokenize(L"/", pos);
    outDate = year + L"/" + month + L"/" + day;
    return true;
}

bool ApaSimaRawDataGenerator::GetWeatherInfo(CZulString& outFirstCode, CZulString& outSecondCode,
                                             CZulString& outTemperature, CZulString& outPressure,
                                             CZulString& outHumidity, CZulString& outThirdCode) {
    outFirstCode = L"1";
    outSecondCode = L"1";
    outThirdCode = L"1";
    double value = 0.0;
    int unit = 0;
    outTemperature.Empty();
    if (environment->GetTemperature(value, unit))
        outTemperature.Format(L"%.1lf", IEUtils::TemperatureFromCelsius(value, unit));
    outPressure.Empty();
    if (environment->GetPressure(value, unit)) outPressure.Format(L"%.1lf", value);
    // The job environment carries no humidity.
    outHumidity.Empty();
    return true;
}

bool ApaSimaRawDataGenerator::GetBacksightPrismConstant(int kind, CZulString& out) {
    const double constant = environment->backsightPrismConstant;
    if ((kind == 1 || kind == 3) && constant != 0.0) out.Format(L"%02.0f", constant);
    else out = L"+00";
    return true;
}

// --- factories ---


extern "C" {
Hrn5RawDataGenerator* CreateHrn5RawDataGenerator(TIEJobEnvironment* environment) {
    return MakeOnHeap<Hrn5RawDataGenerator>(environment);
}
ApaSimaRawDataGenerator* CreateApaSimaRawDataGenerator(TIEJobEnvironment* environment) {
    return MakeOnHeap<ApaSimaRawDataGenerator>(environment);
}
Rvn6RawDataGenerator* CreateRvn6RawDataGenerator(TIEJobEnvironment* environment) {
    return MakeOnHeap<Rvn6RawDataGenerator>(environment);
}
Hrn6Rvn7RawDataGenerator* CreateHrn6Rvn7RawDataGenerator(TIEJobEnvironment* environment, int lastNumericName,
                                                         bool numericNamesOnly) {
    return MakeOnHeap<Hrn6Rvn7RawDataGenerator>(environment, lastNumericName, numericNamesOnly);
}
}
