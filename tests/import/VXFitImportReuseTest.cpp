// The FIT builder keeps its rows' memory on each thread between imports: nothing of an earlier,
// larger import may show through in the next one.

#include "FitImportTestSupport.h"
#include "FitTestSupport.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace {

// Every channel of every frame with its samples.
std::map<std::string, std::vector<double>> channelsOf(VXWorkoutDocument const& workout)
{
    std::map<std::string, std::vector<double>> channels;
    for (auto it = workout.beginFrame(); it != workout.endFrame(); ++it)
        for (auto v = (*it)->beginVector(); v != (*it)->endVector(); ++v)
            channels[v->first] = v->second->values();
    return channels;
}

std::map<std::string, std::vector<double>> importOf(std::vector<uint8_t> const& bytes)
{
    TestWorkoutDocument workout;
    std::string error;
    if (!fitimport::load(workout, bytes, "ride.fit", error))
        return {};
    return channelsOf(workout);
}

TEST(VXFitImportReuse, AnImportAfterALargerOneIsAsOnAFreshThread)
{
    ZYL4_REQUIRE_DATA(large, "fit/activity-large-fenxi2-multisport.fit");
    ZYL4_REQUIRE_DATA(ride, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    ZYL4_REQUIRE_DATA(run, "fit/activity-small-fenix2-run.fit");
    fitimport::ImportTestApp app;
    std::vector<uint8_t> const largeBytes = fittest::readFile(large);

    for (std::string const& path : {ride, run}) {
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        std::map<std::string, std::vector<double>> fresh;
        std::thread([&] { fresh = importOf(bytes); }).join();
        ASSERT_FALSE(fresh.empty()) << path;

        ASSERT_FALSE(importOf(largeBytes).empty());
        EXPECT_EQ(importOf(bytes), fresh) << path;
        // And once more after itself.
        EXPECT_EQ(importOf(bytes), fresh) << path;
    }
}

} // namespace
