// Station equations: where the stationing of an alignment jumps, kept in named sets.
#pragma once

#include <memory>
#include <vector>

#include "xchglib/ieObjects/IEName.h"

// One jump: value 0 the internal station, 1 the back station, 2 the ahead station.
class CIEStaEquation : public IIEName {
public:
    CIEStaEquation() = default;
    CIEStaEquation(const CIEStaEquation&) = default;
    CIEStaEquation& operator=(const CIEStaEquation&) = default;
    ~CIEStaEquation() override = default;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }

    // Indexes other than 0, 1 and 2 are ignored (0.0 and false when read).
    void SetValue(int index, double value);
    double GetValue(int index) const;
    bool IsValueSet(int index) const;

    // The caller owns the copy.
    CIEStaEquation* Clone() const { return new CIEStaEquation(*this); }
    // Values exactly and names case-sensitively; the set flags are not compared.
    bool operator==(const CIEStaEquation& o) const;

private:
    CZulString m_name;
    double m_values[3] = {0.0, 0.0, 0.0};
    bool m_set[3] = {false, false, false};
};

class CIEStaEquationSet : public IIEName {
public:
    CIEStaEquationSet() = default;
    CIEStaEquationSet(const CIEStaEquationSet&) = delete;
    CIEStaEquationSet& operator=(const CIEStaEquationSet&) = delete;
    ~CIEStaEquationSet() override = default;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }

    // 1 when a copy was appended; 0 for null, an equation without internal or ahead
    // station, or one whose internal station the set has. The caller keeps its equation.
    int AddEquation(const CIEStaEquation* equation);
    int GetEquationCount() const { return static_cast<int>(m_equations.size()); }
    CIEStaEquation* GetEquation(int index);
    const CIEStaEquation* GetEquation(int index) const;
    // The highest index of an equal equation; -1 for null or none.
    int IndexOfEquation(const CIEStaEquation* equation) const;
    // The same equations in any order; names of the sets are not compared.
    bool operator==(const CIEStaEquationSet& o) const;
    // Sorts by internal station, checks the stationing, completes back stations and
    // numbers the unnamed equations.
    bool Validate();

private:
    std::vector<std::unique_ptr<CIEStaEquation>> m_equations;
    CZulString m_name;
};

class CIEStaEquationSets {
public:
    CIEStaEquationSets() = default;
    CIEStaEquationSets(const CIEStaEquationSets&) = delete;
    CIEStaEquationSets& operator=(const CIEStaEquationSets&) = delete;
    virtual ~CIEStaEquationSets();

    // 1 when taken over; 0 for null, a set that fails Validate or one equal to a held
    // set (the caller then keeps it).
    int AddSet(CIEStaEquationSet* set);
    int GetSetCount() const { return static_cast<int>(m_sets.size()); }
    CIEStaEquationSet* GetSet(int index);
    const CIEStaEquationSet* GetSet(int index) const;
    // The last set of that name; null for an empty name.
    CIEStaEquationSet* FindSetByName(const CZulString& name);
    const CIEStaEquationSet* FindSetByName(const CZulString& name) const;
    int IndexOfSet(const CIEStaEquationSet* set) const;

private:
    std::vector<std::unique_ptr<CIEStaEquationSet>> m_sets;
};

// What an alignment and its horizontal and vertical parts point at; never owned.
class IIEStaEquationSetHolder {
public:
    virtual ~IIEStaEquationSetHolder() = default;
    virtual void SetStaEquationSet(CIEStaEquationSet* set) { m_staEquationSet = set; }
    virtual CIEStaEquationSet* GetStaEquationSet() const { return m_staEquationSet; }

private:
    CIEStaEquationSet* m_staEquationSet = nullptr;
};
