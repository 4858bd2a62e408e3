// What every reader of this plug-in shares: the text-file run, the input file, the
// custom text layout and its field splitter, object positions, the running result of
// line readers, the memory guard, the file's units and the code lookup.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieUtils/IEImporter.h"
#include "xchglib/ieUtils/IETextUtils.h"

class CIEStation;
class CIEObject;
class CIECodeData;

// Readers whose input is read line by line through the framework's text file.
class CTextFileImporter : public CImporter {
public:
    using CImporter::CImporter;
    ~CTextFileImporter() override = default;

    // Opens the input, reads it with ReadAll, closes it; -17 once the run was cancelled.
    int Execute() final;
    // The whole opened file into the data; a result code.
    virtual int ReadAll(CIETextFile& file) = 0;
};

// 19 with the file open; -13 when it cannot be opened, -11 when it opens but its text is
// not valid in the encoding its mark names.
int OpenInputFile(const CZulString& path, CIETextFile& file);

// One line cut into fields by the layout; a trailing separator stands for an empty last
// column.
void SplitFields(const TIETextFileLayout& layout, const CZulString& line, CIETextList& fields);

// The station that stands for an object's position: a GNSS position's grid station when it
// has one, else a point's own station; null for objects that are no points.
CIEStation* GetObjectPosition(CIEObject* object);

// Header line of a custom text file: false when the line is no header (nothing made);
// true otherwise, with the layout handed out, or null when the header is malformed.
bool ParseCustomTextHeader(const CZulString& line, std::unique_ptr<TIETextFileLayout>& layout);

namespace importfmt {

// Running result of a line reader: 19 until the first skipped record, then 5.
class CRecordResult {
public:
    void Accept() { m_accepted = true; }
    void Skip() { m_running = IE_WARN_RECORD_FORMAT; }
    bool HasAccepted() const { return m_accepted; }
    // -11 when records were only skipped, -1 when there were none.
    int Final() const;

private:
    int m_running = IE_SUCCESS;
    bool m_accepted = false;
};

// Readers that guard memory ask for the free memory after every 1000 records.
constexpr uint64_t kMinFreeMemory = 0x600000;
constexpr int kRecordsPerMemoryCheck = 1000;

class CMemoryGuard {
public:
    // Counts the next record; false when a check found less than kMinFreeMemory.
    bool NextRecord();

private:
    int m_count = 0;
};

// Tests hand in their own query; null restores the system's.
using FreeMemoryQuery = uint64_t (*)();
void SetFreeMemoryQuery(FreeMemoryQuery query);

// The run's distance (angle) unit, or the job's when the run leaves it to the job.
int ResolveDistanceUnit(const CIEData& data);
int ResolveAngleUnit(const CIEData& data);

bool IsCancelRequested();

// A reader's run; a file too big for the memory left ends it with -18 instead of the program.
int RunGuarded(const std::function<int()>& run);

// The definition of the code from the data's code library, added (name only) when missing.
CIECode* FindOrAddCode(CIEData& data, const CZulString& name);
// A new applied code of that definition appended to the object's codes.
CIECodeData* AddAppliedCode(CIECodesDataInterface& target, CIECode* definition);

} // namespace importfmt
