// The windowed user interface of import and export runs: each operation opens its screen over
// the parent window for the length of the call.
#pragma once

#include <memory>

#include "jobexchange/IEUserInterface.h"
#include "mfcce/mfc_wnd.h"

// Asks the user about a duplicate name through the window it was made for.
class NameGenerationUIImpl : public INameGenerationUI {
public:
    explicit NameGenerationUIImpl(HWND window) : m_window(window) {}
    // Nothing is asked without a window, nor when an earlier answer covers every name.
    void generateName(TNewObjectName& request) override;
    // As above, with the result: 0 when nothing could be asked.
    int generate(TNewObjectName& request);
    IEWindowHandle getWindowHandle() const override { return m_window; }

private:
    HWND m_window;
};

class IEUIImpl : public IIEUserInterface {
public:
    explicit IEUIImpl(CWnd* parent);
    // Copies share one name adapter.
    IEUIImpl(const IEUIImpl& other) = default;
    IEUIImpl& operator=(const IEUIImpl& other) = default;
    ~IEUIImpl() override = default;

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
    IEWindowHandle getWindowHandle() const override;

    // The shared name adapter, for the tests of its sharing.
    std::shared_ptr<NameGenerationUIImpl> nameAdapter() const { return m_adapter; }

private:
    CWnd* m_parent;
    std::shared_ptr<NameGenerationUIImpl> m_adapter;
    IEGenerateObjectNames m_names;
};

extern "C" {
// The interface for callers that load this library by name.
std::shared_ptr<IIEUserInterface> IECreateUIExplicitLoading(CWnd* parent);
// Asks about one duplicate name; the answer goes into the request.
int IEGenerateName(HWND window, TNewObjectName& request);
}

namespace zul_xchgui {
// Test hook: the library asked for the coordinate-system screen ("fieldmodules.dll"; null
// restores it).
void SetModulesLibraryName(const wchar_t* library);
} // namespace zul_xchgui
