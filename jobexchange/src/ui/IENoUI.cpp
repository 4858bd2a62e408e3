#include <cstdio>

#include "baseutil/zul_process.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "jobexchange/IEUserInterface.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/points/PointCursors.h"
#include "jobstore/points/PointLists.h"
#include "xchglib/ieDefinitions/IESettings.h"

namespace {

constexpr const char* kSource = "IEProgressConsole";

// A screen operation asked of the windowless interface: reported, and answered with cancel.
unsigned NoScreen(int line) {
    zul_AssertFailed(kSource, line, L"");
    return IE_NAV_CANCEL;
}

} // namespace

// ---------------------------------------------------------------- IENoUI

IENoUI::IENoUI() : m_names(std::make_shared<IENoNameGenerationUI>()) {}

bool IENoUI::selectItems(const CIEData*, int, TIESelectedData*) { return NoScreen(40) == 0; }
std::shared_ptr<IStatus> IENoUI::createProgress(IIEActions*, bool) {
    NoScreen(46);
    return {};
}
std::shared_ptr<IStatus> IENoUI::createQuilmarProgress(const CZulString&, const std::vector<unsigned>&) {
    NoScreen(52);
    return {};
}
unsigned IENoUI::jobStart(TIEJobStruct&) { return NoScreen(58); }
unsigned IENoUI::jobSelectPts(TIEJobStruct&, TIEToleranceFilterSettings*) { return NoScreen(64); }
unsigned IENoUI::showJobSelList(TIEJobStruct&, int, unsigned) { return NoScreen(70); }
unsigned IENoUI::selectUnits(TIEJobStruct&, TIECommonDefinitions&) { return NoScreen(76); }
unsigned IENoUI::fileNew(TIEJobStruct&, TIECommonDefinitions&, const CZulString&) { return NoScreen(82); }
unsigned IENoUI::exportSelection(TIEJobStruct&, TIECommonDefinitions&) { return NoScreen(88); }
unsigned IENoUI::pointFilter(TIEJobStruct&, TIECommonDefinitions&) { return NoScreen(94); }
unsigned IENoUI::textFile(TIEJobStruct&, TIECommonDefinitions&) { return NoScreen(100); }
unsigned IENoUI::latLonType(TIECommonDefinitions&, bool, bool) { return NoScreen(106); }
bool IENoUI::selectJob(CZulString&, bool&, bool) { return NoScreen(112) == 0; }
bool IENoUI::checkAndUpgradeJob(const CZulString&, CZulString&) { return NoScreen(118) == 0; }
unsigned IENoUI::showQuilmarExportWizard(std::vector<unsigned>&) { return NoScreen(124); }
unsigned IENoUI::selectFile(TIECommonDefinitions&, bool, const CIEFormat&, CZulString&, const CZulString&, bool) {
    return NoScreen(130);
}
unsigned IENoUI::selectDirectory(TIECommonDefinitions&, CZulString&, const CZulString&) { return NoScreen(136); }
unsigned IENoUI::selectCoordSys(bool, VeltraJob&, DezJobOptions&) { return NoScreen(142); }

// ---------------------------------------------------------------- CIEProviderUI

CIEProviderUI::CIEProviderUI(IIEUserInterface* ui) : m_ui(ui) {}

CIEProviderUI::~CIEProviderUI() = default;

bool CIEProviderUI::selectItems(CIEData* data, int formatIndex, TIESelectedData& selection) {
    return m_ui && m_ui->selectItems(data, formatIndex, &selection);
}

void* CIEProviderUI::getWindowHandle() const {
    IEGenerateObjectNames* names = m_ui ? m_ui->namesGenerator() : nullptr;
    return names ? names->getWindowHandle() : nullptr;
}

TNewObjectName& CIEProviderUI::request(VeltraJob& job, int kind, TNewObjectName::EOBJ_TYPE type) {
    std::unique_ptr<TNewObjectName>& slot = m_requests[kind];
    if (!slot) {
        const CDezDbxProperties* properties = job.getPropertiesConst();
        slot = std::make_unique<TNewObjectName>(type, properties ? properties->getOptions().units.distanceUnit : 0);
    }
    if (m_cursorJob != &job) {
        // The stores are those of the run's job.
        m_pointCursor = std::make_unique<CDbx_SkName_PointSf_rwdc>(&job);
        m_listCursor = std::make_unique<CDbx_SkName_PtSet_r>(&job);
        m_cursorJob = &job;
    }
    return *slot;
}

namespace {
void TakeDecision(const TNewObjectName& request, TIEObjectNaming& naming) {
    naming.name = request.name;
    naming.method = request.mode;
    naming.decision = request.action;
}
} // namespace

int CIEProviderUI::generateNewPointName(VeltraJob& job, const CIEObject* object, long datasetId, const double xyz[3],
                                        const CZulString& name, TIEObjectNaming& naming) {
    IEGenerateObjectNames* names = m_ui ? m_ui->namesGenerator() : nullptr;
    if (!names) {
        zul_AssertFailed(kSource, __LINE__);
        return IE_WARN_DATABASE_RECORDS;
    }
    TNewObjectName& points = request(job, IEDT_POINTS, TNewObjectName::POINT);
    TCoords coords;
    for (int i = 0; i < 3; ++i) coords.c[i] = xyz ? xyz[i] : 0.0;
    const int result =
        names->generateNewPointName(&job, *m_pointCursor, object, static_cast<int>(datasetId), coords, name, points);
    TakeDecision(points, naming);
    return result;
}

void CIEProviderUI::generateObjectName(VeltraJob& job, int kind, const CZulString& proposal, TIEObjectNaming& naming) {
    IEGenerateObjectNames* names = m_ui ? m_ui->namesGenerator() : nullptr;
    std::shared_ptr<IEGenerateObject> generator;
    TNewObjectName::EOBJ_TYPE type = TNewObjectName::LAYER;
    if (names && kind == IEDT_LAYER_STATES) {
        generator = names->makeByLayers(&job);
    } else if (names && kind == IEDT_CODES) {
        type = TNewObjectName::CODE;
        generator = names->makeByCodeDefs(job.getCodeDefs());
    } else if (names && kind == IEDT_POINT_LISTS) {
        type = TNewObjectName::POINT_LIST;
    } else {
        zul_AssertFailed(kSource, __LINE__, L"no names of this kind");
        naming.name = proposal;
        naming.decision = TNewObjectName::ACTION_SKIP;
        return;
    }
    TNewObjectName& t = request(job, kind, type);
    if (kind == IEDT_POINT_LISTS) generator = names->makeByPtrosters(*m_listCursor);
    t.name = proposal;
    generator->generateObjectName(t);
    TakeDecision(t, naming);
}

// ---------------------------------------------------------------- IEStatusNoUI

IEStatusNoUI::IEStatusNoUI() : m_providerUi(&m_ui) {}

IEStatusNoUI::~IEStatusNoUI() = default;

void IEStatusNoUI::show() {
    if (!m_actions) return;
    m_actions->run({}, &m_providerUi);
    // Without a window the run is carried out in the call above; its result is the
    // provider's own, not a fixed cancel.
    if (const auto* provider = dynamic_cast<const SOProvider*>(m_actions)) m_result = provider->lastResult();
}

// ---------------------------------------------------------------- IEProgressConsole

void IEProgressConsole::setRange(int n) {
    if (n < 0) {
        zul_AssertFailed(kSource, 174, L"");
        return;
    }
    m_scale = 9.0 / (n > 1 ? n : 1);
    m_bar = "----------";
    std::printf("%s [Initialization]", m_bar.c_str());
    std::fflush(stdout);
}

void IEProgressConsole::setPosition(int i) {
    if (i < 0) {
        zul_AssertFailed(kSource, 184, L"");
        return;
    }
    if (i == 0) {
        m_bar.Empty();
        m_state.Empty();
        return;
    }
    const double from = (i - 1) * m_scale;
    const int length = m_bar.GetLength();
    if (from >= length) return;
    // Nine of the ten marks are spread over the steps, so the last one stays "-".
    for (int k = static_cast<int>(from); k < i * m_scale && k < length; ++k) m_bar.SetAt(k, '+');
    std::printf("\r%s [state: %s]", m_bar.c_str(), m_state.c_str());
    std::fflush(stdout);
}

void IEProgressConsole::setText(const CZulString& text) { m_state = zul_text::ToNarrow(text); }

void IEProgressConsole::addResultLine(const CZulString& text) {
    std::printf("\n%s\n", zul_text::ToNarrow(text).c_str());
    std::fflush(stdout);
}

// ---------------------------------------------------------------- IEOverwriteQuestionBox

CZulString IEOverwriteQuestionBox::questionText(const CZulString& subject) const {
    return subject.IsEmpty() ? m_question : zul_text::FormatArgs(m_question.c_str(), subject);
}

int IEOverwriteQuestionBox::ask(void*, const CZulString& subject) const {
    return zul_util::GetMessageService()->Ask(questionText(subject).c_str(), 0);
}
