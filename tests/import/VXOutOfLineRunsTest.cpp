// The rule that tells the samples no device could record, over plain sequences of time stamps,
// lengths along a line and positions: each branch reached by a small case, as a ride gives it.

#include "import/VXOutOfLineRuns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace outoflineruns {

constexpr uint32_t kStart = 1000000000;

// A ride along a road: a stamp every step seconds, metres from the start at the speed.
struct Line {
    std::vector<uint32_t> stamps;
    std::vector<double> metres;

    Line(size_t count, uint32_t step, double speed)
    {
        for (size_t i = 0; i < count; ++i) {
            stamps.push_back(kStart + step * uint32_t(i));
            metres.push_back(speed * step * double(i));
        }
    }
    // A stamp after each of the steps in turn, as a device that records when it can.
    Line(size_t count, std::vector<uint32_t> const& steps, double speed)
    {
        uint32_t ts = kStart;
        for (size_t i = 0; i < count; ++i) {
            stamps.push_back(ts);
            metres.push_back(speed * double(ts - kStart));
            ts += steps[i % steps.size()];
        }
    }
    size_t size() const { return stamps.size(); }
    // The samples at the indices read the same wrong place (a fix lost to 0,0: 5,000 km back).
    Line& at(std::initializer_list<size_t> indices, double place = -5.0e6)
    {
        for (size_t i : indices)
            metres[i] = place;
        return *this;
    }
    Line& atRange(size_t from, size_t to, double place = -5.0e6)
    {
        for (size_t i = from; i < to; ++i)
            metres[i] = place;
        return *this;
    }
    // Every sample from the index on later by the seconds and further by the metres.
    Line& shift(size_t from, uint32_t seconds, double further)
    {
        for (size_t i = from; i < size(); ++i) {
            stamps[i] += seconds;
            metres[i] += further;
        }
        return *this;
    }
    Line& stamp(size_t i, int64_t by)
    {
        stamps[i] = uint32_t(int64_t(stamps[i]) + by);
        return *this;
    }
    Line& stampsFrom(size_t from, size_t to, int64_t by)
    {
        for (size_t i = from; i < to; ++i)
            stamp(i, by);
        return *this;
    }
    // The device's clock set back by the seconds at the index: every stamp from there on earlier.
    Line& setBack(size_t from, uint32_t seconds)
    {
        for (size_t i = from; i < size(); ++i)
            stamps[i] -= seconds;
        return *this;
    }
};

std::vector<size_t> stampsLeftOut(Line const& line)
{
    return VXOutOfLineRuns::leftOut(VXOutOfLineRuns::Stamps(line.stamps.data(), line.size(), 1));
}

std::vector<size_t> lengthsLeftOut(Line const& line)
{
    return VXOutOfLineRuns::leftOut(VXOutOfLineRuns::Lengths(line.stamps.data(), line.metres.data(), line.size()));
}

std::vector<size_t> every(size_t from, size_t to, size_t step)
{
    std::vector<size_t> indices;
    for (size_t i = from; i < to; i += step)
        indices.push_back(i);
    return indices;
}

std::vector<size_t> range(size_t from, size_t to)
{
    return every(from, to, 1);
}

// A line as a case builds it, and the samples that must be left out.
struct Case {
    char const* what;
    std::function<Line()> line;
    std::vector<size_t> leftOut;
};

template <size_t N>
void expectLeftOut(Case const (&cases)[N], std::vector<size_t> (*leftOut)(Line const&))
{
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(leftOut(c.line()), c.leftOut);
    }
}

TEST(OutOfLineRuns, TimeStamps)
{
    Case const cases[] = {
        {"sound, every second", [] { return Line(600, 1, 5); }, {}},
        {"256 s ahead in the middle", [] { return Line(600, 1, 5).stamp(300, 256); }, {300}},
        {"256 s back in the middle", [] { return Line(600, 1, 5).stamp(300, -256); }, {300}},
        {"2^24 s ahead", [] { return Line(600, 1, 5).stamp(300, 1 << 24); }, {300}},
        {"the first 256 s ahead", [] { return Line(600, 1, 5).stamp(0, 256); }, {0}},
        {"the first thrown back", [] { return Line(600, 1, 5).stamp(0, -256); }, {}},
        {"the last 256 s back", [] { return Line(600, 1, 5).stamp(599, -256); }, {599}},
        {"the last 256 s ahead", [] { return Line(600, 1, 5).stamp(599, 256); }, {}},
        // Back before the start, the third stamp agrees with every stamp after it.
        {"the third thrown back before the start", [] { return Line(600, 1, 5).stamp(2, -256); }, {2}},
        {"the third 256 s ahead", [] { return Line(600, 1, 5).stamp(2, 256); }, {2}},
        {"the second thrown back before the start", [] { return Line(600, 1, 5).stamp(1, -256); }, {1}},
        {"the third from the end 256 s back", [] { return Line(600, 1, 5).stamp(597, -256); }, {597}},
        {"the third from the end 256 s ahead", [] { return Line(600, 1, 5).stamp(597, 256); }, {597}},
        {"the second from the end 256 s ahead", [] { return Line(600, 1, 5).stamp(598, 256); }, {598}},
        // A stamp thrown back a few seconds lands among the stamps just before it: they are not
        // the ones that go.
        {"4 s back in the middle", [] { return Line(600, 1, 5).stamp(300, -4); }, {300}},
        {"8 s back in the middle", [] { return Line(600, 1, 5).stamp(300, -8); }, {300}},
        {"4 s ahead near the start", [] { return Line(600, 1, 5).stamp(5, 4); }, {5}},
        {"8 s ahead near the end", [] { return Line(600, 1, 5).stamp(590, 8); }, {590}},
        {"256 s ahead, every 4 s", [] { return Line(200, 4, 5).stamp(100, 256); }, {100}},
        {"256 s back, every 5 s", [] { return Line(200, 5, 5).stamp(100, -256); }, {100}},
        {"16 s back, every 6 s", [] { return Line(200, 6, 5).stamp(100, -16); }, {100}},
        {"the third thrown back, every 6 s", [] { return Line(200, 6, 5).stamp(2, -256); }, {2}},
        {"every 50 s, the third from the end 256 s back", [] { return Line(60, 50, 1).stamp(57, -256); }, {57}},
        {"every 50 s, the third 256 s ahead", [] { return Line(60, 50, 1).stamp(2, 256); }, {2}},
        {"three stamps 256 s ahead", [] { return Line(600, 1, 5).stamp(300, 256).stamp(301, 256).stamp(302, 256); },
         {300, 301, 302}},
        {"nine stamps 256 s ahead: longer than a run", [] {
             Line line(600, 1, 5);
             for (size_t i = 300; i < 309; ++i)
                 line.stamp(i, 256);
             return line;
         },
         {}},
        {"the device's clock a second back", [] {
             Line line(600, 1, 5);
             std::swap(line.stamps[300], line.stamps[301]);
             return line;
         },
         {}},
        {"a pause of an hour", [] { return Line(600, 1, 5).shift(300, 3600, 0); }, {}},
        {"a pause, then a stamp thrown back into it", [] { return Line(600, 1, 5).shift(300, 3600, 0).stamp(302, -256); },
         {302}},
        // The device sets its clock back: the stamps after it run back, then on, as the device wrote them.
        {"the clock set back 3 s at the middle", [] { return Line(600, 1, 5).setBack(300, 3); }, {}},
        {"the clock set back 10 s at the middle", [] { return Line(600, 1, 5).setBack(300, 10); }, {}},
        {"the clock set back 18 s at the middle", [] { return Line(600, 1, 5).setBack(300, 18); }, {}},
        {"the clock set back 10 s at a third", [] { return Line(600, 1, 5).setBack(200, 10); }, {}},
        {"the clock set back 10 s at two thirds", [] { return Line(600, 1, 5).setBack(400, 10); }, {}},
        {"every 5 s, the clock set back 3 s", [] { return Line(200, 5, 5).setBack(100, 3); }, {}},
        {"every 5 s, the clock set back 10 s", [] { return Line(200, 5, 5).setBack(100, 10); }, {}},
        {"every 5 s, the clock set back 18 s", [] { return Line(200, 5, 5).setBack(100, 18); }, {}},
        {"the clock set back 10 s, then a stamp thrown back",
         [] { return Line(600, 1, 5).setBack(300, 10).stamp(400, -256); },
         {400}},
        {"the clock set back 10 s, then 4 s ahead",
         [] { return Line(600, 1, 5).setBack(300, 10).stamp(450, 4); }, {450}},
        {"three stamps thrown back 10 s",
         [] { return Line(600, 1, 5).stamp(300, -10).stamp(301, -10).stamp(302, -10); },
         {300, 301, 302}},
        // Falling further than a device sets its clock, the stamps after it are kept as a long run;
        // the stretch after a stamp thrown back from them is judged on its own.
        {"the stamps falling 30 s, then a stamp thrown back",
         [] { return Line(600, 1, 5).setBack(300, 30).stamp(400, -256); },
         {400}},
        {"the stamps falling 30 s, then one 4 s ahead",
         [] { return Line(600, 1, 5).setBack(300, 30).stamp(400, 4); }, {400}},
        // A pause and a set-back that do not cancel are the device's own.
        {"a pause of 30 s, the clock set back 24 s seven on and 10 s eight after that",
         [] { return Line(600, 1, 5).shift(300, 30, 0).setBack(307, 24).setBack(315, 10); }, {}},
        // A run comes back only to a sample the ride goes on from.
        {"the clock set back 25 s, a stamp thrown 32 s ahead seven on, set back 25 s again",
         [] { return Line(600, 1, 5).setBack(300, 25).stamp(307, 32).setBack(311, 25); }, {307}},
        {"three stamps thrown 256 s ahead, then two 32 s back",
         [] {
             return Line(600, 1, 5).stamp(300, 256).stamp(301, 256).stamp(302, 256).stamp(303, -32).stamp(304, -32);
         },
         range(300, 305)},
        {"the clock set back 44 s, a pause of 93 s, then a stamp thrown back 128 s",
         [] { return Line(600, 1, 5).setBack(300, 44).shift(302, 93, 0).stamp(303, -128); }, {303}},
        {"a ride shorter than two runs, the second thrown back", [] { return Line(10, 1, 5).stamp(1, -256); }, {1}},
        {"five stamps, the middle one ahead", [] { return Line(5, 1, 5).stamp(2, 256); }, {2}},
        {"three stamps, the last back", [] { return Line(3, 1, 5).stamp(2, -256); }, {2}},
        {"two stamps", [] { return Line(2, 1, 5).stamp(1, -256); }, {}},
    };
    expectLeftOut(cases, stampsLeftOut);
}

TEST(OutOfLineRuns, LengthsAlongALine)
{
    Case const cases[] = {
        {"sound, every second", [] { return Line(600, 1, 5); }, {}},
        {"one lost in the middle", [] { return Line(600, 1, 5).at({300}); }, {300}},
        {"eight lost in the middle", [] { return Line(600, 1, 5).atRange(300, 308); }, range(300, 308)},
        {"nine lost: longer than a run", [] { return Line(600, 1, 5).atRange(300, 309); }, {}},
        {"the first", [] { return Line(600, 1, 5).at({0}); }, {0}},
        {"the first three", [] { return Line(600, 1, 5).at({0, 1, 2}); }, {0, 1, 2}},
        {"the last", [] { return Line(600, 1, 5).at({599}); }, {599}},
        {"the last eight", [] { return Line(600, 1, 5).atRange(592, 600); }, range(592, 600)},
        {"the first sound, then two lost", [] { return Line(600, 1, 5).at({1, 2}); }, {1, 2}},
        {"the first sound, then three at a stale fix", [] { return Line(600, 1, 5).at({1, 2, 3}, -11000); }, {1, 2, 3}},
        // The samples kept near the start are themselves wrong: the judging comes from the ride.
        {"a fix that comes and goes at the start", [] { return Line(600, 1, 5).at({0, 1, 2, 4, 5, 9, 10}); },
         {0, 1, 2, 4, 5, 9, 10}},
        {"a stale fix that comes and goes at the start",
         [] { return Line(600, 1, 5).at({0, 1, 2, 4, 5, 9, 10}, -11000); }, {0, 1, 2, 4, 5, 9, 10}},
        {"a fix that comes and goes at the end", [] { return Line(600, 1, 5).at({589, 590, 594, 595, 597, 598, 599}); },
         {589, 590, 594, 595, 597, 598, 599}},
        {"twelve lost at the start are kept, drop-outs after them go",
         [] { return Line(600, 1, 5).atRange(0, 12).at({14, 17, 18}); }, {14, 17, 18}},
        {"drop-outs before twelve lost at the end",
         [] { return Line(600, 1, 5).at({580, 583, 584}).atRange(588, 600); },
         {580, 583, 584}},
        {"ten stale, then five sound to the end", [] { return Line(600, 1, 5).atRange(585, 595, -11000); }, {}},
        {"six sound, then ten stale", [] { return Line(600, 1, 5).atRange(6, 16, -11000); }, {}},
        {"one sound, then twelve stale", [] { return Line(600, 1, 5).atRange(1, 13, -11000); }, {}},
        // The clock set back across a tunnel tells nothing of the time ridden through it.
        {"every 10 s, the first sound, a tunnel, the clock set back twice in it",
         [] { return Line(600, 10, 5).atRange(1, 11).setBack(2, 55).setBack(11, 55); }, {}},
        // The longest chain is the stale fix: the judging from it still leaves out the drop-outs.
        {"stale for thirty at the start, drop-outs after it", [] {
             Line line = Line(600, 1, 5).atRange(0, 30, -11000);
             for (size_t i : every(40, 600, 25))
                 line.at({i});
             return line;
         },
         every(40, 600, 25)},
        {"every 4 s, two lost", [] { return Line(200, 4, 5).at({100, 101}); }, {100, 101}},
        {"every 6 s, the first two lost", [] { return Line(200, 6, 5).at({0, 1}); }, {0, 1}},
        // What a device records is kept.
        {"a ferry: paused for an hour, 25 km on", [] { return Line(600, 1, 5).shift(300, 3600, 25000); }, {}},
        {"a train at 80 m/s", [] { return Line(600, 1, 80); }, {}},
        {"a gap of 3 s and a stop of 10 minutes", [] { return Line(600, 1, 5).shift(200, 3, 0).shift(400, 600, 0); },
         {}},
        // Too short for two runs: what most of it agrees with.
        {"ten samples, the first two lost", [] { return Line(10, 1, 5).at({0, 1}); }, {0, 1}},
        {"ten samples, the last lost", [] { return Line(10, 1, 5).at({9}); }, {9}},
        {"twelve samples, both ends lost", [] { return Line(12, 1, 5).at({0, 1, 10, 11}); }, {0, 1, 10, 11}},
        {"three samples, the middle lost", [] { return Line(3, 1, 5).at({1}); }, {1}},
        {"two samples far apart", [] { return Line(2, 1, 5).at({1}); }, {}},
        {"one sample", [] { return Line(1, 1, 5); }, {}},
        {"none", [] { return Line(0, 1, 5); }, {}},
    };
    expectLeftOut(cases, lengthsLeftOut);
}

TEST(OutOfLineRuns, PositionsOnTheGlobe)
{
    constexpr double kPerDegree = 2147483648.0 / 180.0;
    // Along the date line at 60° N, 5 m/s to the east, a record a second: steps across it are short.
    std::vector<uint32_t> stamps;
    std::vector<int32_t> latitudes, longitudes;
    for (size_t i = 0; i < 200; ++i) {
        stamps.push_back(kStart + uint32_t(i));
        double longitude = 179.999 + 5.0 * double(i) / (111194.93 * 0.5);
        if (longitude > 180)
            longitude -= 360;
        latitudes.push_back(int32_t(std::lround(60.0 * kPerDegree)));
        longitudes.push_back(int32_t(std::lround(longitude * kPerDegree)));
    }
    EXPECT_EQ(VXOutOfLineRuns::leftOut(
                  VXOutOfLineRuns::Places(stamps.data(), latitudes.data(), longitudes.data(), stamps.size())),
              std::vector<size_t>{});
    std::vector<int32_t> const soundLatitudes = latitudes, soundLongitudes = longitudes;
    latitudes[0] = longitudes[0] = 0;
    latitudes[100] = longitudes[100] = latitudes[101] = longitudes[101] = 0;
    EXPECT_EQ(VXOutOfLineRuns::leftOut(
                  VXOutOfLineRuns::Places(stamps.data(), latitudes.data(), longitudes.data(), stamps.size())),
              (std::vector<size_t>{0, 100, 101}));

    // Out of a garage into an underpass: ten 0,0 before the first fix, three good fixes, a tunnel
    // of ten; and the same at the end. No 0,0 run is a line: the three good fixes stay.
    for (bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "at the end" : "at the start");
        std::vector<int32_t> lat = soundLatitudes, lon = soundLongitudes;
        for (size_t i = 0; i < 23; ++i)
            if (i < 10 || i >= 13) {
                size_t const at = atEnd ? 199 - i : i;
                lat[at] = lon[at] = 0;
            }
        EXPECT_EQ(VXOutOfLineRuns::leftOut(VXOutOfLineRuns::Places(stamps.data(), lat.data(), lon.data(), stamps.size())),
                  std::vector<size_t>{});
    }
}

// A fall of the stamps that the stamps after it go on from is the device setting its clock back,
// however far; a stamp thrown back or ahead, or a short run of them, leaves the ride's time and
// comes back to it, and is damage.
TEST(OutOfLineRuns, AClockSetBackIsToldFromStampsThrownBack)
{
    Case const cases[] = {
        {"set back 3 s", [] { return Line(600, 1, 5).setBack(300, 3); }, {}},
        {"set back 10 s", [] { return Line(600, 1, 5).setBack(300, 10); }, {}},
        {"set back 18 s", [] { return Line(600, 1, 5).setBack(300, 18); }, {}},
        {"set back 22 s", [] { return Line(600, 1, 5).setBack(300, 22); }, {}},
        {"set back 30 s at a fifth", [] { return Line(600, 1, 5).setBack(120, 30); }, {}},
        {"set back 60 s", [] { return Line(600, 1, 5).setBack(300, 60); }, {}},
        {"every 5 s, set back 10 s", [] { return Line(200, 5, 5).setBack(100, 10); }, {}},
        {"every 5 s, set back 18 s", [] { return Line(200, 5, 5).setBack(100, 18); }, {}},
        {"every 5 s, set back 3 s", [] { return Line(200, 5, 5).setBack(100, 3); }, {}},
        {"set back 10 s, then 18 s", [] { return Line(600, 1, 5).setBack(200, 10).setBack(400, 18); }, {}},
        {"set back 10 s, then 20 s three records on", [] { return Line(600, 1, 5).setBack(300, 10).setBack(303, 20); },
         {}},
        {"set back 10 s after a pause", [] { return Line(600, 1, 5).shift(290, 600, 0).setBack(300, 10); }, {}},
        {"a pause of 60 s three records before a set-back of 10 s",
         [] { return Line(600, 1, 5).shift(297, 60, 0).setBack(300, 10); }, {}},
        {"a set-back of 10 s three records before a pause of 60 s",
         [] { return Line(600, 1, 5).setBack(297, 10).shift(300, 60, 0); }, {}},
        {"set back 10 s nine records from the end", [] { return Line(600, 1, 5).setBack(591, 10); }, {}},
        {"set back 10 s two records from the end", [] { return Line(600, 1, 5).setBack(598, 10); }, {}},
        {"set back 10 s after the second record", [] { return Line(600, 1, 5).setBack(2, 10); }, {}},
        // Further back than the steps around it: every 1 to 8 s, set back 21 to 30 s.
        {"every 1 to 8 s, set back 21 s at a fifth",
         [] { return Line(600, std::vector<uint32_t>{1, 3, 8, 2, 5, 1, 4}, 5).setBack(120, 21); }, {}},
        {"every 1 to 8 s, set back 30 s at a fifth",
         [] { return Line(600, std::vector<uint32_t>{1, 3, 8, 2, 5, 1, 4}, 5).setBack(120, 30); }, {}},
        {"a pause of 60 s five records before a set-back of 10 s",
         [] { return Line(600, 1, 5).shift(295, 60, 0).setBack(300, 10); }, {}},
        {"set back 10 s, then 12 s four records on", [] { return Line(600, 1, 5).setBack(296, 10).setBack(300, 12); },
         {}},
        {"a stamp 4 s back", [] { return Line(600, 1, 5).stamp(300, -4); }, {300}},
        {"a stamp 8 s back", [] { return Line(600, 1, 5).stamp(300, -8); }, {300}},
        {"a stamp 4 s ahead", [] { return Line(600, 1, 5).stamp(300, 4); }, {300}},
        {"a stamp 18 s ahead", [] { return Line(600, 1, 5).stamp(300, 18); }, {300}},
        {"three stamps thrown back 10 s",
         [] { return Line(600, 1, 5).stamp(300, -10).stamp(301, -10).stamp(302, -10); }, {300, 301, 302}},
        {"every 6 s, a stamp 16 s back", [] { return Line(200, 6, 5).stamp(100, -16); }, {100}},
        {"set back 10 s, a stamp thrown back 12 s two records before",
         [] { return Line(600, 1, 5).setBack(300, 10).stamp(298, -12); }, {298}},
        {"set back 10 s, a stamp thrown back 12 s two records after",
         [] { return Line(600, 1, 5).setBack(300, 10).stamp(302, -12); }, {302}},
        // A step of two and a step back of one: no stamp thrown alone between the two around it
        // makes that, as they lie one step apart. The device's own, as a sound file reads it.
        {"every 5 s, a swapped pair", [] {
             Line line(200, 5, 5);
             std::swap(line.stamps[100], line.stamps[101]);
             return line;
         },
         {}},
        // The ride goes on from the stamps after a pause: what runs back from them goes as a sound
        // file leaves it out.
        {"every 5 s, a pause of 20 s, then a stamp thrown back 8 s",
         [] { return Line(200, 5, 5).shift(100, 20, 0).stamp(101, -8); }, {101}},
    };
    expectLeftOut(cases, stampsLeftOut);
}

// A ride's ends are judged as its middle, and a pause beside a set-back as a sound file reads it:
// only stamps go, never the good records beside them. A pause and a set-back that cancel are the
// same bytes as a run thrown ahead, and go as one.
TEST(OutOfLineRuns, NoGoodStampGoesAtAnEndOrBetweenAPauseAndASetBack)
{
    // Waiting for its fix, a device writes its first two records with one stamp and the third 9 s on.
    auto const waitingForItsFix = [] {
        Line line(600, 1, 5);
        line.stamps[1] = line.stamps[0];
        return line.shift(2, 7, 0);
    };
    auto const stoppingAtTheEnd = [] {
        Line line = Line(600, 1, 5).shift(598, 8, 0);
        line.stamps[599] = line.stamps[598];
        return line;
    };
    Case const cases[] = {
        {"the first two with one stamp, the third 9 s on thrown back 256 s",
         [&] { return waitingForItsFix().stamp(2, -256); }, {2}},
        {"the first two with one stamp, the third 9 s on thrown ahead 256 s",
         [&] { return waitingForItsFix().stamp(2, 256); }, {2}},
        {"the last two with one stamp 9 s on, the third from the end thrown ahead 256 s",
         [&] { return stoppingAtTheEnd().stamp(597, 256); }, {597}},
        {"the last two with one stamp 9 s on, the third from the end thrown back 256 s",
         [&] { return stoppingAtTheEnd().stamp(597, -256); }, {597}},
        {"every second, the sixth thrown back 128 s", [] { return Line(600, 1, 5).stamp(5, -128); }, {5}},
        {"every second, the sixth thrown ahead 128 s", [] { return Line(600, 1, 5).stamp(5, 128); }, {5}},
        {"every second, the sixth from the end thrown back 128 s", [] { return Line(600, 1, 5).stamp(594, -128); },
         {594}},
        {"the clock set back 12 s at the fifth", [] { return Line(600, 1, 5).setBack(4, 12); }, {}},
        {"the clock set back 12 s at the fifth from the end", [] { return Line(600, 1, 5).setBack(595, 12); }, {}},
        {"the clock set back 40 s and 40 s again at the second and fifth",
         [] { return Line(600, 1, 5).setBack(1, 40).setBack(4, 40); }, {}},
        {"a pause of 107 s, the clock set back 56 s five records on",
         [] { return Line(600, 1, 5).shift(300, 107, 0).setBack(305, 56); }, {}},
        {"every 5 s, a pause of 107 s, the clock set back 56 s five records on",
         [] { return Line(600, 5, 5).shift(300, 107, 0).setBack(305, 56); }, {}},
        {"a pause of 31 s, the clock set back 40 s eight records on",
         [] { return Line(600, 1, 5).shift(300, 31, 0).setBack(308, 40); }, {}},
        {"a pause of 600 s, the clock set back 60 s three records on",
         [] { return Line(600, 1, 5).shift(300, 600, 0).setBack(303, 60); }, {}},
        {"the clock set back 33 s at the ninth, a pause of 579 s at the 18th, set back 44 s and 32 s at the two after it",
         [] { return Line(600, 1, 5).setBack(8, 33).shift(17, 579, 0).setBack(18, 44).setBack(19, 32); }, {}},
        {"the clock set back 40 s at the fifth, a pause of 110 s at the eighth, set back 34 s and 46 s two on",
         [] { return Line(600, 1, 5).setBack(4, 40).shift(7, 110, 0).setBack(9, 34).setBack(10, 46); }, {}},
        {"a pause of 30 s at the third, the clock set back 30 s six records on",
         [] { return Line(600, 1, 5).shift(2, 30, 0).setBack(8, 30); }, range(2, 8)},
        {"a pause of 30 s, the clock set back 30 s six records on: six stamps thrown 30 s ahead",
         [] { return Line(600, 1, 5).shift(300, 30, 0).setBack(306, 30); }, range(300, 306)},
    };
    expectLeftOut(cases, stampsLeftOut);
}

// Real rides step unevenly: a device waiting for its fix at the start, one slowing down at the end.
// A clock set back among such steps stays the device's own, and a run thrown there goes whole. A
// pause, a set-back and a run thrown beside them read as the device wrote them: only the thrown
// stamps go, and so do two runs thrown one after the other, however differently. One long step
// among the ride's steps does not make a run of many in line.
TEST(OutOfLineRuns, AmongUnevenStepsAndBesideAPauseOnlyTheThrownStampsGo)
{
    // The steps of a real ride's first records, then every 10 s.
    std::vector<uint32_t> waitingForItsFix = {4, 6, 23, 4, 2, 19, 7, 4, 9, 4, 11};
    waitingForItsFix.resize(200, 10);
    // Every 1 to 3 s, then slowing to 4 to 6 s over the last ten records.
    std::vector<uint32_t> slowing;
    std::vector<uint32_t> const steady = {2, 1, 1, 2, 1, 1, 2, 2, 1, 2, 1, 1, 1, 1, 3, 1};
    for (size_t i = 0; i < 590; ++i)
        slowing.push_back(steady[i % steady.size()]);
    slowing.insert(slowing.end(), {5, 3, 4, 4, 4, 1, 4, 4, 6, 1});
    // The same, with a pause and a 5 s step just after it near the end, then another pause.
    std::vector<uint32_t> pausing;
    for (size_t i = 0; i < 588; ++i)
        pausing.push_back(steady[i % steady.size()]);
    pausing.insert(pausing.end(), {295, 1, 5, 3, 62, 4, 4, 1, 4, 4, 6, 1});
    // Every 3 to 6 s.
    std::vector<uint32_t> const walking = {5, 4, 6, 4, 5, 6, 4, 5, 3, 4, 6, 5, 4};
    // A real ride's steps: mostly 7 to 9 s, one of 2 s.
    std::vector<uint32_t> const rolling = {9, 8, 9, 9, 9, 9, 2, 8, 11, 3, 5, 9, 8, 8, 8, 8, 8, 8, 8, 8,
                                           3, 6, 8, 8, 8, 8, 9, 9, 9, 9, 7, 6, 6, 7, 7, 7, 7, 7, 7, 7};
    // Another's: 1 to 7 s, with pauses of 112 s and 13 s.
    std::vector<uint32_t> const stopping = {7, 7, 7, 1, 4, 4, 1, 3, 112, 1, 1, 5, 1, 13, 1, 3, 1, 1, 2, 2,
                                            2, 2, 5, 7, 7, 6, 7, 7, 7, 4, 2, 2, 2, 2, 7, 7, 7, 7, 7, 7};
    // Another's first records, with a gap of 170 s after the second (a run left out beyond the
    // ride), then 2 to 16 s.
    std::vector<uint32_t> const starting = {4,  170, 2,  10, 10, 10, 10, 7, 10, 10, 10, 16, 11, 9, 6, 9, 9, 9, 9,
                                            8,  9,   9,  9,  2,  8,  11, 3, 5,  9,  8,  8,  8,  8, 8, 8, 8, 8, 3,
                                            6,  8,   8,  8,  8,  9,  9,  9, 9,  7,  6,  6,  7,  7, 7, 7, 7, 7};
    // Another's: 1 to 6 s, with a stamp written twice.
    std::vector<uint32_t> const twice = {2, 3, 2, 5, 2, 1, 1, 0, 5, 1, 1, 4, 1, 4, 6, 1, 5, 1, 4, 1,
                                         5, 2, 5, 1, 3, 6, 1, 6, 5, 6, 1, 4, 5, 3, 1, 2, 5, 4, 4, 4};
    // Another's: 4 to 14 s.
    std::vector<uint32_t> const commuting = {5, 7, 6, 6, 6, 7, 7, 14, 9, 6, 4, 7,
                                             9, 6, 6, 4, 9, 5, 5, 8,  9, 5, 9, 8};
    // Another's: 2 to 15 s, a pause of 52 s.
    std::vector<uint32_t> const waiting = {4, 3, 3, 6, 2, 11, 10, 3, 2, 2, 2, 2, 2, 3, 3, 2, 4, 15, 4, 52,
                                           2, 2, 2, 8, 6, 5,  3,  5, 6, 7, 5, 6, 9, 1, 6, 5, 8, 7,  7, 9};
    // Another's: every second but for a step of 2 s, two more, and one of 5 s.
    std::vector<uint32_t> second(40, 1);
    second[8] = second[19] = second[20] = 2;
    second[23] = 5;
    // Another's: 1 to 8 s.
    std::vector<uint32_t> const mixed = {2, 1, 5, 1, 3, 1, 3, 2, 7, 6, 6, 4, 6, 5, 1, 6, 4, 5, 7, 7,
                                         7, 7, 4, 5, 4, 2, 2, 2, 2, 5, 1, 2, 2, 2, 1, 4, 8, 4, 1, 2};
    // Another's: 1 to 8 s.
    std::vector<uint32_t> const stopAndGo = {4, 2, 8, 3, 5, 2, 5, 6, 4, 4, 1, 6, 2, 3, 4, 7};
    // Every second but for three steps of 2 s.
    std::vector<uint32_t> seconds(40, 1);
    seconds[20] = seconds[21] = seconds[27] = 2;
    // Another's: 1 to 6 s.
    std::vector<uint32_t> const brisk = {2, 3, 5, 6, 6, 6, 4, 6, 4, 3, 2, 5, 1, 5, 5, 5, 4, 4, 4, 4,
                                         4, 4, 2, 4, 1, 3, 4, 5, 5, 1};
    // Another's: 1 to 7 s, a stamp written twice and a pause of 17 s.
    std::vector<uint32_t> const lingering = {2, 5, 2, 7, 0, 3, 5, 1, 4, 4, 2, 5, 4, 3, 6, 4, 5, 7, 2, 7, 17, 6, 7, 5, 8, 6,
                                             5, 8, 4, 5, 4, 2, 5, 3, 1, 2, 5, 1, 1, 3, 4, 2, 5, 3, 2, 6, 4, 4, 4, 1, 2};
    Case const cases[] = {
        {"uneven first steps, the clock set back 35 s at the sixth",
         [&] { return Line(200, waitingForItsFix, 5).setBack(5, 35); }, {}},
        {"uneven first steps, the clock set back 31 s at the sixth",
         [&] { return Line(200, waitingForItsFix, 5).setBack(5, 31); }, {}},
        {"uneven first steps, the clock set back 28 s at the sixth",
         [&] { return Line(200, waitingForItsFix, 5).setBack(5, 28); }, {}},
        {"uneven first steps, the clock set back 36 s at the sixth and 16 s at the 26th",
         [&] { return Line(200, waitingForItsFix, 5).setBack(5, 36).setBack(25, 16); }, {}},
        {"a pause, a 5 s step, a pause of 62 s, the clock set back 25 s two on and 25 s at the end",
         [&] { return Line(600, pausing, 5).setBack(594, 25).setBack(599, 25); }, {}},
        {"steps of 3 to 6 s, a pause then a 15 s step, the clock set back 28 s, a pause of 101 s, set back 37 s",
         [&] { return Line(200, walking, 5).shift(100, 34, 0).shift(102, 10, 0).setBack(108, 28).shift(112, 101, 0).setBack(113, 37); },
         {}},
        {"every second, five stamps thrown back 8 s, five more thrown back 32 s three on, a 4 s step later",
         [] { return Line(300, 1, 5).shift(227, 3, 0).shift(228, 1, 0).stampsFrom(203, 208, -8).stampsFrom(211, 216, -32); },
         {203, 204, 205, 206, 207, 211, 212, 213, 214, 215}},
        {"slowing at the end, six stamps thrown back 256 s, two good ones after",
         [&] { return Line(600, slowing, 5).stampsFrom(592, 598, -256); }, range(592, 598)},
        {"slowing at the end, four stamps thrown back 256 s, two good ones after",
         [&] { return Line(600, slowing, 5).stampsFrom(594, 598, -256); }, range(594, 598)},
        {"slowing at the end, six stamps thrown ahead 128 s, three good ones after",
         [&] { return Line(600, slowing, 5).stampsFrom(591, 597, 128); }, range(591, 597)},
        {"a pause of 456 s, the clock set back 43 s four records on, five stamps from there thrown back 64 s",
         [] { return Line(600, 1, 5).shift(300, 456, 0).setBack(304, 43).stampsFrom(304, 309, -64); }, range(304, 309)},
        {"a pause of 208 s, five stamps three records on thrown back 256 s",
         [] { return Line(600, 1, 5).shift(300, 208, 0).stampsFrom(303, 308, -256); }, range(303, 308)},
        {"a pause of 229 s, four stamps thrown back 64 s after it, the clock set back 22 s six on",
         [] { return Line(600, 1, 5).shift(300, 229, 0).stampsFrom(301, 305, -64).setBack(306, 22); }, range(301, 305)},
        {"a pause of 525 s nine from the end, the clock set back 30 s four on, the last stamp thrown back 256 s",
         [] { return Line(600, 1, 5).shift(591, 525, 0).setBack(595, 30).stamp(599, -256); }, {599}},
        {"a stamp thrown back 256 s, the five after it thrown ahead 256 s",
         [] { return Line(600, 1, 5).stamp(300, -256).stampsFrom(301, 306, 256); }, range(300, 306)},
        // A run between two samples that the steps into it and out of it, with the one kept out of
        // line between, do not make is the device's own.
        {"every second, the clock set back 20 s, a pause of 55 s at the next record, set back 37 s three on",
         [] { return Line(600, 1, 5).setBack(300, 20).shift(301, 55, 0).setBack(304, 37); }, {}},
        // The pause is the device's own: the stamps thrown behind it go, not the pause.
        {"a pause of 550 s, the six stamps after it thrown back 256 s with the clock set back 41 s among them",
         [] { return Line(600, 1, 5).shift(300, 550, 0).setBack(305, 41).stampsFrom(301, 307, -256); }, range(301, 307)},
        {"steps of 3 to 6 s, set back 39 s, a pause of 226 s three on, five stamps thrown back 256 s eight after it",
         [&] { return Line(200, walking, 5).setBack(97, 39).shift(100, 226, 0).stampsFrom(108, 113, -256); },
         range(108, 113)},
        {"steps of 3 to 6 s, a pause of 309 s, set back 41 s at the next, four stamps thrown back 256 s seven on",
         [&] { return Line(200, walking, 5).shift(100, 309, 0).setBack(101, 41).stampsFrom(107, 111, -256); },
         range(107, 111)},
        // A step back that a clock set back by the longest there is, then the ride's own shortest
        // step, makes: the device's own. A step back, or a stamp written twice, is no step: it
        // never shortens that one.
        {"steps of 7 to 9 s and one of 2 s, a pause of 56 s, then a step back of 58 s and one of 24 s",
         [&] { return Line(200, rolling, 5).shift(100, 56, 0).setBack(103, 32).stampsFrom(102, 106, -64); }, {}},
        {"steps of 1 to 6 s, the clock set back 4 s, three stamps ten on thrown back 64 s: a step back of 60 s",
         [&] { return Line(200, brisk, 5).setBack(100, 4).stampsFrom(110, 113, -64); }, range(110, 113)},
        {"steps of 1 to 6 s, a stamp written twice, three stamps four on thrown back 64 s: a step back of 60 s",
         [&] { return Line(200, twice, 5).stampsFrom(92, 95, -64); }, range(92, 95)},
        // Pauses come once within a few steps: two of them never make a lone stamp's lead.
        {"steps of 1 to 7 s and two pauses, two stamps thrown ahead 64 s, a pause of 360 s two on, set back 38 s",
         [&] { return Line(200, stopping, 5).stampsFrom(104, 106, 64).shift(107, 360, 0).setBack(108, 38); }, {}},
        // The stretch under a run may take the longest steps of either side: here a 16 s one.
        {"a ride's first records, eight stamps ten on thrown back 256 s over steps of 6 to 16 s",
         [&] { return Line(200, starting, 5).stampsFrom(10, 18, -256); }, range(10, 18)},
        // The steps into a run and out of it tell the ride's own where the run keeps its steps:
        // the sample after is back even where the steps under the run were longer.
        {"every second, eight stamps thrown back 64 s over two of three steps of 2 s",
         [&] { return Line(200, seconds, 5).stampsFrom(102, 110, -64); }, range(102, 110)},
        // A pause and the clock set back at the next record are the device's own where the steps
        // into the stamp between and out of it do not make the ride's own; where they do, that is
        // a stamp thrown, however uneven the steps.
        {"steps of 4 to 14 s, a pause of 35 s, the clock set back 13 s at the next record",
         [&] { return Line(200, commuting, 5).shift(113, 26, 0).setBack(114, 18); }, {}},
        // A clock set back a few records before tells no step.
        {"steps of 4 to 14 s, set back 20 s, a step of 14 s four on and set back 20 s at the next record",
         [&] { return Line(200, commuting, 5).setBack(100, 20).setBack(105, 20); }, {}},
        // The steps into a lone stamp come from the sample just before it, even one kept out of line.
        {"steps of 1 to 8 s, a pause of 76 s, set back 50 s at the next record and 18 s at the one after",
         [&] { return Line(200, stopAndGo, 5).shift(105, 76, 0).setBack(106, 50).setBack(107, 18); }, {}},
        {"uneven first steps, the clock set back 58 s at the fifth record, a pause of 42 s at the next",
         [&] { return Line(200, waitingForItsFix, 5).setBack(4, 58).shift(5, 42, 0); }, {}},
        {"steps of 2 to 15 s, a pause of 480 s, a pause of 52 s two on, set back 31 s at the next, a stamp thrown",
         [&] { return Line(200, waiting, 5).stamp(96, 16).shift(98, 480, 0).setBack(101, 33); }, {96}},
        {"every second but for a few steps of 2 s and one of 5 s, a stamp thrown ahead 32 s over two of 2 s",
         [&] { return Line(200, second, 5).stamp(100, 32); }, {100}},
        {"steps of 1 to 8 s, a stamp thrown ahead 64 s over two of 7 s",
         [&] { return Line(200, mixed, 5).stamp(100, 64); }, {100}},
        // A run thrown whole behind a pause: the pause is the device's own, whatever the stamp after.
        {"steps of 1 to 7 s, a pause of 17 s, the five stamps after it thrown 256 s ahead, set back 48 s among them",
         [&] { return Line(52, lingering, 5).setBack(25, 48).stampsFrom(22, 27, 256); }, range(22, 27)},
        // Among even steps the bytes tell: the first piece is thrown too.
        {"every second, a stamp thrown ahead 16 s, the next thrown back 64 s",
         [] { return Line(600, 1, 5).stamp(300, 16).stamp(301, -64); }, {300, 301}},
        {"every second but for steps of 2 s, a stamp thrown ahead 32 s, two thrown back 96 s, two more 128 s",
         [&] { return Line(600, seconds, 5).stamp(300, 32).stampsFrom(301, 303, -96).stampsFrom(303, 305, -128); },
         range(300, 305)},
        // A run thrown by as much throughout keeps the ride's steps within it, a pause among them.
        {"every second, the three stamps around a step of 4 s thrown back 64 s",
         [] { return Line(600, 1, 5).shift(302, 3, 0).stampsFrom(301, 304, -64); }, range(301, 304)},
        // A sample kept out of line is where the device wrote the run after it from: the steps
        // into the run come from it.
        {"every second, the clock set back 51 s, a pause of 106 s at the next record, set back 53 s at the last",
         [] { return Line(600, 1, 5).setBack(596, 51).shift(597, 105, 0).setBack(599, 53); }, {}},
        {"uneven first steps, a pause of 133 s, the clock set back 34 s three on and 55 s at the next",
         [&] { return Line(200, waitingForItsFix, 5).shift(14, 123, 0).setBack(17, 34).setBack(18, 55); }, {}},
        // Two runs thrown by as much, a few records apart: both go.
        {"every second, five stamps thrown ahead 128 s, one more thrown as far after a good one",
         [] { return Line(600, 1, 5).stampsFrom(300, 305, 128).stamp(306, 128); }, {300, 301, 302, 303, 304, 306}},
    };
    expectLeftOut(cases, stampsLeftOut);
}

// A run longer than eight that the judging keeps, a tunnel or a fix held, is no reference for the
// samples beside it: the stretch after it is judged from what that stretch agrees with, so the
// fix flickering back beside it goes and the good fixes between the flickers stay.
TEST(OutOfLineRuns, AStretchBesideALongRunIsJudgedOnItsOwn)
{
    Case const cases[] = {
        {"a tunnel at 70 %, the fix flickering back after it",
         [] { return Line(600, 1, 5).atRange(420, 430).at({432, 436, 437}); },
         {432, 436, 437}},
        {"a tunnel at 30 %, the fix flickering before it",
         [] { return Line(600, 1, 5).at({172, 173, 177}).atRange(180, 190); },
         {172, 173, 177}},
        {"a tunnel at 30 %, the fix flickering back after it",
         [] { return Line(600, 1, 5).atRange(180, 190).at({192, 196, 197}); },
         {192, 196, 197}},
        {"a tunnel at 70 %, the fix flickering before it",
         [] { return Line(600, 1, 5).at({412, 413, 417}).atRange(420, 430); },
         {412, 413, 417}},
        {"every 5 s, a tunnel at 70 %, flickers after it",
         [] { return Line(600, 5, 5).atRange(420, 430).at({432, 436, 437}); },
         {432, 436, 437}},
        {"every 5 s, a tunnel at 30 %, flickers before it",
         [] { return Line(600, 5, 5).at({172, 173, 177}).atRange(180, 190); },
         {172, 173, 177}},
        {"every 5 s, a tunnel at 30 %, flickers after it",
         [] { return Line(600, 5, 5).atRange(180, 190).at({192, 196, 197}); },
         {192, 196, 197}},
        {"every 5 s, a tunnel at 70 %, flickers before it",
         [] { return Line(600, 5, 5).at({412, 413, 417}).atRange(420, 430); },
         {412, 413, 417}},
        {"flickers on both sides of a tunnel",
         [] { return Line(600, 1, 5).at({412, 413, 417}).atRange(420, 430).at({432, 436, 437}); },
         {412, 413, 417, 432, 436, 437}},
        {"a tunnel of forty, flickers after it", [] { return Line(600, 1, 5).atRange(400, 440).at({442, 446, 447}); },
         {442, 446, 447}},
        {"two tunnels, flickers after each", [] {
             return Line(600, 1, 5).atRange(150, 160).at({162, 166, 167}).atRange(420, 430).at({432, 436, 437});
         },
         {162, 166, 167, 432, 436, 437}},
        {"a fix held at 70 %, flickering back to it after", [] {
             return Line(600, 1, 5).atRange(420, 432, -11000).at({434, 438, 439}, -11000);
         },
         {434, 438, 439}},
        {"a fix held at 30 %, flickering to it before", [] {
             return Line(600, 1, 5).at({172, 173, 177}, -11000).atRange(180, 192, -11000);
         },
         {172, 173, 177}},
        {"every 5 s, a fix held at 70 %, flickering back to it after", [] {
             return Line(600, 5, 5).atRange(420, 432, -11000).at({434, 438, 439}, -11000);
         },
         {434, 438, 439}},
        // The long run itself is kept, whatever lies beside it.
        {"a tunnel at 70 % alone", [] { return Line(600, 1, 5).atRange(420, 430); }, {}},
        {"a tunnel, a drop-out just after it", [] { return Line(600, 1, 5).atRange(420, 430).at({431}); }, {431}},
        // The end of the long run ends the stretch after it as the ends of the samples do.
        {"a tunnel, then a fix 11 km off", [] { return Line(600, 1, 5).atRange(420, 430).at({430}, -11000); }, {430}},
        {"a tunnel, then two fixes 11 km off", [] { return Line(600, 1, 5).atRange(420, 430).at({430, 431}, -11000); },
         {430, 431}},
    };
    expectLeftOut(cases, lengthsLeftOut);
}

// The judging starts from a sample that agrees with all around it, never from one wrong itself.
TEST(OutOfLineRuns, TheAnchorIsWhatTheRideAgreesWith)
{
    Line thrownBack = Line(600, 1, 5).stamp(2, -256);
    size_t const anchor =
        VXOutOfLineRuns::anchor(VXOutOfLineRuns::Stamps(thrownBack.stamps.data(), thrownBack.size(), 1));
    EXPECT_GT(anchor, 2u);
    Line comesAndGoes = Line(600, 1, 5).at({0, 1, 2, 4, 5, 9, 10});
    EXPECT_GT(VXOutOfLineRuns::anchor(VXOutOfLineRuns::Lengths(comesAndGoes.stamps.data(), comesAndGoes.metres.data(),
                                                               comesAndGoes.size())),
              10u);
    Line empty(0, 1, 5);
    EXPECT_EQ(VXOutOfLineRuns::anchor(VXOutOfLineRuns::Stamps(empty.stamps.data(), 0, 1)), 0u);
}

// Two tunnels of ten samples with a few good ones between them, the fix flickering back to 0,0
// beside them: each stretch between or beside the tunnels is judged from its own samples, so what
// it keeps does not hang on how far off the next tunnel lies. The tunnels are kept, the flickers go.
TEST(OutOfLineRuns, TwoTunnelsCloseTogetherKeepTheGoodSamplesBetweenThem)
{
    for (uint32_t step : {1u, 5u}) {
        for (size_t percent : {30, 70}) {
            for (bool flickers : {false, true}) {
                for (size_t gap = 2; gap <= 30; ++gap) {
                    SCOPED_TRACE("every " + std::to_string(step) + " s, at " + std::to_string(percent) + " %, gap " +
                                 std::to_string(gap) + (flickers ? ", flickering" : ""));
                    size_t const first = 600 * percent / 100, second = first + 10 + gap;
                    Line line = Line(600, step, 5).atRange(first, first + 10).atRange(second, second + 10);
                    std::vector<size_t> expected;
                    if (flickers) {
                        // Before the first tunnel, between the two (its 3rd, 7th and 8th where a good
                        // sample follows them), and after the second.
                        for (size_t back : {8, 7, 3})
                            expected.push_back(first - back);
                        for (size_t at : {3, 7, 8})
                            if (at < gap)
                                expected.push_back(first + 10 + at - 1);
                        for (size_t on : {3, 7, 8})
                            expected.push_back(second + 10 + on - 1);
                    }
                    for (size_t i : expected)
                        line.at({i});
                    EXPECT_EQ(lengthsLeftOut(line), expected);
                }
            }
        }
    }
}

// A clock set back beside a stamp thrown back or ahead: the set-back stays one, and the stamp
// thrown is all that goes, however near the fall it lies, before or after it. Right before the
// fall, a stamp thrown 30 s reads as a pause and a set-back as well, and is read as a sound file
// reads it.
TEST(OutOfLineRuns, AClockSetBackBesideAStampThrown)
{
    for (uint32_t step : {1u, 5u}) {
        for (size_t at : {200, 300, 400}) {
            for (int by : {-256, 256, -30, 30}) {
                for (int near = -8; near <= 8; ++near) {
                    if (near == 0)
                        continue;
                    SCOPED_TRACE("every " + std::to_string(step) + " s, set back at " + std::to_string(at) + ", a stamp " +
                                 std::to_string(near) + " records from it thrown by " + std::to_string(by) + " s");
                    size_t const thrown = size_t(long(at) + near);
                    bool const asSound = near == -1 && std::abs(by) < 60;
                    EXPECT_EQ(stampsLeftOut(Line(600, step, 5).setBack(at, 10).stamp(thrown, by)),
                              asSound ? std::vector<size_t>{} : std::vector<size_t>{thrown});
                }
            }
        }
    }
}

// Recording every 4 to 6 s, a stamp thrown back 8 s lands a few seconds before the good stamp
// before it: the two disagree with each other only, and the one that breaks the ride's steps goes.
TEST(OutOfLineRuns, OfASwappedPairTheStampOutOfStepGoes)
{
    std::vector<uint32_t> const steps = {4, 6, 5, 5, 4, 6, 6, 4, 5};
    for (size_t i = 95; i < 105; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stampsLeftOut(Line(200, steps, 5).stamp(i, -8)), std::vector<size_t>{i});
        EXPECT_EQ(stampsLeftOut(Line(200, steps, 5).stamp(i, 8)), std::vector<size_t>{i});
    }
}


// A pause and a set-back a few records on are the bytes of a run thrown only where the two agree
// within a clock step and the ride steps evenly enough to tell it; every other pair, at any step
// size, is the device's own and keeps its records.
TEST(OutOfLineRuns, APauseAndASetBackOfAnotherSizeKeepTheRecordsBetween)
{
    std::vector<uint32_t> const fourToSix = {4, 5, 6, 5, 4, 6, 5, 4, 5, 6};
    struct Pair {
        char const* ride;
        std::vector<uint32_t> steps;
        uint32_t pause;
        size_t on;
        uint32_t fewest, most;
    } const pairs[] = {
        {"every 4 to 6 s", fourToSix, 45, 7, 36, 60},
        {"every 4 to 6 s", fourToSix, 30, 4, 24, 42},
        {"every second", {1}, 45, 7, 36, 60},
        {"every second", {1}, 31, 8, 24, 42},
    };
    for (Pair const& pair : pairs)
        for (uint32_t back = pair.fewest; back <= pair.most; ++back) {
            SCOPED_TRACE(std::string(pair.ride) + ", a pause of " + std::to_string(pair.pause) +
                         " s, the clock set back " + std::to_string(back) + " s " + std::to_string(pair.on) +
                         " records on");
            std::vector<size_t> const out =
                stampsLeftOut(Line(200, pair.steps, 5).shift(100, pair.pause, 0).setBack(100 + pair.on, back));
            bool const exact = back + 1 >= pair.pause && back <= pair.pause + 1 && pair.steps.size() == 1;
            EXPECT_EQ(out, exact ? range(100, 100 + pair.on) : std::vector<size_t>{});
        }
    // Far beyond a set-back, the pause stays as well.
    EXPECT_EQ(stampsLeftOut(Line(600, 2, 5).shift(300, 483, 0).setBack(304, 11)), std::vector<size_t>{});
}


// Three steps of 3 s in a ride of a record a second, and a stamp a few records after them thrown
// back: the steps are the device's own, and the thrown stamp alone goes, in mid-ride or near the end.
TEST(OutOfLineRuns, AfterAFewLongStepsOnlyTheStampThrownBackGoes)
{
    for (size_t from : {300u, 590u})
        for (size_t after = 1; after <= 4; ++after)
            for (int by : {8, 16, 32}) {
                SCOPED_TRACE("three steps of 3 s at " + std::to_string(from) + ", the stamp " + std::to_string(after) +
                             " records after them thrown back " + std::to_string(by) + " s");
                Line line(600, 1, 5);
                line.shift(from, 2, 0).shift(from + 1, 2, 0).shift(from + 2, 2, 0).stamp(from + 2 + after, -by);
                EXPECT_EQ(stampsLeftOut(line), std::vector<size_t>{from + 2 + after});
            }
}

} // namespace outoflineruns
