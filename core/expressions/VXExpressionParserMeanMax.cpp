#include "expressions/VXExpressionParser.h"

#include "data/VXMeanMaxEntries.h"
#include "data/VXMeanMaxSearch.h"
#include "expressions/VXExpressionParserStatistics.h"
#include "workout/VXDocumentHost.h"
#include "vocabulary/VXDecimalText.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXRangeItemBase.h"
#include "workout/VXWorkoutRangeItem.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace exprstats;

namespace {

enum class SeriesKind { None, Time, Km, Mi, Date };

SeriesKind seriesKind(std::string const& tag)
{
    if (tag == uHHMMSS)
        return SeriesKind::Time;
    if (tag == uKM)
        return SeriesKind::Km;
    if (tag == uMI)
        return SeriesKind::Mi;
    if (tag == uDATE)
        return SeriesKind::Date;
    return SeriesKind::None;
}

// The vectors of a series that "meanmax" searches.
struct Series {
    VXVector const* y = nullptr;
    VXVector const* x = nullptr;
    VXVector const* time = nullptr; // "x'" of a pair, else null
    std::string unitsy;
    std::string unitsx;
    SeriesKind kind = SeriesKind::None;
};

// Steps 1 to 3 shared by both forms; false with the message set. The member name closes the
// internal-error messages.
bool readSeries(VXDataFrame const* data, bool curve, Series& series, std::string& errorText)
{
    series.y = vectorOf(data, "y");
    if (!series.y) {
        errorText = translate(curve ? "Internal error. Missing y in call to meanmaxcurve."
                                    : "Internal error. Missing y in call to meanmaxvalue.");
        return false;
    }
    series.x = vectorOf(data, "x");
    if (!series.x) {
        errorText = translate(curve ? "Internal error. Missing x in call to meanmaxcurve."
                                    : "Internal error. Missing x in call to meanmaxvalue.");
        return false;
    }
    series.time = vectorOf(data, "x'");
    VXVector const* unitsy = vectorOf(data, "unitsy");
    if (!unitsy || unitsy->length() != 1) {
        errorText = translate(curve ? "Internal error. Missing unitsy in call to meanmaxcurve."
                                    : "Internal error. Missing unitsy in call to meanmaxvalue.");
        return false;
    }
    VXVector const* unitsx = vectorOf(data, "unitsx");
    if (!unitsx || unitsx->length() != 1) {
        errorText = translate(curve ? "Internal error. Missing unitsx in call to meanmaxcurve."
                                    : "Internal error. Missing unitsx in call to meanmaxvalue.");
        return false;
    }
    series.unitsy = unitsy->stringValue(0);
    series.unitsx = unitsx->stringValue(0);
    series.kind = seriesKind(series.unitsx);
    if (series.kind == SeriesKind::None) {
        errorText = translate("Expecting time series data in first parameter to meanmax.");
        return false;
    }
    return true;
}

// An extent in the units of a distance series, or not available when there is no conversion.
double convertedExtent(SeriesKind kind, std::string const& extentTag, double v)
{
    if (kind == SeriesKind::Mi) {
        if (extentTag == uKM)
            return v * 0.621371;
        if (extentTag == uMETERS)
            return v * 0.000621371;
        if (extentTag == uFT)
            return v * 0.000189394;
    } else if (kind == SeriesKind::Km) {
        if (extentTag == uMI)
            return v * 1.60934;
        if (extentTag == uMETERS)
            return v * 0.001;
        if (extentTag == uFT)
            return v * 0.0003048;
    }
    return NA;
}

// Tag of the units the user's settings give a variable: the document's, else the application's.
std::string userUnitsTag(VXDocumentBase* document, std::string const& variable)
{
    if (document) {
        VXUnits const* units = document->unitsForVariable(variable);
        if (units && units != &nullUnits)
            return units->tag();
    }
    VXDocumentHost* app = theDocumentHost();
    return app ? app->unitsForVariable(variable, UnitsMetric)->tag() : std::string(uNONE);
}

// Runs the search over the series; false when the search refuses the data. The grid's targets
// are handed over in ascending order, as the search is laid out for, and stay in grid order.
bool search(Series const& series, VXMeanMaxEntries& grid)
{
    if (series.kind == SeriesKind::Date)
        return searchMeanMaximalDate(series.x, series.y, grid);
    return searchMeanMaximalTimeOrDistance(series.x, series.y, series.time ? series.time : series.x, grid);
}

// How many of the ascending distinct targets can have a result. A target beyond the data costs
// the search a pass over the samples all the same, so a long list (a hostile one may hold a
// million) is first cut where single-target searches stop finding a stretch: a longer target
// never finds one where a shorter found none.
size_t reachedTargets(Series const& series, std::vector<double> const& distinct)
{
    constexpr size_t kShortList = 256;
    if (distinct.size() <= kShortList)
        return distinct.size();
    size_t low = 0;
    size_t high = distinct.size();
    while (low < high) {
        size_t const middle = low + (high - low) / 2;
        VXMeanMaxEntries probe;
        probe.entries.emplace_back(distinct[middle]);
        if (!search(series, probe))
            return distinct.size(); // the full search reports it
        if (probe.entries[0].bestMean != NA)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::string linkPath(VXDocumentBase* document)
{
    return document ? document->relativePath() : std::string();
}

// Result rows of the entries that found a stretch, in entry order.
VXDataFrame* resultFrame(std::vector<VXMeanMaxEntry const*> const& entries, bool withX, std::string const& unitsx,
                         std::string const& unitsy, std::string const& path)
{
    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<std::string> links;
    for (VXMeanMaxEntry const* found : entries) {
        if (!found || found->bestMean == NA)
            continue;
        VXMeanMaxEntry const& entry = *found;
        xs.push_back(entry.target);
        ys.push_back(entry.bestMean);
        // A link is read back by the program: its numbers are the same in every locale.
        links.push_back(path + ":" + plainDecimalText(entry.bestStart) + ":" +
                        plainDecimalText(entry.bestEnd - entry.bestStart));
    }
    auto const n = static_cast<unsigned int>(ys.size());
    auto* R = new VXDataFrame;
    if (withX) {
        R->addVector("unitsx", unitVector(unitsx));
        R->createVector("x", n, n)->setValues(0, n, xs.data());
    }
    R->createVector("y", n, n)->setValues(0, n, ys.data());
    R->addVector("unitsy", unitVector(unitsy));
    VXVector link(n, n, VXVectorStorageBase::storageString, 1);
    if (n)
        link.setStringValues(0, n, links.data());
    R->addVector("link", link);
    return R;
}

} // namespace

VXDataFrame* VXExpressionParser::meanmaxvalue(VXDataFrame const* data, VXDataFrame const* extents)
{
    Series series;
    if (!readSeries(data, false, series, errorText))
        return nullptr;

    VXVector const* lengths = vectorOf(extents, "y");
    if (!lengths || lengths->length() == 0) {
        errorText = translate("Internal error. Missing duration/distance in call to meanmaxvalue.");
        return nullptr;
    }
    // One bulk read; only the first extent has to be a number.
    std::vector<double> const values = lengths->values();
    if (values[0] == NA) {
        errorText = translate("Expecting duration in seconds as second parameter to meanmax.");
        return nullptr;
    }
    VXVector const* extentUnits = vectorOf(extents, "unitsy");
    std::string const extentTag = usableUnits(extentUnits) ? extentUnits->stringValue(0) : std::string(uNONE);
    bool const ownUnits = extentTag == uNONE || extentTag == series.unitsx;

    // Targets that no stretch can have (not available, zero, negative, not finite) are refused
    // here, converted or not, rather than handed to the search.
    std::vector<double> targets;
    targets.reserve(values.size());
    for (double const v : values) {
        double target = NA;
        if (ownUnits) {
            if (v != NA && v >= 1)
                target = v;
        } else if (v != NA) {
            target = convertedExtent(series.kind, extentTag, v);
        }
        if (target != NA && std::isfinite(target) && target > 0)
            targets.push_back(target);
    }

    bool const withX = values.size() > 1;
    if (validateMode) {
        auto* R = new VXDataFrame;
        if (withX) {
            R->addVector("x", VXVector());
            if (series.kind == SeriesKind::Date)
                R->addVector("unitsx", unitVector(userUnitsTag(document, vTOTALDURATION)));
            else if (series.kind == SeriesKind::Km || series.kind == SeriesKind::Mi)
                R->addVector("unitsx", unitVector(userUnitsTag(document, vDISTANCE)));
        }
        R->addVector("y", VXVector());
        R->addVector("unitsy", unitVector(series.unitsy));
        return R;
    }
    if (targets.empty()) {
        errorText = translate("Internal error. No durations to search.");
        return nullptr;
    }

    // Each distinct target is searched once, in ascending order; each result goes back to the
    // place of its extent.
    std::vector<double> distinct(targets);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    size_t const searched = reachedTargets(series, distinct);
    VXMeanMaxEntries sorted;
    sorted.entries.reserve(searched);
    for (size_t k = 0; k < searched; ++k)
        sorted.entries.emplace_back(distinct[k]);
    if (!search(series, sorted)) {
        errorText = translate("Internal error.");
        return nullptr;
    }
    std::vector<VXMeanMaxEntry const*> inOrder;
    inOrder.reserve(targets.size());
    // Every target is among the distinct ones. Lists mostly run in order, so the place of the
    // one before, or the next place, is tried before a search of the whole list (a million
    // searches of a long list wait on the memory at every step).
    size_t k = 0;
    for (double const target : targets) {
        if (k + 1 < distinct.size() && distinct[k + 1] == target)
            ++k;
        else if (distinct[k] != target)
            k = static_cast<size_t>(std::lower_bound(distinct.begin(), distinct.end(), target) - distinct.begin());
        inOrder.push_back(k < searched ? &sorted.entries[k] : nullptr);
    }
    return resultFrame(inOrder, withX, series.unitsx, series.unitsy, linkPath(document));
}

VXDataFrame* VXExpressionParser::meanmaxcurve(VXDataFrame const* data)
{
    Series series;
    if (!readSeries(data, true, series, errorText))
        return nullptr;
    std::string const curveUnits = series.kind == SeriesKind::Time ? uHMSSHORT : series.unitsx;
    if (validateMode) {
        auto* R = new VXDataFrame;
        R->addVector("x", VXVector());
        R->addVector("unitsx", unitVector(curveUnits));
        R->addVector("y", VXVector());
        R->addVector("unitsy", unitVector(series.unitsy));
        return R;
    }
    if (!rangeItem) {
        errorText = translate("Internal error. Missing range.");
        return nullptr;
    }
    VXMeanMaxEntries grid;
    if (series.kind == SeriesKind::Time) {
        double maximum = rangeItem->length();
        // Not available, or nothing a grid can reach: the fixed durations alone.
        if (maximum == NA || !std::isfinite(maximum))
            maximum = 0;
        grid.setMaxDuration(maximum);
    } else if (series.kind != SeriesKind::Date) {
        double maximum = 0;
        if (auto const* workoutRange = dynamic_cast<VXWorkoutRangeItem const*>(rangeItem)) {
            double const distance = workoutRange->distance();
            if (distance != NA && std::isfinite(distance) && distance > 0)
                maximum = distance;
        }
        grid.setMaxDistance(maximum);
    }
    if (series.kind != SeriesKind::Date && !search(series, grid)) {
        errorText = translate("Internal error.");
        return nullptr;
    }
    std::vector<VXMeanMaxEntry const*> inOrder;
    inOrder.reserve(grid.entries.size());
    for (VXMeanMaxEntry const& entry : grid.entries)
        inOrder.push_back(&entry);
    return resultFrame(inOrder, true, curveUnits, series.unitsy, linkPath(document));
}
