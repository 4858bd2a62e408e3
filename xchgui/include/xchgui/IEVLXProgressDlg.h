// The exchange wizard's simple import: every listed file is imported with all its data into
// the wizard's job, one after the other, on an import thread of its own behind the progress
// dialog.
#pragma once

#include <atomic>

#include "baseutil/zul_memory.h"
#include "baseutil/zul_process.h"
#include "xchgui/IEProgressDlg.h"

class CIEVLXProgressDlg : public CIEProgressDlg {
public:
    CIEVLXProgressDlg(CWnd* parent, zul_text::CZulString* jobPath, const zul_list<zul_text::CZulString>& files);
    ~CIEVLXProgressDlg() override;

protected:
    void UserActionStart() override;
    void OnCloseButton() override;
    void OnImportEnd(WPARAM wParam, LPARAM lParam) override;

private:
    // What the driver sees while it imports one file on the import thread: the run is carried
    // out at once on that thread, and its lines go to the dialog.
    class CImportStatus : public IEStatusNoUI {
    public:
        explicit CImportStatus(CIEVLXProgressDlg& dialog) : m_dialog(dialog) {}
        void show() override;
        void setStepCount(int n) override { m_dialog.setStepCount(n); }
        void setPosition(int i) override { m_dialog.setPosition(i); }
        void setStateText(const zul_text::CZulString& text) override { m_dialog.setStateText(text); }
        void addMessage(const zul_text::CZulString& text) override { m_dialog.addMessage(text); }
        void clearMessages() override { m_dialog.clearMessages(); }

    private:
        CIEVLXProgressDlg& m_dialog;
    };

    static uint32_t ImportThread(void* dialog);
    void ImportLoop();
    int ImportFile(const zul_text::CZulString& path, const zul_text::CZulString& formatGuid);
    void WaitForThread();
    void post(int result);

    zul_list<zul_text::CZulString> m_files;
    zul_text::CZulString* m_jobPath;
    zul_text::CZulString m_currentFile;
    zul_text::CZulString m_currentFormat;
    CImportStatus m_importStatus{*this};
    ZulThreadHandle m_thread = nullptr;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
};
