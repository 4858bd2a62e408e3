// Readers of simple coordinate files: the NEZ formats, the controller and total-station
// point files (comma lists, fixed columns, one value per line) and the APA files.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ReaderConventions.h"

class CIEPoint;
class CIEStation;

namespace importfmt {

// Reads a file through a buffer of its own, so that a file of a million lines is not read
// a character per system call; the line rules are the framework's line readers'.
class CBufferedLineReader {
public:
    explicit CBufferedLineReader(zul_util::CZulFile& file);

    // 16-bit (wide) or 8-bit text in the ANSI page up to a CR or LF; the partner of a
    // CR LF or LF CR pair goes too. A line of white space comes back empty. False at the
    // end of the file.
    bool ReadLine(CZulString& out, bool wide);
    // Up to 128 bytes until a CR, in the ANSI page; the byte after the CR is dropped.
    bool ReadAnsiLine(CZulString& out);
    int64_t GetPosition() const { return m_position; }

private:
    bool Peek(size_t size, unsigned& unit);
    void Take(size_t size);

    zul_util::CZulFile& m_file;
    std::vector<uint8_t> m_buffer;
    size_t m_index = 0;
    size_t m_end = 0;
    int64_t m_position = 0;
};

} // namespace importfmt

class PtFileImporter : public CImporter {
public:
    PtFileImporter(CIEData* data, const CZulString& path, const CIEFormat* format);
    ~PtFileImporter() override;

    int Execute() override;

    enum EKind { KIND_UNKNOWN, KIND_NEZ, KIND_EN, KIND_GT, KIND_HRN4 };
    EKind GetKind() const { return m_kind; }

private:
    int ReadFile();
    int HandleLine(const CZulString& line);
    int HandleHrn4Line(const CZulString& line);
    int HandleGtLine(const CZulString& line);
    int HandleCommaLine(const CZulString& line);
    bool ParseCoordinate(const CZulString& text, double& value) const;
    CIEStation& CurrentStation();
    void FinishPoint();

    EKind m_kind = KIND_UNKNOWN;
    int64_t m_fileLength = 0;
    int m_recordLine = 0;
    int m_distanceUnit = kIEDistanceMeters;
    std::unique_ptr<CIEPoint> m_point;
    std::unique_ptr<CIEStation> m_station;
};

class PtFileImporterJ : public CImporter {
public:
    PtFileImporterJ(CIEData* data, const CZulString& path, const CIEFormat* format)
        : CImporter(data, path, format) {}
    ~PtFileImporterJ() override = default;

    int Execute() override;

private:
    int ReadFile();
    // Null when the line is no point record.
    std::unique_ptr<CIEPoint> ParseRecord(const CZulString& line) const;

    int64_t m_fileLength = 0;
    bool m_firstLine = true;
};
