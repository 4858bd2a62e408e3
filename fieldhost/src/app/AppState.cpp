#include "app/AppState.h"

#include <memory>
#include <new>

#include "MenuSel/MenuRules.h"
#include "baseutil/zul_trace.h"
#include "communication/communication.h"
#include "corekit/zul_edition.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "jobstore/styles/TsSurveyStylePara.h"
#include "jobstore/styles/VezSurveyStylePara.h"

namespace {

template <class T>
T* MakeOnce(std::unique_ptr<T>& holder, int line) {
    if (!holder) {
        holder.reset(new (std::nothrow) T());
        if (!holder) zul_AssertFailed(".\\vlxMain", line, L"default record cannot be made");
    }
    return holder.get();
}

std::unique_ptr<DezJobOptions> g_jobOptions;
std::unique_ptr<VezSurveyStylePara> g_vez;
std::unique_ptr<TsSurveyStylePara> g_ts;
struct CoordDisplay {
    unsigned char bytes[48] = {};
};
std::unique_ptr<CoordDisplay> g_coordDisplay;

} // namespace

DezJobOptions* GetDefaultJobOptions() { return MakeOnce(g_jobOptions, 452); }
VezSurveyStylePara* GetDefaultVezStyle() { return MakeOnce(g_vez, 459); }
TsSurveyStylePara* GetDefaultTsStyle() { return MakeOnce(g_ts, 465); }
unsigned char* GetDefaultCoordDisplay() {
    CoordDisplay* c = MakeOnce(g_coordDisplay, 471);
    return c ? c->bytes : nullptr;
}

MenuRuleState CollectMenuRuleState() {
    MenuRuleState s;
    s.menuType = GetMenuType();
    s.edition = GetProductEdition();
    VeltraJob* job = VeltraJob::existingInstance();
    s.jobOpen = job && job->isOpen();
    s.baseReceiver = zul_comm::IsBaseReceiverMode();
    if (const VezSurveyStylePara* v = GetDefaultVezStyle()) {
        s.vezKind = v->kind;
        s.vezSubKind = static_cast<int>(v->correctionsType);
        s.vezPostProcessingFlag = v->postProcessing != 0;
        s.vezLumora = v->usesLumora();
        s.vezReceiver = static_cast<int>(v->roverReceiver.receiverType);
    }
    if (const TsSurveyStylePara* t = GetDefaultTsStyle()) {
        s.tsKind = t->kind;
        s.tsLayoutNavigator = t->IsLayoutNavigatorModel();
        s.tsScanningSupported = t->isFlagSetForSupportedMaker();
    }
    return s;
}
