#pragma once

#include "FixturesZYL3.h"
#include "PlainDocument.h"
#include "TestApp.h"
#include "TestWorkoutDocument.h"
#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "runtime/VXMemoryReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

// A test host that reports a supported build, as the home document's loader asks.
class LegacyTestApp : public TestApp {
public:
    LegacyTestApp() { setApplicationVersion("412"); }
    ~LegacyTestApp() override { joinWorkers(); }
};

using LegacyAthlete = PlainDocument<VXAthleteDocument>;
using LegacyHome = PlainHome;

// A reader over the bytes of a string, which must outlive it.
inline std::unique_ptr<VXMemoryReader> memoryReader(std::string const& bytes, std::string const& path = "test")
{
    return std::make_unique<VXMemoryReader>(reinterpret_cast<unsigned char const*>(bytes.data()),
                                            static_cast<unsigned int>(bytes.size()), path);
}

// Every proper prefix of a well-formed file fails to load; the loader is called on each.
template <typename Load>
void expectEveryCutFails(std::string const& bytes, Load load, std::size_t step = 1)
{
    for (std::size_t n = 0; n < bytes.size(); n += step) {
        std::string const cut = bytes.substr(0, n);
        EXPECT_FALSE(load(cut)) << "cut at " << n << " of " << bytes.size();
    }
}
