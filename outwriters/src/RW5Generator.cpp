#include "outwriters/RW5Generator.h"

#include <cmath>

#include "OutText.h"
#include "baseutil/zul_memory.h"
#include "baseutil/zul_time.h"
#include "baseutil/zul_trace.h"
#include "mathlib/zul_mathangles.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IECodesDataInterface.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieObjects/IETSRawData.h"

using namespace zul_outwriters;

namespace {
const char kSource[] = "RW5Generator";
const wchar_t kLineEnd[] = L"\r\n";
} // namespace

void RW5Generator::operator delete(void* block) { zul_free(block); }

RW5Generator::RW5Generator(TIEJobEnvironment* environment, int lastNumber, bool numericNamesOnly, bool backsightStyle)
    : lastNumber(lastNumber),
      backsightStyle(backsightStyle),
      numericNamesOnly(numericNamesOnly),
      backsightPrefix(backsightStyle ? L"RB,OP" : L"BD,OP"),
      environment(environment) {}

RW5Generator::~RW5Generator() = default;

// --- numbers ---

CZulString& RW5Generator::FormatDistance(CZulString& out, double meters, int decimals) {
    if (IsNoValue(meters)) {
        out.Empty();
        return out;
    }
    const int unit = environment->GetDistanceUnit();
    return IEUtils::DistanceToString(out, unit == 0 ? 0 : unit == 2 ? 2 : 1, meters, decimals);
}

CZulString& RW5Generator::FormatAngle(CZulString& out, double degrees, int decimals) {
    return AngleInUnitToString(out, environment->GetAngleUnit() == 1 ? 1 : 4, degrees, decimals);
}

CZulString& RW5Generator::FormatHorizontalAngle(CZulString& out, const CIETSRawData* measurement) {
    const double angle = measurement->GetValue(0);
    CZulString text;
    FormatAngle(text, math_normalise_angle(angle), 5);
    out = CZulString(angle >= 0.0 ? L",AR" : L",AL") + text;
    return out;
}

// --- names ---

bool RW5Generator::IsNameMapped(const CZulString& name) { return nameMap.count(name) != 0; }

CZulString& RW5Generator::MapPointName(CZulString& out, const CZulString& name) {
    const auto known = nameMap.find(name);
    if (known != nameMap.end()) {
        out = known->second;
        return out;
    }
    CZulString made;
    MakePointName(made, name);
    // A name too long for the format, cut to its width, must not come out as a point
    // already written: it is numbered on within the width.
    const int width = GetNameWidth();
    const CZulString base = width > 0 ? made.Left(width) : made;
    made = base;
    for (int n = 1; issuedNames.count(made) != 0; ++n) made = NumberedName(base, n, width);
    nameMap[name] = made;
    issuedNames.insert(made);
    out = made;
    return out;
}

CZulString& RW5Generator::MakePointName(CZulString& out, const CZulString& name) {
    if ((numericNamesOnly || name.IsEmpty()) && !IEUtils::IsValidIntegerText(name)) {
        out = NextFreeNumber(lastNumber, issuedNames);
        return out;
    }
    out = name;
    return out;
}

// --- header and station ---

bool RW5Generator::GetHeaderRecords(CZulString& application, CZulString& job, CZulString& mode) {
    const TIEJobEnvironment& env = *environment;
    application = Note(env.jobTexts[OJT_APPLICATION_NAME] + L" Version " + env.jobTexts[OJT_APPLICATION_VERSION]);
    const zul_util::CZulTime now = zul_util::CZulTime::GetCurrentTime();
    CZulString when;
    when.Format(L",DT%02d-%02d-%04d,TM%02d:%02d:%02d", now.GetMonth(), now.GetDay(), now.GetYear(), now.GetHour(),
                now.GetMinute(), now.GetSecond());
    job = L"JB,NM" + env.jobTexts[OJT_JOB_NAME] + when + kLineEnd;
    const int distanceUnit = env.GetDistanceUnit();
    const wchar_t* un = distanceUnit == 0 ? L"1" : distanceUnit == 2 ? L"0" : L"2";
    const wchar_t* au = env.GetAngleUnit() == 1 ? L"1" : L"0";
    mode = CZulString(L"MO,AD0,UN") + un + L",SF1.0,EC0,EO0.0,AU" + au + kLineEnd;
    return true;
}

CZulString& RW5Generator::FormatCoordinates(CZulString& out, const CZulString& prefix, double northing,
                                            double easting, double elevation, const CZulString& suffix) {
    CZulString n, e, h;
    out = prefix + L"N " + FormatDistance(n, northing, 3) + L",E " + FormatDistance(e, easting, 3) + L",EL" +
          FormatDistance(h, elevation, 3) + suffix;
    return out;
}

CZulString& RW5Generator::GetOccupyRecord(CZulString& out, const CZulString&, const CZulString& name,
                                          const CZulString& description, double northing, double easting,
                                          double elevation, double height) {
    CZulString mapped;
    MapPointName(mapped, name);
    FormatCoordinates(out, L"OC,OP" + mapped + L",", northing, easting, elevation, L",--" + description + kLineEnd);
    Occupy(mapped, height);
    return out;
}

CZulString RW5Generator::LineOfSight(double rodHeight) {
    CZulString hi, hr;
    return L"LS,HI" + FormatDistance(hi, instrumentHeight, 3) + L",HR" + FormatDistance(hr, rodHeight, 3) + kLineEnd;
}

void RW5Generator::Occupy(const CZulString& mappedName, double height) {
    occupiedPoint = mappedName;
    if (height != instrumentHeight) {
        instrumentHeight = height;
        forceLineOfSight = true;
    }
}

CZulString& RW5Generator::GetLineOfSightRecord(CZulString& out, double rodHeight, bool onlyIfChanged) {
    out.Empty();
    if (!forceLineOfSight && onlyIfChanged && std::fabs(rodHeight - lastRodHeight) < 0.001) return out;
    out = LineOfSight(rodHeight);
    lastRodHeight = rodHeight;
    forceLineOfSight = false;
    return out;
}

CZulString& RW5Generator::GetLineOfSightRecordIfChanged(CZulString& out, double rodHeight) {
    out.Empty();
    if (rodHeight == lastRodHeight) return out;
    out = LineOfSight(rodHeight);
    lastRodHeight = rodHeight;
    return out;
}

CZulString& RW5Generator::GetRodHeightRecord(CZulString& out, double rodHeight) {
    out.Empty();
    if (rodHeight == lastRodHeight) return out;
    CZulString hr;
    out = L"LS,HR" + FormatDistance(hr, rodHeight, 3) + kLineEnd;
    lastRodHeight = rodHeight;
    return out;
}

CZulString& RW5Generator::FormatRodHeight(CZulString& out, double rodHeight) {
    CZulString hr;
    out = L",HR" + FormatDistance(hr, rodHeight, 3);
    return out;
}

CZulString& RW5Generator::GetBacksightRecord(CZulString& out, const CZulString& name, bool zeroName, double circle,
                                             double azimuth) {
    CZulString mapped, bs, bc;
    MapPointName(mapped, name);
    out = L"BK,OP" + occupiedPoint + L",BP" + (zeroName ? CZulString(L"0") : mapped) + L",BS" +
          FormatAngle(bs, azimuth, 4) + L",BC" + FormatAngle(bc, circle, 4) + kLineEnd;
    lastBacksightCircle = circle;
    return out;
}

// --- observations ---

CZulString& RW5Generator::FormatPolar(CZulString& out, const CIETSRawData* m, int form) {
    CZulString text, value;
    if (form != 3) {
        text = FormatHorizontalAngle(value, m);
        text += L",ZE" + FormatAngle(value, m->GetValue(1), 5);
    }
    text += L",SD" + FormatDistance(value, m->GetValue(form == 3 ? 0 : 2), 3);
    out = text;
    return out;
}

CZulString& RW5Generator::FormatHdVd(CZulString& out, const CIETSRawData* m) {
    CZulString text, value;
    text = FormatHorizontalAngle(value, m);
    text += L",CE" + FormatDistance(value, m->GetValue(2), 3);
    text += L",HD" + FormatDistance(value, m->GetValue(1), 3);
    out = text;
    return out;
}

CZulString& RW5Generator::FormatAngles(CZulString& out, const CIETSRawData* m, bool angleOffset, bool verticalOffset,
                                       bool withSlopeDistance, bool distanceValue) {
    CZulString text, value;
    if (angleOffset || !verticalOffset) {
        text = FormatHorizontalAngle(value, m);
        if (angleOffset) text += m->GetValue(0) >= 0.0 ? L",--Right Angle Offset" : L",--Left Angle Offset";
    }
    if (verticalOffset || !angleOffset) {
        text += L",ZE" + FormatAngle(value, m->GetValue(1), 5);
        if (verticalOffset) text += L",--Vert Angle Offset";
    }
    if (withSlopeDistance) text += distanceValue ? L",SD" : L",SD0.0";
    out = text;
    return out;
}

CZulString& RW5Generator::GetShotRecord(CZulString& out, const CZulString& code, const CZulString& name,
                                        const CIETSRawData* m) {
    CZulString fields;
    switch (m ? m->GetType() : -1) {
    case 0: FormatPolar(fields, m, 1); break;
    case 1: FormatHdVd(fields, m); break;
    case 2: FormatAngles(fields, m, false, false, false, false); break;
    case 6: FormatHorizontalAngle(fields, m); break;
    case 9: FormatPolar(fields, m, 3); break;
    default:
        zul_AssertFailed(kSource, __LINE__, L"shot record of a measurement kind the format cannot write");
        out.Empty();
        return out;
    }
    CZulString mapped;
    MapPointName(mapped, name);
    out = code + L",OP" + occupiedPoint + L",FP" + mapped + fields;
    return out;
}

CZulString& RW5Generator::ObservationRecord(CZulString& out, const CZulString& name, const CIETSRawData* m,
                                            double rodHeight, bool isBacksight, bool needsStyleForObservation,
                                            const CZulString& fields) {
    const bool observed = m->GetFlag();
    CZulString record;
    if (isBacksight) record = backsightPrefix;
    else if (observed && (!needsStyleForObservation || backsightStyle)) record = L"OB,OP";
    else record = L"SS,OP";
    CZulString mapped, rod;
    MapPointName(mapped, name);
    record += occupiedPoint + (isBacksight && observed ? L",BP" : L",FP") + mapped + fields;
    if (backsightStyle && isBacksight) record += FormatRodHeight(rod, rodHeight);
    out = record;
    return out;
}

CZulString& RW5Generator::GetAngleObservationRecord(CZulString& out, const CZulString& name, const CIETSRawData* m,
                                                    double rodHeight, bool isBacksight) {
    CZulString fields;
    return ObservationRecord(out, name, m, rodHeight, isBacksight, true,
                             FormatAngles(fields, m, false, false, false, false));
}

CZulString& RW5Generator::GetObservationRecord(CZulString& out, const CZulString& name, const CIETSRawData* m,
                                               double rodHeight, bool isBacksight, int form) {
    CZulString fields;
    return ObservationRecord(out, name, m, rodHeight, isBacksight, false, FormatPolar(fields, m, form));
}

CZulString& RW5Generator::GetHdVdObservationRecord(CZulString& out, const CZulString& name, const CIETSRawData* m,
                                                   double rodHeight, bool isBacksight) {
    CZulString fields;
    return ObservationRecord(out, name, m, rodHeight, isBacksight, false, FormatHdVd(fields, m));
}

CZulString& RW5Generator::GetBacksightObservationRecord(CZulString& out, const CZulString& name,
                                                        const CIETSRawData* m, double rodHeight, int form) {
    CZulString mapped, fields, rod;
    MapPointName(mapped, name);
    if (form == 1 || form == 3) FormatPolar(fields, m, form);
    else if (form == 2) FormatHorizontalAngle(fields, m);
    else FormatAngles(fields, m, false, false, false, false);
    out = backsightPrefix + occupiedPoint + L",BP" + mapped + fields;
    if (backsightStyle && m->GetFlag()) out += FormatRodHeight(rod, rodHeight);
    return out;
}

const CIECodesDataInterface* RW5Generator::RecordCodes(const IIETSRawDataInterface* rawRecord, CZulString& text) {
    text.Empty();
    const int kind = rawRecord->GetTSKind();
    if (kind == TSRK_FORESIGHT || kind == TSRK_SIDE_SHOT) {
        const auto* sight = dynamic_cast<const CIETSRawFS*>(rawRecord);
        if (!sight) return nullptr;
        text = sight->GetDescription();
        return sight;
    }
    if (kind == TSRK_BACKSIGHT_SETUP || kind == TSRK_BACKSIGHT) {
        const auto* backsight = dynamic_cast<const CIETSRawBacksightBase*>(rawRecord);
        const CIEObject* point = backsight ? backsight->GetBacksight() : nullptr;
        if (!point) return nullptr;
        const auto* asPoint = dynamic_cast<const CIEPoint*>(point);
        text = asPoint ? asPoint->GetStation().GetName() : point->GetName();
        return point;
    }
    return nullptr;
}

CZulString& RW5Generator::GetRawShotRecord(CZulString& out, const IIETSRawDataInterface* rawRecord,
                                           const TIECodeStyle* layout, bool, bool) {
    CZulString record, text, codes;
    GetShotRecord(record, L"OB", rawRecord->GetName(), rawRecord->GetMeasurement());
    const CIECodesDataInterface* applied = RecordCodes(rawRecord, text);
    record += L",--";
    if (applied) record += FormatCodes(codes, applied, layout, text);
    out = record + kLineEnd;
    return out;
}

CZulString& RW5Generator::FormatCodes(CZulString& out, const CIECodesDataInterface* codes, const TIECodeStyle* layout,
                                      const CZulString& pointText) {
    out.Empty();
    if (!codes) return out;
    if (layout) {
        out = codes->GetCodesText(layout, pointText);
        return out;
    }
    CZulString text;
    const int count = codes->GetCodeCount();
    for (int i = 0; i < count; ++i) {
        const CIECodeData* entry = codes->GetCode(i);
        if (!entry || !entry->GetDictionaryCode()) continue;
        text += entry->GetDictionaryCode()->GetName();
        if (entry->GetStringCount() > 0) {
            const CZulString id = entry->GetStringId(0);
            if (id.Find(L"line-") < 0) text += id;
        }
        text += L" " + entry->GetControlCode(0);
        if (!entry->GetControlCode(1).IsEmpty()) text += L" " + entry->GetControlCode(1);
        if (i != count - 1) text += L" ";
    }
    out = text;
    return out;
}

CZulString& RW5Generator::FormatDescription(CZulString& out, const CZulString& text) {
    out = L",--" + text;
    return out;
}

CZulString& RW5Generator::GetEmptyRecord(CZulString& out) {
    out.Empty();
    return out;
}

// --- offsets ---

CZulString& RW5Generator::GetOffsetShotRecord(CZulString& out, const CIETSRawFS* offsetRecord, int form,
                                              const CZulString& suffix) {
    CZulString lead;
    if (form == 0) lead = L"OF";
    else if (form == 1) lead = notePrefix + L"OF";
    else if (form == 2) {
        CZulString hi, hr;
        lead = notePrefix + L"HI" + IEUtils::DoubleToString(hi, instrumentHeight, 3) + L",HR" +
               IEUtils::DoubleToString(hr, lastRodHeight, 3);
    }
    const CIETSRawData* m = offsetRecord ? offsetRecord->GetOffsetMeasurement() : nullptr;
    if (!m) {
        out = lead;
        return out;
    }
    const int offsetKind = offsetRecord->GetOffsetKind();
    CZulString text;
    switch (m->GetType()) {
    case 0: RW5Generator::FormatPolar(text, m, 1); break;
    case 1: RW5Generator::FormatHdVd(text, m); break;
    case 2: RW5Generator::FormatAngles(text, m, offsetKind == 3, offsetKind == 4, form == 2, false); break;
    case 3: FormatDistanceOffsets(text, m, offsetKind == 6, form == 1); break;
    default: zul_AssertFailed(kSource, __LINE__, L"offset record of a measurement kind the format cannot write"); break;
    }
    if (text.GetAt(0) == L',') text = notePrefix + text.Mid(1);
    out = lead + text + suffix + kLineEnd;
    return out;
}

CZulString& RW5Generator::FormatDistanceOffsets(CZulString& out, const CIETSRawData* m, bool asNotes, bool commented) {
    struct Line {
        const wchar_t* label;
        const wchar_t* code;
        int value;
        const wchar_t* comment;
    };
    static const Line kLines[] = {
        {L"Perpendicular Distance Offset: ", L"OF,HD", 1, L",--Horizontal Distance Offset"},
        {L"Left/Right Distance Offset: ", L"OF,LR", 2, L",--Left/Right Offset"},
        {L"Elevation Distance Offset: ", L"OF,VD", 0, L",--Elevation Offset"},
    };
    CZulString text, value;
    for (int i = 0; i < 3; ++i) {
        const Line& line = kLines[i];
        if (asNotes) text += notePrefix + line.label;
        else if (commented) text += notePrefix + line.code;
        else text += line.code;
        text += FormatDistance(value, m->GetValue(line.value), 3);
        if (!asNotes) text += line.comment;
        if (i < 2) text += kLineEnd;
    }
    out = text;
    return out;
}

// --- points and codes ---

CZulString& RW5Generator::GetResectionRecord(CZulString& out, const CZulString& name, const CIETSRawData* m) {
    CZulString record = L"RS,PN" + name + L",CR", value;
    record += FormatAngle(value, math_normalise_angle(m->GetValue(0)), 5);
    if (m->GetType() == 0) {
        record += L",ZE" + FormatAngle(value, m->GetValue(1), 5);
        record += L",SD" + FormatDistance(value, m->GetValue(2), 3);
    } else if (m->GetType() == 1) {
        record += L",CE" + FormatDistance(value, m->GetValue(2), 3);
        record += L",HD" + FormatDistance(value, m->GetValue(1), 3);
    }
    out = record + kLineEnd;
    return out;
}

CZulString& RW5Generator::GetStorePointRecord(CZulString& out, const CZulString& code, const CZulString& name,
                                              double northing, double easting, double elevation,
                                              const CZulString& description, int decimals, bool force) {
    out.Empty();
    if (!force && IsNameMapped(name)) return out;
    CZulString mapped, n, e, h;
    MapPointName(mapped, name);
    out = code + L",PN" + mapped + L",N " + FormatDistance(n, northing, decimals) + L",E " +
          FormatDistance(e, easting, decimals) + L",EL" + FormatDistance(h, elevation, decimals) + L",--" +
          description + kLineEnd;
    return out;
}

CZulString& RW5Generator::GetFeatureCodeRecords(CZulString& out, const CZulString& name,
                                                const CIECodesDataInterface* codes) {
    out.Empty();
    if (!codes) return out;
    CZulString text, mapped;
    for (int i = 0; i < codes->GetCodeCount(); ++i) {
        const CIECodeData* entry = codes->GetCode(i);
        const CIECode* code = entry ? entry->GetDictionaryCode() : nullptr;
        if (!code) continue;
        MapPointName(mapped, name);
        text += L"FC,PN" + mapped + L",FN" + (code->GetDescription().IsEmpty() ? code->GetName() : code->GetDescription()) +
                kLineEnd;
        for (int j = 0; j < code->GetAttributeDefinitionCount(); ++j) {
            const CIEAttributeDefinition* attribute = code->GetAttributeDefinition(j);
            text += L"AT,TN" + (attribute ? attribute->GetName() : CZulString()) + L",TV" + entry->GetAttributeValue(j) +
                    kLineEnd;
        }
    }
    out = text;
    return out;
}

// --- notes ---

CZulString& RW5Generator::GetNoteRecord(CZulString& out, const CZulString& text) {
    out = text.IsEmpty() ? CZulString() : Note(text);
    return out;
}

CZulString& RW5Generator::GetCommentRecord(CZulString& out, const CZulString& text) { return GetNoteRecord(out, text); }

CZulString& RW5Generator::GetRodHeightNote(CZulString& out, double rodHeight) {
    CZulString value;
    out = Note(L"HR" + FormatDistance(value, rodHeight, 3));
    return out;
}

CZulString& RW5Generator::GetBacksightRodHeightNote(CZulString& out, double rodHeight) {
    CZulString value;
    out = Note(L"Backsight HR:" + FormatDistance(value, rodHeight, 3));
    return out;
}

CZulString& RW5Generator::GetBeginNote(CZulString& out) {
    out = Note(L"BEG");
    return out;
}

CZulString& RW5Generator::GetEndNote(CZulString& out) {
    out = Note(L"END");
    return out;
}

CZulString& RW5Generator::GetCurveNotes(CZulString& out, const std::vector<CZulString>& names) {
    CZulString text = Note(L"C3");
    for (size_t i = 0; i + 1 < names.size(); ++i) text += Note(L"RECALL " + names[i]);
    out = text;
    return out;
}

CZulString& RW5Generator::GetAngleSetErrorNotes(CZulString& out, double first, double second, double third,
                                                double fourth, double fifth, double sixth) {
    CZulString v;
    CZulString text = Note(L"Horizontal Angle Error: " + FormatAngle(v, first, 5));
    text += Note(L"Zenith Angle Error: " + FormatAngle(v, second, 5));
    text += Note(L"Slope Distance Error: " + FormatDistance(v, third, 3));
    text += Note(L"Horizontal Angle Error compares to the average: " + FormatAngle(v, fourth, 5));
    text += Note(L"Zenith Angle Error compares to the average: " + FormatAngle(v, fifth, 5));
    text += Note(L"Slope Distance Error compares to the average: " + FormatDistance(v, sixth, 3));
    out = text;
    return out;
}

CZulString& RW5Generator::GetWorstResidualNotes(CZulString& out, double first, double second, double third) {
    CZulString v;
    CZulString text = Note(L"Horizontal Angle Worst Residual: " + FormatAngle(v, first, 5));
    text += Note(L"Zenith Angle Worst Residual: " + FormatAngle(v, second, 5));
    text += Note(L"Slope Distance Worst Residual: " + FormatDistance(v, third, 3));
    out = text;
    return out;
}

CZulString& RW5Generator::GetBacksightCheckNotes(CZulString& out, const CZulString& name, double zenith,
                                                 double slopeDistance, double horizontalError, double verticalError,
                                                 double horizontalDistanceError, double verticalDistanceError) {
    CZulString text, a, b, c, d;
    if (!name.IsEmpty())
        text = Note(L"BS check " + occupiedPoint + L" - " + name + L":ZE" + FormatAngle(a, zenith, 5) + L",SD" +
                    FormatDistance(b, slopeDistance, 3) + L",HD err= " + FormatDistance(c, horizontalDistanceError, 3) +
                    L",VD err= " + FormatDistance(d, verticalDistanceError, 3));
    text += Note(L"BS Circle Check : horizontal angular err= " + FormatAngle(a, horizontalError, 5) +
                 L", vertical angular err= " + FormatAngle(b, verticalError, 5));
    out = text;
    return out;
}

CZulString RW5Generator::GetNotePrefix() { return notePrefix; }

CZulString& RW5Generator::GetSightRecordCode(CZulString& out, int sightKind) {
    out = sightKind == 1 ? L"BD" : L"FD";
    return out;
}

extern "C" RW5Generator* CreateRW5Generator(TIEJobEnvironment* environment, int lastNumber, bool numericNamesOnly,
                                            bool backsightStyle) {
    return MakeOnHeap<RW5Generator>(environment, lastNumber, numericNamesOnly, backsightStyle);
}
