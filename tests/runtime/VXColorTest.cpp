/*
 * Checks how colours are built from floats, bytes, hex text and HSV, how hue, saturation and value
 * follow from the components, and how colours compare and archive. The archive tests pass bytes
 * through small helpers: one strips a written colour down to its struct body, one decodes such a
 * body, and one makes single fields that can be joined into odd or damaged bodies. Most component
 * checks allow a small tolerance, while the equality and round-trip tests demand exact floats.
 */
#include "runtime/VXColor.h"

#include "TestApp.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace {

float const kNaN = std::numeric_limits<float>::quiet_NaN();
float const kInf = std::numeric_limits<float>::infinity();

// A NaN component fails here, since EXPECT_NEAR needs a difference within the tolerance and no
// comparison with NaN holds.
void expectRGBA(VXColor const& c, float r, float g, float b, float a, float tolerance = 1e-6f)
{
    EXPECT_NEAR(c.red(), r, tolerance);
    EXPECT_NEAR(c.green(), g, tolerance);
    EXPECT_NEAR(c.blue(), b, tolerance);
    EXPECT_NEAR(c.alpha(), a, tolerance);
}

// The body of the struct a colour writes itself into.
std::string encodedBody(VXColor const& color)
{
    VXEncoder encoder(1);
    color.encode(&encoder);
    VXMemoryWriter writer("color");
    EXPECT_GT(encoder.write(&writer), 0u);
    std::string bytes(reinterpret_cast<char const*>(writer.data()), writer.size());
    // Tag 0C and a one-byte length in front.
    EXPECT_GE(bytes.size(), 2u);
    // Four fields of 10 bytes each make a length of 40. Dropping two bytes is right only while the
    // length fits in one.
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), bytes.size() - 2);
    return bytes.substr(2);
}

// Starts from four different non-zero components, so a component that decode() leaves alone shows
// up as its old value instead of passing for 0.
VXColor decoded(std::string body)
{
    VXColor color = VXColor::colorWithFloats(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_TRUE(color.decode(
        VXStructValue(reinterpret_cast<unsigned char*>(body.data()), static_cast<unsigned int>(body.size()))));
    return color;
}

// Returns one field without the struct header, so that results can be joined into a body. For ids
// 190 to 193 it is 10 bytes long: a two-byte tag and the 8 bytes of the double.
std::string doubleField(unsigned int id, double value)
{
    VXEncoder encoder(1);
    encoder.encode(id, value);
    VXMemoryWriter writer("field");
    encoder.write(&writer);
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size()).substr(2);
}

TEST(VXColor, DefaultIsOpaqueBlack)
{
    VXColor const c;
    expectRGBA(c, 0, 0, 0, 1);
    EXPECT_EQ(c.h(), 0);
    EXPECT_EQ(c.s(), 0);
    EXPECT_EQ(c.v(), 0);
    EXPECT_EQ(c.tag(), "");
    EXPECT_TRUE(c == colorBlack);
}

TEST(VXColor, FactoriesStoreComponents)
{
    // Floats are stored as given, also outside 0..1.
    expectRGBA(VXColor::colorWithFloats(1.5f, -0.25f, 0.5f, 2), 1.5f, -0.25f, 0.5f, 2);
    expectRGBA(VXColor::colorWithBytes(255, 128, 0, 51), 1, 128 / 255.0f, 0, 0.2f);

    VXColor c;
    c.setColor(0, 0, 1, 0.5f);
    expectRGBA(c, 0, 0, 1, 0.5f);
    // setColor() has to refresh the derived values as well: pure blue lies at 240 of 360 degrees,
    // which is 2/3 of a turn.
    EXPECT_NEAR(c.h(), 2 / 3.0f, 1e-6);
}

TEST(VXColor, ColourTextsAreHashAndSixHexDigits)
{
    VXColor const orange = VXColor::colorWithString("#FF8000", 1);
    expectRGBA(orange, 1, 128 / 255.0f, 0, 1);
    // Red is the largest component and blue the smallest, so the hue is (128/255 - 0) / 1 / 6 =
    // 0.08366.
    EXPECT_NEAR(orange.h(), 0.08366, 1e-5);
    EXPECT_FLOAT_EQ(orange.s(), 1);
    EXPECT_FLOAT_EQ(orange.v(), 1);
    EXPECT_TRUE(VXColor::colorWithString("#ff8000", 1) == orange);
    expectRGBA(VXColor::colorWithString("#FF8000", 0.25f), 1, 128 / 255.0f, 0, 0.25f);

    // Malformed text gives opaque black and the alpha argument is dropped, hence 1 and not 0.3.
    // The last text has the right length of seven but no leading hash, so a length check alone
    // would let it through.
    for (char const* text : {"FF8000", "#FF800", "#FF80000", "", "#", "FF8000#"}) {
        VXColor const c = VXColor::colorWithString(text, 0.3f);
        expectRGBA(c, 0, 0, 0, 1);
        EXPECT_TRUE(c == colorBlack) << text;
    }

    // The bytes are 230, 206 and 63 with a spread of 167: hue 143 / 167 / 6 = 0.14272, saturation
    // 167 / 230 = 0.72609, value 230 / 255 = 0.90196.
    VXColor const power = VXColor::colorWithString("#E6CE3F", 1);
    EXPECT_NEAR(power.h(), 0.14272, 1e-5);
    EXPECT_NEAR(power.s(), 0.72609, 1e-5);
    EXPECT_NEAR(power.v(), 0.90196, 1e-5);
}

// The six characters after the hash are read as three separate pairs. The first text splits into
// -1, F- and 00, which give 0, 15 and 0.
TEST(VXColor, ColourTextGroupsReadLikeStrtoul)
{
    // A minus sign no longer wraps a component round to about 16.8 million.
    expectRGBA(VXColor::colorWithString("#-1F-00", 1), 0, 15 / 255.0f, 0, 1);
    // GG has no digit and gives 0, 8z stops at the z and gives 8, and a bare 0x gives 0.
    expectRGBA(VXColor::colorWithString("#GG8z0x", 1), 0, 8 / 255.0f, 0, 1);
    // A leading blank, tab or plus sign is accepted within a pair.
    expectRGBA(VXColor::colorWithString("# F+a\t3", 1), 15 / 255.0f, 10 / 255.0f, 3 / 255.0f, 1);

    // Every other group reads as strtoul in base 16 reads it.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            char const group[3] = {static_cast<char>(a), static_cast<char>(b), 0};
            char const* rest = group;
            // strtoul skips these blanks before it looks for a sign, so the minus has to be looked
            // for behind them too.
            while (*rest == ' ' || (*rest >= '\t' && *rest <= '\r'))
                ++rest;
            float const expected = *rest == '-' ? 0.0f : static_cast<float>(std::strtoul(group, nullptr, 16)) / 255.0f;
            // The characters are added one at a time because group may hold a zero byte. Added as
            // a C string it would end there, and the text would be shorter than the required
            // seven.
            std::string const text = std::string("#") + group[0] + group[1] + "0000";
            ASSERT_EQ(VXColor::colorWithString(text, 1).red(), expected) << a << " " << b;
        }
    }
}

// Hue counts in turns and is split into sixths: 0.9 is 5.4 sixths, so red stays at full, green is
// at its lowest and blue has fallen to 1 - 0.4 = 0.6. A NaN acts like 0, giving red for the hue,
// grey for the saturation and black for the value.
TEST(VXColor, HSVToColour)
{
    struct Case {
        float h, s, v, a;
        float r, g, b;
    } const cases[] = {
        {0, 1, 1, 1, 1, 0, 0},
        {1, 1, 1, 1, 1, 0, 0},  // a full turn is red again
        {1.0f / 3, 1, 1, 1, 0, 1, 0},
        {2.0f / 3, 1, 1, 1, 0, 0, 1},
        {0.9f, 1, 1, 1, 1, 0, 0.6f},
        {0.5f, 0.5f, 0.8f, 0.25f, 0.4f, 0.8f, 0.8f},
        {0.25f, 0, 1.5f, 1, 1, 1, 1},  // grey, value clamped
        {0.7f, 0, 0.3f, 1, 0.3f, 0.3f, 0.3f},
        {2, 1, 1, 1, 1, 0, 0},   // hue clamped to 1
        {-1, 1, 1, 1, 1, 0, 0},  // hue clamped to 0
        {0, 2, 1, 1, 1, 0, 0},   // saturation clamped
        {0, 1, -1, 1, 0, 0, 0},  // value clamped
        {0, 1, 1, 7, 1, 0, 0},   // alpha kept as given
        {kNaN, 1, 1, 1, 1, 0, 0},
        {0.5f, kNaN, 0.8f, 1, 0.8f, 0.8f, 0.8f},
        {0.5f, 1, kNaN, 1, 0, 0, 0},
    };
    for (auto const& c : cases) {
        VXColor const color = VXColor::colorWithHSV(c.h, c.s, c.v, c.a);
        SCOPED_TRACE(testing::Message() << c.h << " " << c.s << " " << c.v);
        expectRGBA(color, c.r, c.g, c.b, c.a);
    }
}

TEST(VXColor, HSVRoundTrip)
{
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < 5000; ++i) {
        float const h = unit(gen);
        // Near grey or black the hue and saturation rest on tiny differences between components,
        // so both inputs are kept at 0.001 or above.
        float const s = std::max(unit(gen), 1e-3f);
        float const v = std::max(unit(gen), 1e-3f);
        VXColor const c = VXColor::colorWithHSV(h, s, v, 1);
        float const turn = std::fabs(c.h() - h);
        // Hue is circular: 0.9999 and 0.0001 differ by 0.9998 directly but by 0.0002 across the
        // wrap. The allowed error grows as saturation falls, from 1e-5 at full saturation to 0.01
        // at 0.001.
        EXPECT_LT(std::min(turn, 1 - turn), 1e-5f / s) << h << " " << s << " " << v;
        EXPECT_NEAR(c.s(), s, 1e-4) << h << " " << s << " " << v;
        EXPECT_NEAR(c.v(), v, 1e-6) << h << " " << s << " " << v;
    }
}

// With equal components the spread is 0 and the hue formula would divide by it; for black the
// saturation would divide by a zero maximum as well. Level 3 shows that the value is not clamped
// to 1.
TEST(VXColor, GreysHaveHueZero)
{
    for (float level : {0.0f, 0.2f, 0.5f, 1.0f, 3.0f}) {
        VXColor const grey = VXColor::colorWithFloats(level, level, level, 1);
        EXPECT_EQ(grey.h(), 0) << level;
        EXPECT_EQ(grey.s(), 0) << level;
        EXPECT_EQ(grey.v(), level) << level;
    }
    EXPECT_EQ(colorGray.h(), 0);
    EXPECT_EQ(colorWhite.h(), 0);
}

// Where two components tie for the largest, either one must lead to the same hue: yellow is 0 +
// 1/6 from red and 2/6 - 1/6 from green. The last case comes out as -1/12 and has to wrap to
// 11/12.
TEST(VXColor, HueOfEachPrimaryAndTies)
{
    struct Case {
        float r, g, b, h;
    } const cases[] = {
        {1, 0, 0, 0},         {1, 1, 0, 1 / 6.0f},  {0, 1, 0, 1 / 3.0f}, {0, 1, 1, 0.5f},
        {0, 0, 1, 2 / 3.0f},  {1, 0, 1, 5 / 6.0f},  {1, 0, 0.5f, 11 / 12.0f},
    };
    for (auto const& c : cases)
        EXPECT_NEAR(VXColor::colorWithFloats(c.r, c.g, c.b, 1).h(), c.h, 1e-6) << c.r << c.g << c.b;
}

// In the first three colours the spread between largest and smallest component is infinite,
// FLT_MAX minus -FLT_MAX by overflow. Dividing infinity by infinity would give NaN, so such inputs
// need handling of their own.
TEST(VXColor, OddComponentsGiveAFiniteHue)
{
    for (VXColor const& c :
         {VXColor::colorWithFloats(kInf, 0, 0, 1), VXColor::colorWithFloats(1, -kInf, 0, 1),
          VXColor::colorWithFloats(FLT_MAX, -FLT_MAX, 0, 1), VXColor::colorWithFloats(kNaN, 1, 0, 1)})
        EXPECT_TRUE(std::isfinite(c.h()));
}

TEST(VXColor, AlphaIsSeparate)
{
    VXColor c = VXColor::colorWithString("#4A7DB0", 1);
    float const h = c.h(), s = c.s(), v = c.v();
    c.setAlpha(0.5f);
    EXPECT_EQ(c.h(), h);
    EXPECT_EQ(c.s(), s);
    EXPECT_EQ(c.v(), v);
    // c has the same red, green and blue as colorSpeed, so the alpha alone decides this
    // comparison.
    EXPECT_TRUE(c != colorSpeed);
    c.setAlpha(1);
    EXPECT_TRUE(c == colorSpeed);
}

TEST(VXColor, ComparisonByComponentsOnly)
{
    VXColor a = VXColor::colorWithFloats(0.2f, 0.4f, 0.6f, 1);
    VXColor b = a;
    b.setTag("other tag");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    // Components compare as plain floats: zeros of either sign are equal, NaN differs even from
    // NaN, and a single float step is enough to differ. Adding a tolerance to the operator would
    // break the last check.
    EXPECT_TRUE(VXColor::colorWithFloats(0.0f, 0, 0, 1) == VXColor::colorWithFloats(-0.0f, 0, 0, 1));
    EXPECT_TRUE(VXColor::colorWithFloats(kNaN, 0, 0, 1) != VXColor::colorWithFloats(kNaN, 0, 0, 1));
    EXPECT_TRUE(a != VXColor::colorWithFloats(std::nextafter(0.2f, 1.0f), 0.4f, 0.6f, 1));

    VXColor moved;
    moved = std::move(b);
    EXPECT_EQ(moved.tag(), "other tag");
    EXPECT_TRUE(moved == a);
}

TEST(VXColor, OtherClassIsNotEqualAndIsLogged)
{
    VXObject const plain("x");
    VXColor const c;
    // Without an application object nothing is logged.
    EXPECT_FALSE(c.compareObjects(plain));

    // The same comparison is repeated once an application object exists, and this time it must
    // leave a line in the log. The file is read while app is still alive, so the line has to have
    // reached it by then.
    TestApp app;
    EXPECT_FALSE(c.compareObjects(plain));
    EXPECT_FALSE(c == plain);
    std::ifstream in(std::filesystem::path(app.logsPath()) / "zyl4.log");
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find("BAD CAST in VXColor::compareObjects(VXObject) "), std::string::npos) << log.str();
}

TEST(VXColor, EncodesFourDoubles)
{
    // Each tag is the id times 8 plus wire type 2, in groups of seven bits with the lowest first:
    // 190 gives 1522, written F2 0B. The double follows with its lowest byte first. Zero
    // components are written too.
    unsigned char const red[] = {
        0xF2, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // 190: 1.0
        0xFA, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 191: 0.0
        0x82, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 192: 0.0
        0x8A, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // 193: 1.0
    };
    std::string const body = encodedBody(colorRed);
    EXPECT_EQ(body, std::string(reinterpret_cast<char const*>(red), sizeof red));

    for (VXColor const& c : {colorRed, colorPower, colorClear, VXColor::colorWithFloats(0.1f, 0.7f, 0.3f, 0.55f)}) {
        VXColor const back = decoded(encodedBody(c));
        // Every float converts to double and back without loss, so exact equality is required. Hue
        // and saturation are not among the four fields and must be worked out again from the
        // decoded components.
        EXPECT_TRUE(back == c);
        EXPECT_EQ(back.h(), c.h());
        EXPECT_EQ(back.s(), c.s());
    }
}

TEST(VXColor, DecodingIsLenient)
{
    // Nothing stored: transparent black.
    expectRGBA(decoded(""), 0, 0, 0, 0);

    // No alpha field: transparent; unknown fields of any kind are skipped.
    VXEncoder encoder(1);
    encoder.encode(7u, std::string("unknown"));
    encoder.encode(190u, 0.5);
    encoder.encode(191u, 1u);  // an unsigned under a colour id: read as a double anyway
    encoder.structArchive(9)->encode(1u, 2.0);
    encoder.encode(192u, 0.25);
    VXMemoryWriter writer("w");
    encoder.write(&writer);
    std::string const body = std::string(reinterpret_cast<char const*>(writer.data()), writer.size()).substr(2);
    VXColor const c = decoded(body);
    EXPECT_FLOAT_EQ(c.red(), 0.5f);
    EXPECT_FLOAT_EQ(c.blue(), 0.25f);
    EXPECT_EQ(c.alpha(), 0);

    // Values beyond the float range, infinities and NaN: no undefined narrowing, a finite hue.
    for (double odd : {1e300, -1e300, std::numeric_limits<double>::infinity(), std::nan("")}) {
        VXColor const d = decoded(doubleField(190, odd) + doubleField(193, 1));
        // The red must be infinite for each of the four inputs, NaN included; 1e300 is far beyond
        // the largest float, about 3.4e38. The sign is not checked.
        EXPECT_TRUE(std::isinf(d.red())) << odd;
        EXPECT_TRUE(std::isfinite(d.h())) << odd;
        EXPECT_EQ(d.alpha(), 1);
    }

    // A field cut short ends the reading; what came before stays.
    std::string const cut = doubleField(193, 0.5) + doubleField(190, 1).substr(0, 6);
    // The red field is cut to 6 of its 10 bytes, the tag and half of the double, so red stays 0.
    // The alpha, placed in front, was already read.
    expectRGBA(decoded(cut), 0, 0, 0, 0.5f);
}

TEST(VXColor, NamedColours)
{
    struct Case {
        VXColor const& color;
        float r, g, b, a;
    } const cases[] = {
        {colorRed, 1, 0, 0, 1},
        {colorGreen, 0, 1, 0, 1},
        {colorBlue, 0, 0, 1, 1},
        {colorWhite, 1, 1, 1, 1},
        {colorBlack, 0, 0, 0, 1},
        {colorGray, 0.5f, 0.5f, 0.5f, 1},
        {colorClear, 0, 0, 0, 0},
        {colorMicrosoftOrange, 202 / 255.f, 81 / 255.f, 0, 1},
        {colorMicrosoftBlue, 0, 120 / 255.f, 206 / 255.f, 1},
        {colorMicrosoftPurple, 106 / 255.f, 29 / 255.f, 123 / 255.f, 1},
        {colorMicrosoftRed, 125 / 255.f, 24 / 255.f, 59 / 255.f, 1},
        {colorPower, 0xE6 / 255.f, 0xCE / 255.f, 0x3F / 255.f, 1},
        {colorHeartRate, 0xBA / 255.f, 0x26 / 255.f, 0x30 / 255.f, 1},
        {colorCadence, 0x7D / 255.f, 0xBF / 255.f, 0x70 / 255.f, 1},
        {colorSpeed, 0x4A / 255.f, 0x7D / 255.f, 0xB0 / 255.f, 1},
        {colorAltitude, 0x66 / 255.f, 0x66 / 255.f, 0x66 / 255.f, 1},
        {colorTemperature, 0x87 / 255.f, 0x37 / 255.f, 0x94 / 255.f, 1},
        {colorWorkoutPlanned, 0xCC / 255.f, 0xCC / 255.f, 0xCC / 255.f, 1},
        {colorWorkoutMissed, 0xEB / 255.f, 0x77 / 255.f, 0x54 / 255.f, 1},
        {colorWorkoutShort, 0xE7 / 255.f, 0xC4 / 255.f, 0x06 / 255.f, 1},
        {colorWorkoutCompleted, 0x80 / 255.f, 0xC1 / 255.f, 0x59 / 255.f, 1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
        expectRGBA(c.color, c.r, c.g, c.b, c.a);
        // The value is the largest of the three components, with no weighting: for the orange 202,
        // 81, 0 it is 202/255.
        EXPECT_FLOAT_EQ(c.color.v(), std::max({c.r, c.g, c.b}));
    }
}

} // namespace
