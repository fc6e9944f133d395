// Every real ride with one or two damages drawn from a seed: stamps thrown back or ahead, alone or
// in a run, a swapped pair, the clock set back, a pause, two set-backs close together, a pause
// beside a set-back, fixes lost to 0,0 and a tunnel with the fix flickering beside it. Read with
// its checksum failing, each variant gives the rows of the same bytes under a sound checksum less
// what was left out, and the note counts that. A failure names its seed; ZYL4_DAMAGE_SEEDS
// ("first:count") reads other seeds, as scripts/damaged-rides does.

#include "FitImportTestSupport.h"
#include "FitRideDamage.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fitvariants {

TEST(FitDamagedVariants, EachRealRideReadsAsItsSoundTwinLessWhatWasLeftOut)
{
    fitimport::ImportTestApp app;
    ZYL4_REQUIRE_DATA(folder, "fit");
    std::vector<fitdamage::Ride> const& rides = fitdamage::realRidesLaidOut(folder);
    ASSERT_GE(rides.size(), 10u);
    // The seed's remainder by the number of rides picks the ride. By default every shape alone at
    // both ends, each on another ride, one variant of each ride drawn at large, and the seeds below.
    unsigned long long first = 0, count = rides.size();
    bool const chosen = std::getenv("ZYL4_DAMAGE_SEEDS") != nullptr;
    if (chosen)
        ASSERT_EQ(std::sscanf(std::getenv("ZYL4_DAMAGE_SEEDS"), "%llu:%llu", &first, &count), 2)
            << "ZYL4_DAMAGE_SEEDS=first:count, not " << std::getenv("ZYL4_DAMAGE_SEEDS");
    size_t variants = 0, failures = 0, ambiguities = 0;
    auto const check = [&](unsigned long long seed, int shape) {
        fitdamage::Ride const& ride = rides[seed % rides.size()];
        fitdamage::Variant const variant = fitdamage::drawVariant(ride, seed, shape);
        if (variant.what.empty())
            return;
        ++variants;
        bool ambiguous = false;
        std::string const failure = fitdamage::checkVariant(ride, variant, &ambiguous);
        ambiguities += ambiguous && failure.empty();
        if (!failure.empty()) {
            ++failures;
            ADD_FAILURE() << "seed " << seed << (shape >= 0 ? ", shape " + std::to_string(shape) : std::string()) << ", "
                          << ride.path << ": " << variant.what << failure;
        }
    };
    if (!chosen)
        for (int shape = 0; shape < fitdamage::kShapes; ++shape) {
            // The next ride on whose records the shape can be drawn.
            size_t const before = variants;
            for (unsigned long long seed = (unsigned long long)shape; variants == before && seed < (unsigned long long)shape + rides.size(); ++seed)
                check(seed, shape);
            EXPECT_GT(variants, before) << "no ride takes shape " << shape;
        }
    for (unsigned long long seed = first; seed < first + count; ++seed)
        check(seed, -1);
    // Seeds that an earlier judging read wrong: a pause beside a set-back, or a damage among the
    // first ten records, where good records went as a run thrown; a set-back among a ride's uneven
    // first steps (45889, 45473, 23169); runs thrown near the end among uneven steps (1423, 79199,
    // 106031); a pause, a set-back and a run thrown beside them (13827, 15828, 74562, 33552, 16880,
    // 11142); two runs thrown one after the other (54874); two set-backs just after a pause
    // (54397); a pause just before a run thrown back to the end (55740); a set-back, a pause and a
    // set-back with a record kept between (5332, 39075); a pause and a run thrown back behind it
    // with the clock set back within or before (55092, 85167, 85760, 89777); a step back of a set-back
    // of 60 s beside a pause, or beside a set-back (25585, 384), or in a ride that writes a stamp
    // twice (51488); a pause beside a set-back where two pauses lie a few records before (89375); a
    // run thrown back over a stretch whose steps are longer than those before it (54705); two
    // pauses, a set-back between and another after (179073); a stamp thrown back among uneven steps
    // (185439), or after a stamp written twice (231680); runs thrown back over longer steps than
    // those around (262911, 296038), and two runs thrown over each other (280287); a pause, or a
    // long step, and the clock set back at the next record (105777, 108384, 111713, 157953,
    // 269809), with another set-back a few records before (165953, 240193, 323265); a lone stamp
    // thrown ahead 32 s or 64 s over two of the ride's longer steps (29093, 48975, 296428); a
    // pause and a set-back beside a run thrown beyond the ride (161035, 303595), and a run thrown
    // ahead just before one (178459); a lone stamp just after a sample kept out of line (204977,
    // 285536, 338513); a pause just before a run thrown with a set-back within (51392), and runs
    // thrown in two or three pieces among even steps, where the first piece goes too (3866, 8418,
    // 38389); runs thrown back over a few seconds' pause of the ride's own (355942, 357302, 383222);
    // pauses and set-backs a record or two apart, with nothing thrown (214140, 214433, 267154,
    // 384937).
    if (!chosen)
        for (unsigned long long seed : {787ull,   863ull,    1488ull,  1749ull,  2098ull,  2255ull,  2265ull,  2466ull,
                                        3549ull,  45889ull,  45473ull, 23169ull, 1423ull,  79199ull, 106031ull,
                                        13827ull, 15828ull,  74562ull, 33552ull, 16880ull, 11142ull, 54874ull,
                                        54397ull, 55740ull,  5332ull,  39075ull, 55092ull, 85167ull, 85760ull,
                                        89777ull, 25585ull, 384ull,   51488ull, 89375ull, 54705ull, 179073ull,
                                        185439ull, 231680ull, 262911ull, 296038ull, 280287ull, 105777ull,
                                        108384ull, 111713ull, 157953ull, 269809ull, 29093ull, 48975ull,
                                        296428ull, 165953ull, 240193ull, 323265ull, 161035ull, 303595ull,
                                        178459ull, 204977ull, 285536ull, 338513ull, 51392ull, 3866ull,
                                        8418ull,   38389ull,  355942ull, 357302ull, 383222ull, 214140ull,
                                        214433ull, 267154ull, 384937ull})
            check(seed, -1);
    std::printf("damaged variants: %zu read, %zu failed, %zu taken as an exact ambiguity\n", variants, failures,
                ambiguities);
    EXPECT_GE(variants, count / 2);
}

} // namespace fitvariants
