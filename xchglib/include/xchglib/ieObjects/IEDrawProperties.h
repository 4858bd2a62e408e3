// Draw styles of points, lines and areas. Every property is held three ways: its value,
// a "set" flag and a "by layer" flag; a property that is neither is undefined.
#pragma once

#include <cstdint>

#include "baseutil/zul_string.h"

using zul_text::CZulString;

// 0x00BBGGRR: red in the low byte.
using IEColor = uint32_t;

enum EIEPointSymbol : int {
    IEPS_DOT,
    IEPS_FILLED_RECT,
    IEPS_FILLED_DIAMOND,
    IEPS_FILLED_CIRCLE,
    IEPS_FILLED_TRIANGLE,
    IEPS_RECT,
    IEPS_DIAMOND,
    IEPS_CIRCLE,
    IEPS_TRIANGLE,
    IEPS_CROSS,
    IEPS_TREE,
    IEPS_SMALL_CROSS,
    IEPS_UPSIDE_TRIANGLE,
    IEPS_FILLED_UPSIDE_TRIANGLE,
    IEPS_XCROSS,
    IEPS_NONE,
};
enum EIELineType : int { IELT_SOLID, IELT_DASH, IELT_DOT, IELT_DASH_DOT, IELT_DASH_DOT_DOT };
enum EIEAreaFill : int { IEAF_NONE, IEAF_SOLID, IEAF_GRID, IEAF_CHECKERED, IEAF_HORZ_LINES, IEAF_VERT_LINES };

class IIEDrawProperties {
public:
    enum EIEDrawType : int { DT_POINT = 0, DT_LINE = 1, DT_AREA = 2 };

    // A new empty style for "Point", "Line" or "Area" (exact text); null for any other.
    static IIEDrawProperties* Create(const CZulString& typeName);

    virtual ~IIEDrawProperties() = default;
    virtual IIEDrawProperties* Clone() const = 0;
    virtual EIEDrawType GetDrawType() const = 0;
    virtual void GetTypeName(CZulString& name) const = 0;
    virtual bool GetColor(IEColor& color) const = 0;
    virtual void SetColor(IEColor color) = 0;
    // At least one property set; by-layer flags do not count.
    virtual bool IsDefined() const = 0;
    virtual bool IsColorByLayer() const = 0;
    virtual void SetColorByLayer() = 0;
    // The enumerated property of the class: symbol, line type or fill.
    virtual bool GetStyle(int& style) const = 0;
};

// One property: value, set flag, by-layer flag.
template <class T>
struct TIEDrawValue {
    T value{};
    bool set = false;
    bool byLayer = false;

    void Set(T v) {
        value = v;
        set = true;
        byLayer = false;
    }
    bool Get(T& out) const {
        if (set) out = value;
        return set;
    }
    // What a clone takes over: the value only when set, the by-layer flag only when on.
    void CloneInto(TIEDrawValue& target) const {
        if (set) {
            target.value = value;
            target.set = true;
        }
        if (byLayer) target.byLayer = true;
    }
};

// The color every style has.
class CIEDrawPropertiesBase : public IIEDrawProperties {
public:
    bool GetColor(IEColor& color) const override { return m_color.Get(color); }
    void SetColor(IEColor color) override { m_color.Set(color); }
    bool IsColorByLayer() const override { return m_color.byLayer; }
    void SetColorByLayer() override { m_color.byLayer = true; }

protected:
    // The clone's color, as the style's own setter gives it.
    void CopyColorTo(IIEDrawProperties& target) const;
    TIEDrawValue<IEColor> m_color;
};

class CIEDrawPropertiesPoint : public CIEDrawPropertiesBase {
public:
    IIEDrawProperties* Clone() const override;
    EIEDrawType GetDrawType() const override { return DT_POINT; }
    void GetTypeName(CZulString& name) const override { name = L"Point"; }
    bool IsDefined() const override { return m_color.set || m_symbol.set; }
    bool GetStyle(int& style) const override { return GetSymbol(style); }

    void SetSymbol(int symbol) { m_symbol.Set(symbol); }
    bool GetSymbol(int& symbol) const { return m_symbol.Get(symbol); }
    void SetSymbolByLayer() { m_symbol.byLayer = true; }
    bool IsSymbolByLayer() const { return m_symbol.byLayer; }
    bool SetSymbolByName(const CZulString& name);
    bool GetSymbolName(CZulString& name) const;
    static void SymbolToName(int symbol, CZulString& name);

private:
    TIEDrawValue<int> m_symbol;
};

class CIEDrawPropertiesLine : public CIEDrawPropertiesBase {
public:
    CIEDrawPropertiesLine() { m_width.value = 1; }
    IIEDrawProperties* Clone() const override;
    EIEDrawType GetDrawType() const override { return DT_LINE; }
    void GetTypeName(CZulString& name) const override { name = L"Line"; }
    bool IsDefined() const override { return m_color.set || m_lineType.set || m_width.set; }
    bool GetStyle(int& style) const override { return GetLineType(style); }

    void SetLineType(int type) { m_lineType.Set(type); }
    bool GetLineType(int& type) const { return m_lineType.Get(type); }
    void SetLineTypeByLayer() { m_lineType.byLayer = true; }
    bool IsLineTypeByLayer() const { return m_lineType.byLayer; }
    bool SetLineTypeByName(const CZulString& name);
    bool GetLineTypeName(CZulString& name) const;
    static void LineTypeToName(int type, CZulString& name);

    // 1 to 100; any other width is stored as 1.
    void SetWidth(int width) { m_width.Set(width >= 1 && width <= 100 ? width : 1); }
    bool GetWidth(int& width) const { return m_width.Get(width); }
    void SetWidthByLayer() { m_width.byLayer = true; }
    bool IsWidthByLayer() const { return m_width.byLayer; }

private:
    TIEDrawValue<int> m_lineType;
    TIEDrawValue<int> m_width;
};

class CIEDrawPropertiesArea : public CIEDrawPropertiesBase {
public:
    IIEDrawProperties* Clone() const override;
    EIEDrawType GetDrawType() const override { return DT_AREA; }
    void GetTypeName(CZulString& name) const override { name = L"Area"; }
    bool IsDefined() const override { return m_color.set || m_fill.set || m_transparency.set; }
    bool GetStyle(int& style) const override { return GetFill(style); }

    void SetFill(int fill) { m_fill.Set(fill); }
    bool GetFill(int& fill) const { return m_fill.Get(fill); }
    void SetFillByLayer() { m_fill.byLayer = true; }
    bool IsFillByLayer() const { return m_fill.byLayer; }
    bool SetFillByName(const CZulString& name);
    bool GetFillName(CZulString& name) const;
    static void FillToName(int fill, CZulString& name);

    void SetTransparency(int16_t value) { m_transparency.Set(value); }
    bool GetTransparency(int16_t& value) const { return m_transparency.Get(value); }
    void SetTransparencyByLayer() { m_transparency.byLayer = true; }
    bool IsTransparencyByLayer() const { return m_transparency.byLayer; }

private:
    TIEDrawValue<int> m_fill;
    TIEDrawValue<int16_t> m_transparency;
};
