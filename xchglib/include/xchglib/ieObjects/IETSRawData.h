// Total-station raw records: backsight setups, backsight and foresight observations, side
// shots, notes, resection observations, station setups and reference lines, with the
// measurement they carry. Distances in meters, angles in decimal degrees.
#pragma once

#include <memory>
#include <vector>

#include "xchglib/ieObjects/IECodesDataInterface.h"
#include "xchglib/ieObjects/IECoords.h"
#include "xchglib/ieObjects/IEJobHistoryStates.h"
#include "xchglib/ieObjects/IEPhotoNotes.h"
#include "xchglib/ieObjects/IERawRecord.h"

class CIEObject;

// How a measurement's values are laid out.
enum ETSShotType : int {
    TSST_HA_ZA_SD = 0,
    TSST_HA_HD_VD = 1,
    TSST_HA_ZA = 2,
    TSST_OFFSET = 3,
    TSST_NEU = 4,
    TSST_CIRCLE_AZIMUTH = 5,
};

enum ETSRawKind : int {
    TSRK_BACKSIGHT_SETUP = 0,
    TSRK_BACKSIGHT = 1,
    TSRK_FORESIGHT = 2,
    TSRK_SIDE_SHOT = 3,
    TSRK_NOTE = 4,
    TSRK_RESECTION_OBS = 5,
    TSRK_STATION = 6,
    TSRK_REFERENCE_LINE = 7,
};

class CIETSRawData {
public:
    static constexpr int kValueCount = 4;

    explicit CIETSRawData(int shotType = TSST_HA_ZA_SD) : m_type(shotType) {}
    CIETSRawData(const CIETSRawData&) = default;
    CIETSRawData& operator=(const CIETSRawData&) = default;
    virtual ~CIETSRawData() = default;

    // Index 0..3; others are ignored and read -1.0.
    virtual void SetValue(int i, double value) {
        if (i >= 0 && i < kValueCount) m_values[i] = value;
    }
    virtual double GetValue(int i) const { return i >= 0 && i < kValueCount ? m_values[i] : -1.0; }
    virtual void SetType(int type) { m_type = type; }
    virtual int GetType() const { return m_type; }
    virtual void SetCode1(int code) { m_code1 = code; }
    virtual int GetCode1() const { return m_code1; }
    virtual void SetCode2(int code) { m_code2 = code; }
    virtual int GetCode2() const { return m_code2; }
    virtual void SetSetIndex(int index) { m_setIndex = index; }
    virtual int GetSetIndex() const { return m_setIndex; }
    virtual void SetFlag(bool flag) { m_flag = flag; }
    virtual bool GetFlag() const { return m_flag; }
    // Millimeters.
    virtual void SetPrismConstant(double mm) { m_prismConstant = mm; }
    virtual double GetPrismConstant() const { return m_prismConstant; }

private:
    double m_values[kValueCount] = {0.0, 0.0, 0.0, 0.0};
    int m_type;
    int m_code1 = 0;
    int m_code2 = 0;
    int m_setIndex = 0;
    bool m_flag = false;
    double m_prismConstant = 0.0;
};

struct TIETSSurveySettings {
    int values[2] = {0, 0};
    double numbers[3] = {0.0, 0.0, 0.0};
};

struct TIETSInstrumentTexts {
    int value = 0;
    CZulString texts[2];
};

struct TIETSSettingsRecord {
    CZulString text;
    double numbers[4] = {0.0, 0.0, 0.0, 0.0};
    int values[4] = {0, 0, 0, 0};
};

class IIETSRawDataInterface : public IIERawDataInterface, public virtual IIETimeStamp {
public:
    IIETSRawDataInterface() = default;
    IIETSRawDataInterface(const IIETSRawDataInterface& o);
    IIETSRawDataInterface& operator=(const IIETSRawDataInterface& o);
    ~IIETSRawDataInterface() override;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }
    int GetRawDataType() const override { return RDT_TOTAL_STATION; }
    void SetTime(const zul_util::CZulTime& time) override { m_time = time; }
    const zul_util::CZulTime& GetTime() const override { return m_time; }

    virtual int GetTSKind() const = 0;
    // A new record of the kind with the data a clone carries; the caller owns it.
    virtual IIETSRawDataInterface* Clone() const = 0;
    virtual void SetHeight(double h) { m_height = h; }
    virtual double GetHeight() const { return m_height; }
    virtual void SetDepth(double d) { m_depth = d; }
    virtual double GetDepth() const { return m_depth; }
    // The setters of measurements copy what they get; null drops the one held.
    virtual void SetMeasurement(const CIETSRawData* m);
    virtual CIETSRawData* GetMeasurement() const { return m_measurement.get(); }
    virtual void SetSecondMeasurement(const CIETSRawData* m);
    virtual CIETSRawData* GetSecondMeasurement() const { return m_secondMeasurement.get(); }
    // 1: the point name was made up when the record was built.
    virtual void SetState(int state) { m_state = state; }
    virtual int GetState() const { return m_state; }
    virtual void SetSurveySettings(const TIETSSurveySettings& s) { m_surveySettings = s; }
    virtual bool GetSurveySettings(TIETSSurveySettings& s) const {
        s = m_surveySettings;
        return true;
    }
    virtual void SetInstrumentTexts(const TIETSInstrumentTexts& t) { m_instrumentTexts = t; }
    virtual bool GetInstrumentTexts(TIETSInstrumentTexts& t) const {
        t = m_instrumentTexts;
        return true;
    }
    virtual void SetSettingsRecord(const TIETSSettingsRecord& r) { m_settingsRecord = r; }
    virtual bool GetSettingsRecord(TIETSSettingsRecord& r) const {
        r = m_settingsRecord;
        return true;
    }
    virtual void SetNameGenerated(int generated) { m_nameGenerated = static_cast<unsigned char>(generated); }
    virtual int IsNameGenerated() const { return m_nameGenerated; }
    virtual void SetInstrumentText(const CZulString& t) { m_instrumentText = t; }
    virtual const CZulString& GetInstrumentText() const { return m_instrumentText; }

protected:
    // What every clone carries: height, both measurements, state, time and name.
    void CopyBaseTo(IIETSRawDataInterface& target) const;

private:
    double m_height = 0.0;
    double m_depth = 0.0;
    std::unique_ptr<CIETSRawData> m_measurement;
    std::unique_ptr<CIETSRawData> m_secondMeasurement;
    int m_state = 0;
    zul_util::CZulTime m_time;
    CZulString m_name;
    unsigned char m_nameGenerated = 0;
    CZulString m_instrumentText;
    TIETSSurveySettings m_surveySettings;
    TIETSInstrumentTexts m_instrumentTexts;
    TIETSSettingsRecord m_settingsRecord;
};

class IIEUseFlag {
public:
    virtual ~IIEUseFlag() = default;
    virtual void SetUseFlag(int flag) = 0;
    virtual int GetUseFlag() const = 0;
};

// Kinds 0 to 3: observations aimed at a point.
class CIETSRawDataSightInterface : public IIETSRawDataInterface, public IIEUseFlag {
public:
    explicit CIETSRawDataSightInterface(int useFlag = 1) : m_useFlag(useFlag) {}
    CIETSRawDataSightInterface(const CIETSRawDataSightInterface& o);
    CIETSRawDataSightInterface& operator=(const CIETSRawDataSightInterface& o);

    // The clone's data (base, description, use flag, sight measurement) into another
    // record of the same kind.
    virtual void CopyTo(CIETSRawDataSightInterface* target) const;

    void SetUseFlag(int flag) override { m_useFlag = flag; }
    int GetUseFlag() const override { return m_useFlag; }
    void SetDescription(const CZulString& d) { m_description = d; }
    const CZulString& GetDescription() const { return m_description; }
    void SetSightMeasurement(const CIETSRawData* m);
    CIETSRawData* GetSightMeasurement() const { return m_sightMeasurement.get(); }

private:
    CZulString m_description;
    int m_useFlag;
    std::unique_ptr<CIETSRawData> m_sightMeasurement;
};

// Backsight setup and backsight observation: a link to the backsight point object.
class CIETSRawBacksightBase : public CIETSRawDataSightInterface {
public:
    // The point is not owned.
    void SetBacksightPoint(CIEObject* point) { m_backsight = point; }
    CIEObject* GetBacksight() const { return m_backsight; }
    // The sight data and the backsight link.
    void CopyTo(CIETSRawDataSightInterface* target) const override;

protected:
    template <class T>
    IIETSRawDataInterface* CloneAs() const {
        auto* copy = new T();
        CIETSRawDataSightInterface::CopyTo(copy);
        return copy;
    }

private:
    CIEObject* m_backsight = nullptr;
};

class CIETSRawBKB : public CIETSRawBacksightBase {
public:
    int GetTSKind() const override { return TSRK_BACKSIGHT_SETUP; }
    IIETSRawDataInterface* Clone() const override { return CloneAs<CIETSRawBKB>(); }
    IIERawDataInterface* CopyRecord() const override { return new CIETSRawBKB(*this); }
};

class CIETSRawBS : public CIETSRawBacksightBase {
public:
    int GetTSKind() const override { return TSRK_BACKSIGHT; }
    IIETSRawDataInterface* Clone() const override { return CloneAs<CIETSRawBS>(); }
    IIERawDataInterface* CopyRecord() const override { return new CIETSRawBS(*this); }
};

class CIETSRawFS : public CIETSRawDataSightInterface, public CIECodesDataInterface, public CIEJobHistoryStates {
public:
    enum EOffsetKind : int { OFFSET_NONE = 0, OFFSET = 1, OFFSET_POINT_TO_LINE = 2 };

    explicit CIETSRawFS(int offsetKind = OFFSET_NONE, int extraKind = -1);
    CIETSRawFS(const CIETSRawFS& o);
    CIETSRawFS& operator=(const CIETSRawFS&) = delete;
    ~CIETSRawFS() override;

    int GetTSKind() const override { return TSRK_FORESIGHT; }
    IIETSRawDataInterface* Clone() const override;
    IIERawDataInterface* CopyRecord() const override { return new CIETSRawFS(*this); }
    // Sight data, codes appended, copies of the job-history states, offset measurement,
    // position and photo notes; not the offset kind.
    void CopyTo(CIETSRawDataSightInterface* target) const override;

    void SetOffsetMeasurement(const CIETSRawData* m);
    CIETSRawData* GetOffsetMeasurement() const { return m_offsetMeasurement.get(); }
    // Both take the part over and delete the one held before.
    void SetPosition(CIEPosition3D* position);
    CIEPosition3D* GetPosition() const { return m_position.get(); }
    void SetPhotoNotes(CIEPhotoNotes* notes);
    CIEPhotoNotes* GetPhotoNotes() const { return m_photoNotes.get(); }
    int GetOffsetKind() const { return m_offsetKind; }

private:
    std::unique_ptr<CIETSRawData> m_offsetMeasurement;
    std::unique_ptr<CIEPosition3D> m_position;
    std::unique_ptr<CIEPhotoNotes> m_photoNotes;
    int m_offsetKind;
};

class CIETSRawSS : public CIETSRawFS {
public:
    explicit CIETSRawSS(int offsetKind = OFFSET_NONE) : CIETSRawFS(offsetKind, -1) {}
    CIETSRawSS(const CIETSRawSS&) = default;

    int GetTSKind() const override { return TSRK_SIDE_SHOT; }
    // Without the image names.
    IIETSRawDataInterface* Clone() const override;
    IIERawDataInterface* CopyRecord() const override { return new CIETSRawSS(*this); }

    // List 0 or 1; another list is a failed check.
    void AddImage(int list, const CZulString& name);
    int GetImageCount(int list) const;
    CZulString& GetImage(CZulString& out, int list, int j) const;
    void ClearImages(int list);

private:
    std::vector<CZulString> m_images[2];
};

class CIETSRawNote : public IIETSRawDataInterface {
public:
    int GetTSKind() const override { return TSRK_NOTE; }
    IIETSRawDataInterface* Clone() const override;
    IIERawDataInterface* CopyRecord() const override { return new CIETSRawNote(*this); }

    void SetText(const CZulString& text) { m_text = text; }
    const CZulString& GetText() const { return m_text; }

private:
    CZulString m_text;
};

class CIETSRawResObs : public IIETSRawDataInterface {
public:
    CIETSRawResObs() = default;
    CIETSRawResObs(const CIETSRawResObs& o);
    CIETSRawResObs& operator=(const CIETSRawResObs& o);

    int GetTSKind() const override { return TSRK_RESECTION_OBS; }
    IIETSRawDataInterface* Clone() const override { return new CIETSRawResObs(*this, true); }
    IIERawDataInterface* CopyRecord() const override { return new CIETSRawResObs(*this); }

    // Both take the part over and delete the one held before.
    void SetResMeasurement(CIETSRawData* m);
    CIETSRawData* GetResMeasurement() const { return m_resMeasurement.get(); }
    void SetPosition(CIEPosition3D* position);
    CIEPosition3D* GetPosition() const { return m_position.get(); }
    void SetValue(int value) { m_value = value; }
    int GetValue() const { return m_value; }

private:
    CIETSRawResObs(const CIETSRawResObs& o, bool asClone);

    std::unique_ptr<CIETSRawData> m_resMeasurement;
    std::unique_ptr<CIEPosition3D> m_position;
    int m_value = 0;
};

// A named group of resection observations of a station setup.
class CIETSRawResection : public IIEName {
public:
    CIETSRawResection() = default;
    // The name, and clones of the records appended after those held.
    CIETSRawResection(const CIETSRawResection& o);
    CIETSRawResection& operator=(const CIETSRawResection& o);
    ~CIETSRawResection() override;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }

    // Takes the record over; an unnamed record takes the group's name, an unnamed group
    // the record's. Null is ignored.
    void AddRecord(IIETSRawDataInterface* record);
    int GetRecordCount() const { return static_cast<int>(m_records.size()); }
    IIETSRawDataInterface* GetRecord(int i) const;

private:
    std::vector<std::unique_ptr<IIETSRawDataInterface>> m_records;
    CZulString m_name;
};

class CIETSRawStnResult {
public:
    enum EDimension : int { DIM_1D = 0, DIM_2D = 1, DIM_3D = 2 };

    CIETSRawStnResult() = default;
    CIETSRawStnResult(const CIETSRawStnResult&) = default;
    CIETSRawStnResult& operator=(const CIETSRawStnResult&) = default;
    virtual ~CIETSRawStnResult() = default;

    int dimension = DIM_2D;
    double orientation = 0.0;
    CIEPosition3D standardDeviations;
    double scale = 1.0;
    double orientationStdDev = 0.0;
};

class CIETSRawStn : public IIETSRawDataInterface, public CIECodesDataInterface, public CIEJobHistoryStates {
public:
    explicit CIETSRawStn(int extraKind = -1) : CIEJobHistoryStates(extraKind) {}
    CIETSRawStn(const CIETSRawStn& o);
    CIETSRawStn& operator=(const CIETSRawStn&) = delete;
    ~CIETSRawStn() override;

    int GetTSKind() const override { return TSRK_STATION; }
    // Not the scale: a clone has 1.0.
    IIETSRawDataInterface* Clone() const override;
    IIERawDataInterface* CopyRecord() const override { return new CIETSRawStn(*this); }

    // Takes the group over; null is ignored.
    void AddResection(CIETSRawResection* group);
    int GetResectionCount() const { return static_cast<int>(m_resections.size()); }
    CIETSRawResection* GetResection(int i) const;
    CIETSRawResection* FindResection(const CZulString& name) const;
    // Both take the part over and delete the one held before.
    void SetStnResult(CIETSRawStnResult* result);
    CIETSRawStnResult* GetStnResult() const { return m_result.get(); }
    void SetPhotoNotes(CIEPhotoNotes* notes);
    CIEPhotoNotes* GetPhotoNotes() const { return m_photoNotes.get(); }
    void SetDescription(const CZulString& d) { m_description = d; }
    const CZulString& GetDescription() const { return m_description; }
    void SetScale(double scale) { m_scale = scale; }
    double GetScale() const { return m_scale; }

private:
    std::vector<std::unique_ptr<CIETSRawResection>> m_resections;
    std::unique_ptr<CIETSRawStnResult> m_result;
    std::unique_ptr<CIEPhotoNotes> m_photoNotes;
    CZulString m_description;
    double m_scale = 1.0;
};

class CIETSRawRefLine : public IIETSRawDataInterface, public CIEJobHistoryStates {
public:
    enum EPoint : int { RL_START = 0, RL_END = 1, RL_SET_OUT = 2, RL_FOURTH = 3, POINT_COUNT = 4 };

    explicit CIETSRawRefLine(int extraKind = -1) : CIEJobHistoryStates(extraKind) {}
    CIETSRawRefLine(const CIETSRawRefLine&) = default;
    CIETSRawRefLine& operator=(const CIETSRawRefLine&) = delete;

    int GetTSKind() const override { return TSRK_REFERENCE_LINE; }
    IIETSRawDataInterface* Clone() const override;
    IIERawDataInterface* CopyRecord() const override { return new CIETSRawRefLine(*this); }

    // Index 0..3; another index is ignored.
    void SetPoint(int i, const CIEStation& station);
    // Point 0 after a failed check for another index.
    const CIEStation& GetPoint(int i) const;

private:
    CIEStation m_points[POINT_COUNT];
};
