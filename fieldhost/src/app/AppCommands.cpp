#include "app/AppCommands.h"

#include "DrevikMenu/XmlMenu.h"
#include "MenuSel/MenuPassword.h"
#include "MenuSel/XmlMenuSelDlg.h"
#include "app/CloudBridge.h"
#include "app/CommScreens.h"
#include "app/VlxMainFrame.h"
#include "baseutil/zul_file.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_process.h"
#include "xchgui/IEVLXWizard.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_controller.h"
#include "corekit/zul_folders.h"
#include "uikit/help.h"
#include "uikit/msgbox.h"

using zul_text::CZulString;

namespace {

constexpr const wchar_t* kCloudScreens = L"cloudui.dll";

// The screen entries that take the main window only, by command.
struct TWindowEntry {
    UINT command;
    const wchar_t* library;
    const wchar_t* entry;
    int moduleCheck; // -1 none, else the module the user must be granted
    bool projectCheck;
};
const TWindowEntry kWindowEntries[] = {
    {CMD_EXPORT_TO_NIMBREL, kCloudScreens, L"ShowNimbrelExport_ExplicitLoading", kModuleExchange, false},
    {CMD_IMPORT_FROM_NIMBREL, kCloudScreens, L"ShowNimbrelImport_ExplicitLoading", kModuleExchange, false},
    {CMD_EXPORT_TO_QUILMAR, kCloudScreens, L"ShowQuilmarExport_ExplicitLoading", -1, false},
    {CMD_CHAT, kCloudScreens, L"ShowNimbrelConnectionChat_ExplicitLoading", -1, false},
    {CMD_TASKS, kCloudScreens, L"ShowNimbrelTasks_ExplicitLoading", -1, true},
    {CMD_RSS_NEWS, L"newsfeed.dll", L"ShowNews_Explicit", -1, false},
};

bool Utf8Valid(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        size_t n = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n >= bytes.size() + 0 && i + n > bytes.size() - 1) return false;
        for (size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(bytes[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

} // namespace

CZulString DecodePolicyText(const std::string& bytes) {
    std::string text = bytes;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    if (Utf8Valid(text)) return zul_text::FromUtf8(text);
    return zul_text::ToWide(text.data(), text.size(), 1252);
}

CZulString ReadPrivacyPolicy(const CZulString& path) {
    std::string bytes;
    if (!zul_util::ReadFile(path, bytes)) return {};
    return DecodePolicyText(bytes);
}

CZulString CAppCommands::GetExplorerProgram() {
    return GetControllerType() == 0 ? CZulString(L"explorer.exe") : CZulString(L"fexplore.exe");
}

HWND CAppCommands::MainWindow() const { return m_frame ? m_frame->GetSafeHwnd() : nullptr; }

bool CAppCommands::OnCommand(UINT command) {
    HWND main = MainWindow();
    for (const TWindowEntry& e : kWindowEntries) {
        if (e.command != command) continue;
        if (e.moduleCheck >= 0 && !CheckNimbrelModule(main, e.moduleCheck)) return true;
        if (e.projectCheck && !CheckNimbrelProject(main)) return true;
        CallScreenEntry<void>(e.library, e.entry, nullptr, main);
        return true;
    }
    switch (command) {
    case CMD_EXIT_QUESTION: ExitQuestion(); return true;
    case CMD_CONNECT: CommScreens().ShowConnectionScreen(main); return true;
    case CMD_SOFTWARE_UPDATES: CommScreens().ShowSoftwareUpdate(main); return true;
    case CMD_CONFIG_MENUS: ConfigureMenus(); return true;
    case CMD_CONFIG_GLOBAL: {
        int result = 0;
        CallScreenEntry<int>(L"appmodules.dll", L"DisplayGlobalSettings_Explicit", &result, main);
        // Whatever the settings screen answered.
        if (m_frame) m_frame->RefreshCaption();
        return true;
    }
    case CMD_CONFIG_NIMBREL: {
        int result = 0;
        if (CallScreenEntry<int>(kCloudScreens, L"ShowNimbrelConnectionOptions_ExplicitLoading", &result, main, 1, 0) &&
            result == 1 && m_frame)
            m_frame->RefreshCaption();
        return true;
    }
    case CMD_TIMECARD:
        if (CheckNimbrelProject(main))
            CallScreenEntry<void>(kCloudScreens, L"ShowNimbrelTimecard_ExplicitLoading", nullptr, main,
                                  static_cast<void*>(nullptr));
        return true;
    case CMD_NIMBREL_JOB:
        if (CheckNimbrelModule(main, kModuleExchange)) IEVLXWizard(main);
        return true;
    case CMD_TARVO_INBOX: OpenInbox(); return true;
    case CMD_HELP: Help(); return true;
    default: return false;
    }
}

void CAppCommands::ExitQuestion() {
    CZulString caption;
    GetProductName(caption);
    if (ShowMessageBox(nullptr, zul_text::Translate(L"Exit now?").c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION,
                       MsgBoxOptions()) == IDYES &&
        m_frame)
        m_frame->PostMessage(WM_COMMAND, 57665, 0);
}

void CAppCommands::ConfigureMenus() {
    // A menu password guards the configuration; the check keeps it.
    if (IsMenuPasswordSet() && AskMenuPassword(MainWindow(), kPasswordCheck) != 1) return;
    if (!m_frame) return;
    {
        CXmlMenuSelDlg dialog(m_frame, m_frame->GetMenuFile());
        dialog.DoModal();
    }
    m_frame->PostMessage(kMsgMenuChange, 1, 0);
}

void CAppCommands::OpenInbox() {
    CZulString folder;
    GetQuilmarTarvoFolder(folder);
    folder += L"/Inbox";
    if (!zul_util::IsDirectory(folder) && !zul_util::CreateDirectory(folder)) {
        zul_LogW(1, L"inbox folder %s cannot be made", folder.c_str());
        return;
    }
    // The folder is one argument of the explorer, never part of a command line.
    zul_util::TRunOptions options;
    options.wait = false;
    zul_util::RunProcess(options, GetExplorerProgram(), std::vector<CZulString>{folder});
}

void CAppCommands::Help() {
    CZulString topic;
    DrevikMenuManager* manager = m_frame ? m_frame->GetManager() : nullptr;
    if (manager && manager->GetCurrentMenu()) topic = manager->GetCurrentMenu()->GetHelpTopic();
    else zul_AssertFailed(".\\MainFrm", 957, L"no menu screen for help");
    ShowHelpTopic(topic.c_str());
}
