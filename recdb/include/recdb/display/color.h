// Colours and line styles of drawn records, and the job's tables of the values in use.
#pragma once

#include <cstdint>
#include <vector>

#include "recdb/objects/events.h"
#include "recdb/objects/object_base.h"

namespace zul::dbsdk {

enum StdColor : int {
    eStdUndefined = 0,
    eStdByLayer = 1,
    eStdBlack = 2,
    eStdDarkBlue = 3,
    eStdDarkGreen = 4,
    eStdDarkCyan = 5,
    eStdDarkRed = 6,
    eStdDarkMagenta = 7,
    eStdDarkYellow = 8,
    eStdLightGrey = 9,
    eStdDarkGrey = 10,
    eStdBlue = 11,
    eStdGreen = 12,
    eStdCyan = 13,
    eStdRed = 14,
    eStdMagenta = 15,
    eStdYellow = 16,
    eStdWhite = 17,
    eStdColorCount = 18
};

namespace detail {

// Red, green, blue: the form every conversion goes through.
struct ColorData {
    uint8_t red = 0, green = 0, blue = 0;

    // The palette row of a standard colour; undefined, by layer and unknown codes throw.
    static ColorData getFromStdColor(int code);
    static ColorData fromRgb(int32_t rgb) {
        return {uint8_t((rgb >> 16) & 0xFF), uint8_t((rgb >> 8) & 0xFF), uint8_t(rgb & 0xFF)};
    }
    static ColorData fromColorRef(uint32_t colorRef) {
        return {uint8_t(colorRef & 0xFF), uint8_t((colorRef >> 8) & 0xFF), uint8_t((colorRef >> 16) & 0xFF)};
    }
    int32_t toRgb() const { return (int32_t(red) << 16) | (int32_t(green) << 8) | int32_t(blue); }
    uint32_t toColorRef() const { return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16); }
};

} // namespace detail

// One word, stored as it is: bit 31 set, a standard colour with its code in the low byte;
// clear, 0x00RRGGBB.
class Color {
public:
    static constexpr int32_t kStdBit = int32_t(0x80000000u);

    Color() : m_value(kStdBit) {}
    Color(StdColor code) : m_value(kStdBit | int32_t(code)) {}
    explicit Color(int32_t raw) : m_value(raw) {}
    static Color fromRgb(uint8_t red, uint8_t green, uint8_t blue) { return Color(detail::ColorData{red, green, blue}.toRgb()); }

    int32_t getValue() const { return m_value; }
    bool isStdColor() const { return (m_value & kStdBit) != 0; }
    bool isRgbColor() const { return !isStdColor(); }
    bool hasRgb() const { return isRgbColor() || (getStyle() >= eStdBlack && getStyle() <= eStdWhite); }
    StdColor getStyle() const { return StdColor(m_value & 0xFF); }

    uint8_t getRed() const { return data().red; }
    uint8_t getGreen() const { return data().green; }
    uint8_t getBlue() const { return data().blue; }
    int32_t getRgb() const { return isRgbColor() ? m_value : data().toRgb(); }
    uint32_t getColorRef() const { return data().toColorRef(); }

    bool operator==(const Color& o) const { return hasRgb() && o.hasRgb() ? getRgb() == o.getRgb() : m_value == o.m_value; }
    bool operator!=(const Color& o) const { return !(*this == o); }
    bool operator==(int32_t raw) const { return m_value == raw; }
    bool operator!=(int32_t raw) const { return !(*this == raw); }
    bool operator==(StdColor code) const { return isStdColor() && getStyle() == code; }
    bool operator!=(StdColor code) const { return !(*this == code); }

private:
    detail::ColorData data() const {
        return isRgbColor() ? detail::ColorData::fromRgb(m_value) : detail::ColorData::getFromStdColor(getStyle());
    }
    int32_t m_value;
};

class LineStyle {
public:
    enum : int32_t { eUndefined = 0, eByLayer, eSolid, eDash, eDot, eDashDot, eDashDotDot, eStandardCount };

    LineStyle() = default;
    LineStyle(int32_t style) : m_style(style) {}
    virtual ~LineStyle() = default;
    LineStyle(const LineStyle&) = default;
    LineStyle& operator=(const LineStyle&) = default;

    int32_t getStyle() const { return m_style; }
    bool operator==(const LineStyle& o) const { return m_style == o.m_style; }
    bool operator!=(const LineStyle& o) const { return m_style != o.m_style; }
    bool operator==(int32_t style) const { return m_style == style; }
    bool operator!=(int32_t style) const { return m_style != style; }

private:
    int32_t m_style = 0;
};

// A job-wide, in-memory list of the values in use, seeded with the standard ones; a value
// asked for the first time is appended and announced. Threads may ask at the same time.
template <class V> class ValueTable : public IDbObject {
public:
    explicit ValueTable(IDbObject* parent) : m_parent(parent) {}

    const IDbObject* getParent() const override { return m_parent; }
    IDbObject* getParent() override { return m_parent; }
    bool isValid() const { return m_parent != nullptr; }
    // Every entry goes, the standard ones too; later requests append from index 0.
    void clear(bool) override {
        boost::unique_lock<RwMutex> lock(m_mutex);
        m_entries.clear();
    }
    int getCount() const {
        boost::shared_lock<RwMutex> lock(m_mutex);
        return static_cast<int>(m_entries.size());
    }

    // Called with the new value and its index, on the appending thread, after the append.
    Event<V, int> appended;

protected:
    ~ValueTable() override = default;

    V itemAt(uint32_t index, const char* location) const {
        boost::shared_lock<RwMutex> lock(m_mutex);
        if (index >= m_entries.size())
            throw IllegalAccessException(location, L"Array index out of bounds: " + CZulString(std::to_wstring(index).c_str()));
        return m_entries[index];
    }
    // The first equal entry, else the value appended.
    V findOrAppend(const V& value) {
        int index;
        {
            boost::upgrade_lock<RwMutex> lock(m_mutex);
            for (const V& entry : m_entries)
                if (entry == value) return entry;
            boost::upgrade_to_unique_lock<RwMutex> exclusive(lock);
            index = static_cast<int>(m_entries.size());
            m_entries.push_back(value);
        }
        // Without the lock, so that a subscriber may read the table.
        appended.notify(value, index);
        return value;
    }
    void seed(std::vector<V> entries) { m_entries = std::move(entries); }

private:
    IDbObject* m_parent;
    mutable RwMutex m_mutex;
    std::vector<V> m_entries;
};

class ColorTable : public ValueTable<Color> {
public:
    explicit ColorTable(IDbObject* parent);

    Color getItem(uint32_t index) const { return itemAt(index, "ColorTable::getItem()"); }
    Color addColor(const Color& color) { return findOrAppend(color); }
    Color getColor(int32_t raw) { return addColor(Color(raw)); }
    Color getColorFromColorRef(uint32_t colorRef) { return addColor(Color(detail::ColorData::fromColorRef(colorRef).toRgb())); }
    Color getColorFromRgb(uint8_t red, uint8_t green, uint8_t blue) { return addColor(Color::fromRgb(red, green, blue)); }
    Color getStdColor(StdColor code) { return addColor(Color(code)); }
};

class LineStyles : public ValueTable<LineStyle> {
public:
    explicit LineStyles(IDbObject* parent);

    LineStyle getItem(uint32_t index) const { return itemAt(index, "LineStyle::getItem()"); }
    void addLineStyle(const LineStyle& style) { findOrAppend(style); }
    LineStyle getLineStyle(int32_t style) { return findOrAppend(LineStyle(style)); }
};

} // namespace zul::dbsdk
