// The handlers of the program's own commands: each opens a screen of another library,
// looked up by name, after the cloud checks where the screen needs them.
#pragma once

#include "baseutil/zul_string.h"
#include "win32ce/win32ce.h"

class CVlxMainFrame;

enum : UINT {
    CMD_EXIT_QUESTION = 34417,
    CMD_CONNECT = 34458,
    CMD_CONFIG_MENUS = 34519,
    CMD_CONFIG_GLOBAL = 34566,
    CMD_KEYBOARD = 34629,
    CMD_CONFIG_NIMBREL = 34656,
    CMD_EXPORT_TO_NIMBREL = 34657,
    CMD_IMPORT_FROM_NIMBREL = 34688,
    CMD_EXPORT_TO_QUILMAR = 34743,
    CMD_SOFTWARE_UPDATES = 34746,
    CMD_CHAT = 40022,
    CMD_TARVO_INBOX = 40034,
    CMD_NIMBREL_JOB = 40048,
    CMD_RSS_NEWS = 40102,
    CMD_TASKS = 40109,
    CMD_TIMECARD = 40110,
    CMD_HELP = 50000,
    CMD_TITLE_MENU = 50012,
    CMD_BACK = 50013,
    CMD_ABOUT = 57664,
    CMD_CLOSE_ALL = 41824,
    CMD_CLOSE_ALL_2 = 41825,
};

class CAppCommands {
public:
    explicit CAppCommands(CVlxMainFrame* frame) : m_frame(frame) {}
    // True when the command is one of these handlers' (whatever it then did).
    bool OnCommand(UINT command);

    // The program started for the file explorer command (argument vector, no shell).
    static zul_text::CZulString GetExplorerProgram();

private:
    HWND MainWindow() const;
    void ExitQuestion();
    void ConfigureMenus();
    void OpenInbox();
    void Help();

    CVlxMainFrame* m_frame;
};

// The text of "/OrvanePrivacyPolicy.txt": UTF-8 (with or without its byte order mark) when
// the bytes are valid UTF-8, otherwise Windows-1252.
zul_text::CZulString DecodePolicyText(const std::string& bytes);
// Empty when the file cannot be read in full.
zul_text::CZulString ReadPrivacyPolicy(const zul_text::CZulString& path);
