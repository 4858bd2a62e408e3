// Test support shared by every deliverable's tests.
#pragma once

#include <filesystem>
#include <string>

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

} // namespace zultest
