// Rolling power-duration models: for every day, the model fitted to the best mean-maximal points
// of the workouts in the window ending that day. Days are kept in a model cache and only those
// reached by a changed workout are fitted again.
#include "evaluators/VXAthleteExpressionParser.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteRangeItem.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "data/VXDataFrame.h"
#include "data/VXPowerDuration.h"
#include "data/VXVector.h"
#include "evaluators/VXExprCacheDocument.h"
#include "evaluators/VXExprCacheItem.h"
#include "runtime/VXDateRange.h"
#include "runtime/VXLock.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"

#include <algorithm>
#include <cfloat>
#include <map>
#include <memory>

namespace {

// Shared argument check of pmax, ftp and frc. It computes no model: in validate mode it returns a
// new frame with an empty "y" and the result's units, and otherwise it returns null even for good
// arguments, leaving errorText as it was. The numbers come from evaluateRollingPowerDuration,
// which works from the argument texts.
VXDataFrame* checkCurve(VXExpressionParser& parser, std::string& errorText, int validateMode, VXDataFrame const* curve,
                        VXDataFrame const* window, char const* message, bool frc)
{
    VXVector const* y = curve ? curve->vectorByName("y") : nullptr;
    VXVector const* uy = curve ? curve->vectorByName("unitsy") : nullptr;
    if (!y || !uy || uy->length() != 1) {
        errorText = translate("Internal error; missing Y vector.");
        return nullptr;
    }
    VXVector const* w = window ? window->vectorByName("y") : nullptr;
    // The window has to be a single number; zero is compared with a tolerance, so a value that is
    // only rounding noise is refused as well.
    if (!w || w->length() != 1 || almostEqual(w->value(0), 0)) {
        errorText = translate("Rolling window must be non-zero.");
        return nullptr;
    }
    VXVector const* x = curve->vectorByName("x");
    VXVector const* ux = curve->vectorByName("unitsx");
    if (!x)
        return nullptr;
    std::string const units = uy->stringValue(0);
    // The curve must run over durations, marked HMSSHORT, and hold power; a series over dates
    // fails here even when its "y" is in watts.
    if (!ux || ux->length() == 0 || ux->stringValue(0) != "HMSSHORT" || (units != "WATTSKG" && units != "WATTS")) {
        errorText = translate(message);
        return nullptr;
    }
    (void)parser;
    if (validateMode != 1)
        return nullptr;
    auto* frame = new VXDataFrame();
    frame->addVector("y", VXVector());
    // The frc result is an energy, not a power: WATTSKG becomes JKG and WATTS becomes KJ. The
    // units must agree with unitsFor in evaluateRollingPowerDuration, which labels the computed
    // values.
    frame->addVector("unitsy", VXVector::repV(1, frc ? std::string(units == "WATTSKG" ? "JKG" : "KJ") : units));
    return frame;
}

// The index of a duration in the model's table, or -1 when the model keeps no point there.
int tableIndex(unsigned int duration)
{
    unsigned int const* first = VXPowerDuration::durationsZYL3;
    unsigned int const* last = first + VXPowerDuration::durationCount;
    // The binary search relies on the table being in ascending order. A duration lying between two
    // entries yields -1 instead of the nearest entry, so such a point is ignored by the fit.
    unsigned int const* at = std::lower_bound(first, last, duration);
    return at != last && *at == duration ? static_cast<int>(at - first) : -1;
}

std::string athleteStampOf(VXDataFrame const& frame)
{
    // A missing or malformed stamp reads as empty text, so two frames that both lack one compare
    // as equal and nothing is discarded.
    VXVector const* stamp = frame.vectorByName(VXAthleteExpressionParser::athleteStampName);
    return stamp && stamp->length() == 1 && stamp->hasStrings() ? stamp->stringValue(0) : std::string();
}

// The best value at one table duration and the workout that supplied it. present is kept apart
// from value because a point of zero or less is seen but cannot beat the initial 0, which leaves
// item null. The item pointer is borrowed from the curve cache.
struct BestPoint {
    double value = 0;
    VXExprCacheItem const* item = nullptr;
    bool present = false;
};

} // namespace

VXDataFrame* VXAthleteExpressionParser::pmax(VXDataFrame const* curve, VXDataFrame const* window)
{
    return checkCurve(*this, errorText, validateMode, curve, window,
                      "Expecting mean maximal power data in watts or watts/kg as argument to pmax.", false);
}

VXDataFrame* VXAthleteExpressionParser::ftp(VXDataFrame const* curve, VXDataFrame const* window)
{
    return checkCurve(*this, errorText, validateMode, curve, window,
                      "Expecting mean maximal power data in watts or watts/kg as argument to ftp.", false);
}

// The last argument switches the reported units from power to energy; the requirements on the
// curve are the same as for pmax and ftp.
VXDataFrame* VXAthleteExpressionParser::frc(VXDataFrame const* curve, VXDataFrame const* window)
{
    return checkCurve(*this, errorText, validateMode, curve, window,
                      "Expecting mean maximal power data in watts or watts/kg as argument to frc.", true);
}

// Works in stages: evaluate the window, bring the curve cache up to date, find the span of stale
// days by comparing curves with the model's records, refit that span, then slice the requested
// range out of the stored days. The caller owns the returned frame. Null means an error, a quit or
// an unsuitable range, and errorText is set only for some of these.
VXDataFrame* VXAthleteExpressionParser::evaluateRollingPowerDuration(std::string const& name, std::string const& text,
                                                                     std::vector<std::string> const& argumentTexts)
{
    if (argumentTexts.size() != 2)
        return nullptr;
    auto const* range = dynamic_cast<VXAthleteRangeItem const*>(rangeItem);
    if (!range || isQuit())
        return nullptr;
    VXDateRange const dates = range->dateRange();
    std::set<std::string, InsensitiveCompare> const noTags;

    unsigned int window = 0;
    {
        // The window comes first because it decides how far before the range the curves are
        // needed. A separate parser evaluates it, so its error has to be copied over by hand.
        VXAthleteExpressionParser nested(thread);
        std::unique_ptr<VXDataFrame> const value(nested.evaluate(argumentTexts[1], document, rangeItem, noTags));
        if (!value) {
            errorText = nested.error();
            return nullptr;
        }
        if (isQuit())
            return nullptr;
        VXVector const* y = value->vectorByName("y");
        // A missing, multiple or not-available value leaves the window at 0, which the check below
        // rejects. Fractions are rounded first: 41.6 becomes 42 days, while 0.4 becomes 0 and is
        // refused.
        if (y && y->length() == 1 && !y->isNA(0))
            window = roundToUnsigned(y->value(0));
        if (window < 1 || window > 365) {
            errorText = "Window must be between 1 and 365";
            return nullptr;
        }
    }
    auto unitsFor = [&](std::string const& u) {
        return name == "frc" ? std::string(u == "WATTSKG" ? "JKG" : "KJ") : u;
    };

    // Validation looks only at the shape and units of the curve and returns before a cache
    // document is opened. Its "x" is on dates, although the curve's own "x" holds durations.
    if (validateMode == 1) {
        VXAthleteExpressionParser nested(thread);
        std::unique_ptr<VXDataFrame> const curve(nested.validate(argumentTexts[0], document, rangeItem, noTags));
        if (!curve) {
            errorText = nested.error();
            return nullptr;
        }
        VXVector const* uy = curve->vectorByName("unitsy");
        VXVector const* ux = curve->vectorByName("unitsx");
        if (!curve->vectorByName("y") || !curve->vectorByName("x") || !uy || !ux || uy->length() != 1 ||
            ux->length() != 1 || (uy->stringValue(0) != "WATTS" && uy->stringValue(0) != "WATTSKG") ||
            ux->stringValue(0) != "HMSSHORT") {
            errorText = "Expecting mean maximal data in W or W/kg";
            return nullptr;
        }
        auto* frame = new VXDataFrame();
        frame->addVector("x", VXVector());
        frame->addVector("y", VXVector());
        frame->addVector("unitsx", VXVector::repV(1, std::string("DATE")));
        frame->addVector("unitsy", VXVector::repV(1, unitsFor(uy->stringValue(0))));
        return frame;
    }

    // Bring the curves of the range and of the window before it up to date.
    VXAthleteRangeItem const extended(std::string(), std::string(),
                                      VXDateRange(dates.from() - static_cast<int>(window - 1), dates.to()), false);
    std::string units;
    {
        // This evaluation is run for its effect on the curve cache; of its result only the units
        // are used. It covers the extended range: with a window of 42 and a range starting on day
        // 1000, workouts from day 959 on are needed for the first fit.
        VXAthleteExpressionParser nested(thread);
        std::unique_ptr<VXDataFrame> const curves(nested.evaluate(argumentTexts[0], document, &extended, noTags));
        if (!curves) {
            errorText = nested.error();
            return nullptr;
        }
        VXVector const* ux = curves->vectorByName("unitsx");
        VXVector const* uy = curves->vectorByName("unitsy");
        if (!ux || ux->length() != 1 || !uy || uy->length() == 0)
            return nullptr;
        units = unitsFor(uy->stringValue(0));
    }
    VXAthleteDocument* athlete = this->athlete();
    if (!athlete || isQuit())
        return nullptr;

    // The model is stored under the text of the whole call, so a different window or curve
    // expression has a model of its own. The curves are found under the text of the first
    // argument.
    VXExprCacheDocument* model = athlete->openOrCreateExprCache(text);
    if (!model)
        return nullptr;
    VXExprCacheDocument* curveCache = athlete->openExprCache(argumentTexts[0]);
    if (!curveCache) {
        // The model document is already open at this point and has to be closed before leaving.
        model->safeCloseDocument();
        return nullptr;
    }

    std::unique_ptr<VXDataFrame> result;
    {
        // The model is locked before the curves. Both locks end with this block, before the two
        // documents are closed.
        VXLock modelLock("curveDoc", model);
        VXLock curveLock("mmpDoc", curveCache);

        // Curves that read athlete settings were made again after those settings changed, under
        // the same file times: the days fitted from the old curves are all stale.
        VXDataFrame* stored = model->dataFrame();
        std::string const curveStamp = athleteStampOf(*curveCache->dataFrame());
        if (curveStamp != athleteStampOf(*stored)) {
            // With the records gone the model counts as empty further down, which makes the whole
            // requested range stale.
            while (model->begin() != model->end())
                model->erase(model->begin());
            stored->deleteVector(VXAthleteExpressionParser::athleteStampName);
            // When the curves carry no stamp the model must carry none either, otherwise the two
            // would differ again on the next evaluation and the records would be erased once more.
            if (!curveStamp.empty())
                stored->addVector(VXAthleteExpressionParser::athleteStampName, VXVector::repV(1, curveStamp));
            model->setDocumentModified(true);
        }

        // Workouts that are still in the athlete's cache: a deleted or moved file's curve stays in
        // the curve cache, but must not feed a model any more.
        std::map<std::string, VXDateTime> live;
        {
            // The mutex is held only while paths and start times are copied, not during the
            // fitting.
            VXLock lock("workout cache", athlete->workoutCacheMutex());
            for (auto it = athlete->beginWorkout(); it != athlete->endWorkout(); ++it)
                live.emplace((*it)->relativePath(), (*it)->dateTime());
        }
        std::vector<VXExprCacheItem const*> curves;
        for (auto const& entry : *curveCache) {
            auto found = live.find(entry.first);
            // Path and start time must both agree, so a curve calculated for an earlier start of
            // the same file is left out. The order of the curve cache is kept, which the merge
            // with the model's records below depends on.
            if (found != live.end() && found->second == entry.second->workoutDateTime())
                curves.push_back(entry.second);
        }

        // The span starts inverted, first after last, which stands for "nothing is stale" until
        // something widens it.
        VXDateTime firstStale = maxDateTime;
        VXDateTime lastStale = nullDateTime;
        auto widen = [&](VXDateTime const& t) {
            if (!dates.isInRange(t.date()))
                return;
            if (t < firstStale)
                firstStale = t;
            if (lastStale < t)
                lastStale = t;
        };

        // First and last recorded workout, also starting inverted. An empty model is recognised by
        // lM < fM; a single record makes the two equal and takes the other branch.
        VXDateTime fM = maxDateTime, lM = nullDateTime;
        for (auto const& entry : *model) {
            if (isQuit())
                break;
            VXDateTime const t = entry.second->workoutDateTime();
            if (t < fM)
                fM = t;
            if (lM < t)
                lM = t;
        }
        VXDateTime const rangeFirst(dates.from(), nullTime);
        VXDateTime const rangeLast(dates.to(), nullTime);
        if (lM < fM) {
            firstStale = rangeFirst;
            lastStale = rangeLast;
        } else {
            // Records from day 1010 to 1040 and a range from 1010 to 1050 make 1040 to 1050 stale;
            // a range from 1000 to 1050 makes all of it stale, since only one continuous span is
            // kept and the days between are refitted too.
            if (fM.date() > dates.from()) {
                firstStale = std::min(firstStale, rangeFirst);
                lastStale = std::max(lastStale, fM);
            }
            if (lM.date() < dates.to()) {
                lastStale = std::max(lastStale, rangeLast);
                firstStale = std::min(firstStale, lM);
            }
        }

        auto c = curves.begin();
        auto m = model->begin();
        // Walks curves and records side by side, so both must be in the same ascending path order.
        // A path found on one side only marks its day as stale, and a path on both sides does so
        // when the file stamp differs.
        while ((c != curves.end() || m != model->end()) && !isQuit()) {
            if (c != curves.end() && (m == model->end() || (*c)->relativePath() < m->first ||
                                      ((*c)->relativePath() == m->first &&
                                       (*c)->workoutDateTime() != m->second->workoutDateTime()))) {
                // Only the curve advances here. For a workout whose start changed, the old record
                // is then behind the next curve and is handled by the following branch, so the old
                // and the new date are both considered.
                widen((*c)->workoutDateTime());
                ++c;
            } else if (m != model->end() && (c == curves.end() || m->first < (*c)->relativePath())) {
                // A recorded workout without a usable curve: the days fitted with it have to be
                // computed without it.
                widen(m->second->workoutDateTime());
                ++m;
            } else {
                if (!(*c)->fileStamp().matches(m->second->fileStamp()))
                    widen((*c)->workoutDateTime());
                ++c;
                ++m;
            }
        }

        if (!isQuit() && !(lastStale < firstStale)) {
            // Days after the range that the frame already holds are reached by the change too.
            VXDate end = dates.to();
            VXVector const* storedX = model->dataFrame()->vectorByName("x");
            if (storedX && storedX->length()) {
                unsigned int const storedLast = roundToUnsigned(storedX->value(storedX->length() - 1));
                if (storedLast > end.serial())
                    end = VXDate(storedLast);
            }
            // A workout counts in each window that ends on its day or up to window - 1 days later:
            // a change on day 1020 with a window of 42 reaches day 1061, unless the stored or
            // requested days end sooner.
            VXDate reach = lastStale.date() + static_cast<int>(window - 1);
            if (reach > end)
                reach = end;
            VXDateRange const days(firstStale.date(), reach);
            calculateRollingPowerDuration(days, window, name, units, curves, *model);
            if (!isQuit())
                model->setDocumentModified(true);
        }
        if (!isQuit()) {
            // A copy is sliced so that the model keeps all its days, not just those asked for. The
            // columns are looked up anew because calculateRollingPowerDuration replaces them.
            VXDataFrame days;
            days.addVector("x", *stored->vectorByName("x"));
            days.addVector("y", *stored->vectorByName("y"));
            result.reset(days.sliceOnDate("x", range->from(), range->length()));
            if (result) {
                result->addVector("unitsx", VXVector::repV(1, std::string("DATE")));
                result->addVector("unitsy", VXVector::repV(1, units));
            }
        }
    }
    curveCache->safeCloseDocument();
    model->safeCloseDocument();
    return result.release();
}

// Recomputes the given days in the model's frame and renews the workout records of those days. It
// slides a window over the workouts sorted by date, keeps the best value per table duration, and
// refits only when those values change. The caller holds the locks on both documents, because the
// curve items are read in place.
void VXAthleteExpressionParser::calculateRollingPowerDuration(VXDateRange const& days, unsigned int window,
                                                              std::string const& name, std::string const& units,
                                                              std::vector<VXExprCacheItem const*> const& curves,
                                                              VXExprCacheDocument& model)
{
    if (days.length() < 1 || window == 0 || name.empty())
        return;
    VXDataFrame* frame = model.dataFrame();
    VXVector const* xv = frame->vectorByName("x");
    VXVector const* yv = frame->vectorByName("y");
    if (!xv || !yv)
        return;

    // Day axis: extend the stored days at either end, keeping their values.
    std::vector<double> xs = xv->values();
    std::vector<double> ys = yv->values();
    // Both columns need the same length, because they are extended and indexed together from here
    // on.
    ys.resize(xs.size(), VXVector::notAvailable);
    unsigned int const first = days.from().serial();
    unsigned int const last = days.to().serial();
    if (xs.empty()) {
        for (unsigned int d = first; d <= last; ++d) {
            xs.push_back(d);
            ys.push_back(VXVector::notAvailable);
        }
    } else {
        // The axis must have one row per day without holes, as rows are found by subtraction.
        // Stored days 1010 to 1040 and new days 1000 to 1050 add 1000 to 1009 in front and 1041 to
        // 1050 behind; days lying between separate spans are filled in as not available.
        unsigned int const x0 = roundToUnsigned(xs.front());
        if (first < x0) {
            std::vector<double> head;
            for (unsigned int d = first; d < x0; ++d)
                head.push_back(d);
            xs.insert(xs.begin(), head.begin(), head.end());
            ys.insert(ys.begin(), head.size(), VXVector::notAvailable);
        }
        unsigned int const xl = roundToUnsigned(xs.back());
        for (unsigned int d = xl + 1; d <= last && xl < last; ++d) {
            xs.push_back(d);
            ys.push_back(VXVector::notAvailable);
        }
    }
    // Read after the extension, since the first day may have moved. It is the base for the row
    // numbers below.
    unsigned int const x0 = roundToUnsigned(xs.front());

    // The record of the workouts these days are computed from, made again below.
    for (auto it = model.begin(); it != model.end();) {
        // The iterator moves on before the erase, which would otherwise invalidate the position
        // the loop continues from.
        auto const here = it++;
        if (days.isInRange(here->second->workoutDateTime().date()))
            model.erase(here);
    }
    VXDate const extendedFirst = days.from() - static_cast<int>(window - 1);
    VXDateRange const extended(extendedFirst, days.to());
    std::vector<VXExprCacheItem const*> list;
    for (VXExprCacheItem const* item : curves) {
        VXDate const date = item->workoutDateTime().date();
        if (extended.isInRange(date))
            list.push_back(item);
    }
    // Date order lets both ends of the window move forward only, so a workout enters once and
    // leaves once.
    std::sort(list.begin(), list.end(), compareExprItemByDate);

    BestPoint best[VXPowerDuration::durationCount];
    bool anyPoint = false;
    auto clearBest = [&] {
        for (BestPoint& point : best)
            point = BestPoint();
        anyPoint = false;
    };
    auto holds = [&](VXExprCacheItem const* item) {
        // A workout that owns no best point can leave the window without changing the fit's input,
        // which saves rebuilding the table.
        for (BestPoint const& point : best)
            if (point.item == item)
                return true;
        return false;
    };
    // Only the model's durations are kept; a not-available value never wins a point.
    auto offer = [&](VXExprCacheItem const* item) {
        bool stored = false;
        VXDataFrame const* curve = item->dataFrame();
        VXVector const* cx = curve ? curve->vectorByName("x") : nullptr;
        VXVector const* cy = curve ? curve->vectorByName("y") : nullptr;
        if (!cx || !cy)
            return false;
        std::vector<double> const px = cx->values();
        std::vector<double> const py = cy->values();
        for (size_t i = 0; i < px.size() && i < py.size(); ++i) {
            int const k = tableIndex(roundToUnsigned(px[i]));
            if (k < 0 || py[i] == VXVector::notAvailable)
                continue;
            anyPoint = true;
            best[k].present = true;
            // A tie stays with the workout offered first. The return value tells whether a point
            // improved and thus whether a new fit is worthwhile.
            if (py[i] > best[k].value) {
                best[k].value = py[i];
                best[k].item = item;
                stored = true;
            }
        }
        return stored;
    };

    // The results carry over from day to day within a run: a day without a successful new fit
    // repeats the previous values, and they are not available until the first fit succeeds.
    double pmaxValue = VXVector::notAvailable, ftpValue = VXVector::notAvailable, frcValue = VXVector::notAvailable;
    // The workouts from oldest up to, but not including, next are those currently in the window.
    size_t oldest = 0, next = 0;
    bool quit = false;
    // Starts window - 1 days before the first wanted day, so that the window is already filled
    // when that day is reached; no values are written for these earlier days.
    for (VXDate d = extendedFirst; !(d > days.to()); d = d + 1) {
        if (isQuit()) {
            quit = true;
            break;
        }
        VXDate const windowFirst = d - static_cast<int>(window - 1);
        bool departed = false, arrived = false;
        while (oldest < list.size() && list[oldest]->workoutDateTime().date() < windowFirst && oldest != next) {
            if (holds(list[oldest])) {
                // Only the best value per duration is known, not the runner-up, so losing an owner
                // means emptying the table and offering the remaining workouts again.
                clearBest();
                departed = true;
            }
            ++oldest;
        }
        if (!anyPoint) {
            // offer stands on the left of || on purpose: the other way round, a true flag would
            // skip the call and lose that workout's points.
            for (size_t i = oldest; i < next && i < list.size(); ++i)
                departed = offer(list[i]) || departed;
        }
        while (next < list.size() && list[next]->workoutDateTime().date() == d) {
            arrived = offer(list[next]) || arrived;
            ++next;
        }
        bool const inRange = !(d < days.from());
        // The first wanted day needs a fit in any case, because none is made during the days
        // before it. Later days reuse the last result while the best points are unchanged.
        if ((d == days.from()) || (inRange && (departed || arrived))) {
            VXPowerDuration fit;
            for (unsigned int k = 0; k < VXPowerDuration::durationCount; ++k) {
                if (best[k].present)
                    fit.set(VXPowerDuration::durationsZYL3[k], best[k].value);
            }
            if (fit.size() > 0 && fit.solve()) {
                pmaxValue = fit.pmax();
                ftpValue = fit.ftp();
                frcValue = fit.frc();
            }
        }
        if (inRange) {
            double value = VXVector::notAvailable;
            if (name == "pmax")
                value = pmaxValue;
            else if (name == "ftp")
                value = ftpValue;
            else if (name == "frc")
                value = units == "KJ" && frcValue != VXVector::notAvailable ? frcValue / 1000 : frcValue;
            unsigned int const row = d.serial() - x0;
            if (row < ys.size())
                ys[row] = value;
        }
    }

    if (!quit) {
        for (VXExprCacheItem const* item : curves) {
            if (!days.isInRange(item->workoutDateTime().date()))
                continue;
            // The record holds the file stamp and start time that the next evaluation compares
            // with the curves. It is written only after a complete run.
            VXExprCacheItem* record = model.cacheForPath(item->relativePath());
            record->setFileStamp(item->fileStamp());
            record->setWorkoutDateTime(item->workoutDateTime());
        }
    } else {
        // Cut short: no record at all, so the next evaluation takes its whole range as stale and
        // later ranges reach the days left unwritten from the nearest recorded workout. A record
        // kept around the unwritten days would present them as current.
        while (model.begin() != model.end())
            model.erase(model.begin());
    }
    VXVector newX(static_cast<unsigned int>(xs.size()), 0, VXVectorStorageBase::storageDouble, 1);
    VXVector newY(static_cast<unsigned int>(ys.size()), 0, VXVectorStorageBase::storageDouble, 1);
    for (size_t i = 0; i < xs.size(); ++i) {
        newX.add(xs[i]);
        newY.add(ys[i]);
    }
    // xv and yv point at the columns removed here and must not be used afterwards.
    frame->deleteVector("x");
    frame->deleteVector("y");
    frame->addVector("x", newX);
    frame->addVector("y", newY);
}
