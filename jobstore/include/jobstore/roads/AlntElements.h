// The alignment elements of the job: each math-library element kind with the row id
// of its element row, answering class names from both sides.
#pragma once

#include "jobstore/core/DbObject.h"
#include "mathlib/zul_mathalign.h"
#include "mathlib/zul_mathvertical.h"

// The part every element class shares; Self names the class, MathBase its geometry.
template <class MathBase, class Self>
class TDbAlntElement : public MathBase, public CDbObject {
public:
    TDbAlntElement() = default;
    explicit TDbAlntElement(int id) : CDbObject(id) {}
    TDbAlntElement(const MathBase& geometry, int id) : MathBase(geometry), CDbObject(id) {}
    TDbAlntElement(const TDbAlntElement& other) = default;
    TDbAlntElement& operator=(const TDbAlntElement& other) {
        MathBase::operator=(other);
        CDbObject::operator=(other);
        return *this;
    }

    // A copy of the same class with the same id, as the math-library element.
    MathBase* clone() const override { return new Self(static_cast<const Self&>(*this)); }
    MathClassName getClassName() const override { return Self::kClassName; }
    void* castByClassName(MathClassName name) override {
        if (name == Self::kClassName) return static_cast<Self*>(this);
        if (void* part = MathBase::castByClassName(name)) return part;
        return CDbObject::castByClassName(name);
    }
    static Self* isKindOf(IMathClassInfo* object) { return MathCastTo<Self>(object); }
};

#define DB_ALNT_ELEMENT(X, MathBase)                                                                                  \
    class X : public TDbAlntElement<MathBase, X> {                                                                    \
    public:                                                                                                           \
        static const MathClassName kClassName;                                                                        \
        using TDbAlntElement::TDbAlntElement;                                                                         \
    }

DB_ALNT_ELEMENT(CDbAlntHeSegment, CMathAlntHeSegment);
DB_ALNT_ELEMENT(CDbAlntHeArc, CMathAlntHeArc);
DB_ALNT_ELEMENT(CDbAlntHeSpiral, CMathAlntHeSpiral);
DB_ALNT_ELEMENT(CDbVerticalElement, CMathVerticalElement);
DB_ALNT_ELEMENT(CDbAlntVeArc, CMathAlntVeArc);
DB_ALNT_ELEMENT(CDbVerticalLSElement, CMathVerticalLSElement);
DB_ALNT_ELEMENT(CDbAlntVeLsWithArc, CMathAlntVeLsWithArc);

class CDbAlntHeIp : public TDbAlntElement<CMathAlntHeIp, CDbAlntHeIp> {
public:
    static const MathClassName kClassName;
    using TDbAlntElement::TDbAlntElement;
    // The job point the intersection point was taken from; 0 when keyed in.
    void setPointId(int id) { SetPointId(id); }
};
