// The job's code library in memory: code definitions with their typed attribute definitions,
// the hidden code, the external in-memory library of field data and its merged view.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "baseutil/zul_string.h"
#include "jobstore/points/PointNames.h"

class CDbCodes;
struct TLayerData;

// Eight plot values; -1 (255 for the line width) is unset, -2 (254) defers to the layer.
struct TPlotStyle {
    int32_t markColor = -1;
    int32_t markStyle = -1;
    int32_t lineColor = -1;
    int32_t lineStyle = -1;
    int32_t lineWidth = 255;
    int32_t fillColor = -1;
    int32_t fillStyle = -1;
    int32_t transparency = -1;
    friend bool operator==(const TPlotStyle&, const TPlotStyle&) = default;
};

enum TCodeType : int32_t { CodeTypePoint = 0, CodeTypeLine = 1, CodeTypeArea = 2 };
using TAttribPrompts = int32_t;

enum EAttrType : int32_t {
    EAttrTypeMenu = 0,
    EAttrTypeText = 1,
    EAttrTypeInt = 2,
    EAttrTypeDouble = 3,
    EAttrTypeDateWithTime = 4,
    EAttrTypeBool = 5,
};

// Results of checking an attribute value against its definition.
enum EAttrCheck : int {
    AttrValueOk = 0,
    AttrValueEmpty = 1,
    AttrValueTooLong = 2,
    AttrValueWrongType = 3,
    AttrValueBelowMin = 4,
    AttrValueAboveMax = 5,
    AttrValueNotInMenu = 6,
};

// Where a library finds and files the layers its codes name.
class ICodeLayerSource {
public:
    virtual ~ICodeLayerSource() = default;
    virtual int addLayer(const TLayerData& layer) = 0;
    virtual int findLayerId(const TLayerData& layer) = 0;
    virtual bool getLayer(int layerId, TLayerData& out) = 0;
    virtual void onCodeLayerChanged(int codeId, int newLayerId, int oldLayerId) = 0;
};

// Order of two texts by the point-name collation.
int ComparePointNames(const zul_text::CZulString& a, const zul_text::CZulString& b);
// True when the name holds one of ",|{}" TAB CR LF, which no code or attribute name may hold.
bool HasForbiddenNameChar(const zul_text::CZulString& name);
// The one rule for code names, in memory and in the store: the hidden-code marker as it is,
// otherwise 1 to 50 characters and none of ",|{}" TAB CR LF.
bool IsValidCodeName(const zul_text::CZulString& name);

// Ids of libraries without a store, process-wide: codes count down from -1, attributes up from 1.
extern "C" int g_joxMemoryCodeId;
int JoxNextMemoryCodeId();
int JoxNextMemoryAttrId();

namespace Jox {
class CCodeDef;
class CCodeDefs;

class CCodeAttrDef {
public:
    CCodeAttrDef(const zul_text::CZulString& name, int type, int id);
    CCodeAttrDef(const CCodeAttrDef& source);
    CCodeAttrDef& operator=(const CCodeAttrDef&) = delete;
    ~CCodeAttrDef() = default;
    CCodeAttrDef* clone() const;
    bool copyFrom(const CCodeAttrDef& source);

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    const zul_text::CZulString& getName() const { return m_name; }
    int getType() const { return m_type; }
    CCodeDef* getOwner() const { return m_owner; }
    void setOwner(CCodeDef* owner);
    int getMaxLength() const { return m_maxLength; }
    int getDecimals() const { return m_decimals; }
    bool canBeEmpty() const { return m_canBeEmpty; }
    const zul_text::CZulString& getDefaultValue() const { return m_defaultValue; }
    zul_text::CZulString getLastValue() const { return m_lastValue; }
    // The value entered last; kept in memory only (the job schema keeps the column).
    void setLastValue(const zul_text::CZulString& value) { m_lastValue = value; }
    const zul_text::CZulString& getMinValue() const { return m_minValue; }
    const zul_text::CZulString& getMaxValue() const { return m_maxValue; }
    const std::vector<zul_text::CZulString>& getMenuItems() const { return m_menuItems; }
    int getMenuOrderType() const { return m_menuOrderType; }

    bool isMenu() const { return m_type == EAttrTypeMenu; }
    bool hasMenuItem(const zul_text::CZulString& text) const;
    bool canAddMenuItem(const zul_text::CZulString& text) const;
    bool isValueOfType(const zul_text::CZulString& text) const;
    bool isMinValueOk(const zul_text::CZulString& text) const;
    bool isMaxValueOk(const zul_text::CZulString& text) const;
    bool isEquivalent(const CCodeAttrDef& other) const;
    int validateValue(const zul_text::CZulString& text) const;
    int checkValue(const zul_text::CZulString& text) const { return validateValue(text); }
    bool isMaxLengthValid(int length) const;
    bool isDecimalsValid(int decimals) const;
    bool isNameAcceptable(const zul_text::CZulString& name) const;

    bool setName(const zul_text::CZulString& name);
    bool setType(int type);
    bool setMaxLength(int length);
    bool setDecimals(int decimals);
    bool setCanBeEmpty(bool canBeEmpty);
    bool setMinValue(const zul_text::CZulString& value);
    bool setMaxValue(const zul_text::CZulString& value);
    bool setMenuOrderType(int orderType);
    // The check's result code (0 accepted); -1 when the store did not take the new value.
    int setDefaultValue(const zul_text::CZulString& value);
    bool setMenuItems(const std::vector<zul_text::CZulString>& items);
    bool addMenuItem(const zul_text::CZulString& item);
    // Writes the definition through its code's store; true without one.
    bool notifyChanged();

    static bool isValidName(const zul_text::CZulString& name);
    static int maxLengthOfType(int type);
    static int maxDecimalsOfType(int type);
    static bool isKindAllowed(int type, int kind);
    static int compareValues(int type, const zul_text::CZulString& a, const zul_text::CZulString& b);

private:
    void reportIfUsedByPoints() const;
    void assignFrom(const CCodeAttrDef& source);
    template <class F>
    bool change(F&& apply);

    int m_id = 0;
    zul_text::CZulString m_name;
    int m_type = EAttrTypeText;
    CCodeDef* m_owner = nullptr;
    int m_maxLength = 0;
    int m_decimals = 0;
    bool m_canBeEmpty = true;
    zul_text::CZulString m_defaultValue;
    zul_text::CZulString m_lastValue;
    zul_text::CZulString m_minValue;
    zul_text::CZulString m_maxValue;
    std::vector<zul_text::CZulString> m_menuItems;
    int m_menuOrderType = 0;
};

class CCodeDef {
public:
    CCodeDef(CCodeDefs* owner, int id, const zul_text::CZulString& name, const TPlotStyle& plotStyle, int layerId,
             const zul_text::CZulString& description, int codeType, TAttribPrompts attribPrompt, int dtmFlags);
    // A new code with the defaults of the current survey style.
    explicit CCodeDef(const zul_text::CZulString& name);
    // A free-standing copy (no owner, id 0) under the new name, or the source's when empty.
    CCodeDef(const CCodeDef& source, const zul_text::CZulString& newName = zul_text::CZulString());
    // A copy filed in a library with its layer translated into that library's layers.
    CCodeDef(const CCodeDef& source, const zul_text::CZulString& newName, CCodeDefs* owner, int id);
    CCodeDef& operator=(const CCodeDef&) = delete;
    ~CCodeDef();

    CCodeDefs* getOwner() const { return m_owner; }
    int getId() const { return m_id; }
    const zul_text::CZulString& getName() const { return m_name; }
    zul_text::CZulString getDescName() const { return m_description; }
    zul_text::CZulString getDisplayName() const;
    const TPlotStyle& getPlotStyle() const { return m_plotStyle; }
    int getLayerId() const { return m_layerId; }
    int getCodeType() const { return m_codeType; }
    TAttribPrompts getAttribPrompt() const { return m_attribPrompt; }
    int getStoredSurfaceFlags() const { return m_dtmFlags; }
    int getSurfaceFlags() const;
    bool isHiddenCode() const;
    bool isLineOrArea() const { return m_codeType == CodeTypeLine || m_codeType == CodeTypeArea; }
    bool isPlotStyleSignificant() const { return m_plotStyleSignificant; }
    bool isLayerSignificant() const { return m_layerSignificant; }
    void setSignificance(bool plotStyle, bool layer) {
        m_plotStyleSignificant = plotStyle;
        m_layerSignificant = layer;
    }
    static int codeTypeFromKind(int codeKind);

    bool isUsedByPoints() const;
    bool canRename(const zul_text::CZulString& name) const;
    // Setters write through the library's store; memory changes only once the row is written.
    bool setName(const zul_text::CZulString& name);
    bool setDescName(const zul_text::CZulString& description);
    bool setPlotStyle(const TPlotStyle& plotStyle);
    bool setLayerId(int layerId);
    bool setCodeType(int codeType);
    bool setAttribPrompt(TAttribPrompts attribPrompt);
    bool setSurfaceFlags(int flags, bool write);
    bool isEquivalent(const CCodeDef& other, bool compareNames, bool compareLayers) const;
    bool hasEquivalentAttrs(const CCodeDef& other) const;

    int getAttrCount() const { return static_cast<int>(m_attrs.size()); }
    CCodeAttrDef* getAttrAt(int index) const { return m_attrs[static_cast<size_t>(index)].get(); }
    CCodeAttrDef* findAttrById(int id) const;
    CCodeAttrDef* findAttrByName(const zul_text::CZulString& name) const;
    int indexOfAttrId(int id) const;
    int indexOfAttrName(const zul_text::CZulString& name) const;
    bool canAddAttrName(const zul_text::CZulString& name) const;
    int appendAttr(CCodeAttrDef* attr);
    int attachAttr(CCodeAttrDef* attr);
    bool addNewAttr(const CCodeAttrDef& templateAttr);
    bool removeAttrAt(int index);
    bool removeAttrById(int id);
    bool removeAttrByName(const zul_text::CZulString& name);

    static bool normalizeAndCheckName(zul_text::CZulString& out, const zul_text::CZulString& name);
    static bool isValidName(const zul_text::CZulString& name) { return IsValidCodeName(name); }
    static bool isValidDescName(const zul_text::CZulString& description);

    // The library's store, or null for a code without one.
    CDbCodes* store() const;

private:
    friend class CCodeDefs;
    void copyCommon(const CCodeDef& source);
    template <class T>
    bool writeField(T& field, const T& value);
    void removeAttrAtNoWrite(int index) { m_attrs.erase(m_attrs.begin() + index); }

    CCodeDefs* m_owner = nullptr;
    int m_id = 0;
    zul_text::CZulString m_name;
    std::vector<std::unique_ptr<CCodeAttrDef>> m_attrs;
    TPlotStyle m_plotStyle;
    int m_layerId = 0;
    zul_text::CZulString m_description;
    bool m_plotStyleSignificant = true;
    bool m_layerSignificant = true;
    int m_codeType = CodeTypePoint;
    TAttribPrompts m_attribPrompt = 1;
    int m_dtmFlags = 0;
};

class CCodeDefs {
public:
    CCodeDefs(CDbCodes* store, ICodeLayerSource* layerSource);
    // The library owns its codes: a copy would free them twice.
    CCodeDefs(const CCodeDefs&) = delete;
    CCodeDefs& operator=(const CCodeDefs&) = delete;
    virtual ~CCodeDefs();

    void clear();
    void unload();
    bool load(bool memoryOnly);
    bool isLoaded() const { return m_loaded; }
    CDbCodes* store() const { return m_store; }
    ICodeLayerSource* layerSource() const { return m_layerSource; }

    int getCount() const { return static_cast<int>(m_codes.size()); }
    CCodeDef* getAt(int index) const { return m_codes[static_cast<size_t>(index)].get(); }
    CCodeDef* getHiddenCode() const;
    int indexOfName(const zul_text::CZulString& name) const;
    CCodeDef* findByName(const zul_text::CZulString& name) const;
    int indexOfId(int id) const;
    CCodeDef* findById(int id) const;
    int indexOf(const CCodeDef* code) const;
    int findNextOnLayer(int layerId, int start) const;
    int findEqualCode(const CCodeDef& code) const;
    int addCode(const CCodeDef& templateCode, const zul_text::CZulString& name,
                const zul_text::CZulString& description);
    int addCodeChecked(const CCodeDef& templateCode, const zul_text::CZulString& name,
                       const zul_text::CZulString& description);
    int importCode(int sourceId, const CCodeDefs& source, const zul_text::CZulString& newName);
    bool deleteCode(int id);
    bool notifyCodeChanged(CCodeDef& code);
    bool addFromStore(const zul_text::CZulString& name, int id, const TPlotStyle& plotStyle, int layerId,
                      const zul_text::CZulString& description, int codeType, TAttribPrompts attribPrompt,
                      int dtmFlags);
    bool insertLoaded(CCodeDef* code);
    static const wchar_t* getHiddenCodeName() { return L"{|HiddenCode|}"; }

private:
    // Takes a just-added code back out: its stored rows first, then the object.
    void undoAdd(CCodeDef* code, int storedAttrs);

    CDbCodes* m_store;
    bool m_loaded = false;
    ICodeLayerSource* m_layerSource;
    std::vector<std::unique_ptr<CCodeDef>> m_codes; // by id ascending, never the hidden code
    std::unique_ptr<CCodeDef> m_hidden;
};

// A flat view of a library and the codes of the external library it does not have by name.
class CMergedCodeDefs {
public:
    explicit CMergedCodeDefs(CCodeDefs* library);
    CMergedCodeDefs(const CMergedCodeDefs& other) = default;
    void rebuild();
    int getCount() const { return static_cast<int>(m_codes.size()); }
    // An index at or past the end throws std::out_of_range ("vector").
    CCodeDef* getAt(int index) const;

private:
    CCodeDefs* m_library;
    std::vector<CCodeDef*> m_codes;
};
} // namespace Jox

// The process-wide holder of the external code library loaded from field data.
class JoxGdd : public ICodeLayerSource {
public:
    static JoxGdd* instance();
    static bool hasLoadedCodeDefs();
    // Drops the holder (its library with it); the next instance() makes a new one.
    static void releaseInstance();
    Jox::CCodeDefs& codeDefs() { return m_codeDefs; }

    // The holder keeps no layers: codes of the external library carry none.
    int addLayer(const TLayerData&) override { return 0; }
    int findLayerId(const TLayerData&) override { return 0; }
    bool getLayer(int, TLayerData&) override { return false; }
    void onCodeLayerChanged(int, int, int) override {}

private:
    JoxGdd() : m_codeDefs(nullptr, this) {}
    Jox::CCodeDefs m_codeDefs;
};
