// The "Files to convert" page of the exchange wizard: the files to import, from any folders
// and of any importable formats, and the choice between a simple and an advanced import.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "baseutil/zul_memory.h"
#include "baseutil/zul_string.h"
#include "mfcce/mfc_commctrl.h"
#include "uikit/dlgbase.h"
#include "uikit/zulbutton.h"

namespace zul_xchgui {

// Row key of a path: the hash-combine of the UTF-16 code units of its lower-cased text, so
// one file named with other letter case gets the same key.
uint32_t FileListKey(const zul_text::CZulString& path);
// Widths of the "Path" and "File" columns for a list client width.
void FileListColumns(int clientWidth, int& pathWidth, int& fileWidth);
// The file dialog's filter: one entry per importable format of several kinds, "Supportable
// Files" with every known extension, and "All Files"; `index` the remembered filter's entry
// or else "All Files".
void BuildWizardFilter(const zul_text::CZulString& remembered, zul_text::CZulString& filter, int& index);

} // namespace zul_xchgui

class CIEVLXWizardFileListDlg : public CDlgBase {
public:
    enum {
        IDC_ADD_FILE = 18965,
        IDC_REMOVE = 18966,
        IDC_FILE_LIST = 18967,
        IDC_CONVERT = 18652,
        IDC_ADVANCED = 18959,
        IDC_ADVANCED_NOTE = 30001,
        IDC_LOCALIZATION = 18960,
        ID_REMOVE_ALL = 50153,
        ID_REMOVE_SELECTED = 50154,
    };

    CIEVLXWizardFileListDlg(CWnd* parent, zul_list<zul_text::CZulString>& files);

    INT_PTR DoModal() override;
    void SetLocalizationFileName(const zul_text::CZulString& name) { m_localization = name; }
    // The import goes through the full sequence of pages.
    bool IsAdvancedMode() const { return m_advanced || m_forced; }

    // Adds chosen paths as rows (what "Add File" does with the file dialog's choice).
    void AddPaths(const std::vector<zul_text::CZulString>& paths);
    const zul_text::CZulString& Filter() const { return m_filter; }
    int FilterIndex() const { return m_filterIndex; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void AddRow(const zul_text::CZulString& path);
    void UpdateForced(const zul_text::CZulString& path);
    void RecomputeForced();
    void UpdateControls();
    void OnAddFile();
    void OnRemove();
    // Rows back into the caller's list, "Path" + "File" in row order.
    void Accept();

    CListCtrl m_list;
    std::unique_ptr<CMenuButton> m_removeButton;
    bool m_advanced = false;
    bool m_forced = false;
    zul_list<zul_text::CZulString>& m_files;
    zul_text::CZulString m_filter;
    int m_filterIndex = -1;
    zul_text::CZulString m_localization;
};
