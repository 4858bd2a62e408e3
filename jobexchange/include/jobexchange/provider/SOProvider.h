// The job object provider: for one import or export run it moves data between the open
// job and the exchange data of the run. A status object drives it (progress window or
// console status); the entry points create both through RunObjectProvider.
//
// The provider reads the run's options through TIEProviderRun, a plain record the entry
// points fill from their run options and persistent settings, and reaches the name
// generator, the item selection and the remover of imported data through the small
// interfaces below, which the entry points' own classes implement. That keeps the provider
// free of the screens and of the settings files.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

#include "baseutil/zul_string.h"
#include "xchglib/ieDefinitions/IERunObjects.h"

using zul_text::CZulString;

class VeltraJob;
class DezJobOptions;
class CIEFormat;
class CIEParsersLoader;
class CIEData;
class CIEObject;
class TIESettings;
class CCodesAttrValsWithDefs;
class CDezDbxAttrs;
namespace Jox {
class CPointCache;
}

// wParam of a completion that the provider posts itself (a worker's completion carries 0).
constexpr std::uintptr_t kIEProviderCompletion = 41797;

// Operation types that are imports.
bool IsImportOperation(int operationType);

// Posts a window message to the status window of a run.
class IIEMessageSink {
public:
    virtual ~IIEMessageSink() = default;
    virtual void post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

class IStatus;
class IIEProviderUI;

// What the status object asks of the provider, on the status object's thread only.
class IIEActions {
public:
    virtual void run(std::shared_ptr<IIEMessageSink> sink, IIEProviderUI* ui) = 0;
    virtual int exportFinished(std::uintptr_t wParam, std::intptr_t lParam) = 0;
    virtual int importFinished(std::uintptr_t wParam, std::intptr_t lParam) = 0;
    virtual void cancelRequested(bool& busy, bool& close) = 0;
    virtual void setStatus(IStatus* status) = 0;
    virtual ~IIEActions() = default;
};

// The status object that drives a run: progress window of the screens or console status.
class IStatus {
public:
    virtual void show() = 0;
    virtual void setStepCount(int n) = 0;
    virtual void setPosition(int i) = 0;
    virtual void setStateText(const CZulString& text) = 0;
    virtual void addMessage(const CZulString& text) = 0;
    virtual void clearMessages() = 0;
    virtual bool isWindowed() const = 0;
    virtual void setActions(IIEActions* actions) = 0;
    virtual int getResult() const = 0;
    virtual ~IStatus() = default;
};

// Called by the framework's reader and writer threads when they end: posts the completion
// message through the sink, nothing else (the provider is never called from a worker).
class CIEFinishedNotifier : public IIERunNotifier {
public:
    CIEFinishedNotifier(std::shared_ptr<IIEMessageSink> sink, unsigned message, std::uintptr_t wParam = 0);
    ~CIEFinishedNotifier() override = default;
    CIEFinishedNotifier* clone() const;
    void notify(int result);

    IIERunNotifier* Clone() const override { return clone(); }
    void OnRunFinished(int result) override { notify(result); }

    unsigned message() const { return m_message; }

private:
    std::shared_ptr<IIEMessageSink> m_sink;
    unsigned m_message;
    std::uintptr_t m_wParam;
};

// The registered completion messages.
unsigned IEImportFinishedMessage();
unsigned IEExportFinishedMessage();

// The user's choice of kinds and objects after a multiple-kind import was read: one entry
// per data type 0..21.
struct TIESelectedData {
    struct Entry {
        std::vector<CZulString> names;
        bool withUnnamed = false; // also chooses the kind's unnamed objects
        bool secondFlag = false;
    };
    static constexpr int kEntryCount = 22;
    Entry entries[kEntryCount];

    // Either flag set or a name chosen.
    bool ChoosesSomething(int dataType) const;
};

// The per-run naming decision of one kind's name clashes.
struct TIEObjectNaming {
    enum EMethod { kReplace = 0, kAutomatic = 1, kPrefix = 2, kSuffix = 3 };
    enum EDecision { kNone = 0, kSkip = 1, kGenerated = 2, kSkipAll = 3, kCancel = 4 };

    CZulString name;        // after a successful request: the name to use
    int method = kAutomatic;
    int decision = kNone;
    bool remembersSkipAll() const { return decision == kSkipAll; }
};

// The run's name generator as the provider sees it.
class IIEObjectNames {
public:
    virtual ~IIEObjectNames() = default;
    // Parent window of dialogs; null in windowless runs.
    virtual void* getWindowHandle() const = 0;
    // Settles the name of an imported point whose name is empty or taken. Returns 0 when
    // the user cancelled, 4 or 5 to skip the object; any other result: naming.name (and
    // naming.method) say what to do.
    virtual int generateNewPointName(VeltraJob& job, const CIEObject* object, long datasetId, const double xyz[3],
                                     const CZulString& name, TIEObjectNaming& naming) = 0;
    // Settles a clash of a layer (kind 17), code (1) or point list (11) name with the job's
    // objects of that kind: asks the user or applies the remembered choice; the decision
    // and the generated name are left in naming.
    virtual void generateObjectName(VeltraJob& job, int kind, const CZulString& proposal,
                                    TIEObjectNaming& naming) = 0;
};

// The run's user-interface object as the provider sees it.
class IIEProviderUI {
public:
    virtual ~IIEProviderUI() = default;
    virtual IIEObjectNames* namesGenerator() = 0;
    // False: the user cancelled the choice.
    virtual bool selectItems(CIEData* data, int formatIndex, TIESelectedData& selection) = 0;
};

// Records the job objects an import creates, by data-type number, so that a cancelled
// import can take them out of the job again.
class IIERemoverImportedData {
public:
    virtual ~IIERemoverImportedData() = default;
    virtual void add(int kind, std::int64_t id) = 0;
    // Removes what was recorded; the result says what really happened (0 removed).
    virtual int run() = 0;
};

// The run options and persistent settings that the provider reads; member names follow the
// entry points' run options and definitions.
struct TIEProviderRun {
    // run options
    int operationType = 0;
    VeltraJob* openJob = nullptr;
    int pointsType = 0;
    bool filterPointsTypes = false;
    std::uint32_t usedPointsTypes = 4;
    bool pointsRange = false;
    std::vector<CZulString> ptIDsRange;
    bool pointCodes = false;
    std::vector<CZulString> codesRange;
    bool pointLayers = false;
    std::vector<CZulString> layersRange;
    bool transferPoints = true;
    bool transferPtrosters = false;
    bool pointsOfSelectedListsOnly = false;
    bool transferAllCodes = false;
    // picked names by selection key (absent key: empty list)
    std::map<int, std::vector<CZulString>> selections;

    // definitions
    CZulString fileName;
    int formatIndex = 0;
    bool coordinateSystemFlag = false;
    bool asynchronous = true;
    int distUnits = 26;
    int angleUnits = 5;
    bool includePTL = true;
    bool ptlCoords = true;
    int codeDetail = 2;
    bool exportAreasAsLines = false;
    bool loadAsBackgroundImage = false;
    bool storeDesignPointsInRawData = false;
    bool exportUpdatedCoordinates = false;
    bool exportOnlyUpdatedPoints = false;
    // column ids of the custom text format's column list
    std::vector<int> customColumnIds;
    // the run settings of the definitions (data types, notifiers, parent window); not owned
    TIESettings* settings = nullptr;

    // Makes the remover of imported data for the job and status of the run.
    std::function<std::unique_ptr<IIERemoverImportedData>(VeltraJob*, IStatus*)> makeRemover;

    bool IsImport() const { return IsImportOperation(operationType); }
    const std::vector<CZulString>& selection(int key) const;
};

class SOProviderImpl;

// The provider of one run. Construction takes the point cache, the run, the job options
// copy, the format and the loader; it owns nothing that outlives the run.
class SOProvider : public IIEActions {
public:
    SOProvider(Jox::CPointCache* pointCache, TIEProviderRun* run, DezJobOptions* jobOptions, const CIEFormat* format,
               CIEParsersLoader* loader);
    ~SOProvider() override;
    SOProvider(const SOProvider&) = delete;
    SOProvider& operator=(const SOProvider&) = delete;

    void run(std::shared_ptr<IIEMessageSink> sink, IIEProviderUI* ui) override;
    int exportFinished(std::uintptr_t wParam, std::intptr_t lParam) override;
    int importFinished(std::uintptr_t wParam, std::intptr_t lParam) override;
    void cancelRequested(bool& busy, bool& close) override;
    void setStatus(IStatus* status) override;

    // The result of the last finished half of the run (19 before any); the way a
    // synchronous run's result reaches the caller.
    int lastResult() const;
    int state() const;

    SOProviderImpl& impl() { return *m_impl; }

private:
    std::unique_ptr<SOProviderImpl> m_impl;
};

// Creates the provider, binds it to the status, shows the status (which runs the provider
// and returns when the run has ended), destroys the provider and returns the status's
// result.
int RunObjectProvider(Jox::CPointCache* pointCache, TIEProviderRun* run, DezJobOptions* jobOptions,
                      const CIEFormat* format, CIEParsersLoader* loader, IStatus* status);

// Folds a kind's result into the run result: the first error stays, a warning beats later
// successes, -1 (nothing) gives way to any other result.
int combineResults(int a, int b);
