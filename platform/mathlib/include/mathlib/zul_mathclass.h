// Class identity shared by the math library's geometry objects and the job objects
// built on them, the id map of copies between jobs, and the rule for object names.
#pragma once

#include <map>
#include <vector>

#include "baseutil/zul_string.h"

// Every class has one class-name constant; identities compare by the constant's
// address, never by its text, so a caller passes the constant a class gives out.
using MathClassName = const wchar_t*;

class IMathClassInfo {
public:
    virtual ~IMathClassInfo() = default;
    virtual MathClassName getClassName() const = 0;
    virtual MathClassName getRuntimeClassName() const { return getClassName(); }
    // The object seen as the named class (a pointer to that class's part), or null.
    virtual void* castByClassName(MathClassName name) = 0;
};

// Class identity and copying of a concrete class X whose base answers the names of
// its own chain; X's base declares a virtual `clone`.
#define MATH_CLASS_IDENTITY(X, Base)                                                                                  \
public:                                                                                                               \
    static const MathClassName kClassName;                                                                            \
    X* clone() const override { return new X(*this); }                                                               \
    MathClassName getClassName() const override { return kClassName; }                                                \
    void* castByClassName(MathClassName name) override {                                                              \
        return name == kClassName ? static_cast<X*>(this) : Base::castByClassName(name);                              \
    }

// The object as class T, or null; for null, null.
template <class T>
T* MathCastTo(IMathClassInfo* object) {
    return object ? static_cast<T*>(object->castByClassName(T::kClassName)) : nullptr;
}

// Old id to new id after objects were copied into another job.
class CMathPtrMap {
public:
    void SetAt(int oldId, int newId) { m_ids[oldId] = newId; }
    // 0 when the id is unknown.
    int Lookup(int oldId) const;
    bool Has(int oldId) const { return m_ids.count(oldId) != 0; }

private:
    std::map<int, int> m_ids;
};

class CMathIntArray : public std::vector<int> {
public:
    using std::vector<int>::vector;
    // Index of the first equal value, -1 when none.
    int Find(int value) const;
};

namespace zul_math {

// Characters no object name may hold.
extern const wchar_t* const kForbiddenNameChars;
constexpr int kMaxObjectNameLength = 40;

// Tabs become spaces, outer spaces go, runs of spaces inside become one.
zul_text::CZulString NormaliseObjectName(const zul_text::CZulString& name);
// Not empty, at most 40 characters, none of the forbidden characters.
bool IsValidObjectName(const zul_text::CZulString& name);

} // namespace zul_math
