// The user interface of an import or export run, and its implementation without windows:
// IENoUI answers no screen and settles name conflicts by the defaults; IEStatusNoUI and
// IEProgressConsole drive a run on the caller's thread, the second with a text progress bar
// on the standard output. CIEProviderUI is what the job object provider sees of a user
// interface.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "baseutil/zul_string.h"
#include "jobexchange/IENameGeneration.h"
#include "jobexchange/provider/SOProvider.h"
#include "xchglib/ieDefinitions/IERunObjects.h"

struct TIEJobStruct;
class TIECommonDefinitions;
struct TIEToleranceFilterSettings;
class CIEFormat;
class CIEData;
class DezJobOptions;

// Navigation codes of the screen operations.
enum EIENavigation : unsigned {
    IE_NAV_BACK = 1,
    IE_NAV_NEXT = 2,
    IE_NAV_FINISH = 4,
    IE_NAV_CANCEL = 8,
};

class IIEUserInterface {
public:
    virtual IEGenerateObjectNames* namesGenerator() = 0;
    virtual bool selectItems(const CIEData* data, int formatIndex, TIESelectedData* selection) = 0;
    virtual std::shared_ptr<IStatus> createProgress(IIEActions* actions, bool import) = 0;
    virtual std::shared_ptr<IStatus> createQuilmarProgress(const CZulString& fileName,
                                                           const std::vector<unsigned>& sites) = 0;
    virtual unsigned jobStart(TIEJobStruct& options) = 0;
    virtual unsigned jobSelectPts(TIEJobStruct& options, TIEToleranceFilterSettings* tolerances) = 0;
    virtual unsigned showJobSelList(TIEJobStruct& options, int listType, unsigned previous) = 0;
    virtual unsigned selectUnits(TIEJobStruct& options, TIECommonDefinitions& definitions) = 0;
    virtual unsigned fileNew(TIEJobStruct& options, TIECommonDefinitions& definitions, const CZulString& fileName) = 0;
    virtual unsigned exportSelection(TIEJobStruct& options, TIECommonDefinitions& definitions) = 0;
    virtual unsigned pointFilter(TIEJobStruct& options, TIECommonDefinitions& definitions) = 0;
    virtual unsigned textFile(TIEJobStruct& options, TIECommonDefinitions& definitions) = 0;
    virtual unsigned latLonType(TIECommonDefinitions& definitions, bool geodetic, bool import) = 0;
    virtual bool selectJob(CZulString& path, bool& flag, bool import) = 0;
    virtual bool checkAndUpgradeJob(const CZulString& path, CZulString& upgradedPath) = 0;
    virtual unsigned showQuilmarExportWizard(std::vector<unsigned>& sites) = 0;
    virtual unsigned selectFile(TIECommonDefinitions& definitions, bool import, const CIEFormat& format,
                                CZulString& path, const CZulString& defaultFolder, bool allowNew) = 0;
    virtual unsigned selectDirectory(TIECommonDefinitions& definitions, CZulString& folder,
                                     const CZulString& defaultFolder) = 0;
    virtual unsigned selectCoordSys(bool mayEdit, VeltraJob& job, DezJobOptions& options) = 0;
    virtual IEWindowHandle getWindowHandle() const = 0;
    virtual ~IIEUserInterface() = default;
};

// Answers nothing: name conflicts keep the request as the caller set it up.
class IENoNameGenerationUI : public INameGenerationUI {
public:
    void generateName(TNewObjectName&) override {}
    IEWindowHandle getWindowHandle() const override { return nullptr; }
};

// The user interface of runs that must not or cannot ask anything.
class IENoUI : public IIEUserInterface {
public:
    IENoUI();
    IENoUI(const IENoUI& other) = default;
    IENoUI& operator=(const IENoUI& other) = default;
    ~IENoUI() override = default;

    IEGenerateObjectNames* namesGenerator() override { return &m_names; }
    bool selectItems(const CIEData* data, int formatIndex, TIESelectedData* selection) override;
    std::shared_ptr<IStatus> createProgress(IIEActions* actions, bool import) override;
    std::shared_ptr<IStatus> createQuilmarProgress(const CZulString& fileName, const std::vector<unsigned>& sites) override;
    unsigned jobStart(TIEJobStruct& options) override;
    unsigned jobSelectPts(TIEJobStruct& options, TIEToleranceFilterSettings* tolerances) override;
    unsigned showJobSelList(TIEJobStruct& options, int listType, unsigned previous) override;
    unsigned selectUnits(TIEJobStruct& options, TIECommonDefinitions& definitions) override;
    unsigned fileNew(TIEJobStruct& options, TIECommonDefinitions& definitions, const CZulString& fileName) override;
    unsigned exportSelection(TIEJobStruct& options, TIECommonDefinitions& definitions) override;
    unsigned pointFilter(TIEJobStruct& options, TIECommonDefinitions& definitions) override;
    unsigned textFile(TIEJobStruct& options, TIECommonDefinitions& definitions) override;
    unsigned latLonType(TIECommonDefinitions& definitions, bool geodetic, bool import) override;
    bool selectJob(CZulString& path, bool& flag, bool import) override;
    bool checkAndUpgradeJob(const CZulString& path, CZulString& upgradedPath) override;
    unsigned showQuilmarExportWizard(std::vector<unsigned>& sites) override;
    unsigned selectFile(TIECommonDefinitions& definitions, bool import, const CIEFormat& format, CZulString& path,
                        const CZulString& defaultFolder, bool allowNew) override;
    unsigned selectDirectory(TIECommonDefinitions& definitions, CZulString& folder,
                             const CZulString& defaultFolder) override;
    unsigned selectCoordSys(bool mayEdit, VeltraJob& job, DezJobOptions& options) override;
    IEWindowHandle getWindowHandle() const override { return nullptr; }

private:
    IEGenerateObjectNames m_names;
};

// What the job object provider sees of a run's user interface: the name generator of the
// points (one naming request kept for the whole run, so counters and answers carry from one
// point to the next) and the item selection.
class CIEProviderUI : public IIEProviderUI, public IIEObjectNames {
public:
    explicit CIEProviderUI(IIEUserInterface* ui);
    ~CIEProviderUI() override;

    IIEObjectNames* namesGenerator() override { return this; }
    bool selectItems(CIEData* data, int formatIndex, TIESelectedData& selection) override;
    void* getWindowHandle() const override;
    int generateNewPointName(VeltraJob& job, const CIEObject* object, long datasetId, const double xyz[3],
                             const CZulString& name, TIEObjectNaming& naming) override;
    // Layers (17), codes (1) and point lists (11).
    void generateObjectName(VeltraJob& job, int kind, const CZulString& proposal, TIEObjectNaming& naming) override;

private:
    // The run's request of a kind, made with the job's distance unit on first use.
    TNewObjectName& request(VeltraJob& job, int kind, TNewObjectName::EOBJ_TYPE type);

    IIEUserInterface* m_ui;
    std::map<int, std::unique_ptr<TNewObjectName>> m_requests;
    std::unique_ptr<CDbx_SkName_PointSf_rwdc> m_pointCursor;
    std::unique_ptr<CDbx_SkName_PtSet_r> m_listCursor;
    VeltraJob* m_cursorJob = nullptr;
};

// A run's status without any output; the run is carried out on the caller's thread.
class IEStatusNoUI : public IStatus {
public:
    IEStatusNoUI();
    ~IEStatusNoUI() override;

    // Runs the actions at once, without a message sink, with the windowless user interface.
    void show() override;
    void setStepCount(int) override {}
    void setPosition(int) override {}
    void setStateText(const CZulString&) override {}
    void addMessage(const CZulString&) override {}
    void clearMessages() override {}
    bool isWindowed() const override { return false; }
    void setActions(IIEActions* actions) override { m_actions = actions; }
    // -17 until a run has ended, then the run's own result.
    int getResult() const override { return m_result; }

protected:
    IIEActions* m_actions = nullptr;
    int m_result = IE_ERROR_CANCELED;
    IENoUI m_ui;
    CIEProviderUI m_providerUi;
};

// A text progress bar of ten characters on the standard output, rewritten in place.
class IEProgressConsole : public IEStatusNoUI {
public:
    void setRange(int n);
    void setPosition(int i) override;
    void setText(const CZulString& text);
    void addResultLine(const CZulString& text);

    void setStepCount(int n) override { setRange(n); }
    void setStateText(const CZulString& text) override { setText(text); }
    void addMessage(const CZulString& text) override { addResultLine(text); }

    const zul_text::CZulStringA& bar() const { return m_bar; }
    double scale() const { return m_scale; }

private:
    zul_text::CZulStringA m_bar;
    zul_text::CZulStringA m_state;
    double m_scale = 1.0;
};

// The question asked before an existing output file is replaced; "{1}" in the text stands
// for the file.
class IEOverwriteQuestionBox : public IIEOverwriteQuestion {
public:
    explicit IEOverwriteQuestionBox(const CZulString& question) : m_question(question) {}
    IIEOverwriteQuestion* clone() const override { return new IEOverwriteQuestionBox(*this); }
    int ask(void* parentWindow, const CZulString& subject) const override;
    // The text shown for a subject.
    CZulString questionText(const CZulString& subject) const;

private:
    CZulString m_question;
};
