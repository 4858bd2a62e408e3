// Test support shared by every deliverable's tests.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace zultest {

// Root of this test process's temporary folder (removed when the process ends).
const std::filesystem::path& ProcessRoot();
// A fresh, empty folder under the process root, named after the running test.
std::filesystem::path FreshDir(const std::string& hint = {});
// Folder of the built binaries (build/bin) and of the source tree.
std::filesystem::path BinDir();
std::filesystem::path SourceDir();
// Points the four base folders and the device root at fresh folders under `root`.
void PointBaseFoldersAt(const std::filesystem::path& root);
// Whole file as bytes / written from bytes.
std::string ReadFileBytes(const std::filesystem::path& p);
void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes);

// Polls `done` every 20 ms; false when it stays false for `seconds`.
bool WaitUntil(const std::function<bool()>& done, int seconds);
// Starts a program of the bin folder with the arguments (the environment is inherited);
// -1 when it cannot be started.
pid_t SpawnFromBin(const std::string& program, const std::vector<std::string>& arguments = {});
// The child's exit code (128 + signal when a signal ended it); -1 when it did not end in
// time, and it is then killed.
int WaitChildExit(pid_t pid, int seconds);

} // namespace zultest
