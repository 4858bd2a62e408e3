// The predefined angle-set classes and class combinations of total-station work, read
// from "PredefinedClasses.xml" of the install data folder, with the file's units.
#pragma once

#include <memory>
#include <vector>

#include "baseutil/zul_string.h"

namespace zul_xml {
class CZulXmlReader;
}

struct TOptionalDouble {
    bool present = false;
    double value = 0.0;
};

// One class (named by "Name") or combination (named by "Id"). The file's numbers are
// kept as they stand; the loader's unit factors say what they are in.
struct TPredefinedClass {
    zul_text::CZulString name;
    bool editable = false;
    double hAngleCount = 0.0;
    double vAngleCount = 0.0;
    double distanceCount = 0.0;
    TOptionalDouble readingDistanceCount;
    TOptionalDouble hAngleTolerance;
    TOptionalDouble doubleHAngleTolerance;
    TOptionalDouble hAngleSetsTolerance;
    TOptionalDouble vAngleCorrection;
    TOptionalDouble distanceSetsTolerance;
    TOptionalDouble distanceEachSetsTolerance;
};

class CXmlPredefinedClassesLoader {
public:
    // The install data folder's file.
    CXmlPredefinedClassesLoader();
    // Another file of the same form.
    explicit CXmlPredefinedClassesLoader(const zul_text::CZulString& path);
    // Copies take the units, minimum and maximum, not the reader.
    CXmlPredefinedClassesLoader(const CXmlPredefinedClassesLoader& other);
    CXmlPredefinedClassesLoader& operator=(const CXmlPredefinedClassesLoader& other);
    ~CXmlPredefinedClassesLoader();

    // Replace the list with the file's classes / combinations in file order; true when
    // there is at least one.
    bool LoadPredefinedClasses(std::vector<TPredefinedClass>& classes);
    bool LoadClassCombinations(std::vector<TPredefinedClass>& combinations);

    // Attribute texts of an "Info", "NumSets" or "Tolerances" element; a missing or bad
    // attribute leaves its field as it was.
    void ReadClassInfo(const zul_text::CZulString& attributes);
    void ReadNumSets(const zul_text::CZulString& attributes, TPredefinedClass& record);
    void ReadTolerances(const zul_text::CZulString& attributes, TPredefinedClass& record);

    int GetAngleUnitCode() const { return m_angleUnitCode; }
    int GetDistanceUnitCode() const { return m_distanceUnitCode; }
    // Seconds (1/3600) unless the file says otherwise.
    double GetAngleUnitFactor() const { return m_angleUnitFactor; }
    double GetDistanceUnitFactor() const { return m_distanceUnitFactor; }
    double GetMinValue() const { return m_minValue; }
    double GetMaxValue() const { return m_maxValue; }

private:
    bool Load(const wchar_t* section, const wchar_t* element, std::vector<TPredefinedClass>& list);
    void ReadRecord(TPredefinedClass& record);
    bool ReadNumber(const zul_text::CZulString& attributes, const wchar_t* name, double& value);
    void ReadOptional(const zul_text::CZulString& attributes, const wchar_t* name, TOptionalDouble& value);

    zul_text::CZulString m_path;
    std::unique_ptr<zul_xml::CZulXmlReader> m_reader;
    int m_angleUnitCode = 3;
    double m_angleUnitFactor = 1.0 / 3600.0;
    int m_distanceUnitCode = 0;
    double m_distanceUnitFactor = 1.0;
    double m_minValue = 0.0;
    double m_maxValue = 999.0;
};
