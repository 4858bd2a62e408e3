// Test helper: switches LC_NUMERIC of this process to a locale whose decimal point is a
// comma, building one with localedef into a temporary folder when none is installed.
#pragma once

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "zultest/zultest.h"

namespace baseutil_test {

inline bool CommaDecimalPoint() { return std::localeconv()->decimal_point[0] == ','; }

inline bool RunLocaledef(const std::string& outDir) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const std::string out = outDir + "/de_DE.UTF-8";
        execlp("localedef", "localedef", "-i", "de_DE", "-f", "UTF-8", out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Bounded wait: localedef takes about a second.
    for (int i = 0; i < 600; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

// Sets a decimal-comma LC_NUMERIC; false when none can be had. Restores on destruction.
class CCommaLocale {
public:
    CCommaLocale() : m_saved(std::setlocale(LC_NUMERIC, nullptr)) {
        for (const char* loc : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
            if (std::setlocale(LC_NUMERIC, loc) && CommaDecimalPoint()) {
                m_ok = true;
                return;
            }
        const std::filesystem::path dir = zultest::FreshDir("locale");
        if (!RunLocaledef(dir.string())) return;
        setenv("LOCPATH", dir.string().c_str(), 1);
        m_ok = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && CommaDecimalPoint();
    }
    ~CCommaLocale() { std::setlocale(LC_NUMERIC, m_saved.c_str()); }
    CCommaLocale(const CCommaLocale&) = delete;
    CCommaLocale& operator=(const CCommaLocale&) = delete;
    bool ok() const { return m_ok; }

private:
    std::string m_saved;
    bool m_ok = false;
};

} // namespace baseutil_test
