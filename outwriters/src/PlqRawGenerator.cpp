#include "outwriters/RW5Generator.h"

#include <cmath>

#include "OutText.h"
#include "baseutil/zul_trace.h"
#include "mathlib/zul_mathangles.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IECodesDataInterface.h"
#include "xchglib/ieObjects/IECoords.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IETSRawData.h"

using namespace zul_outwriters;

namespace {
const char kSource[] = "PlqRawGenerator";
const wchar_t kLineEnd[] = L"\r\n";
const wchar_t* const kNoteKinds[] = {L"AT", L"FC", L"GO", L"OS", L"QC", L"TL", L"TS", L"CP", L"JS",
                                     L"CC", L"PC", L"ST", L"TP", L"SO", L"SC", L"PT", L"OO", L"NM"};
constexpr int kNoteKindCount = static_cast<int>(sizeof(kNoteKinds) / sizeof(kNoteKinds[0]));
constexpr int kNoteFC = 1;
constexpr int kNoteOS = 3;
constexpr int kNoteAT = 0;

CZulString Small(const CZulString& text) {
    CZulString field;
    return PadText(field, L' ', 5, true, text, false);
}

CZulString Small(int n) {
    CZulString text;
    return Small(IEUtils::IntToString(text, n));
}
} // namespace

PlqRawGenerator::PlqRawGenerator(TIEJobEnvironment* environment) : RW5Generator(environment, 0, false, false) {
    notePrefix = RC(13) + L"NM";
}

PlqRawGenerator::~PlqRawGenerator() = default;

// --- fields ---

CZulString& PlqRawGenerator::FormatRecordCode(CZulString& out, int recordNumber) {
    out.Format(L"%02d", recordNumber);
    return out;
}

CZulString PlqRawGenerator::RC(int n) {
    CZulString code;
    return FormatRecordCode(code, n);
}

int PlqRawGenerator::GetCodeFieldWidth() { return kField; }

CZulString PlqRawGenerator::Raw16(const CZulString& text, bool right) {
    CZulString field;
    return PadText(field, L' ', kField, right, text, false);
}

CZulString PlqRawGenerator::N16(const CZulString& name) {
    CZulString mapped;
    return Raw16(MapPointName(mapped, name), true);
}

CZulString PlqRawGenerator::V16(double value) {
    CZulString text;
    return Raw16(FormatDistance(text, value, 8), false);
}

CZulString PlqRawGenerator::G16(double value) {
    CZulString text;
    return Raw16(FormatAngle(text, value, 8), false);
}

CZulString& PlqRawGenerator::FormatDistance(CZulString& out, double meters, int decimals) {
    if (IsNoValue(meters)) {
        out.Empty();
        return out;
    }
    const int unit = environment->GetDistanceUnit();
    const int written = unit == 1 || unit == 3 ? 1 : unit == 2 || unit == 4 ? 2 : 0;
    return IEUtils::DistanceToString(out, written, meters, decimals);
}

CZulString& PlqRawGenerator::FormatAngle(CZulString& out, double degrees, int decimals) {
    if (IsNoValue(degrees)) {
        out.Empty();
        return out;
    }
    const int unit = environment->GetAngleUnit();
    if (unit == 1 || unit == 2) return AngleInUnitToString(out, unit, degrees, decimals);
    return AngleInUnitToString(out, 3, degrees, unit == 3 || unit == 4 ? decimals : 6);
}

CZulString& PlqRawGenerator::FormatDescription(CZulString& out, const CZulString& text) {
    out = Raw16(text, true);
    return out;
}

CZulString& PlqRawGenerator::GetSightRecordCode(CZulString& out, int) {
    out = L"MD";
    return out;
}

// --- observation fields ---

CZulString& PlqRawGenerator::FormatObservationFields(CZulString& out, double horizontal, double zenith, double slope) {
    out = V16(slope) + G16(zenith) + G16(horizontal);
    return out;
}

CZulString& PlqRawGenerator::FormatPolar(CZulString& out, const CIETSRawData* m, int form) {
    if (form == 3) return FormatObservationFields(out, kIEUndefinedValue, kIEUndefinedValue, m->GetValue(0));
    return FormatObservationFields(out, m->GetValue(0), m->GetValue(1), m->GetValue(2));
}

CZulString& PlqRawGenerator::FormatAnglesOnly(CZulString& out, const CIETSRawData* m) {
    return FormatObservationFields(out, m->GetValue(0), m->GetValue(1), kIEUndefinedValue);
}

CZulString& PlqRawGenerator::FormatHdVd(CZulString& out, const CIETSRawData* m) {
    const double hd = m->GetValue(1);
    const double vd = m->GetValue(2);
    const double zenith = hd == 0.0 ? 90.0 : 90.0 - std::atan(vd / hd) * 180.0 / zul_math::kPi;
    return FormatObservationFields(out, m->GetValue(0), zenith, std::sqrt(vd * vd + hd * hd));
}

// --- station, height, backsight ---

CZulString& PlqRawGenerator::GetOccupyRecord(CZulString& out, const CZulString& derivation, const CZulString& name,
                                             const CZulString& description, double northing, double easting,
                                             double elevation, double height) {
    CZulString mapped, coordinates, code;
    MapPointName(mapped, name);
    out = RC(2) + derivation + Raw16(mapped, true) + FormatCoordinateFields(coordinates, northing, easting, elevation, false) +
          V16(height) + FormatDescription(code, description) + kLineEnd;
    Occupy(mapped, height);
    return out;
}

CZulString& PlqRawGenerator::GetLineOfSightRecord(CZulString& out, double rodHeight, bool onlyIfChanged) {
    out.Empty();
    if (!forceLineOfSight && onlyIfChanged && rodHeight == lastRodHeight) return out;
    out = RC(3) + L"NM" + V16(rodHeight) + kLineEnd;
    lastRodHeight = rodHeight;
    forceLineOfSight = false;
    return out;
}

CZulString& PlqRawGenerator::GetBacksightRecord(CZulString& out, const CZulString& name, bool generatedName,
                                                double firstAngle, double secondAngle) {
    if (generatedName) backsightName.Format(L"#BS%d", backsightCounter++);
    else backsightName = name;
    out = RC(7) + L"TP" + Raw16(occupiedPoint, true) + Raw16(backsightName, true) + G16(firstAngle) +
          G16(secondAngle) + kLineEnd;
    return out;
}

CZulString& PlqRawGenerator::GetBacksightName(CZulString& out) {
    if (!backsightName.IsEmpty()) {
        out = backsightName;
        return out;
    }
    out.Format(L"#BS%d", backsightCounter++);
    return out;
}

// --- observations ---

CZulString& PlqRawGenerator::GetShotRecord(CZulString& out, const CZulString& derivation, const CZulString& name,
                                           const CIETSRawData* m) {
    CZulString fields;
    switch (m ? m->GetType() : -1) {
    case 0: FormatPolar(fields, m, 1); break;
    case 1: FormatHdVd(fields, m); break;
    case 2: FormatAnglesOnly(fields, m); break;
    case 6: FormatObservationFields(fields, m->GetValue(0), kIEUndefinedValue, kIEUndefinedValue); break;
    case 9: FormatPolar(fields, m, 3); break;
    default:
        zul_AssertFailed(kSource, __LINE__, L"shot record of a measurement kind the format cannot write");
        out.Empty();
        return out;
    }
    out = RC(9) + derivation + Raw16(occupiedPoint, true) + N16(name) + fields;
    return out;
}

CZulString& PlqRawGenerator::GetPolarObservationRecord(CZulString& out, const CZulString& name,
                                                       const CIETSRawData* m) {
    CZulString fields;
    out = RC(9) + L"F1" + Raw16(occupiedPoint, true) + N16(name) + FormatPolar(fields, m, 1);
    return out;
}

CZulString& PlqRawGenerator::GetHdVdObservationRecord(CZulString& out, const CZulString& name, const CIETSRawData* m,
                                                      double, bool) {
    CZulString fields;
    out = RC(9) + L"F1" + Raw16(occupiedPoint, true) + N16(name) + FormatHdVd(fields, m);
    return out;
}

CZulString& PlqRawGenerator::GetAngleObservationRecord(CZulString& out, const CZulString& name, const CIETSRawData* m,
                                                       double, bool) {
    out.Empty();
    if (m->GetFlag()) return out;
    CZulString fields;
    out = RC(9) + L"F1" + Raw16(occupiedPoint, true) + N16(name) + FormatAnglesOnly(fields, m);
    return out;
}

CZulString& PlqRawGenerator::GetRawShotRecord(CZulString& out, const IIETSRawDataInterface* rawRecord,
                                              const TIECodeStyle*, bool firstFace, bool useBacksightName) {
    CZulString name = rawRecord->GetName();
    if (useBacksightName && rawRecord->IsNameGenerated() == 1) GetBacksightName(name);
    CZulString record;
    GetShotRecord(record, firstFace ? L"F1" : L"F2", name, rawRecord->GetMeasurement());
    CZulString text;
    const CIECodesDataInterface* applied = RecordCodes(rawRecord, text);
    const int kind = rawRecord->GetTSKind();
    const bool withCode = kind == TSRK_FORESIGHT || kind == TSRK_SIDE_SHOT ||
                          ((kind == TSRK_BACKSIGHT_SETUP || kind == TSRK_BACKSIGHT) && applied);
    if (!withCode) {
        out = record + kLineEnd;
        return out;
    }
    CZulString code;
    const CIECodeData* first = applied && applied->GetCodeCount() > 0 ? applied->GetCode(0) : nullptr;
    if (first && first->GetDictionaryCode()) code = first->GetDictionaryCode()->GetName();
    CZulString field, notes;
    record += FormatDescription(field, code) + kLineEnd;
    if (code.GetLength() > GetCodeFieldWidth()) record += GetTypedNoteRecord(notes, code, kNoteFC);
    record += GetAttributeNotes(notes, applied);
    out = record;
    return out;
}

// --- coordinates ---

CZulString& PlqRawGenerator::FormatCoordinateFields(CZulString& out, double first, double second, double elevation,
                                                    bool geographic) {
    if (geographic) {
        CZulString latitude, longitude;
        out = Raw16(AngleInUnitToString(latitude, 4, first, 9), false) +
              Raw16(AngleInUnitToString(longitude, 4, second, 9), false);
    } else {
        out = V16(first) + V16(second);
    }
    out += V16(elevation);
    return out;
}

CZulString& PlqRawGenerator::GetCoordinateRecord(CZulString& out, const CZulString& prefix, const CZulString& name,
                                                 const CIEStation& station, const CZulString& description, int,
                                                 bool force, bool geographic) {
    out.Empty();
    if (!force && IsNameMapped(name)) return out;
    CZulString coordinates, code;
    out = prefix + N16(name) + FormatCoordinateFields(coordinates, station.x, station.y, station.GetElevation(), geographic) +
          FormatDescription(code, description) + kLineEnd;
    return out;
}

CZulString& PlqRawGenerator::GetCoordinateRecordBody(CZulString& out, const CZulString& prefix, const CZulString& name,
                                                     const CIEStation& station, int, bool force, bool geographic) {
    out.Empty();
    if (!force && IsNameMapped(name)) return out;
    CZulString coordinates;
    out = prefix + (name.IsEmpty() ? CZulString() : N16(name)) +
          FormatCoordinateFields(coordinates, station.x, station.y, station.GetElevation(), geographic);
    return out;
}

CZulString& PlqRawGenerator::GetAzimuthOffsetRecords(CZulString& out, const CIEStation& station,
                                                     const CIETSRawData* m, const CZulString& code) {
    out.Empty();
    if (!m || station.GetName().IsEmpty()) return out;
    CZulString coordinates, a, b, c, note;
    GetCoordinateRecord(coordinates, RC(8) + L"TP", station.GetName(), station, code, 0, false, false);
    GetTypedNoteRecord(note, L" Az: " + FormatAngle(a, m->GetValue(0), 4) + L", ZA: " + FormatAngle(b, m->GetValue(1), 4) +
                                 L", HDist: " + FormatDistance(c, m->GetValue(2), 3),
                       kNoteOS);
    out = note + coordinates;
    return out;
}

CZulString& PlqRawGenerator::GetDistanceOffsetRecords(CZulString& out, const CIEStation& station,
                                                      const CIETSRawData* m, const CZulString& code) {
    out.Empty();
    if (!m) return out;
    CZulString coordinates, a, b, c, note;
    GetCoordinateRecord(coordinates, RC(8) + L"TP", station.GetName(), station, code, 0, false, false);
    if (coordinates.IsEmpty()) return out;
    GetTypedNoteRecord(note, L" HD: " + FormatDistance(a, m->GetValue(1), 3) + L", LR: " +
                                 FormatDistance(b, m->GetValue(2), 3) + L", VD: " + FormatDistance(c, m->GetValue(0), 3),
                       kNoteOS);
    out = note + coordinates;
    return out;
}

// --- notes ---

CZulString& PlqRawGenerator::GetTypedNoteRecord(CZulString& out, const CZulString& text, int kind) {
    out.Empty();
    if (kind < 0 || kind >= kNoteKindCount) {
        zul_AssertFailed(kSource, __LINE__, L"note kind outside 0 to 17");
        return out;
    }
    CZulString field;
    out = RC(13) + kNoteKinds[kind] + PadText(field, L' ', 60, false, text, false) + kLineEnd;
    return out;
}

CZulString& PlqRawGenerator::GetAttributeNotes(CZulString& out, const CIECodesDataInterface* codes) {
    CZulString text;
    const CIECodeData* entry = codes && codes->GetCodeCount() > 0 ? codes->GetCode(0) : nullptr;
    const CIECode* code = entry ? entry->GetDictionaryCode() : nullptr;
    if (code) {
        CZulString label, note;
        for (int i = 0; i < code->GetAttributeDefinitionCount(); ++i) {
            const CZulString value = entry->GetAttributeValue(i);
            const CIEAttributeDefinition* attribute = code->GetAttributeDefinition(i);
            if (value.IsEmpty() || !attribute) continue;
            PadText(label, L' ', 20, false, attribute->GetName(), false);
            text += GetTypedNoteRecord(note, label + value, kNoteAT);
        }
    }
    out = text;
    return out;
}

CZulString& PlqRawGenerator::GetResidualNotes(CZulString& out, double northing, double easting, double height) {
    CZulString n, e, h;
    out = RC(13) + L"NMResidual N:" + FormatDistance(n, northing, 4) + kLineEnd + RC(13) + L"NMResidual E:" +
          FormatDistance(e, easting, 4) + kLineEnd + RC(13) + L"NMResidual H:" + FormatDistance(h, height, 4) + kLineEnd;
    return out;
}

CZulString& PlqRawGenerator::GetLevelRunNote(CZulString& out, const CZulString& runName, const CZulString& description) {
    out = RC(13) + L"NM" + L"Level Run: " + runName;
    if (!description.IsEmpty()) out += L" Description: " + description;
    out += kLineEnd;
    return out;
}

CZulString& PlqRawGenerator::GetStakeoutNotes(CZulString& out, const CZulString& designId, const CZulString& pointText,
                                              double northing, double easting, double cutFill) {
    CZulString label, value, n, e;
    out = RC(13) + L"SOPt " + pointText + PadText(label, L' ', kField, true, L" Design ID ", false) + designId + kLineEnd;
    out += RC(13) + L"SO" + (cutFill > 0.0 ? L"Cut " : L"Fill ") + FormatDistance(value, std::fabs(cutFill), 3);
    out += PadText(label, L' ', kField, false, L" Noth ", false) + FormatDistance(n, northing, 3);
    out += PadText(label, L' ', kField, false, L" East ", false) + FormatDistance(e, easting, 3) + kLineEnd;
    return out;
}

// --- levels ---

CZulString& PlqRawGenerator::GetLevelPointRecords(CZulString& out, const CZulString& name, double value,
                                                  const CZulString& code, int sequence) {
    out.Empty();
    if (!IsNoValue(value)) out = RC(61) + L"LV" + Raw16(name, true) + Raw16(code, true) + V16(value) + kLineEnd;
    out += RC(62) + L"LV" + Small(sequence) + Raw16(name, true) + Small(L"0") + kLineEnd;
    return out;
}

CZulString& PlqRawGenerator::GetLevelSightRecord(CZulString& out, const CZulString& name, double first,
                                                 const CIETSRawData* m, double second, const CZulString& code,
                                                 bool backsight, int sequence) {
    out.Empty();
    if (!m) return out;
    const bool plain = m->GetType() == 0;
    out = RC(plain ? 63 : 64) + L"LV" + Raw16(name, true) + V16(first) + V16(m->GetValue(1)) + Raw16(code, true) +
          Small(sequence) + Small(backsight ? L"1" : L"0") + Small(L"0") + V16(second);
    if (!plain) out += V16(m->GetValue(0)) + V16(m->GetValue(2));
    out += kLineEnd;
    return out;
}

extern "C" PlqRawGenerator* CreatePlqRawGenerator(TIEJobEnvironment* environment) {
    return MakeOnHeap<PlqRawGenerator>(environment);
}
