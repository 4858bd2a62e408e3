#include "corekit/zul_predefined_classes.h"

#include "baseutil/zul_numbers.h"
#include "baseutil/zul_trace.h"
#include "baseutil/zul_xml.h"
#include "corekit/zul_folders.h"
#include "zul_xml_items.h"

using zul_text::CZulString;
using zul_xml_items::TItem;

namespace {

const char* const kSource = "XmlPredefinedClassesLoader";

// Reads the children of an element up to its end tag; `child` handles each child's
// start item and says whether it took the child (others are skipped, traced when asked).
template <class Child>
void ReadChildren(zul_xml::CZulXmlReader& reader, const TItem& start, bool traceOthers, Child child) {
    if (start.IsEmptyElement()) return;
    const CZulString end = L"/" + start.name;
    TItem item;
    while (zul_xml_items::Next(reader, item)) {
        if (item.IsText()) continue;
        if (item.name == end) return;
        if (item.IsEnd()) continue;
        if (!child(item)) {
            if (traceOthers) zul_AssertFailed(kSource, __LINE__, L"unexpected element " + item.name);
            zul_xml_items::SkipElement(reader, item);
        }
    }
}

} // namespace

CXmlPredefinedClassesLoader::CXmlPredefinedClassesLoader() {
    GetInstallDataPath(m_path);
    m_path += L"/PredefinedClasses.xml";
}

CXmlPredefinedClassesLoader::CXmlPredefinedClassesLoader(const CZulString& path) : m_path(path) {}

CXmlPredefinedClassesLoader::CXmlPredefinedClassesLoader(const CXmlPredefinedClassesLoader& other)
    : m_path(other.m_path) {
    *this = other;
}

CXmlPredefinedClassesLoader& CXmlPredefinedClassesLoader::operator=(const CXmlPredefinedClassesLoader& other) {
    m_angleUnitCode = other.m_angleUnitCode;
    m_angleUnitFactor = other.m_angleUnitFactor;
    m_distanceUnitCode = other.m_distanceUnitCode;
    m_distanceUnitFactor = other.m_distanceUnitFactor;
    m_minValue = other.m_minValue;
    m_maxValue = other.m_maxValue;
    return *this;
}

CXmlPredefinedClassesLoader::~CXmlPredefinedClassesLoader() = default;

bool CXmlPredefinedClassesLoader::LoadPredefinedClasses(std::vector<TPredefinedClass>& classes) {
    return Load(L"PredefinedClass", L"Class", classes);
}

bool CXmlPredefinedClassesLoader::LoadClassCombinations(std::vector<TPredefinedClass>& combinations) {
    return Load(L"ClassCombination", L"Combo", combinations);
}

bool CXmlPredefinedClassesLoader::Load(const wchar_t* section, const wchar_t* element,
                                       std::vector<TPredefinedClass>& list) {
    list.clear();
    // A second load starts from a reader of its own.
    m_reader.reset();
    if (zul_xml::LoadXmlFile(m_path, m_reader) != zul_xml::XML_OK) return false;
    zul_xml::CZulXmlReader& reader = *m_reader;
    const bool isClass = CZulString(element) == L"Class";
    TItem item;
    while (zul_xml_items::Next(reader, item)) {
        if (item.name == L"/ClassDefined") break;
        if (item.Starts(L"ClassInfo")) {
            ReadChildren(reader, item, true, [&](const TItem& child) {
                if (!child.Starts(L"Info")) return false;
                ReadClassInfo(child.attributes);
                zul_xml_items::SkipElement(reader, child);
                return true;
            });
        } else if (item.Starts(section)) {
            ReadChildren(reader, item, false, [&](const TItem& child) {
                if (!child.Starts(element)) return false;
                TPredefinedClass record;
                record.name = reader.GetAttribute(child.attributes, isClass ? L"Name" : L"Id");
                if (isClass)
                    record.editable = reader.GetAttribute(child.attributes, L"EnableEdit").CompareNoCase(L"true") == 0;
                ReadChildren(reader, child, true, [&](const TItem& part) {
                    if (part.Starts(L"NumSets")) ReadNumSets(part.attributes, record);
                    else if (part.Starts(L"Tolerances")) ReadTolerances(part.attributes, record);
                    else return false;
                    zul_xml_items::SkipElement(reader, part);
                    return true;
                });
                list.push_back(record);
                return true;
            });
        }
    }
    return !list.empty();
}

bool CXmlPredefinedClassesLoader::ReadNumber(const CZulString& attributes, const wchar_t* name, double& value) {
    if (!m_reader) {
        zul_AssertFailed(kSource, __LINE__, L"no reader");
        return false;
    }
    CZulString text;
    double number = 0.0;
    if (!m_reader->GetAttribute(text, attributes, name) || text.IsEmpty() ||
        !zul_util::StrToDouble(text.c_str(), &number))
        return false;
    value = number;
    return true;
}

void CXmlPredefinedClassesLoader::ReadOptional(const CZulString& attributes, const wchar_t* name,
                                               TOptionalDouble& value) {
    if (ReadNumber(attributes, name, value.value)) value.present = true;
}

void CXmlPredefinedClassesLoader::ReadClassInfo(const CZulString& attributes) {
    zul_xml::CZulXmlReader words; // unit words need no open document
    const CZulString angle = words.GetAttribute(attributes, L"AngleUnits");
    if (!angle.IsEmpty()) {
        const struct {
            const wchar_t* word;
            double factor;
        } angles[] = {{L"sec", 1.0 / 3600.0}, {L"min", 1.0 / 60.0}, {L"deg", 1.0}};
        bool known = false;
        for (const auto& a : angles) {
            if (angle.CompareNoCase(a.word) != 0) continue;
            m_angleUnitCode = 3;
            m_angleUnitFactor = a.factor;
            known = true;
        }
        if (!known) zul_AssertFailed(kSource, __LINE__, L"unknown angle unit " + angle);
    }
    const CZulString distance = words.GetAttribute(attributes, L"DistUnits");
    if (!distance.IsEmpty()) {
        const struct {
            const wchar_t* word;
            double factor;
        } distances[] = {{L"mm", 0.001}, {L"m", 1.0}};
        bool known = false;
        for (const auto& d : distances) {
            if (distance.CompareNoCase(d.word) != 0) continue;
            m_distanceUnitCode = 0;
            m_distanceUnitFactor = d.factor;
            known = true;
        }
        if (!known) zul_AssertFailed(kSource, __LINE__, L"unknown distance unit " + distance);
    }
    ReadNumber(attributes, L"Min", m_minValue);
    ReadNumber(attributes, L"Max", m_maxValue);
}

void CXmlPredefinedClassesLoader::ReadNumSets(const CZulString& attributes, TPredefinedClass& record) {
    ReadNumber(attributes, L"HAngleCount", record.hAngleCount);
    ReadNumber(attributes, L"VAngleCount", record.vAngleCount);
    ReadNumber(attributes, L"DistanceCount", record.distanceCount);
    ReadOptional(attributes, L"ReadingDistanceCount", record.readingDistanceCount);
}

void CXmlPredefinedClassesLoader::ReadTolerances(const CZulString& attributes, TPredefinedClass& record) {
    ReadOptional(attributes, L"HAngleTolerance", record.hAngleTolerance);
    ReadOptional(attributes, L"DoubleHAngleTolerance", record.doubleHAngleTolerance);
    ReadOptional(attributes, L"HAngleSetsTolerance", record.hAngleSetsTolerance);
    ReadOptional(attributes, L"VAngleCorrection", record.vAngleCorrection);
    ReadOptional(attributes, L"DistanceSetsTolerance", record.distanceSetsTolerance);
    ReadOptional(attributes, L"DistanceEachSetsTolerance", record.distanceEachSetsTolerance);
}
