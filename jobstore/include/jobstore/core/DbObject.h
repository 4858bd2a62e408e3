// Base of the cached job objects: the row id and the class identity shared with the
// math library's geometry classes, and the named object with its name rules.
#pragma once

#include <limits>

#include "baseutil/zul_string.h"
#include "mathlib/zul_mathangle.h"
#include "mathlib/zul_mathclass.h"

// -tolerance < value < tolerance; the road code passes 1e-12.
bool IsWithinTolerance(double value, double tolerance);

class CDbObject : public virtual IMathClassInfo {
public:
    static const MathClassName kClassName;
    CDbObject() = default;
    explicit CDbObject(int id) : m_id(id) {}
    CDbObject(const CDbObject& other) = default;
    CDbObject& operator=(const CDbObject& other) {
        m_id = other.m_id;
        return *this;
    }
    ~CDbObject() override = default;

    // Replaces stored ids of other objects after a copy into another job.
    virtual void remapIds(const CMathPtrMap& map) { (void)map; }

    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override;
    static CDbObject* isKindOf(IMathClassInfo* object) { return MathCastTo<CDbObject>(object); }

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    void copyIdFrom(const CDbObject& other) { m_id = other.m_id; }

private:
    int m_id = 0;
};

class CNamedDbObject : public CDbObject {
public:
    static const MathClassName kClassName;
    CNamedDbObject() = default;
    explicit CNamedDbObject(int id) : CDbObject(id) {}
    CNamedDbObject(const zul_text::CZulString& name, int id) : CDbObject(id), m_name(name) {}
    CNamedDbObject(const CNamedDbObject& other) = default;
    CNamedDbObject(const CNamedDbObject& other, int id) : CDbObject(id), m_name(other.m_name) {}
    CNamedDbObject& operator=(const CNamedDbObject& other) {
        CDbObject::operator=(other);
        m_name = other.m_name;
        return *this;
    }

    virtual zul_text::CZulString GetName() const { return m_name; }
    // Refused (false, name kept) when the normalised text is empty, longer than 40
    // characters or holds a forbidden character; stores the text as it was passed.
    virtual bool SetName(const zul_text::CZulString& name);
    virtual bool SetNameRaw(const zul_text::CZulString& name);

    // "!" and a number of at least six digits: the name of an object the user did not name.
    bool isNumberedName() const;
    bool setNumberedName(int n);

    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override;
    static CNamedDbObject* isKindOf(IMathClassInfo* object) { return MathCastTo<CNamedDbObject>(object); }

private:
    zul_text::CZulString m_name;
};

// The change stamp of a cached container: a change raises the revision only once until
// it has been seen.
class CChangeStamp {
public:
    void markChanged() {
        if (m_revision == m_seen) ++m_revision;
    }
    void acknowledge() { m_seen = m_revision; }
    bool isChanged() const { return m_revision != m_seen; }
    unsigned getRevision() const { return m_revision; }
    unsigned getSeenRevision() const { return m_seen; }

private:
    unsigned m_revision = 0;
    unsigned m_seen = 0;
};

// A coordinate difference with its direction, vertical angle and three-dimensional length,
// computed on first request.
class CCoordsDelta {
public:
    CCoordsDelta() = default;
    CCoordsDelta(double north, double east, double height) : m_north(north), m_east(east), m_height(height) {}

    double north() const { return m_north; }
    double east() const { return m_east; }
    double height() const { return m_height; }
    void set(double north, double east, double height);

    // Clockwise from north; undefined for a zero horizontal difference.
    const CMathAngle& direction();
    // Zenith angle of the difference (0 straight up); undefined for a zero difference.
    const CMathAngle& verticalAngle();
    double length();
    // Both angles undefined and the length unknown again.
    void resetAngles();

private:
    double m_north = 0.0, m_east = 0.0, m_height = 0.0;
    CMathAngle m_direction, m_vertical;
    double m_length = std::numeric_limits<double>::quiet_NaN();
};
