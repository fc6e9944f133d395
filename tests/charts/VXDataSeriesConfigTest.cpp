/*
 * Pins how a data series configuration is stored and read back, including older forms of its
 * fields. encodedSeries yields the content of the struct a series writes, and decoded reads a
 * series from a body the test fills field by field, which gives control over which fields are
 * present and in what order. Re-encoding a decoded series and comparing the bytes closes the loop.
 */
#include "ChartTestSupport.h"

#include "charts/VXDataSeriesConfig.h"
#include "runtime/VXDecoder.h"
#include "vocabulary/VXUnits.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A series writes itself as an entry of a list, so the helper encodes into a list and unwraps the
// one entry. The result is what decode expects, copied into a string of its own.
std::string encodedSeries(VXDataSeriesConfig const& series)
{
    VXEncoder list(415);
    series.encode(&list);
    // The single struct 450 inside.
    std::string const bytes = bodyBytes(list);
    VXDecoder decoder(VXStructValue(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                                    static_cast<unsigned int>(bytes.size())));
    EXPECT_TRUE(decoder.decodeNext());
    EXPECT_EQ(decoder.id(), 450u);
    VXStructValue const value = decoder.structValue();
    return std::string(reinterpret_cast<char const*>(value.buffer()), value.size());
}

VXDataSeriesConfig decoded(VXEncoder& body)
{
    std::string bytes = bodyBytes(body);
    VXDataSeriesConfig series;
    EXPECT_TRUE(series.decode(structOf(bytes)));
    return series;
}

TEST(VXDataSeriesConfigTest, EmptyStructDecodesToTheClearedValues)
{
    TestApp app;
    VXEncoder empty(450);
    VXDataSeriesConfig const series = decoded(empty);
    EXPECT_EQ(series.chartType(), "line");
    // Decoding starts from cleared values, not constructed ones: a newly constructed series has
    // the symbol style "none", an empty struct gives "circle".
    EXPECT_EQ(series.symbolStyle(), "circle");
    EXPECT_EQ(series.color(), colorWhite);
    EXPECT_EQ(series.annotation(), "none");
    EXPECT_TRUE(series.enabled());
    EXPECT_EQ(series.tag(), "");
}

TEST(VXDataSeriesConfigTest, RoundTripKeepsEveryStoredFieldByteForByte)
{
    TestApp app;
    VXDataSeriesConfig series;
    series.setTag("series7");
    series.setTitle("Power");
    series.setChartType("bar");
    series.setLineStyle("dash");
    series.setLineWeight("thick");
    series.setSymbolSize("large");
    series.setColor(VXColor::colorWithFloats(0.25f, 0.5f, 0.75f, 1.0f));
    series.setYaxisMatchesColor(true);
    series.setExpr("power * 2");
    series.setUnitsxTag("HHMMSS");
    series.setUnitsyTag("WATTS");
    series.setRounding(-2);
    series.setShowInLegend(false);
    series.setAnnotation("topleft");
    series.setEnabled(false);

    std::string body = encodedSeries(series);
    VXDataSeriesConfig back;
    back.decode(structOf(body));
    EXPECT_TRUE(back == series);
    EXPECT_EQ(back.tag(), "series7");
    EXPECT_EQ(back.symbolStyle(), "none"); // the constructed value travels with the archive
    EXPECT_EQ(back.color(), series.color());
    // The enabled flag is not stored: false on the source comes back as true. The comparison above
    // still holds because equality ignores the flag.
    EXPECT_TRUE(back.enabled());
    EXPECT_EQ(encodedSeries(back), body);
}

TEST(VXDataSeriesConfigTest, OlderNumericChartTypes)
{
    TestApp app;
    struct Case {
        unsigned int stored;
        char const* chartType;
        char const* lineStyle;
        char const* symbolStyle;
    };
    // A number in field 459 sets line and symbol style along with the chart type. Type 2 swaps
    // them, symbols without a line, and the unknown 7 falls back to a plain line.
    for (Case const& c : {Case{0, "line", "solid", "none"}, Case{1, "bar", "solid", "none"},
                          Case{2, "scatter", "none", "circle"}, Case{3, "squareline", "solid", "none"},
                          Case{7, "line", "solid", "none"}}) {
        VXEncoder body(450);
        body.encode(459u, c.stored);
        body.encode(469u, -1); // after the numeric type: replaces the marker
        VXDataSeriesConfig const series = decoded(body);
        EXPECT_EQ(series.chartType(), c.chartType) << c.stored;
        EXPECT_EQ(series.lineStyle(), c.lineStyle) << c.stored;
        EXPECT_EQ(series.symbolStyle(), c.symbolStyle) << c.stored;
        EXPECT_EQ(series.symbolSize(), "medium");
        EXPECT_EQ(series.rounding(), -1);
    }
}

TEST(VXDataSeriesConfigTest, NumericChartTypeTakesTheRoundingOfTheYUnits)
{
    TestApp app;
    int const wattsRounding = app.unitsWithTag("WATTS")->rounding();
    VXEncoder before(450), after(450), none(450);
    // The -5 precedes the numeric type and is overridden by it. The unit tag comes after the type
    // and still counts, so the rounding is settled once all fields are read.
    before.encode(469u, -5);
    before.encode(459u, 1u);
    before.encode(471u, std::string("WATTS"));
    after.encode(471u, std::string("WATTS"));
    after.encode(459u, 1u);
    // An explicit rounding after the numeric type wins over the one from the units.
    after.encode(469u, -2);
    none.encode(459u, 1u);
    EXPECT_EQ(decoded(before).rounding(), wattsRounding);
    EXPECT_EQ(decoded(after).rounding(), -2);
    EXPECT_EQ(decoded(none).rounding(), nullUnits.rounding());
    // With neither units nor a stored rounding, the null units supply the value, and INT_MAX must
    // not come out as a rounding.
    EXPECT_NE(decoded(none).rounding(), INT_MAX);
}

TEST(VXDataSeriesConfigTest, LegacyFieldsAndTagRepairs)
{
    TestApp app;
    VXEncoder body(450);
    // Numbers in 456 and 457 leave both unit tags empty; the second value is beyond the signed
    // 32-bit range.
    body.encode(456u, 100000u);
    body.encode(457u, 4000000000u);
    body.encode(473u, std::string());
    body.encode(109u, std::string("series|12"));
    body.encode(459u, 2.5); // another wire type: skipped
    VXDataSeriesConfig const series = decoded(body);
    EXPECT_EQ(series.unitsxTag(), "");
    EXPECT_EQ(series.unitsyTag(), "");
    EXPECT_EQ(series.annotation(), "none");
    EXPECT_EQ(series.tag(), "series12");
    EXPECT_EQ(series.chartType(), "line");

    // The bar is removed only directly after a lower-case "series"; a bar elsewhere or a capital S
    // leaves the tag as it was.
    for (char const* kept : {"series12", "seri|es12", "Series|1"}) {
        VXEncoder other(450);
        other.encode(109u, std::string(kept));
        EXPECT_EQ(decoded(other).tag(), kept);
    }
}

TEST(VXDataSeriesConfigTest, TagAndEnabledTakeNoPartInEquality)
{
    TestApp app;
    VXDataSeriesConfig a, b;
    a.setTag("series1");
    b.setTag("series2");
    b.setEnabled(false);
    EXPECT_TRUE(a == b);
    b.setTitle("x");
    EXPECT_FALSE(a == b);
    // Going through a reference makes this a self-assignment, which must keep the tag and the
    // other values.
    VXDataSeriesConfig& self = a;
    a = self;
    EXPECT_EQ(a.tag(), "series1");
    EXPECT_EQ(a.symbolStyle(), "none");
}

} // namespace
