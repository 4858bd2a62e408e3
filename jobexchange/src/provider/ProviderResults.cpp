// How kind results fold into the run result and become lines of the status, the unit
// conversions of the dataset and the small tests the drivers share.
#include "jobexchange/provider/ProviderResults.h"

#include "ProviderImpl.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "win32ce/wce_api.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IEData.h"

namespace {
constexpr char kSource[] = "ProviderResults.cpp";
} // namespace

int combineResults(int a, int b) {
    if (a == IE_ERROR_NO_OBJECTS) return b;
    if (a <= 0) return a;
    if (b > 0) return a == IE_SUCCESS ? b : a;
    return b == IE_ERROR_NO_OBJECTS ? a : b;
}

int toIECoordinateKind(int kind) {
    if (kind >= 0 && kind <= 4) return kind;
    zul_AssertFailed(kSource, __LINE__, L"unknown coordinate-system kind");
    return 5;
}

int toIEDistanceUnit(int unit) { return unit >= 1 && unit <= 6 ? unit : 0; }

int toIEAngleUnit(int unit) {
    switch (unit) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3:
    case 5: return 4;
    default: return 3;
    }
}

bool isDefaultLayerName(const CZulString& name) { return name == L"0"; }

CZulString SOProviderImpl::KindLabel(int count, const wchar_t* singular, const wchar_t* plural) {
    return CZulString(L" ") + (count == 1 ? singular : plural) + L" ";
}

void SOProviderImpl::setStateText(const wchar_t* text) {
    if (status) status->setStateText(zul_text::Translate(text));
}

void SOProviderImpl::setStepCount(int n) {
    if (status) status->setStepCount(n);
}

void SOProviderImpl::setPosition(int i) {
    if (status) status->setPosition(i);
}

bool SOProviderImpl::pumpAndCheckCancel() {
    MSG message;
    // A bounded pump: a flood of messages must not keep the kind from going on.
    for (int i = 0; i < 1000 && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return cancelFlag;
}

CZulString SOProviderImpl::makeErrorLine(bool isImport, const CZulString& label) {
    if (status) status->clearMessages();
    CZulString text = zul_text::Translate(isImport ? L"Import" : L"Export");
    if (!label.IsEmpty()) text += zul_text::Translate(label) + L":";
    text += L" " + zul_text::Translate(L"Error!");
    return text;
}

void SOProviderImpl::reportKindResult(bool isImport, int count, const CZulString& label, int& result,
                                      bool requested) {
    if (count < 0) zul_AssertFailed(kSource, __LINE__, L"negative kind count");
    const CZulString done = zul_text::Translate(isImport ? L"imported." : L"exported.");
    CZulString line;
    if (result >= 1 && count >= 1) {
        line.Format(L"%d", count);
        line += zul_text::Translate(label) + done;
    } else if ((result >= 1 || result == IE_ERROR_NO_OBJECTS) && count == 0 && requested) {
        if (result == IE_SUCCESS) result = IE_ERROR_NO_OBJECTS;
        line = zul_text::Translate(L"No") + zul_text::Translate(label) + done;
    } else if (result < 0 && result != IE_ERROR_NO_OBJECTS) {
        line = makeErrorLine(isImport, label);
    }
    if (!line.IsEmpty() && status) status->addMessage(line);
}

void SOProviderImpl::setDatasetUnits(CIEData& target) const {
    TIEJobEnvironment environment(target.GetJobEnvironment());
    if (jobOptions) {
        environment.SetDistanceUnit(toIEDistanceUnit(jobOptions->units.distanceUnit));
        environment.SetAngleUnit(toIEAngleUnit(jobOptions->units.angleUnit));
    }
    target.SetJobEnvironment(environment);
}

bool SOProviderImpl::isBackgroundLoad() const {
    if (!format || !runOptions) return false;
    if (!format->IsParameterSet(IEFP_DRAW_DATA_EXP) || format->IsParameterSet(IEFP_CUSTOM_FIELDS)) return false;
    if (!runOptions->loadAsBackgroundImage) return false;
    return hasDataType(IEDT_POINTS) || hasDataType(IEDT_LINES) || hasDataType(IEDT_AREAS) ||
           hasDataType(IEDT_MULTIPLE);
}

bool SOProviderImpl::hasDataType(int type) const {
    return runOptions && runOptions->settings && runOptions->settings->HasDataType(type);
}

void SOProviderImpl::addDataType(int type) {
    if (runOptions && runOptions->settings) runOptions->settings->AddDataType(type);
}
