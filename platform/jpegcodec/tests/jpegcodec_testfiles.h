// JPEG files for tests that need real pictures.
#pragma once

#include <filesystem>

namespace jpegtest {
// A picture of `width` x `height`, left half red, right half blue; false when it cannot be written.
bool WriteJpeg(const std::filesystem::path& path, int width, int height);
} // namespace jpegtest
