/*
 * Checks what an axis configuration keeps when it is encoded, decoded, copied and compared. Most
 * tests encode an axis or hand-picked fields, strip the outer tag and length, and decode the body
 * into a fresh axis. The X and Y kinds differ in their default minimum, so the same partial body
 * gives each a different result.
 */
#include "ChartTestSupport.h"

#include "charts/VXAxisConfig.h"
#include "vocabulary/VXUnits.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

std::string encodedAxis(VXAxisConfig const& axis)
{
    VXEncoder body(102);
    axis.encode(&body);
    return bodyBytes(body);
}

TEST(VXAxisConfigTest, DefaultsPerKind)
{
    TestApp app;
    VXXAxisConfig x;
    VXYAxisConfig y;
    EXPECT_EQ(x.minScaleX(), vxunits::kNA);
    EXPECT_EQ(x.maxScaleX(), vxunits::kNA);
    EXPECT_EQ(y.minScaleX(), 0.0);
    EXPECT_EQ(y.maxScaleX(), vxunits::kNA);
    // The casts give both pointers one type, without which the braced list has no type to deduce.
    for (VXAxisConfig const* axis : {static_cast<VXAxisConfig const*>(&x), static_cast<VXAxisConfig const*>(&y)}) {
        EXPECT_EQ(axis->scaleFunction(), VXAxisConfig::Linear);
        EXPECT_EQ(axis->color(), colorClear);
        EXPECT_FALSE(axis->gridlines());
        EXPECT_TRUE(axis->displayLabel());
        EXPECT_FALSE(axis->invert());
    }
}

TEST(VXAxisConfigTest, RoundTripIsByteForByteAndMissingFieldsKeepTheKindsDefault)
{
    TestApp app;
    VXYAxisConfig axis;
    axis.setMinScaleX(-3.5);
    axis.setMaxScaleX(220.25);
    axis.setScaleFunction(VXAxisConfig::Logarithmic);
    axis.setGridlines(true);
    axis.setDisplayLabel(false);
    axis.setInvert(true);
    // A named string, because structOf() takes a non-const reference and points into these bytes.
    std::string body = encodedAxis(axis);
    VXYAxisConfig back;
    back.decode(structOf(body));
    EXPECT_TRUE(back == axis);
    EXPECT_EQ(encodedAxis(back), body);

    VXEncoder noMinimum(102);
    // Field 503 alone: the absent minimum must stay 0 for Y and kNA for X.
    noMinimum.encode(503u, 10.0);
    std::string partial = bodyBytes(noMinimum);
    VXYAxisConfig y;
    VXXAxisConfig x;
    y.decode(structOf(partial));
    x.decode(structOf(partial));
    EXPECT_EQ(y.minScaleX(), 0.0);
    EXPECT_EQ(x.minScaleX(), vxunits::kNA);
}

TEST(VXAxisConfigTest, StoredColourReadsBackClear)
{
    TestApp app;
    VXXAxisConfig axis;
    // Black differs from the default, so a clear colour after decoding shows that the stored one
    // is not taken over. It also makes the two axes unequal.
    axis.setColor(colorBlack);
    std::string body = encodedAxis(axis);
    VXXAxisConfig back;
    back.decode(structOf(body));
    EXPECT_EQ(back.color(), colorClear);
    EXPECT_FALSE(back == axis);
}

TEST(VXAxisConfigTest, ScaleFunctionReadsFromEitherIntegerWireTypeAndNonFiniteBoundsAreAutomatic)
{
    TestApp app;
    VXEncoder asUnsigned(102), asSigned(102);
    // 1u and 1 choose different encode() overloads, and both must read as Logarithmic.
    asUnsigned.encode(504u, 1u);
    asSigned.encode(504u, 1);
    asSigned.encode(502u, std::numeric_limits<double>::infinity());
    for (VXEncoder* archive : {&asUnsigned, &asSigned}) {
        std::string body = bodyBytes(*archive);
        VXYAxisConfig axis;
        axis.decode(structOf(body));
        EXPECT_EQ(axis.scaleFunction(), VXAxisConfig::Logarithmic);
    }
    std::string body = bodyBytes(asSigned);
    VXYAxisConfig axis;
    axis.decode(structOf(body));
    // The Y default is 0, so kNA shows that the infinite bound was turned into automatic and not
    // just skipped.
    EXPECT_EQ(axis.minScaleX(), vxunits::kNA);
}

TEST(VXAxisConfigTest, TagIsNotPartOfTheValueAndKindsCompareAcross)
{
    TestApp app;
    VXXAxisConfig a;
    a.setTag("KM");
    VXXAxisConfig copy(a);
    EXPECT_EQ(copy.tag(), "");
    VXXAxisConfig b;
    b.setTag("other");
    b = a;
    EXPECT_EQ(b.tag(), "other");
    EXPECT_TRUE(a == b);

    VXYAxisConfig y;
    // Takes away the differing default minimum, so that only the kind is left: compareObjects()
    // looks past it, == does not.
    y.setMinScaleX(vxunits::kNA);
    EXPECT_TRUE(a.compareObjects(y));
    EXPECT_FALSE(a == y);
    EXPECT_FALSE(a.compareObjects(colorBlack));
}

} // namespace
