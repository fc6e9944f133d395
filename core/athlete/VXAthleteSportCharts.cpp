#include "athlete/VXAthleteSportCharts.h"

#include "athlete/VXAthleteDocument.h"
#include "runtime/VXHints.h"
#include "vocabulary/VXChannelHelpers.h"

#include <set>
#include <string>

unsigned int checkoutChartsOfNewSports(VXAthleteDocument& athlete, VXTagSet const& before)
{
    // Charts are kept by sport level: a mountain bike ride after road rides brings nothing new.
    std::set<std::string> had;
    for (std::string const& sport : before)
        had.insert(subsportToSport(sport));
    std::set<std::string> fresh;
    for (std::string const& sport : athlete.sportTypesInUse()) {
        std::string const& level = subsportToSport(sport);
        if (!had.count(level))
            fresh.insert(level);
    }
    for (std::string const& level : fresh)
        athlete.checkoutDefaultCharts(level);
    return HINT_SPORTTYPESCHANGED | (fresh.empty() ? 0u : HINT_CHARTLISTCHANGED);
}
