// Reports a dataset carries as finished texts and values: field reports, find-chainage
// reports (points located against a road) and stake-out report tables.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "baseutil/zul_time.h"
#include "xchglib/ieObjects/IECoords.h"

class CIEFieldReport {
public:
    explicit CIEFieldReport(bool coordinateFlag = true) : m_coordinateFlag(coordinateFlag) {}
    CIEFieldReport(const CIEFieldReport&) = default;
    CIEFieldReport& operator=(const CIEFieldReport&) = default;
    virtual ~CIEFieldReport() = default;

    void SetName(const CZulString& t) { m_name = t; }
    CZulString GetName() const { return m_name; }
    void SetAuthor(const CZulString& t) { m_author = t; }
    CZulString GetAuthor() const { return m_author; }
    void SetJobName(const CZulString& t) { m_jobName = t; }
    CZulString GetJobName() const { return m_jobName; }
    void SetProjectName(const CZulString& t) { m_projectName = t; }
    CZulString GetProjectName() const { return m_projectName; }
    void SetNote(const CZulString& t) { m_note = t; }
    CZulString GetNote() const { return m_note; }

    void SetCreateTime(const zul_util::CZulTime& time) { m_createTime = time; }
    const zul_util::CZulTime& GetCreateTime() const { return m_createTime; }
    // "%Y-%m-%d" and "%H:%M:%S" of the creation time, local time.
    CZulString GetCreateDate() const { return m_createTime.Format(L"%Y-%m-%d"); }
    CZulString GetCreateTimeOfDay() const { return m_createTime.Format(L"%H:%M:%S"); }

    void SwapImages(std::vector<int>& images) { m_images.swap(images); }
    const std::vector<int>& GetImages() const { return m_images; }
    void SetLocation(const CIEStation& location) { m_location = location; }
    const CIEStation* GetLocation() const { return &m_location; }
    void SetCoordinateFlag(bool flag) { m_coordinateFlag = flag; }
    bool GetCoordinateFlag() const { return m_coordinateFlag; }
    void SetAxisCaptions(const std::vector<CZulString>& captions) { m_axisCaptions = captions; }
    const std::vector<CZulString>& GetAxisCaptions() const { return m_axisCaptions; }
    void SetCoordinateDisplayMode(int mode) { m_coordinateDisplayMode = mode; }
    int GetCoordinateDisplayMode() const { return m_coordinateDisplayMode; }

private:
    CZulString m_name;
    CZulString m_author;
    CZulString m_jobName;
    CZulString m_projectName;
    CZulString m_note;
    zul_util::CZulTime m_createTime;
    std::vector<int> m_images;
    CIEStation m_location{CIEStation::kObjectStatus, IECS_NOT_SET};
    bool m_coordinateFlag;
    std::vector<CZulString> m_axisCaptions;
    int m_coordinateDisplayMode = 0;
};

class CIEFindChainageRecord {
public:
    enum EValue : int { FC_CHAINAGE, FC_OFFSET, FC_NORTH, FC_EAST, FC_ELEVATION, FC_CUT, FC_SPARE, VALUE_COUNT };

    CIEFindChainageRecord() = default;
    CIEFindChainageRecord(const CIEFindChainageRecord&) = default;
    CIEFindChainageRecord& operator=(const CIEFindChainageRecord&) = default;
    virtual ~CIEFindChainageRecord() = default;

    // Index 0..6, others ignored; storing the cut (5) marks it as set.
    virtual void SetValue(int index, double value);
    // 0.0 outside 0..6.
    virtual double GetValue(int index) const;
    virtual void SetName(CZulString name) { m_name = std::move(name); }
    virtual CZulString GetName() const { return m_name; }
    bool IsCutSet() const { return m_cutSet; }

private:
    double m_values[VALUE_COUNT] = {};
    bool m_cutSet = false;
    CZulString m_name;
};

class CIEFindChainageReport {
public:
    CIEFindChainageReport() = default;
    CIEFindChainageReport(const CIEFindChainageReport& o);
    CIEFindChainageReport& operator=(const CIEFindChainageReport& o);
    virtual ~CIEFindChainageReport();

    // Takes the record over; null is ignored.
    void AddRecord(CIEFindChainageRecord* record);
    int GetRecordCount() const { return static_cast<int>(m_records.size()); }
    CIEFindChainageRecord* GetRecord(int index) const;
    void SetRoadName(const CZulString& name) { m_roadName = name; }
    const CZulString& GetRoadName() const { return m_roadName; }

private:
    std::vector<std::unique_ptr<CIEFindChainageRecord>> m_records;
    CZulString m_roadName;
};

// One staked point: display texts in column order with their field kinds.
class CIEStakeoutReportRow {
public:
    // Kind 1 sizes printed columns, kind 2 is the date and time.
    enum EFieldKind : int { FIELD_SIZED = 1, FIELD_TIME = 2 };

    CIEStakeoutReportRow() = default;
    CIEStakeoutReportRow(const CIEStakeoutReportRow&) = default;
    CIEStakeoutReportRow& operator=(const CIEStakeoutReportRow&) = default;
    virtual ~CIEStakeoutReportRow() = default;

    void AddCell(const CZulString& text, int fieldKind) { m_cells.emplace_back(text, fieldKind); }
    int GetCellCount() const { return static_cast<int>(m_cells.size()); }
    // Outside the cells a failed check: empty text, kind 0.
    CZulString& GetCellText(CZulString& out, int i) const;
    int GetCellKind(int i) const;
    void SetTimeText(const CZulString& text) { m_timeText = text; }
    CZulString GetTimeText() const { return m_timeText; }

private:
    std::vector<std::pair<CZulString, int>> m_cells;
    CZulString m_timeText;
};

class CIEStakeoutReport {
public:
    enum EKind : int { SR_NONE = 0, SR_POINT = 1, SR_LINE = 2, SR_ROAD = 3, SR_SURFACE = 4, SR_SLOPE = 5 };

    explicit CIEStakeoutReport(int kind) : m_kind(kind) {}
    CIEStakeoutReport(const CIEStakeoutReport& o);
    CIEStakeoutReport& operator=(const CIEStakeoutReport& o);
    virtual ~CIEStakeoutReport();

    int GetKind() const { return m_kind; }
    void AddColumn(const CZulString& caption) { m_columns.push_back(caption); }
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    // Outside the columns a failed check and an empty text.
    CZulString& GetColumn(CZulString& out, int i) const;
    // Takes the row over; null is ignored.
    void AddRow(CIEStakeoutReportRow* row);
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // Outside the rows a failed check and null.
    CIEStakeoutReportRow* GetRow(int i) const;

private:
    int m_kind;
    std::vector<std::unique_ptr<CIEStakeoutReportRow>> m_rows;
    std::vector<CZulString> m_columns;
};
