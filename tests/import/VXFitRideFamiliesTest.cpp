// Every family of damage over the real rides, each copy read with a sound checksum and a failing
// one and held to the ride itself: the same bytes without the damaged records, read with the same
// checksum, in rows by time with distance and position, length, distance, note, and the dates the
// loader and the date probe give; and held to the records written: a row at each one's second, the
// ride's first and last second, its distance. A family held to none wrong by a judgement fails on
// any copy read otherwise; the others are read and reported.
//
// By default a sample of each family that gives each of its shapes (the end's kind, the damage,
// each band of an amount) ZYL4_FAMILY_SAMPLE copies, 3 unless set (the rides in turn). With
// ZYL4_FAMILY_SEEDS ("first:count") those seeds of each family, and ZYL4_FAMILIES (names, comma
// separated) only those families, as scripts/damaged-ride-families reads them. Each family prints
// a line of figures, each copy read wrong a line with its seed.

#include "FitImportTestSupport.h"
#include "FitRideFamilies.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fitfamilies {

using fitdamage::Family;

// Whether a family must read right in every copy; in every copy drawn as the family drew its
// copies before (the file's ends where the ride had them or the family put them, no new shape) and
// every one whose records' distance tells which side of the end each run past it was ridden; in
// every such copy of distance alone; or is read and reported. The copies only the stamps can tell
// (no distance, a run thrown within a stretch ridden past the end, the end placed minutes after the
// last record) are held by none of these marks but by the figures, family by family.
enum class Held { NoneWrong, NoneWrongAsBeforeOrWhereDistanceTells, NoneWrongWhereDistanceTells, Reported };

// Whether a copy read wrong fails the family held so.
bool mustBeRight(Held held, fitdamage::FamilyCopy const& copy)
{
    return held == Held::NoneWrong ||
           (held == Held::NoneWrongAsBeforeOrWhereDistanceTells && (!copy.newShape || copy.distanceTells)) ||
           (held == Held::NoneWrongWhereDistanceTells && copy.distanceTells);
}

// How each family is held to the ride itself.
Held held(Family family)
{
    switch (family) {
    case Family::SetBackGoesOn:
    case Family::BeforeThrownLonger:
    case Family::StampedBackBySession:
    case Family::StampedBackByLap:
    case Family::FirstThrown:
    case Family::LastThrownHours:
    case Family::LastThrownYears:
    case Family::StretchThrownAtThePause:
    case Family::StopPastTheEndAStampThrownBack:
    case Family::ThrownBeforeAStop:
    case Family::RiddenPastTheEnd:
    case Family::StampedBack30s:
    case Family::EachByItsOwnAmount:
        return Held::NoneWrongAsBeforeOrWhereDistanceTells;
    case Family::EndInAStop:
    case Family::SessionEndAfterLast:
    case Family::StopAndGoPastTheEnd:
    case Family::SetBackEndsFirst:
    case Family::TwoRunsSideBySide:
        return Held::NoneWrongWhereDistanceTells;
    // Some copies here the bytes cannot tell from another reading (a record thrown by seconds, a
    // short stretch past the end around a longer run), or a failing checksum's note is the judging's.
    case Family::BeforeThrownWithinAMinute:
    case Family::StretchThrownInTheMiddle:
    case Family::StretchThrownLast:
    case Family::Count:
        return Held::Reported;
    }
    return Held::Reported;
}

// How each family is held to the ride written: every copy whose distance tells, but where the
// reading may differ from the records written on either side of the end: a record thrown by
// seconds that lies in line may stay as the device's own (and hide a record written), and records
// around a clock set back further than a device sets it are left out as out of line, the same
// with the rule of the end or without it (both read as the ride itself).
Held heldToWritten(Family family)
{
    bool const eitherReading = family == Family::SetBackGoesOn || family == Family::SetBackEndsFirst ||
                               family == Family::BeforeThrownWithinAMinute || family == Family::BeforeThrownLonger;
    return eitherReading ? Held::Reported : Held::NoneWrongWhereDistanceTells;
}

// By default the copies each shape of a family gets; the seeds drawn for them at most, and those
// drawn after the last new shape once every shape has its share.
constexpr unsigned long long kSample = 3, kSampleSeeds = 400, kQuietSeeds = 40;

TEST(FitRideFamilies, EachCopyReadsAsTheRideItself)
{
    fitimport::ImportTestApp app;
    ZYL4_REQUIRE_DATA(folder, "fit");
    std::vector<fitdamage::Ride> const& rides = fitdamage::realRidesLaidOut(folder);
    ASSERT_GE(rides.size(), 10u);
    unsigned long long first = 0, count = kSample;
    bool const chosen = std::getenv("ZYL4_FAMILY_SEEDS") != nullptr;
    if (chosen)
        ASSERT_EQ(std::sscanf(std::getenv("ZYL4_FAMILY_SEEDS"), "%llu:%llu", &first, &count), 2)
            << "ZYL4_FAMILY_SEEDS=first:count, not " << std::getenv("ZYL4_FAMILY_SEEDS");
    else if (char const* sample = std::getenv("ZYL4_FAMILY_SAMPLE"))
        count = std::strtoull(sample, nullptr, 10);
    std::vector<bool> wanted(fitdamage::kFamilies, true);
    if (char const* names = std::getenv("ZYL4_FAMILIES"); names && *names) {
        wanted.assign(fitdamage::kFamilies, false);
        std::stringstream list(names);
        for (std::string name; std::getline(list, name, ',');) {
            Family const family = fitdamage::familyNamed(name);
            ASSERT_NE(family, Family::Count) << "no family " << name;
            wanted[size_t(family)] = true;
        }
    }
    for (int f = 0; f < fitdamage::kFamilies; ++f) {
        Family const family = Family(f);
        if (!wanted[size_t(f)])
            continue;
        char const* const name = fitdamage::familyName(family);
        size_t read = 0, sound = 0, failing = 0, either = 0, longer = 0, inSpan = 0, asRidden = 0;
        size_t writtenSound = 0, writtenFailing = 0, writtenEither = 0;
        // Of the copies whose distance tells: read, wrong with either checksum, and so against the
        // records written.
        size_t told = 0, toldWrong = 0, toldWrongWritten = 0;
        // By shape: copies read; wrong with a sound checksum, with a failing one; and so against
        // the records written.
        std::map<std::string, std::array<size_t, 5>> shapes;
        // Each family starts on another ride.
        auto const rideOf = [&](unsigned long long seed) -> fitdamage::Ride const& {
            return rides[(seed + 7 * unsigned(f)) % rides.size()];
        };
        auto const judge = [&](unsigned long long seed, fitdamage::FamilyCopy const& copy) {
            fitdamage::Ride const& ride = rideOf(seed);
            if (copy.bytes.empty())
                return;
            ++read;
            fitdamage::FamilyJudgement const j = fitdamage::judgeFamilyCopy(ride, copy);
            sound += !j.sound.empty();
            failing += !j.failing.empty();
            writtenSound += !j.soundWritten.empty();
            writtenFailing += !j.failingWritten.empty();
            writtenEither += !j.soundWritten.empty() || !j.failingWritten.empty();
            for (std::string const& shape : copy.shapes) {
                std::array<size_t, 5>& byShape = shapes[shape];
                ++byShape[0];
                byShape[1] += !j.sound.empty();
                byShape[2] += !j.failing.empty();
                byShape[3] += !j.soundWritten.empty();
                byShape[4] += !j.failingWritten.empty();
            }
            bool const wrong = !j.sound.empty() || !j.failing.empty();
            bool const wrongWritten = !j.soundWritten.empty() || !j.failingWritten.empty();
            told += copy.distanceTells;
            toldWrong += copy.distanceTells && wrong;
            toldWrongWritten += copy.distanceTells && wrongWritten;
            if (!wrong && !wrongWritten)
                return;
            if (wrong) {
                ++either;
                longer += std::max(j.soundLength, j.failingLength) > j.rightLength + 600;
                inSpan += copy.spanReachesTheRun;
                asRidden += (j.sound.empty() || j.soundAsRidden) && (j.failing.empty() || j.failingAsRidden);
            }
            std::string const where = ride.path.substr(ride.path.find_last_of('/') + 1) + ": " + copy.what +
                                      (copy.spanReachesTheRun ? " (within the file's own span)" : "") +
                                      (copy.distanceTells ? " (distance tells)" : "") +
                                      (j.soundAsRidden || j.failingAsRidden ? " (read as ridden on after a stop)" : "");
            for (auto const& [kind, checksum, difference] :
                 {std::tuple{"wrong", "sound", j.sound}, std::tuple{"wrong", "failing", j.failing},
                  std::tuple{"wrong-written", "sound", j.soundWritten}, std::tuple{"wrong-written", "failing", j.failingWritten}})
                if (!difference.empty())
                    std::printf("%s %s seed %llu, checksum %s: %s: %s\n", kind, name, seed, checksum, where.c_str(),
                                difference.c_str());
            if (wrong && mustBeRight(held(family), copy))
                ADD_FAILURE() << name << " seed " << seed << ": " << where << ": sound: " << j.sound
                              << "; failing: " << j.failing;
            if (wrongWritten && mustBeRight(heldToWritten(family), copy))
                ADD_FAILURE() << name << " seed " << seed << ": " << where << ": against the records written, sound: "
                              << j.soundWritten << "; failing: " << j.failingWritten;
        };
        if (chosen) {
            for (unsigned long long seed = first; seed < first + count; ++seed)
                judge(seed, fitdamage::drawFamilyCopy(rideOf(seed), family, seed));
        } else {
            // The sample: the seeds in turn, each copy read where one of its shapes has fewer than
            // its share, until every shape drawn has its share and no new one came for a while.
            std::map<std::string, size_t> shares;
            unsigned long long lastNew = 0;
            for (unsigned long long seed = 0; seed < kSampleSeeds; ++seed) {
                fitdamage::FamilyCopy copy = fitdamage::drawFamilyCopy(rideOf(seed), family, seed, false);
                bool wanted = false;
                for (std::string const& shape : copy.shapes) {
                    if (!shares.count(shape))
                        lastNew = seed;
                    wanted = wanted || shares[shape] < count;
                }
                if (wanted) {
                    for (std::string const& shape : copy.shapes)
                        ++shares[shape];
                    fitdamage::sealFamilyCopy(copy);
                    judge(seed, copy);
                }
                if (seed >= lastNew + kQuietSeeds &&
                    std::all_of(shares.begin(), shares.end(), [&](auto const& s) { return s.second >= count; }))
                    break;
            }
        }
        auto const heldText = [](Held h) {
            return h == Held::NoneWrong                               ? "none wrong"
                   : h == Held::NoneWrongAsBeforeOrWhereDistanceTells ? "none wrong as before or where distance tells"
                   : h == Held::NoneWrongWhereDistanceTells           ? "none wrong where distance tells"
                                                                      : "reported";
        };
        std::printf("family %s: %zu read, %zu wrong with a sound checksum, %zu with a failing one, %zu with either, "
                    "%zu longer by more than 10 min, %zu within the file's own span, %zu read as ridden on after a stop; "
                    "against the records written %zu wrong with a sound checksum, %zu with a failing one, %zu with either, "
                    "%zu where distance tells, %zu of them wrong, %zu against the records written; held %s, to the records "
                    "written %s\n",
                    name, read, sound, failing, either, longer, inSpan, asRidden, writtenSound, writtenFailing,
                    writtenEither, told, toldWrong, toldWrongWritten, heldText(held(family)),
                    heldText(heldToWritten(family)));
        for (auto const& [shape, figures] : shapes)
            std::printf("shape %s / %s: %zu read, %zu wrong with a sound checksum, %zu with a failing one; against the "
                        "records written %zu wrong with a sound checksum, %zu with a failing one\n",
                        name, shape.c_str(), figures[0], figures[1], figures[2], figures[3], figures[4]);
        if (!chosen) {
            EXPECT_GT(read, 0u) << "no ride takes " << name;
        }
    }
}

} // namespace fitfamilies
