// Colours, line styles and the job's tables of them.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "recdb/display/color.h"
#include "recdb_test_support.h"

using namespace zul::dbsdk;
using recdb_test::messageOf;

namespace {

// The tables' owner: nothing but a parent.
class Owner : public IDbObject {
public:
    const IDbObject* getParent() const override { return nullptr; }
    IDbObject* getParent() override { return nullptr; }
    void clear(bool) override {}
};

template <class V> struct AppendLog {
    std::vector<std::pair<V, int>> calls;
    EventSubscriber subscriber;
    explicit AppendLog(Event<V, int>& event) {
        event.connect([this](V value, int index) { calls.emplace_back(value, index); }, subscriber);
    }
};

} // namespace

TEST(ColorTableTest, ANewTableHoldsTheEighteenStandardColours) {
    Owner owner;
    ColorTable table(&owner);
    ASSERT_EQ(18, table.getCount());
    for (int code = 0; code < 18; ++code) EXPECT_TRUE(table.getItem(code) == StdColor(code)) << code;
    struct Row {
        int index;
        uint8_t r, g, b;
    };
    const Row rows[] = {{2, 0, 0, 0}, {3, 0, 0, 128}, {9, 192, 192, 192}, {11, 0, 0, 255}, {14, 255, 0, 0}, {17, 255, 255, 255}};
    for (const Row& row : rows) {
        const Color c = table.getItem(row.index);
        EXPECT_EQ(row.r, c.getRed()) << row.index;
        EXPECT_EQ(row.g, c.getGreen()) << row.index;
        EXPECT_EQ(row.b, c.getBlue()) << row.index;
    }
    EXPECT_EQ("Illegal access in ColorTable::getItem(): Array index out of bounds: 18",
              messageOf([&] { table.getItem(18); }));
}

TEST(ColorTableTest, AnRgbColourOfAStandardOneFindsIt) {
    Owner owner;
    ColorTable table(&owner);
    AppendLog<Color> log(table.appended);
    const Color red = table.getColorFromRgb(255, 0, 0);
    EXPECT_TRUE(red.isStdColor());
    EXPECT_EQ(eStdRed, red.getStyle());
    EXPECT_TRUE(table.getColorFromRgb(0, 0, 0) == eStdBlack);
    EXPECT_EQ(18, table.getCount());
    EXPECT_TRUE(log.calls.empty());
}

TEST(ColorTableTest, AFreeColourIsAppendedOnceWithOneEvent) {
    Owner owner;
    ColorTable table(&owner);
    AppendLog<Color> log(table.appended);
    const Color first = table.getColorFromRgb(0x12, 0x34, 0x56);
    EXPECT_EQ(0x123456, first.getValue());
    EXPECT_EQ(19, table.getCount());
    ASSERT_EQ(1u, log.calls.size());
    EXPECT_EQ(0x123456, log.calls[0].first.getValue());
    EXPECT_EQ(18, log.calls[0].second);
    EXPECT_EQ(0x123456, table.getColorFromRgb(0x12, 0x34, 0x56).getValue());
    EXPECT_EQ(0x123456, table.getColorFromColorRef(0x563412).getValue());
    EXPECT_EQ(19, table.getCount());
    EXPECT_EQ(1u, log.calls.size());
    // A standard word with an unknown code is kept, but has no RGB.
    const Color unknown = table.getColor(Color::kStdBit | 18);
    EXPECT_EQ(20, table.getCount());
    EXPECT_EQ("Illegal access in zul::dbsdk::detail::ColorData::getFromStdColor(): Cannot convert unknown color!",
              messageOf([&] { unknown.getRgb(); }));
    EXPECT_TRUE(table.getColor(Color::kStdBit | 1) == eStdByLayer);
    EXPECT_EQ(20, table.getCount());
}

TEST(ColorTableTest, ColoursWithoutRgbRefuseConversion) {
    struct Case {
        Color color;
        const char* text;
    };
    const Case cases[] = {
        {Color(eStdUndefined), "Cannot convert undefined color!"},
        {Color(eStdByLayer), "Cannot convert color by layer!"},
        {Color(Color::kStdBit | 40), "Cannot convert unknown color!"},
    };
    for (const Case& c : cases) {
        try {
            c.color.getRgb();
            ADD_FAILURE() << c.text;
        } catch (const IllegalAccessException& e) {
            EXPECT_STREQ(c.text, e.getText());
            EXPECT_STREQ("zul::dbsdk::detail::ColorData::getFromStdColor", e.getLocation());
        }
        EXPECT_THROW(c.color.getColorRef(), IllegalAccessException) << c.text;
    }
    EXPECT_EQ(0x654321, Color(0x654321).getRgb());
    EXPECT_EQ(0x00FF0000u, Color(eStdBlue).getColorRef());
}

TEST(ColorTableTest, EqualityComparesRgbWhereBothHaveOne) {
    struct Case {
        Color a, b;
        bool equal;
    };
    const Case cases[] = {
        {Color(eStdBlack), Color(0), true},
        {Color(eStdRed), Color(0xFF0000), true},
        {Color(eStdUndefined), Color(eStdUndefined), true},
        {Color(eStdUndefined), Color(0), false},
        {Color(eStdByLayer), Color(0), false},
        {Color(eStdByLayer), Color(eStdUndefined), false},
        {Color(0x010203), Color(0x010204), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, c.a == c.b) << c.a.getValue() << " " << c.b.getValue();
        EXPECT_EQ(!c.equal, c.a != c.b);
    }
}

TEST(ColorTableTest, AClearedTableStartsAgainFromIndexZero) {
    Owner owner;
    ColorTable colors(&owner);
    LineStyles styles(&owner);
    colors.clear(false);
    styles.clear(true);
    EXPECT_EQ(0, colors.getCount());
    EXPECT_EQ(0, styles.getCount());
    EXPECT_THROW(colors.getItem(0), IllegalAccessException);
    AppendLog<Color> log(colors.appended);
    colors.getStdColor(eStdBlack);
    ASSERT_EQ(1u, log.calls.size());
    EXPECT_EQ(0, log.calls[0].second);
    EXPECT_TRUE(colors.getItem(0) == eStdBlack);
}

TEST(LineStylesTest, SevenStandardCodesAndNewOnesAppended) {
    Owner owner;
    LineStyles styles(&owner);
    AppendLog<LineStyle> log(styles.appended);
    ASSERT_EQ(7, styles.getCount());
    for (int code = 0; code < 7; ++code) EXPECT_EQ(code, styles.getItem(code).getStyle());
    EXPECT_EQ(LineStyle::eDot, styles.getLineStyle(4).getStyle());
    EXPECT_EQ(7, styles.getCount());
    EXPECT_EQ(9, styles.getLineStyle(9).getStyle());
    EXPECT_EQ(8, styles.getCount());
    EXPECT_EQ(9, styles.getItem(7).getStyle());
    styles.addLineStyle(LineStyle(9));
    EXPECT_EQ(8, styles.getCount());
    ASSERT_EQ(1u, log.calls.size());
    EXPECT_EQ(7, log.calls[0].second);
    EXPECT_EQ("Illegal access in LineStyle::getItem(): Array index out of bounds: 8",
              messageOf([&] { styles.getItem(8); }));
}

// Threads asking for the same new values at once: each is appended once, and every
// entry stays readable.
TEST(ColorTableTest, ConcurrentRequestsAppendEachColourOnce) {
    Owner owner;
    ColorTable colors(&owner);
    LineStyles styles(&owner);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                colors.getColorFromRgb(1, uint8_t(i), 7);
                styles.getLineStyle(100 + i);
                colors.getItem(uint32_t(colors.getCount() - 1));
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(18 + 200, colors.getCount());
    EXPECT_EQ(7 + 200, styles.getCount());
    for (int i = 0; i < colors.getCount(); ++i)
        for (int j = i + 1; j < colors.getCount(); ++j) ASSERT_FALSE(colors.getItem(i) == colors.getItem(j)) << i << " " << j;
}
