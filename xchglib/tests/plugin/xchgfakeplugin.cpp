// A small exchange plug-in for the framework's tests: factories, one reader and one writer
// that follow the real protocols with outcomes the tests choose.
#include <pthread.h>

#include <cstdio>
#include <string>

#include "baseutil/zul_file.h"
#include "baseutil/zul_numbers.h"
#include "fake_formats.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieUtils/IEExporter.h"

namespace {

int g_readersMade = 0;

class CountingReader : public CImporter {
public:
    CountingReader(CIEData* data, const CZulString& path, const CIEFormat* format, int count)
        : CImporter(data, path, format), m_count(count) {}
    int Execute() override { return m_count; }

private:
    int m_count;
};

class FileResultReader : public CImporter {
public:
    using CImporter::CImporter;
    int Execute() override {
        std::string bytes;
        if (!zul_util::ReadFile(m_path, bytes)) return IE_ERROR_CANNOT_OPEN_FILE;
        return std::stoi(bytes);
    }
};

class DrawingReader : public CImporter {
public:
    using CImporter::CImporter;
    int Execute() override {
        pthread_attr_t attr;
        size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            pthread_attr_getstacksize(&attr, &size);
            pthread_attr_destroy(&attr);
        }
        return size == 0x100000 ? IE_SUCCESS : IE_WARN_RECORD_FORMAT;
    }
};

class StepWriter : public CExporter {
public:
    using CExporter::CExporter;
    int GetNumberOfSteps() override { return kObjects + 2; }
    bool SingleStep() override {
        const CZulString name = m_data->GetCurrentDataset()->GetName();
        if (m_nStep == -2) {
            m_nStep = -1;
            if (name.Find(L"fail") == 0 || !m_file.Create(m_path)) return false;
            m_data->AddOutputFile(m_path);
            return true;
        }
        ++m_nStep;
        if (m_nStep == kObjects) {
            m_file.Close();
            if (name.Find(L"warn") == 0) m_nResult = IE_WARN_RECORD_FORMAT;
            return false;
        }
        if (name.Find(L"cancel") == 0) g_IECancelRequested = 1;
        const std::string line = "object " + std::to_string(m_nStep) + "\r\n";
        m_file.Write(line.data(), static_cast<unsigned>(line.size()));
        return true;
    }

private:
    static constexpr int kObjects = 2;
    zul_util::CZulFile m_file;
};

} // namespace

extern "C" __attribute__((visibility("default"))) IIEImporter* MakeImporter(CIEData* data, const CZulString& path,
                                                                            const CIEFormat* format) {
    if (format->IsID(xchgfake::kCountingReader)) return new CountingReader(data, path, format, ++g_readersMade);
    if (format->IsID(xchgfake::kFileResultReader)) return new FileResultReader(data, path, format);
    if (format->IsID(xchgfake::kDrawing)) return new DrawingReader(data, path, format);
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) IIEExporter* MakeExporter(CIEData* data, const CZulString& path,
                                                                            const CIEFormat* format) {
    if (format->IsID(xchgfake::kStepWriter)) return new StepWriter(data, path, format);
    return nullptr;
}
