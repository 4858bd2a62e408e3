// Runs one reader of the reader plug-in over a fuzz input: the bytes become a real file,
// the reader fills a fresh exchange data and everything is freed again.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "ReaderFactory.h"
#include "baseutil/zul_file.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace readerfuzz {

// One input file per process, so parallel fuzzing jobs do not share it.
inline const zul_text::CZulString& InputPath() {
    static const zul_text::CZulString path = [] {
        std::string p = "/tmp/readerfuzz_" + std::to_string(getpid()) + ".txt";
        return zul_text::CZulString(std::wstring(p.begin(), p.end()).c_str());
    }();
    return path;
}

inline int RunReader(const wchar_t* guidText, const TIESettings& settings, const uint8_t* data, size_t size) {
    if (!zul_util::WriteFile(InputPath(), data, size)) return 0;
    GUID guid{};
    IEUtils::ParseGUID(guidText, guid);
    const CIEFormat format(&guid, L"Fuzz", IEFD_IMPORT, L"", L"importfmt", L"Fuzz", L"txt", L"", 0, 0,
                           IEUtils::BitOf(IEDT_POINTS), 0, 0, 0);
    CIEData run(settings);
    std::unique_ptr<IIEImporter> reader(importfmt::MakeReader(&run, InputPath(), &format));
    if (!reader) std::abort();
    const int result = reader->Execute();
    // Only the reader's own result codes may come back.
    switch (result) {
    case 19: case 5: case -1: case -6: case -11: case -13: case -14: case -17: case -18: break;
    default: std::abort();
    }
    return result;
}

// The reader over the input, the first byte choosing the run's distance and angle units
// (any unit or a fixed one).
inline void RunReaderWithUnitsByte(const wchar_t* guidText, const uint8_t* data, size_t size) {
    if (size == 0) return;
    TIESettings settings;
    settings.AddDataType(IEDT_POINTS);
    settings.distUnits = data[0] & 1 ? kIEAnyDistanceUnit : data[0] % 3;
    settings.angleUnits = data[0] & 2 ? kIEAnyAngleUnit : (data[0] >> 2) % 5;
    RunReader(guidText, settings, data + 1, size - 1);
}

} // namespace readerfuzz
