#pragma once

#include "expressions/VXExpressionParser.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXFileStamp.h"

#include <string>
#include <vector>

class VXAthleteDocument;
class VXDateRange;
class VXExprCacheDocument;
class VXExprCacheItem;
class VXWorkoutExpressionParser;

// A qualifying workout of the workout cache, copied so that it can be opened after the cache
// lock is released.
struct VXCachedWorkout {
    VXFileStamp file;
    VXDateTime start;
    std::string relativePath;
};

// Evaluates expressions over an athlete's history on the date axis: athlete constants, dated
// settings as one value per day, workout-cache columns as one value per workout, grouping by
// period and training load; a call whose arguments name workout channels is evaluated once per
// workout of the range.
class VXAthleteExpressionParser : public VXExpressionParser {
public:
    explicit VXAthleteExpressionParser(VXThread* thread);

    VXDataFrame* run() override;
    VXDataFrame* tokFunction(std::vector<std::string>& argumentTexts) override;
    VXDataFrame* symbol(std::string const& name) override;
    VXDataFrame* function(std::string const& name, std::vector<VXDataFrame*> const& arguments) override;
    VXExpressionParser* newInstance() override;
    VXDataFrame* merge(VXDataFrame const* left, VXDataFrame const* right) override;

    // --- Resolvers, asked in this order with the lower-cased name ---
    VXDataFrame* constantSymbol(std::string const& name);
    VXDataFrame* channelSymbol(std::string const& name);
    VXDataFrame* athleteSymbol(std::string const& name);
    VXDataFrame* workoutSymbol(std::string const& name);

    // --- Per-workout sub-expressions ---
    VXDataFrame* evaluateSubexpression(std::string const& name, std::string const& text);
    VXDataFrame* evaluateRollingPowerDuration(std::string const& name, std::string const& text,
                                              std::vector<std::string> const& argumentTexts);

    // Adds one workout's result to the combined result: one point at the workout's start, the
    // envelope of mean-maximal curves ("meanmax") or the sum of bins ("bin").
    static void combine(VXDataFrame& result, VXDataFrame const& frame, std::string const& name, double start,
                        std::string& unitsx, std::string& unitsy);

    // --- Grouping by period (data, period) ---
    VXDataFrame* group(VXDataFrame const* data, VXDataFrame const* period, VXDataFrame const* aggregate);
    VXDataFrame* avg(VXDataFrame const* data, VXDataFrame const* period);
    VXDataFrame* count(VXDataFrame const* data, VXDataFrame const* period);
    VXDataFrame* maxval(VXDataFrame const* data, VXDataFrame const* period);
    VXDataFrame* minval(VXDataFrame const* data, VXDataFrame const* period);
    VXDataFrame* sum(VXDataFrame const* data, VXDataFrame const* period);

    // --- Rolling power-duration (curve, window): checks of the calls before they are routed ---
    VXDataFrame* pmax(VXDataFrame const* curve, VXDataFrame const* window);
    VXDataFrame* ftp(VXDataFrame const* curve, VXDataFrame const* window);
    VXDataFrame* frc(VXDataFrame const* curve, VXDataFrame const* window);
    // Fits the days of the range again from the curves of the workouts still present, and
    // records those workouts in the model cache; the model cache's frame receives the days.
    void calculateRollingPowerDuration(VXDateRange const& days, unsigned int window, std::string const& name,
                                       std::string const& units, std::vector<VXExprCacheItem const*> const& curves,
                                       VXExprCacheDocument& model);

    // --- Training load (loads, time constant in days) ---
    VXDataFrame* tl(VXDataFrame const* loads, VXDataFrame const* constant);

    int channelReferences() const { return channelReferenceCount; }

    // Whether a sub-expression reads athlete values (a dated setting, age, gender, a
    // training-load constant, or a function of the athlete's levels or standards), and a digest
    // of those values. A cache of such a sub-expression keeps the digest in its document frame
    // under athleteStampName; a model cache keeps the digest of the curves it was fitted from.
    static bool readsAthleteValues(std::string const& text);
    static std::string athleteStamp(VXAthleteDocument const& athlete);
    static constexpr char const* athleteStampName = "athletestamp";

private:
    VXDataFrame* aggregateBy(VXDataFrame const* data, VXDataFrame const* period, char const* aggregate);
    VXAthleteDocument* athlete() const;
    void refresh(VXExprCacheDocument& cache, VXExprCacheItem& item, VXCachedWorkout const& workout,
                 VXWorkoutExpressionParser& workoutParser, std::string const& text, std::string const& folder);

    int channelReferenceCount = 0;
};
