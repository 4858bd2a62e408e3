#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "baseutil/zul_library.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "zultest/zultest.h"

using zul_text::CZulString;
using namespace zul_util;

namespace {
using AnswerFn = int();
}

TEST(Library, DllNamesOpenTheSoFromTheProgramFolder) {
    for (const wchar_t* name : {L"zultestplugin.dll", L"ZULTESTPLUGIN.DLL", L"zultestplugin.Dll", L"zultestplugin",
                                L"\\Windows\\zultestplugin.dll"}) {
        SCOPED_TRACE(zul_text::ToUtf8(CZulString(name)).str());
        zul_trace::CLogCapture capture;
        ZulModule module = nullptr;
        AnswerFn* answer = nullptr;
        ASSERT_TRUE(GetLibraryFunction(module, answer, L"ZulTestPlugin_Answer", name));
        ASSERT_NE(nullptr, module);
        ASSERT_NE(nullptr, answer);
        EXPECT_EQ(42, answer());
        EXPECT_EQ(0, GetLastLoaderError());
        FreeLibraryHandle(module);
        EXPECT_TRUE(capture.Lines().empty());
    }
    EXPECT_EQ(JoinPath(GetExeDir(), L"zultestplugin.so"), ResolveLibraryPath(L"zultestplugin.dll"));
    EXPECT_EQ(JoinPath(GetExeDir(), L"other.plg"), ResolveLibraryPath(L"other.plg"));
}

TEST(Library, MissingLibraryOrEntryPointGivesNullAndOneLogLine) {
    {
        zul_trace::CLogCapture capture;
        ZulModule module = reinterpret_cast<ZulModule>(1);
        ZulProc proc = reinterpret_cast<ZulProc>(1);
        EXPECT_FALSE(GetLibraryFunction(module, proc, L"Anything", L"nosuchlibrary.dll"));
        EXPECT_EQ(nullptr, module);
        EXPECT_EQ(nullptr, proc);
        EXPECT_EQ(ZUL_ERROR_MOD_NOT_FOUND, GetLastLoaderError());
        ASSERT_EQ(1u, capture.Lines().size());
        EXPECT_EQ(1u, capture.Count(L"nosuchlibrary.dll"));
    }
    {
        zul_trace::CLogCapture capture;
        ZulModule module = nullptr;
        ZulProc proc = nullptr;
        EXPECT_FALSE(GetLibraryFunction(module, proc, L"ZulTestPlugin_Missing", L"zultestplugin.dll"));
        EXPECT_EQ(nullptr, module);
        EXPECT_EQ(nullptr, proc);
        EXPECT_EQ(ZUL_ERROR_PROC_NOT_FOUND, GetLastLoaderError());
        ASSERT_EQ(1u, capture.Lines().size());
        EXPECT_EQ(1u, capture.Count(L"Missing function 'ZulTestPlugin_Missing' in zultestplugin.dll. Error code: 127"));
    }
    for (const wchar_t* bad : {L"", L"folder/", L"*.dll"}) {
        zul_trace::CLogCapture capture;
        EXPECT_EQ(nullptr, LoadLibraryHandle(bad));
        EXPECT_EQ(ZUL_ERROR_BAD_NAME, GetLastLoaderError());
        EXPECT_EQ(1u, capture.Lines().size());
    }
    zul_trace::CLogCapture capture;
    EXPECT_EQ(nullptr, LoadLibraryHandle(nullptr));
    EXPECT_EQ(1u, capture.Lines().size());

    // Callers that write their own line ask for silence and take the code.
    capture.Clear();
    EXPECT_EQ(nullptr, LoadLibraryHandle(L"nosuchlibrary.dll", false));
    EXPECT_EQ(ZUL_ERROR_MOD_NOT_FOUND, GetLastLoaderError());
    ZulModule module = LoadLibraryHandle(L"zultestplugin.dll", false);
    ASSERT_NE(nullptr, module);
    EXPECT_EQ(nullptr, GetLibraryProc(module, "Nope", L"zultestplugin.dll", false));
    EXPECT_EQ(ZUL_ERROR_PROC_NOT_FOUND, GetLastLoaderError());
    EXPECT_NE(nullptr, GetLibraryProc(module, "ZulTestPlugin_Answer", L"zultestplugin.dll", false));
    EXPECT_EQ(0, GetLastLoaderError());
    FreeLibraryHandle(module);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(Library, NeverFoundThroughASearchPath) {
    // The system's expat is reachable by a plain dlopen of its name, but not by our loader.
    void* viaSearch = ::dlopen("libexpat.so.1", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, viaSearch);
    ::dlclose(viaSearch);
    zul_trace::CLogCapture capture;
    EXPECT_EQ(nullptr, LoadLibraryHandle(L"libexpat.so.1"));
    EXPECT_EQ(1u, capture.Lines().size());

    // A folder in the request does not lead anywhere else either: a copy of the plug-in that
    // lies only in another folder stays out of reach.
    const auto dir = zultest::FreshDir();
    std::filesystem::copy_file(zultest::BinDir() / "zultestplugin.so", dir / "zulotherplugin.so");
    const CZulString elsewhere = zul_text::FromUtf8((dir / "zulotherplugin.dll").string());
    ZulModule module = nullptr;
    ZulProc proc = nullptr;
    EXPECT_FALSE(GetLibraryFunction(module, proc, L"ZulTestPlugin_Answer", elsewhere));
    EXPECT_EQ(nullptr, module);
    EXPECT_EQ(JoinPath(GetExeDir(), L"zulotherplugin.so"), ResolveLibraryPath(elsewhere));
}

TEST(Library, LoaderObjects) {
    zul_trace::CLogCapture capture;
    CZulLibrary* library = LoadLibrary(L"zultestplugin.dll");
    ASSERT_NE(nullptr, library);
    EXPECT_TRUE(library->IsLoaded());
    EXPECT_EQ(0, library->GetStatus());
    AnswerFn* answer = GetFunction<AnswerFn>(library, "ZulTestPlugin_Answer");
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(42, answer());
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(nullptr, GetFunction(library, "NotThere"));
    EXPECT_EQ(1u, capture.Count(L"Missing function 'NotThere' in zultestplugin.dll"));
    ReleaseLibrary(library);
    EXPECT_EQ(nullptr, library);
    ReleaseLibrary(library); // harmless twice

    capture.Clear();
    CZulLibrary* missing = LoadLibrary(L"nosuchlibrary");
    ASSERT_NE(nullptr, missing);
    EXPECT_FALSE(missing->IsLoaded());
    EXPECT_EQ(ZUL_ERROR_MOD_NOT_FOUND, missing->GetStatus());
    // Its loading was logged once; asking it for entry points adds nothing.
    EXPECT_EQ(nullptr, GetFunction(missing, "ZulTestPlugin_Answer"));
    EXPECT_EQ(1u, capture.Lines().size());
    ReleaseLibrary(missing);
    EXPECT_EQ(nullptr, GetFunction(nullptr, "x"));
}
