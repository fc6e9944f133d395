// Where a ride ends: a run of stamps thrown far beyond it, in mid-ride or near an end, with the
// file's checksum sound or failing, moves no end; and every real ride ends where its own figures
// say its records end.

#include "FitImportTestSupport.h"
#include "FitRideDamage.h"
#include "FitTestSupport.h"
#include "TestData.h"

#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace fitrideend {

using fitimport::Imported;
using fitimport::importFIT;
using fitimport::NA;

constexpr uint32_t kNoStamp = 0xFFFFFFFFu;

double lastAvailable(std::vector<double> const& values)
{
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        if (*it != NA)
            return *it;
    return NA;
}

// A run of records whose stamps are thrown far ahead (the distance and the rest of them as the
// device wrote them), then the device's clock comes back: the ride keeps every row but the run's,
// its length and its distance, whatever the run's length and place and whether the checksum holds.
TEST(FitRideEnd, ARunOfStampsThrownFarAheadKeepsTheRestOfTheRideItsLengthAndDistance)
{
    fitimport::ImportTestApp app;
    ZYL4_REQUIRE_DATA(folder, "fit");
    struct Case {
        size_t run;
        bool nearEnd; // the run ends two records before the last, else it starts at a third
        uint32_t ahead;
    } const cases[] = {
        {14, false, 791u * 86400u}, {3, false, 791u * 86400u}, {20, false, 791u * 86400u},
        {14, false, 1u << 26},      {3, true, 791u * 86400u},  {14, true, 791u * 86400u},
        {20, true, 1u << 26},       {1, true, 1u << 26},
    };
    size_t rides = 0;
    for (std::string const& path : fitdamage::realRides(folder)) {
        fitdamage::Ride const ride(path);
        if (!ride.stampsInBodies)
            continue;
        std::vector<size_t> const timed = ride.timedRecords();
        if (timed.size() < 100)
            continue;
        ++rides;
        Imported whole;
        importFIT(whole, ride.bytes, path);
        ASSERT_TRUE(whole.ok) << path << whole.error;
        double const length = lastAvailable(fitimport::channel(whole.workout, kTIME));
        double const distance = lastAvailable(fitimport::channel(whole.workout, kDISTANCE));
        for (Case const& c : cases)
            for (bool checksumFails : {false, true}) {
                size_t const first = c.nearEnd ? timed.size() - 2 - c.run : timed.size() / 3;
                SCOPED_TRACE(path + ": " + std::to_string(c.run) + " stamps " + std::to_string(c.ahead) +
                             " s ahead at record " + std::to_string(timed[first]) +
                             (checksumFails ? ", checksum failing" : ", checksum sound"));
                std::vector<uint8_t> thrown = ride.bytes, expected = ride.bytes;
                for (size_t i = first; i < first + c.run; ++i) {
                    ride.setStamp(thrown, timed[i], ride.stamp(ride.bytes, timed[i]) + c.ahead);
                    ride.setStamp(expected, timed[i], kNoStamp);
                }
                fittest::fixChecksum(thrown);
                fittest::fixChecksum(expected);
                if (checksumFails)
                    thrown.back() ^= 0x01;
                Imported read, kept;
                importFIT(read, thrown, path);
                importFIT(kept, expected, path);
                ASSERT_TRUE(read.ok) << read.error;
                ASSERT_TRUE(kept.ok) << kept.error;
                for (std::string const& name : {kTIME, kDISTANCE, kLATITUDE, kLONGITUDE, kHEARTRATE})
                    EXPECT_EQ(fitimport::channel(read.workout, name), fitimport::channel(kept.workout, name)) << name;
                // The run's records are the only ones the ride lacks: it is as long, and goes as far,
                // as the ride whose every record is there.
                EXPECT_EQ(lastAvailable(fitimport::channel(read.workout, kTIME)), length);
                EXPECT_EQ(lastAvailable(fitimport::channel(read.workout, kDISTANCE)), distance);
            }
    }
    EXPECT_GE(rides, 10u);
}


// Every real recording of records, read whole: its rows are its records' stamps from the start
// to the last one, its length ends at its last record, within the last step, and its distance is
// its last records', and no more than its sessions recorded.
TEST(FitRideEnd, EveryRealRideEndsWhereItsOwnFiguresSay)
{
    fitimport::ImportTestApp app;
    ZYL4_REQUIRE_DATA(folder, "fit");
    size_t rides = 0;
    for (std::string const& path : fitimport::fitFilesIn(folder)) {
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        fittest::Decoded const decoded = fittest::decode(bytes, bytes.size());
        if (decoded.last != VXFitDecoder::kEndOfFile || decoded.files != 1 || decoded.sessions.size() != 1 ||
            decoded.records.size() < 100 || decoded.sessions.front().sub_sport == 17 ||
            decoded.sessions.front().start_time == kNoStamp)
            continue;
        Imported read;
        importFIT(read, bytes, path);
        if (!read.ok || read.workout.importNote() != "")
            continue;
        SCOPED_TRACE(path);
        ++rides;
        FIT_SESSION_MESG const& session = decoded.sessions.front();
        // The records' stamps from the session's start, in order, and their distances.
        std::vector<uint32_t> stamps;
        std::vector<double> distances;
        for (FIT_RECORD_MESG const& r : decoded.records) {
            if (r.timestamp == kNoStamp || r.timestamp < session.start_time)
                continue;
            if (!stamps.empty() && r.timestamp < stamps.back())
                continue;
            if (stamps.empty() || r.timestamp != stamps.back())
                stamps.push_back(r.timestamp);
            if (r.distance != 0xFFFFFFFFu)
                distances.push_back(r.distance / 100000.0);
        }
        ASSERT_GE(stamps.size(), 2u);
        double const lastStep = double(stamps.back()) - double(stamps[stamps.size() - 2]);
        double const end = double(stamps.back()) - double(session.start_time);
        std::vector<double> const time = fitimport::channel(read.workout, kTIME);
        ASSERT_FALSE(time.empty());
        EXPECT_LE(time.back(), end);
        EXPECT_GE(time.back(), end - lastStep);
        // A row for each stamp but the first and the last (the one starts the first row, the other
        // ends the last), and at most one more for each step longer than the ride's own.
        EXPECT_GE(time.size() + 2, stamps.size());
        EXPECT_LE(time.size(), 2 * stamps.size());
        if (session.total_elapsed_time != 0xFFFFFFFFu)
            EXPECT_LE(time.back(), std::ceil(session.total_elapsed_time / 1000.0) + lastStep);
        if (distances.size() >= 2) {
            double const distance = lastAvailable(fitimport::channel(read.workout, kDISTANCE));
            EXPECT_LE(distance, distances.back());
            EXPECT_GE(distance, distances[distances.size() - 2]);
            if (session.total_distance != 0xFFFFFFFFu)
                EXPECT_LE(distance, session.total_distance / 100000.0 + 1e-9);
        }
    }
    EXPECT_GE(rides, 10u);
}

} // namespace fitrideend
