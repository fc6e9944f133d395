// Every family of damage over the real rides, each copy read with a sound checksum and a failing
// one and held to the records it was written with: a row at each one's second, the ride's first
// and last second, its distance. What the copy wrote decides how: where its records carry a
// distance that grows and the end that tells the file's end tells the records' own total, with
// no run thrown from a stretch ridden after the end, no clock changed and no record thrown by
// seconds, none wrong; every other copy only the stamps can tell, and those of a family may read
// no more wrong than the count FitRideFamilyCounts.inc holds for it over the sample below. A count
// read lower is written there (scripts/damaged-ride-families --write-counts); none ever rises.
// Each copy held to none wrong is read against the ride itself too (the same bytes without the
// damaged records, read alike, with its note and dates) and held so; over seeds every copy is,
// the others reported.
//
// By default a sample of each family that gives each of its shapes (the end's kind, the damage,
// each band of an amount) ZYL4_FAMILY_SAMPLE copies, 3 unless set, three times that of the copies
// held to none wrong, and each fault of another family drawn on the same ride one at least (the rides in turn, the seeds fixed). With
// ZYL4_FAMILY_SEEDS ("first:count") those seeds of each family instead, held to none wrong where
// the copy is so and reported otherwise, and ZYL4_FAMILIES (names, comma separated) only those
// families, as scripts/damaged-ride-families reads them. Each family prints a line of figures,
// each copy read wrong a line with its seed.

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

// The wrong copies each family may read over the sample, of those held by count.
struct Count {
    char const* family;
    size_t wrong;
};
Count const kCounts[] = {
#include "FitRideFamilyCounts.inc"
};

// By default the copies each shape of a family gets, each fault one; the seeds drawn for them at
// most, and those drawn after the last new shape once every shape has its share.
constexpr unsigned long long kSample = 3, kSampleSeeds = 500, kQuietSeeds = 40;

bool wanted(Family family)
{
    char const* names = std::getenv("ZYL4_FAMILIES");
    if (!names || !*names)
        return true;
    std::stringstream list(names);
    for (std::string name; std::getline(list, name, ',');)
        if (fitdamage::familyNamed(name) == family)
            return true;
    return false;
}

class FitRideFamilies : public testing::TestWithParam<int> {};

TEST_P(FitRideFamilies, EachCopyReadsAsTheRecordsWritten)
{
    Family const family = Family(GetParam());
    if (!wanted(family))
        GTEST_SKIP() << "not among ZYL4_FAMILIES";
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
    int const f = GetParam();
    char const* const name = fitdamage::familyName(family);
    size_t read = 0, wrong = 0, sound = 0, failing = 0, held = 0, heldWrong = 0, byCount = 0, byCountWrong = 0;
    size_t itself = 0, itselfSound = 0, itselfFailing = 0, itselfHeld = 0;
    // By shape: copies read; wrong against the records written with a sound checksum, a failing
    // one; against the ride itself likewise.
    std::map<std::string, std::array<size_t, 5>> shapes;
    // By why copies are held by count: copies read, wrong against the records written.
    std::map<std::string, std::array<size_t, 2>> reasons;
    // Each family starts on another ride.
    auto const rideOf = [&](unsigned long long seed) -> fitdamage::Ride const& {
        return rides[(seed + 7 * unsigned(f)) % rides.size()];
    };
    auto const judge = [&](unsigned long long seed, fitdamage::FamilyCopy const& copy) {
        fitdamage::Ride const& ride = rideOf(seed);
        if (copy.bytes.empty())
            return;
        ++read;
        bool const holds = copy.hold == fitdamage::Hold::NoneWrong;
        // The sample reads a copy held by count against the records written alone.
        fitdamage::FamilyJudgement const j = fitdamage::judgeFamilyCopy(ride, copy, holds || chosen);
        bool const wrongWritten = !j.soundWritten.empty() || !j.failingWritten.empty();
        bool const wrongItself = !j.sound.empty() || !j.failing.empty();
        wrong += wrongWritten;
        sound += !j.soundWritten.empty();
        failing += !j.failingWritten.empty();
        held += holds;
        heldWrong += holds && wrongWritten;
        byCount += !holds;
        byCountWrong += !holds && wrongWritten;
        itself += wrongItself;
        itselfSound += !j.sound.empty();
        itselfFailing += !j.failing.empty();
        itselfHeld += holds && wrongItself;
        for (std::string const& shape : copy.shapes) {
            std::array<size_t, 5>& byShape = shapes[shape];
            ++byShape[0];
            byShape[1] += !j.soundWritten.empty();
            byShape[2] += !j.failingWritten.empty();
            byShape[3] += !j.sound.empty();
            byShape[4] += !j.failing.empty();
        }
        if (!holds) {
            ++reasons[copy.byCount][0];
            reasons[copy.byCount][1] += wrongWritten;
        }
        if (!wrongWritten && !wrongItself)
            return;
        std::string const where = ride.path.substr(ride.path.find_last_of('/') + 1) + ": " + copy.what +
                                  (holds ? " (held to none wrong)" : " (held by count: " + copy.byCount + ")") +
                                  (copy.spanReachesTheRun ? " (within the file's own span)" : "") +
                                  (j.soundAsRidden || j.failingAsRidden ? " (read as ridden on after a stop)" : "");
        for (auto const& [kind, checksum, difference] :
             {std::tuple{"wrong-written", "sound", j.soundWritten}, std::tuple{"wrong-written", "failing", j.failingWritten},
              std::tuple{"wrong-itself", "sound", j.sound}, std::tuple{"wrong-itself", "failing", j.failing}})
            if (!difference.empty())
                std::printf("%s %s seed %llu, checksum %s: %s: %s\n", kind, name, seed, checksum, where.c_str(),
                            difference.c_str());
        if (wrongWritten && holds)
            ADD_FAILURE() << name << " seed " << seed << ": " << where << ": against the records written, sound: "
                          << j.soundWritten << "; failing: " << j.failingWritten;
        if (wrongItself && holds)
            ADD_FAILURE() << name << " seed " << seed << ": " << where << ": against the ride itself, sound: " << j.sound
                          << "; failing: " << j.failing;
    };
    std::vector<std::string> const faults = fitdamage::faultsOf(family);
    if (chosen) {
        for (unsigned long long seed = first; seed < first + count; ++seed)
            judge(seed, fitdamage::drawFamilyCopy(rideOf(seed), family, seed));
    } else {
        // The sample: the seeds in turn, each copy read where one of its shapes has fewer than its
        // share (a fault one), until every shape drawn has its share, each fault came where the
        // family takes one, and no new shape came for a while.
        std::map<std::string, size_t> shares;
        auto const share = [&](std::string const& shape) {
            return std::find(faults.begin(), faults.end(), shape) != faults.end() ? 1
                   : shape == "held to none wrong"                               ? 3 * count
                                                                                 : count;
        };
        unsigned long long lastNew = 0;
        for (unsigned long long seed = 0; seed < kSampleSeeds; ++seed) {
            fitdamage::FamilyCopy copy = fitdamage::drawFamilyCopy(rideOf(seed), family, seed, false);
            bool more = false;
            for (std::string const& shape : copy.shapes) {
                if (!shares.count(shape))
                    lastNew = seed;
                more = more || shares[shape] < share(shape);
            }
            if (more) {
                for (std::string const& shape : copy.shapes)
                    ++shares[shape];
                fitdamage::sealFamilyCopy(rideOf(seed), copy);
                judge(seed, copy);
            }
            bool const everyFault =
                std::all_of(faults.begin(), faults.end(), [&](auto const& s) { return shares.count(s) > 0; });
            if (seed >= lastNew + kQuietSeeds && everyFault &&
                std::all_of(shares.begin(), shares.end(), [&](auto const& s) { return s.second >= share(s.first); }))
                break;
        }
        EXPECT_GT(read, 0u) << "no ride takes " << name;
        for (std::string const& fault : faults)
            EXPECT_TRUE(shares.count(fault)) << name << " is never drawn " << fault;
    }
    size_t countHeld = SIZE_MAX;
    for (Count const& c : kCounts)
        if (name == std::string(c.family))
            countHeld = c.wrong;
    std::printf("family %s: %zu read, %zu wrong against the records written, %zu with a sound checksum, %zu with a "
                "failing one; %zu held to none wrong, %zu of them wrong; %zu held by count, %zu of them wrong, %lld the "
                "count held; %zu wrong against the ride itself, %zu with a sound checksum, %zu with a failing one, %zu of "
                "them held to none wrong\n",
                name, read, wrong, sound, failing, held, heldWrong, byCount, byCountWrong,
                countHeld == SIZE_MAX ? -1ll : (long long)countHeld, itself, itselfSound, itselfFailing, itselfHeld);
    for (auto const& [shape, figures] : shapes)
        std::printf("shape %s / %s: %zu read, %zu wrong with a sound checksum, %zu with a failing one; against the "
                    "ride itself %zu wrong with a sound checksum, %zu with a failing one\n",
                    name, shape.c_str(), figures[0], figures[1], figures[2], figures[3], figures[4]);
    for (auto const& [why, figures] : reasons)
        std::printf("by count %s / %s: %zu read, %zu wrong\n", name, why.c_str(), figures[0], figures[1]);
    if (chosen)
        return;
    ASSERT_NE(countHeld, SIZE_MAX) << "FitRideFamilyCounts.inc holds no count for " << name;
    EXPECT_LE(byCountWrong, countHeld) << name << " reads " << byCountWrong
                                       << " copies held by count wrong, more than the count held";
    EXPECT_GE(byCountWrong, countHeld) << name << " reads " << byCountWrong << " copies held by count wrong, fewer than "
                                       << countHeld << ": write the lower count (scripts/damaged-ride-families --write-counts)";
}

INSTANTIATE_TEST_SUITE_P(Families, FitRideFamilies, testing::Range(0, fitdamage::kFamilies),
                         [](testing::TestParamInfo<int> const& info) {
                             std::string name = fitdamage::familyName(Family(info.param));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace fitfamilies
