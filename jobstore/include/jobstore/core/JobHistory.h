// The job history log: a dated XML record, beside each job, of what happened to it. The open
// job owns one history object; modules ask it IsEnabled and only then raise an event.
#pragma once

#include <memory>

#include "baseutil/zul_string.h"
#include "jobstore/points/CsxCsBase.h"

class VeltraJob;
class CXMLWriter;
struct VezRawObsRec;

class IJobHistory {
public:
    virtual void PointAdded(const wchar_t* name, const void* unused, const CPointCoords& coords, int pointType,
                            const wchar_t* note, int unused2) = 0;
    virtual void PointRestored(const zul_text::CZulString& name, int id) = 0;
    virtual void PointUpdated(const zul_text::CZulString& oldName, const zul_text::CZulString& newName,
                              const TCoords& oldCoords, const int* oldCsId, const CPointCoords& newCoords) = 0;
    virtual void PointDeleted(const zul_text::CZulString& name, int id) = 0;
    virtual void JobOpened() = 0;
    virtual void OpenHistory(bool writeHeader) = 0;
    virtual void CloseHistory() = 0;
    virtual bool IsEnabled() = 0;
    virtual void Recomputation() = 0;
    virtual void RawTSAdded(int unused, const double triple[3], double rodHeight, int rawType, const int* flags) = 0;
    virtual void RawVEZAdded(const VezRawObsRec& observation) = 0;
    virtual void RawMLMAdded(double hd, double vd, double sd, int firstPoint, int secondPoint) = 0;
    virtual void SolutionTypeChanged(int solutionType) = 0;
    virtual ~IJobHistory() = default;
};

class CJobHistory : public IJobHistory {
public:
    explicit CJobHistory(VeltraJob* job);
    ~CJobHistory() override;
    CJobHistory(const CJobHistory&) = delete;
    CJobHistory& operator=(const CJobHistory&) = delete;

    void PointAdded(const wchar_t* name, const void* unused, const CPointCoords& coords, int pointType,
                    const wchar_t* note, int unused2) override;
    void PointRestored(const zul_text::CZulString& name, int id) override;
    void PointUpdated(const zul_text::CZulString& oldName, const zul_text::CZulString& newName,
                      const TCoords& oldCoords, const int* oldCsId, const CPointCoords& newCoords) override;
    void PointDeleted(const zul_text::CZulString& name, int id) override;
    void JobOpened() override;
    void OpenHistory(bool writeHeader) override;
    void CloseHistory() override;
    bool IsEnabled() override { return m_enabled; }
    void Recomputation() override;
    void RawTSAdded(int unused, const double triple[3], double rodHeight, int rawType, const int* flags) override;
    // The antenna's name ("???" for none), its height and whether it is slant.
    void RawVEZAdded(const VezRawObsRec& observation) override;
    void RawMLMAdded(double hd, double vd, double sd, int firstPoint, int secondPoint) override;
    void SolutionTypeChanged(int solutionType) override;

    // Takes over the other's writer and enabled flag by exchanging both with it.
    void exchange(CJobHistory& other);
    // Records: Table with its Date and Type, then Content open; and their end.
    void beginRecord(const zul_text::CZulString& type);
    void endRecord();
    void writeRecord(const zul_text::CZulString& type, const zul_text::CZulString& content);
    void writeEvent(const zul_text::CZulString& content);
    void writeText(const zul_text::CZulString& text);
    void writeElement(const zul_text::CZulString& name, const zul_text::CZulString& text);

private:
    void writeJobInfo();
    void writeJobUnits();

    bool m_enabled = false;
    std::unique_ptr<CXMLWriter> m_writer;
    VeltraJob* m_job;
};

// The texts the records are built from.
namespace zul_jobhistory {
// Appends ` name="value"` (a blank first unless the text ends in one); a null value is
// written as name=NULL after an internal check.
void AddAttribute(zul_text::CZulString& text, const wchar_t* name, const wchar_t* value);
// Appends `name="value"` with no blank, nothing for an empty value.
void AddLeadingAttribute(zul_text::CZulString& text, const wchar_t* name, const zul_text::CZulString& value);
void AddYesNo(zul_text::CZulString& text, const wchar_t* name, bool flag);
zul_text::CZulString DistanceText(double value);
zul_text::CZulString AngleText(double degrees);
// CrdType, X, Y, Z of coordinates in a system of the kind; empty (checked) for another kind.
zul_text::CZulString CoordinatesText(const TCoords& coords, int systemKind);
zul_text::CZulString PointText(const zul_text::CZulString& name, const wchar_t* info, const CPointCoords& coords);
zul_text::CZulString ShotText(int kind, double first, double second, double third);
} // namespace zul_jobhistory
