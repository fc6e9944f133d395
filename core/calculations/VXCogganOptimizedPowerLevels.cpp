/*
 * Fits a power-duration model to 90 days of cycling power and derives nine levels from it, keeping
 * results in a process-wide map. calculateLevels first builds a stamp of the inputs and returns
 * the kept levels if it still matches; otherwise it queries the curve, solves the model, lets
 * levelsFromModel place the bounds and stores the outcome. The map is shared between threads and
 * is touched only under cacheMutex, which is not held during the query or the fit.
 */
#include "calculations/VXCogganOptimizedPowerLevels.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteRangeItem.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "data/VXDataFrame.h"
#include "data/VXPowerDuration.h"
#include "evaluators/VXAthleteExpressionParser.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateRange.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXRangeItemBase.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

VXClass VXCogganOptimizedPowerLevels::classVXCogganOptimizedPowerLevels("VXCogganOptimizedPowerLevels",
                                                                         &VXCogganOptimizedPowerLevels::createObject);

namespace {

constexpr double NA = DBL_MAX;

// Kept results by athlete document, its path and the date's serial, with the stamp of what they
// were worked out from.
using CacheKey = std::tuple<void const*, std::string, unsigned int>;
// An entry counts only while its stamp equals a freshly built one; a stale entry stays until the
// same key is computed again or the map is cleared.
struct Kept {
    std::string stamp;
    std::vector<VXTrainingLevel> levels;
};
constexpr size_t kMaxCached = 1024;

std::mutex& cacheMutex()
{
    static std::mutex m;
    return m;
}

std::map<CacheKey, Kept>& cache()
{
    static std::map<CacheKey, Kept> c;
    return c;
}

// The exact value, the same in every locale.
std::string exactText(double x)
{
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // so two different serials never share a text; 64 characters are enough for that.
    char buffer[64];
    auto const result = std::to_chars(buffer, buffer + sizeof buffer, x);
    return std::string(buffer, result.ptr);
}

// What the levels of a date depend on: the athlete's settings and the workouts of the 90 days
// (a new, changed, moved or removed one changes it).
std::string stampOf(VXAthleteDocument const* athlete, VXDate const& first, VXDate const& last)
{
    if (!athlete)
        return std::string();
    std::string stamp = VXAthleteExpressionParser::athleteStamp(*athlete);
    // Held for the whole walk, since the loop reads the items in place. It is released on return,
    // before calculateLevels takes cacheMutex, so the two locks are never nested.
    VXLock lock("workout cache", athlete->workoutCacheMutex());
    for (auto it = athlete->beginWorkout(); it != athlete->endWorkout(); ++it) {
        VXWorkoutCacheItem const& item = **it;
        VXDate const& day = item.dateTime().date();
        // Both ends of the window count: a workout on the first or the last day is part of the
        // stamp.
        if (day < first || last < day)
            continue;
        stamp += "\n" + item.relativePath() + "|" + exactText(item.dateTime().serial()) + "|" +
                 exactText(item.lastModified().serial()) + "|" + item.sportType() + "|" +
                 stringFormat("%u", item.calculationVersion());
    }
    return stamp;
}

// The duration at which the aerobic share of the model's power reaches the target, by bisection
// on a logarithmic scale between 1 s and Dmax; with early the search also ends once the share is
// within 0.1 of the target.
double shareDuration(VXPowerDuration const& model, double target, bool early)
{
    double lo = 1;
    double hi = model.dmax();
    // The midpoint on the log scale is the geometric mean: between 1 and 3600 it is 60, not about
    // 1800.
    auto middle = [&] { return std::pow(10.0, (std::log10(lo) + std::log10(hi)) / 2); };
    double t = middle();
    double e = target - model.ftpPoint(t) / model.resultPoint(t);
    // Bounded: each round halves the interval on the log scale.
    for (int round = 0; round < 200 && hi - lo > 0.5 && (!early || std::fabs(e) > 0.1); ++round) {
        // A share below the target moves the search to longer durations, which relies on the
        // aerobic share growing with duration.
        if (e > 0)
            lo = t;
        else
            hi = t;
        t = middle();
        e = target - model.ftpPoint(t) / model.resultPoint(t);
    }
    // A model whose Dmax has no usable logarithm ends here as NA, which makes levelsFromModel give
    // up.
    return std::isfinite(t) ? t : NA;
}

} // namespace

VXObject* VXCogganOptimizedPowerLevels::createObject()
{
    return new VXCogganOptimizedPowerLevels;
}

std::string VXCogganOptimizedPowerLevels::title() const
{
    return "Coggan Individualized Power Levels";
}

bool VXCogganOptimizedPowerLevels::levelsFromModel(VXPowerDuration const& model, std::vector<VXTrainingLevel>& out)
{
    out.clear();
    if (!model.isValid())
        return false;
    // One and three half-lives of a decay with time constant tau1(): a tau1 of 20 s gives about
    // 13.9 s and 41.6 s.
    double const d1 = model.tau1() * std::log(2.0);
    double const d2 = 3 * model.tau1() * std::log(2.0);
    double const d3 = shareDuration(model, 0.632, true);
    double const d4 = shareDuration(model, 0.875, false);
    if (d1 == NA || d2 == NA || d3 == NA || d4 == NA)
        return false;
    double const M = model.ftp();
    double const p1 = model.resultPoint(d1);
    double const p2 = model.resultPoint(d2);
    double const p3 = model.resultPoint(d3);
    double const p4 = model.resultPoint(d4);
    // Levels run from hardest to easiest, each upper bound being the lower bound of the level
    // before. The last two arguments are the bounds as fractions of M, with NA where a bound comes
    // from the model's curve instead. With M = 250, level 4 spans 215 to 250 and level 3 spans 180
    // to 215.
    out.emplace_back("7", translate("7"), p1, NA, NA, NA);
    out.emplace_back("6/7", translate("6/7"), p2, p1, NA, NA);
    out.emplace_back("6", translate("6"), p3, p2, NA, NA);
    out.emplace_back("5/6", translate("5/6"), p4, p3, NA, NA);
    out.emplace_back("5", translate("5"), M, p4, 1.0, NA);
    out.emplace_back("4", translate("4"), 0.86 * M, M, 0.86, 1.0);
    out.emplace_back("3", translate("3"), 0.72 * M, 0.86 * M, 0.72, 0.86);
    out.emplace_back("2", translate("2"), 0.58 * M, 0.72 * M, 0.58, 0.72);
    out.emplace_back("1", translate("1"), 0.0, 0.58 * M, 0.0, 0.58);
    return true;
}

void VXCogganOptimizedPowerLevels::clearCache()
{
    std::lock_guard<std::mutex> lock(cacheMutex());
    cache().clear();
}

void VXCogganOptimizedPowerLevels::calculateLevels(VXAthleteDocument* athlete, VXDate const& date)
{
    units = athleteUnits(athlete, kPOWER);
    VXDocumentBase* document = athleteAsDocument(athlete);
    if (!document) {
        levels.clear();
        return;
    }
    VXDate first = date;
    // Stepping back 89 days makes 90 with the date itself, matching the 90u of the query window
    // below; the two must change together.
    first -= 89;
    // Taken before the query, so a workout that changes during the fit leaves the result under the
    // old stamp and the next call fits again.
    std::string const stamp = stampOf(dynamic_cast<VXAthleteDocument const*>(document), first, date);
    // The path is in the key beside the address, so a document with another path never picks up
    // these levels, even at a reused address.
    CacheKey const key(document, document->absolutePath(), date.serial());
    {
        // The block drops the lock before the costly work. Two threads that miss on the same key
        // both fit, and the later one overwrites the entry.
        std::lock_guard<std::mutex> lock(cacheMutex());
        auto const found = cache().find(key);
        if (found != cache().end() && found->second.stamp == stamp) {
            levels = found->second.levels;
            return;
        }
    }

    VXPowerDuration model;
    VXAthleteRangeItem const window(std::string(), std::string(), VXDateRange(first, 90u), false);
    VXTagSet sports;
    sports.insert(sportROADBIKE);
    sports.insert(sportMOUNTAINBIKE);
    std::unique_ptr<VXDataFrame> curve(document->query(nullptr, &window, sports, "meanmax(power)"));
    std::vector<VXTrainingLevel> computed;
    VXVector const* x = curve ? curve->vectorByName("x") : nullptr;
    VXVector const* y = curve ? curve->vectorByName("y") : nullptr;
    if (x && y && x->length() > 0 && x->length() == y->length()) {
        for (unsigned int i = 0; i < x->length(); ++i)
            model.set(x->value(i), y->value(i));
        // Frees the curve before the fit; x and y belong to it and must not be read after this.
        curve.reset();
        if (model.solve())
            levelsFromModel(model, computed);
    }
    // Without a usable curve or a solved model this is empty, and the empty result is kept too, so
    // a failing fit is not repeated until the stamp changes.
    levels = computed;

    std::lock_guard<std::mutex> lock(cacheMutex());
    // A full map is emptied as a whole rather than trimmed, which bounds memory at the price of
    // fitting the dropped dates again.
    if (cache().size() >= kMaxCached)
        cache().clear();
    cache()[key] = Kept{stamp, std::move(computed)};
}
