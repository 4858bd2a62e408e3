// A named land parcel: a boundary of plan geometry and an optional centre point.
#pragma once

#include "xchglib/ieObjects/IEName.h"
#include "xchglib/ieObjects/IEObject.h"

class CIEHorizontalAlignment;
class CIEPoint;

class CIEParcel : public IIEName {
public:
    CIEParcel() = default;
    // The same boundary part and centre point; neither is owned.
    CIEParcel(const CIEParcel&) = default;
    CIEParcel& operator=(const CIEParcel&) = delete;
    ~CIEParcel() override = default;

    virtual int GetType() const { return IEOK_PARCEL; }
    virtual void SetCenter(CIEPoint* point) { m_center = point; }
    virtual CIEPoint* GetCenter() const { return m_center; }

    // Null is reported and keeps the boundary held.
    void SetBoundary(CIEHorizontalAlignment* boundary);
    CIEHorizontalAlignment* GetBoundary() const { return m_boundary; }

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }

private:
    CIEHorizontalAlignment* m_boundary = nullptr;
    CIEPoint* m_center = nullptr;
    CZulString m_name;
};
