#pragma once

#include "expressions/VXExpressionParser.h"

#include <string>
#include <vector>

class VXUnits;

// Evaluates expressions on one workout and one of its ranges: names resolve to the range's
// values, the workout's channels (stored or derived), its own fields and the athlete's values on
// the workout's date; series are paired on equal elapsed times.
class VXWorkoutExpressionParser : public VXExpressionParser {
public:
    explicit VXWorkoutExpressionParser(VXThread* thread);

    VXDataFrame* symbol(std::string const& name) override;
    VXDataFrame* function(std::string const& name, std::vector<VXDataFrame*> const& arguments) override;
    VXExpressionParser* newInstance() override;
    VXDataFrame* merge(VXDataFrame const* left, VXDataFrame const* right) override;

    // Resolvers, asked by symbol in this order with the lower-cased name; each returns a new
    // frame or null to pass the name on.
    VXDataFrame* rangeSymbol(std::string const& name);
    VXDataFrame* channelSymbol(std::string const& name);
    VXDataFrame* workoutSymbol(std::string const& name);
    VXDataFrame* athleteMetricSymbol(std::string const& name);
    VXDataFrame* athleteSymbol(std::string const& name);

    // The home document's units of a variable; the null units while no home is open.
    static VXUnits const* homeUnits(std::string const& name);

private:
    VXDataFrame* emptyChannel(std::string const& name);
    // A computed channel; sets handled when the name is one it computes under these conditions.
    VXDataFrame* derivedChannel(std::string const& name, bool& handled);
    VXDataFrame* deltaTime(bool& handled);
};
