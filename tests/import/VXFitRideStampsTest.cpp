// Which record stamps are the ride's, over plain sequences of stamps: the longest chain that never
// goes back, and the file's own span bounding only what comes back inside it.

#include "import/VXFitRideStamps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace fitridestamps {

constexpr uint32_t kStart = 1000000000;
constexpr uint32_t kNone = kFitDateTimeInvalid;

// A ride stamped every second from kStart.
std::vector<uint32_t> ride(size_t count)
{
    std::vector<uint32_t> stamps;
    for (size_t i = 0; i < count; ++i)
        stamps.push_back(kStart + uint32_t(i));
    return stamps;
}

// The stamps with those at the places moved by the seconds.
std::vector<uint32_t> moved(std::vector<uint32_t> stamps, std::set<size_t> const& at, int64_t seconds)
{
    for (size_t i : at)
        stamps[i] = uint32_t(int64_t(stamps[i]) + seconds);
    return stamps;
}

// The places whose stamps the rule left out.
std::set<size_t> leftOut(std::vector<uint32_t> const& before, std::vector<uint32_t> const& after)
{
    std::set<size_t> out;
    for (size_t i = 0; i < before.size(); ++i) {
        if (after[i] == kNone && before[i] != kNone)
            out.insert(i);
        EXPECT_TRUE(after[i] == kNone || after[i] == before[i]) << "stamp " << i << " changed";
    }
    return out;
}

std::set<size_t> range(size_t first, size_t end)
{
    std::set<size_t> out;
    for (size_t i = first; i < end; ++i)
        out.insert(i);
    return out;
}

TEST(FitRideStamps, TheLongestChainThatNeverGoesBackStaysAndEverythingElseGoes)
{
    std::vector<uint32_t> setBackTen = ride(3000);
    for (size_t i = 1800; i < 3000; ++i)
        setBackTen[i] -= 600; // the clock set back 10 minutes
    std::vector<uint32_t> setBackEarly = ride(3000);
    for (size_t i = 400; i < 3000; ++i)
        setBackEarly[i] -= 600; // the 400 records before it are the shorter side, all behind
    std::vector<uint32_t> withoutStamps = moved(ride(50), {20}, 3600);
    withoutStamps[5] = withoutStamps[21] = kNone;
    struct Case {
        char const* what;
        std::vector<uint32_t> stamps;
        std::set<size_t> out;
    } const cases[] = {
        {"stamps that never go back", ride(100), {}},
        {"stamps written twice", {kStart, kStart, kStart + 1, kStart + 1, kStart + 2}, {}},
        // A step back by a clock step is the builder's to drop, as it always did.
        {"a clock step back", {kStart, kStart + 1, kStart + 2, kStart + 1, kStart + 3}, {}},
        {"a clock step back onto stamps written twice",
         {kStart, kStart + 1, kStart + 2, kStart + 1, kStart + 1, kStart + 3},
         {}},
        {"one stamp an hour ahead at record 2", moved(ride(4000), {2}, 3600), {2}},
        {"fourteen stamps an hour ahead at a third", moved(ride(4000), range(1333, 1347), 3600), range(1333, 1347)},
        {"the first five an hour ahead of the rest", moved(ride(4000), range(0, 5), 3600), range(0, 5)},
        {"fourteen thrown two years back at a third", moved(ride(1200), range(400, 414), -2 * 365 * 86400),
         range(400, 414)},
        // Thrown by two seconds, a stamp lies off its neighbours by more than a clock step; by one
        // it would not.
        {"a stamp thrown ahead by three seconds", moved(ride(100), {50}, 3), {50}},
        {"a stamp thrown back by three seconds", moved(ride(100), {50}, -3), {50}},
        // Where the clock is set back, the shorter side goes, but for its last record, which lies
        // a clock step behind the other side's: the builder drops that one as it always did.
        {"the clock set back ten minutes late in the ride", setBackTen, range(1800, 2398)},
        {"the clock set back ten minutes early in the ride", setBackEarly, range(0, 400)},
        {"records without a stamp stay without", withoutStamps, {20}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> stamps = c.stamps;
        size_t const count = VXFitRideStamps::keepLongestChain(stamps);
        EXPECT_EQ(leftOut(c.stamps, stamps), c.out);
        EXPECT_EQ(count, c.out.size());
    }
}

// Two sides as long: the first, which a reading that skips every stamp behind the last kept keeps.
TEST(FitRideStamps, OfTwoChainsAsLongTheEarlierRecordsStay)
{
    std::vector<uint32_t> stamps = ride(20);
    for (size_t i = 10; i < 20; ++i)
        stamps[i] -= 10; // the second half lies over the first, stamp for stamp
    std::vector<uint32_t> const read = stamps;
    VXFitRideStamps::keepLongestChain(stamps);
    // Every chain is eleven long; the first half's stay, with the last of the second half, and the
    // one a clock step behind that for the builder to drop.
    std::set<size_t> out = leftOut(read, stamps);
    EXPECT_EQ(out, range(10, 18));
}

FIT_SESSION_MESG session(uint32_t start, uint32_t end, uint32_t elapsedMs)
{
    FIT_SESSION_MESG s;
    std::memset(&s, 0xFF, sizeof s);
    s.start_time = start;
    s.timestamp = end;
    s.total_elapsed_time = elapsedMs;
    return s;
}

FIT_LAP_MESG lap(uint32_t start, uint32_t end)
{
    FIT_LAP_MESG l;
    std::memset(&l, 0xFF, sizeof l);
    l.start_time = start;
    l.timestamp = end;
    return l;
}

TEST(FitRideStamps, TheFilesOwnSpanBoundsOnlyWhatComesBackInsideIt)
{
    constexpr uint32_t kTwoHours = 7200;
    std::vector<uint32_t> const whole = ride(kTwoHours + 1);
    struct Case {
        char const* what;
        VXFitRideStamps span;
        std::vector<uint32_t> stamps;
        std::set<size_t> out;
    };
    VXFitRideStamps sessionSpan;
    sessionSpan.session(session(kStart, kStart + kTwoHours, kTwoHours * 1000));
    VXFitRideStamps startOnly; // a session that gives its start alone, and a lap an hour in
    startOnly.session(session(kStart, kNone, 0xFFFFFFFFu));
    startOnly.lap(lap(kStart, kStart + 3600));
    VXFitRideStamps stampedZero;
    stampedZero.activity(0);
    VXFitRideStamps elapsedOnly; // the end from the start and the time elapsed
    elapsedOnly.session(session(kStart, kNone, kTwoHours * 1000));
    VXFitRideStamps lapsEarly; // laps that end before the ride starts tell nothing
    lapsEarly.lap(lap(kStart - 90000, kStart - 86400));
    VXFitRideStamps setBackEnd;
    setBackEnd.session(session(kStart, kStart + kTwoHours - 1200, (kTwoHours - 1200) * 1000));
    VXFitRideStamps hourSession;
    hourSession.session(session(kStart, kStart + 3600, 3600 * 1000));
    VXFitRideStamps lapTo25000; // a file cut after a lap, with no session
    lapTo25000.lap(lap(kStart, kStart + 25000));
    // The ride goes on past the file's end and stops; after the stop the clock is set back into
    // the span, or one record is thrown back into it and the ride goes on.
    std::vector<uint32_t> stopThenSetBack;
    for (uint32_t s = 0; s < 7201; ++s)
        if (s < 4800 || s >= 6600)
            stopThenSetBack.push_back(kStart + (s < 6720 ? s : s - 3240));
    std::vector<uint32_t> stopThenOneBack;
    for (uint32_t s = 0; s <= 40000; ++s)
        if (s <= 30000 || s >= 34000)
            stopThenOneBack.push_back(kStart + (s == 35000 ? 24999 : s));
    // Two runs thrown one over the other just before the last two records, either way round.
    std::vector<uint32_t> hourThenDay = moved(moved(whole, range(7185, 7192), 3600), range(7192, 7199), 86400);
    std::vector<uint32_t> dayThenHour = moved(moved(whole, range(7185, 7192), 86400), range(7192, 7199), 3600);
    Case const cases[] = {
        {"a run an hour beyond the end, two records before it", sessionSpan,
         moved(whole, range(kTwoHours - 16, kTwoHours - 2), 3600), range(kTwoHours - 16, kTwoHours - 2)},
        {"a run a day beyond the end from the time elapsed", elapsedOnly,
         moved(whole, range(kTwoHours - 16, kTwoHours - 2), 86400), range(kTwoHours - 16, kTwoHours - 2)},
        {"the last records beyond the end, never coming back", sessionSpan, moved(whole, range(kTwoHours - 2, kTwoHours + 1), 60), {}},
        {"a run two years before the start after two records", sessionSpan,
         moved(whole, range(2, 16), -2 * 365 * 86400), range(2, 16)},
        // The ride goes on from the first records by its own steps, or leaps up from them.
        {"the first records half a minute before the start", sessionSpan, moved(whole, range(0, 5), -30), {}},
        {"the first records three days before the start", sessionSpan, moved(whole, range(0, 5), -3 * 86400),
         range(0, 5)},
        {"records beyond the last lap that never come back: a file cut before its session", startOnly, whole, {}},
        {"a span stamped 0", stampedZero, moved(whole, range(2400, 2414), 1u << 26), {}},
        {"a span that ends before the ride", lapsEarly, moved(whole, range(2400, 2414), 1u << 26), {}},
        {"a run far ahead in mid-ride", sessionSpan, moved(whole, range(2400, 2414), 1u << 26), range(2400, 2414)},
        // The clock set back, the file's own end or start written by it: the line the records go
        // on by is the ride's.
        {"the clock set back at the last record, and the session's end with it", setBackEnd,
         moved(whole, {kTwoHours}, -1200), {}},
        {"the clock set back early in the ride, the session's start from before it", sessionSpan,
         moved(whole, range(5, kTwoHours + 1), -600), {}},
        // Records after a stop beyond the end that the ride goes on from, or climbs back to.
        {"records after a stop beyond the end, then the clock set back into the span", hourSession, stopThenSetBack,
         {}},
        {"records after a stop beyond the end, then one thrown back into the span", lapTo25000, stopThenOneBack, {}},
        {"a run a day ahead thrown over one an hour ahead", sessionSpan, hourThenDay, range(7185, 7199)},
        {"a run an hour ahead thrown over one a day ahead", sessionSpan, dayThenHour, range(7185, 7199)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> stamps = c.stamps;
        size_t const count = c.span.leaveOutBeyondSpan(stamps);
        EXPECT_EQ(leftOut(c.stamps, stamps), c.out);
        EXPECT_EQ(count, c.out.size());
    }
}

// A file whose own end falls short of most of its records (a pause written into the records but
// not the session) tells nothing of what lies just beyond it, but still bounds a run thrown a day
// or more beyond it.
TEST(FitRideStamps, ASpanWidenedByADayBoundsTheRunsThrownFurthest)
{
    VXFitRideStamps span;
    span.session(session(kStart, kStart + 3000, 3000 * 1000));
    std::vector<uint32_t> const read = moved(ride(7201), range(1000, 1014), 791u * 86400u);
    std::vector<uint32_t> plain = read, widened = read;
    EXPECT_EQ(span.leaveOutBeyondSpan(plain), 0u);
    EXPECT_EQ(leftOut(read, plain), std::set<size_t>{});
    EXPECT_EQ(span.leaveOutBeyondSpanAll(widened), 14u);
    EXPECT_EQ(leftOut(read, widened), range(1000, 1014));
}

// A run past the file's end is told by where the ride goes after it and by the room the end leaves:
// where the ride goes on above the record before the run, or the run's span fits between that
// record and the end, the run was thrown; a stretch ridden after a stop outlasts the room, and the
// records after it that fall to or below the one before it are off the ride. The span and the
// longest chain together, as the import and the date probe ask them; each case beside the shape it
// must not be taken for.
TEST(FitRideStamps, WhereTheRideGoesAfterARunPastTheEndTellsTheRidesOwnFromAThrownOne)
{
    constexpr uint32_t kHour = 3600, kFar = 791u * 86400u;
    VXFitRideStamps hourSession;
    hourSession.session(session(kStart, kStart + kHour, kHour * 1000));
    // Every second to the end at an hour, a pause, then ridden on; the last records as given.
    auto const riddenOn = [&](uint32_t pause, uint32_t ridden, std::vector<uint32_t> const& last) {
        std::vector<uint32_t> stamps = ride(kHour + 1);
        for (uint32_t s = kHour + pause; s < kHour + pause + ridden; ++s)
            stamps.push_back(kStart + s);
        stamps.insert(stamps.end(), last.begin(), last.end());
        return stamps;
    };
    std::vector<uint32_t> const ridden = riddenOn(300, 600, {});
    // Every second to 600 s before the end, a stop of 900 s, then ridden on; the last records as given.
    auto const inAStop = [&](uint32_t seconds, std::vector<uint32_t> const& last) {
        std::vector<uint32_t> stamps = ride(kHour - 599);
        for (uint32_t s = kHour + 300; s < kHour + 300 + seconds; ++s)
            stamps.push_back(kStart + s);
        stamps.insert(stamps.end(), last.begin(), last.end());
        return stamps;
    };
    size_t const n = ridden.size();
    std::vector<uint32_t> const end = {kStart + kHour - 30, kStart + kHour - 29, kStart + kHour - 28};
    struct Case {
        char const* what;
        std::vector<uint32_t> stamps;
        std::set<size_t> out;
    } const cases[] = {
        {"ridden on after a stop, the last record 30 s below the end", riddenOn(300, 600, {end[0]}), {n}},
        {"ridden on after a stop, the last 3 records 30 s below the end", riddenOn(300, 600, end), range(n, n + 3)},
        {"ridden on after a stop, the last record at the ride's first second", riddenOn(300, 600, {kStart}), {n}},
        {"ridden on after a stop, the last record stamped to the end itself", riddenOn(300, 600, {kStart + kHour}), {n}},
        {"ridden on after a stop, the last 3 records stamped to the end itself",
         riddenOn(300, 600, {kStart + kHour, kStart + kHour, kStart + kHour}), range(n, n + 3)},
        {"ridden on after a stop, nothing after", ridden, {}},
        // A run thrown inside the stretch, which goes on after it from where it was before the
        // leap: the run goes alone, and the last record stamped below the end with it.
        {"ridden on after a stop, 8 records in its middle thrown 5 h ahead, the last record 30 s below the end",
         moved(riddenOn(300, 600, {end[0]}), range(kHour + 301, kHour + 309), 5 * kHour),
         [&] {
             std::set<size_t> out = range(kHour + 301, kHour + 309);
             out.insert(n);
             return out;
         }()},
        // The ride goes on after the run from where it was, or to the end and then falls below it.
        {"a run an hour ahead, the ride going on to the end", moved(ride(kHour + 1), range(3000, 3014), kHour),
         range(3000, 3014)},
        {"a run an hour ahead, the ride going on, the last record 30 s below the end",
         [&] {
             std::vector<uint32_t> stamps = moved(ride(kHour + 1), range(3000, 3014), kHour);
             stamps.push_back(end[0]);
             return stamps;
         }(),
         [&] {
             std::set<size_t> out = range(3000, 3014);
             out.insert(kHour + 1);
             return out;
         }()},
        // The ride ends below the record before the run, and the run fits between that record and
        // the end: its records were ridden before the end. The records set back behind the ride are
        // the shorter side; had the run stayed, the chain would have kept it instead.
        {"a run two years ahead, the clock set back 57 s after it",
         moved(moved(ride(kHour + 1), range(3580, 3595), kFar), range(3595, kHour + 1), -57), range(3580, kHour + 1)},
        {"a run an hour ahead, the clock set back 300 s after it",
         moved(moved(ride(kHour + 1), range(3400, 3414), kHour), range(3414, kHour + 1), -300),
         range(3400, kHour + 1)},
        // The record before the run thrown 8 s ahead, the file ending 3 s before the end: that
        // record goes too, as the shorter side against the 2 after the run.
        {"a run an hour ahead after a record thrown 8 s ahead, 2 records after it",
         moved(moved(ride(kHour - 2), {3590}, 8), range(3591, 3596), kHour), range(3590, 3596)},
        {"the last 14 records an hour ahead", moved(ride(kHour + 1), range(kHour - 13, kHour + 1), kHour),
         range(kHour - 13, kHour + 1)},
        // The end inside a stop: 600 s into a 900 s stop, 60 or 300 s ridden after it. The stretch
        // leaves the room to the end unfilled; records stamped to the end itself go.
        {"the end 600 s into a 900 s stop, 60 s ridden after it", inAStop(60, {}), {}},
        {"the end 600 s into a 900 s stop, 300 s ridden after it", inAStop(300, {}), {}},
        {"the end 600 s into a 900 s stop, 300 s ridden, the last 3 stamped to the end itself",
         inAStop(300, {kStart + kHour, kStart + kHour, kStart + kHour}), range(kHour - 599 + 300, kHour - 599 + 303)},
        {"the end 600 s into a 900 s stop, 60 s ridden, the last record stamped to the end itself",
         inAStop(60, {kStart + kHour}), {kHour - 599 + 60}},
        // A run the ride goes on from after a pause, a record within the end: no stretch stamped
        // back as the file closed, however few records follow.
        {"a run two years ahead, a pause, one record after it",
         [&] {
             std::vector<uint32_t> stamps = moved(ride(3014), range(3000, 3014), kFar);
             stamps.push_back(kStart + 3414);
             return stamps;
         }(),
         range(3000, 3014)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> stamps = c.stamps;
        hourSession.leaveOutBeyondSpanAll(stamps);
        VXFitRideStamps::keepLongestChain(stamps);
        EXPECT_EQ(leftOut(c.stamps, stamps), c.out);
    }
}


// Past an end that closes minutes after the last record, or inside a stop, the stamps alone cannot
// tell the ride's last records thrown ahead from a stretch ridden after the stop. How far the ride
// went by its end can, where the ride agrees with it: a run that takes the ride no further goes,
// one lying all beyond it was ridden after the end and stays, whatever its stamps show. Where the
// run lies across that distance, is out of line with the ride beside it, or the end tells none (a
// total the ride went further than, or one within the margin), the stamps decide as they do
// without distances.
TEST(FitRideStamps, HowFarTheRideWentByItsEndTellsWhichSideOfItARunWasRidden)
{
    constexpr uint32_t kHour = 3600, kRide = 3600, kStop = 900, kCmPerSecond = 500;
    // A ride every second at 5 m/s; `after` records ridden after a stop past the last, at the pace
    // given.
    struct Ride {
        std::vector<uint32_t> stamps, distances;
    };
    auto const ridden = [&](uint32_t after, uint32_t pace) {
        Ride r;
        for (uint32_t s = 0; s <= kRide; ++s) {
            r.stamps.push_back(kStart + s);
            r.distances.push_back(s * kCmPerSecond);
        }
        for (uint32_t s = 1; s <= after; ++s) {
            r.stamps.push_back(kStart + kRide + kStop + s);
            r.distances.push_back(kRide * kCmPerSecond + s * pace);
        }
        return r;
    };
    // The session from the start to the end given, with the distance ridden by it, or none.
    auto const toldBy = [](uint32_t end, uint32_t distance, bool byLap) {
        VXFitRideStamps span;
        if (byLap) {
            FIT_LAP_MESG l = lap(kStart, kStart + end);
            l.total_distance = distance;
            span.lap(l);
        } else {
            FIT_SESSION_MESG s = session(kStart, kStart + end, end * 1000);
            s.total_distance = distance;
            span.session(s);
        }
        return span;
    };
    uint32_t const byTheEnd = kRide * kCmPerSecond;
    Ride const plain = ridden(0, 0), stretch = ridden(60, kCmPerSecond), walked = ridden(3, 120);
    Ride const lastThrown{moved(plain.stamps, range(kRide - 4, kRide + 1), 2 * kHour), plain.distances};
    Ride const lastAlone{moved(plain.stamps, {kRide}, 2 * kHour), plain.distances};
    Ride const lastEight{moved(plain.stamps, range(kRide - 7, kRide + 1), 2 * kHour), plain.distances};
    // A trainer ride: every record's distance 0.
    Ride trainer = stretch;
    std::fill(trainer.distances.begin(), trainer.distances.end(), 0u);
    // 8 records in the middle of a 600 s stretch thrown 5 h ahead, its last record 30 s below the end.
    Ride thrownInside = ridden(600, kCmPerSecond);
    thrownInside.stamps = moved(thrownInside.stamps, range(kRide + 301, kRide + 309), 5 * kHour);
    thrownInside.stamps.back() = kStart + kRide - 30;
    Ride const yearsThrown{moved(plain.stamps, range(kRide - 4, kRide + 1), 2 * 365 * 86400), plain.distances};
    // The end 10 s before the last record: the run after it beyond the end by distance, but
    // stepping back within, and the clock set back after it below the record before it.
    Ride steppingBack = ridden(0, 0);
    for (size_t i = kRide - 9; i <= kRide; ++i)
        steppingBack.stamps[i] = i <= kRide - 5 ? steppingBack.stamps[i] + (i % 2 ? 2 : 1) * kHour
                                                 : steppingBack.stamps[i] - 300;
    uint32_t const shortBy2Percent = byTheEnd / 100 * 98;
    // A run whose distances fall back below the ride before it: a damaged field.
    Ride outOfLine = lastThrown;
    for (size_t i = kRide - 4; i <= kRide; ++i)
        outOfLine.distances[i] = 100 * uint32_t(i - (kRide - 4));
    struct Case {
        char const* what;
        Ride ride;
        uint32_t end;      // the told end, past the start
        uint32_t distance; // ridden by it, in cm
        bool byLap;
        std::set<size_t> out; // SIZE_MAX alone: as the stamps alone read it
    };
    std::set<size_t> const asTheStamps = {SIZE_MAX};
    Case const cases[] = {
        {"the last 5 records thrown 2 h ahead, the session closing 77 s after the last", lastThrown, kRide + 77,
         byTheEnd, false, range(kRide - 4, kRide + 1)},
        {"the same, two years ahead", yearsThrown, kRide + 77, byTheEnd, false, range(kRide - 4, kRide + 1)},
        {"the same, told by a lap alone 1,201 s after the last", lastThrown, kRide + 1201, byTheEnd, true,
         range(kRide - 4, kRide + 1)},
        {"a stretch of 60 s after a 900 s stop, the session 600 s into it", stretch, kRide + 600, byTheEnd, false, {}},
        {"the same, the end 60 s before the stretch", stretch, kRide + kStop - 60, byTheEnd, false, {}},
        {"the same, told by a lap alone", stretch, kRide + 600, byTheEnd, true, {}},
        // Ridden after the end by distance, a run stays whatever its stamps show: the chain takes what
        // steps back.
        {"records beyond the end by distance stepping back within, the ride after them below the one before",
         steppingBack, kRide - 10, (kRide - 10) * kCmPerSecond, false, {}},
        {"a stretch after a stop, 8 records in its middle thrown 5 h ahead, the last 30 s below the end",
         thrownInside, kRide, byTheEnd, false, {}},
        // Taking the ride no further than the end's distance, a run goes wherever its stamps lie: the
        // ride's last records, or a few walked after the end, which add nothing to it.
        {"the last record alone thrown 2 h ahead, the session closing 300 s after it", lastAlone, kRide + 300,
         byTheEnd, false, {kRide}},
        {"a stretch of 3 records walked after a 900 s stop, the session 600 s into it", walked, kRide + 600, byTheEnd,
         false, range(kRide + 1, kRide + 4)},
        // Within a clock set back of the end, a run goes on from the ride's last records.
        {"a stretch of 3 records walked", walked, kRide + kStop - 3, byTheEnd, false, asTheStamps},
        // An end's distance the ride disagrees with, or one within the margin, tells nothing; nor
        // does a run across it.
        {"the last 5 records thrown 2 h ahead, the session at the last, its total 0", lastThrown, kRide, 0, false,
         asTheStamps},
        {"the same, its total 2 % short", lastThrown, kRide, shortBy2Percent, false, asTheStamps},
        {"a trainer ride, records and total 0, a stretch of 60 s after a 900 s stop", trainer, kRide + 600, 0, false,
         asTheStamps},
        {"the last 8 records thrown 2 h ahead across the end's distance, the session 4 records before the last",
         lastEight, kRide - 4, (kRide - 4) * kCmPerSecond, false, asTheStamps},
        {"the last records thrown with distances out of line", outOfLine, kRide + 77, byTheEnd, false, asTheStamps},
        {"a stretch after a stop, the end telling no distance", stretch, kRide + kStop - 60, kNone, false, asTheStamps},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        VXFitRideStamps span = toldBy(c.end, c.distance, c.byLap);
        std::vector<uint32_t> byStamps = c.ride.stamps;
        span.leaveOutBeyondSpanAll(byStamps);
        span.distances(c.ride.distances);
        std::vector<uint32_t> stamps = c.ride.stamps;
        span.leaveOutBeyondSpanAll(stamps);
        EXPECT_EQ(leftOut(c.ride.stamps, stamps), c.out == asTheStamps ? leftOut(c.ride.stamps, byStamps) : c.out);
    }
}

} // namespace fitridestamps
