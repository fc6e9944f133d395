/*
 * Builds and refreshes the chart's own line series from the channels of a workout.
 * updateFromDocument switches the program's series off, gathers the channel expressions of all
 * frames, then finds or makes a series for each, takes its units from the parser and switches it
 * on. takeProgramsPartOf makes the same series and axes from another configuration, without a
 * workout. Both go through defaultSeries and defaultAxes, and the tag prefix is what tells the
 * program's series from others.
 */
#include "charts/VXRideGraphConfig.h"

#include "charts/VXChartExpressionParser.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "expressions/VXExpressionParser.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"

#include <algorithm>
#include <iterator>
#include <memory>

VXRideGraphConfig::VXRideGraphConfig() = default;

VXRideGraphConfig::VXRideGraphConfig(VXRideGraphConfig const& other) = default;

VXRideGraphConfig::~VXRideGraphConfig() = default;

VXPanelConfig* VXRideGraphConfig::clone() const
{
    return new VXRideGraphConfig(*this);
}

namespace {

std::string const defaultSeriesPrefix = "series@";

bool isDefaultSeries(VXDataSeriesConfig const& series)
{
    return series.tag().compare(0, defaultSeriesPrefix.size(), defaultSeriesPrefix) == 0;
}

} // namespace

VXGraphConfig::DataSeries::iterator VXRideGraphConfig::defaultSeries(std::string const& expression)
{
    std::string const seriesTag = defaultSeriesPrefix + expression;
    auto series = findDataSeriesByTag(seriesTag);
    if (series == endDataSeries()) {
        series = newDataSeries();
        series->setTag(seriesTag);
        // Title and colour are set only on a new series, so an existing one keeps its own; the
        // settings after this block are applied every time.
        series->setTitle(displayNameFromVariableName(expression));
        series->setColor(colorFromChannelName(expression));
        // Among the program's series in the order of their channels, wherever in the chart's
        // life (whichever workouts it showed before) the channel first came: the chart keeps one
        // order, and its axes their sides, at every showing and after a start.
        InsensitiveCompare const before;
        auto const follows = [&](VXDataSeriesConfig const& other) {
            return isDefaultSeries(other) && before(expression, other.tag().substr(defaultSeriesPrefix.size()));
        };
        // Finds the first program series whose channel sorts after the new one, and the distance
        // is the number of single moves up. With cadence, a user's series, power and the new
        // heartrate at the end, position is power and one step is needed. When none sorts after,
        // position is the new series itself and nothing moves.
        auto const position = std::find_if(beginDataSeries(), series, follows);
        for (auto steps = std::distance(position, series); steps > 0; --steps)
            moveDataSeriesUpByTag(seriesTag);
        // Looked up again because the moves may leave the old iterator on another entry.
        series = findDataSeriesByTag(seriesTag);
    }
    series->setExpr(expression);
    series->setChartType("line");
    series->setYaxisMatchesColor(true);
    return series;
}

void VXRideGraphConfig::defaultAxes(VXDataSeriesConfig const& series)
{
    // Checked first so that an axis already there keeps its label and direction settings.
    if (!hasYAxisConfig(series.unitsyTag())) {
        VXAxisConfig* axis = yAxisConfig(series.unitsyTag());
        axis->setDisplayLabel(false);
        axis->setInvert(false);
    }
    if (!hasXAxisConfig(series.unitsxTag()))
        xAxisConfig(series.unitsxTag())->setDisplayLabel(false);
}

void VXRideGraphConfig::updateFromDocument(VXDocumentBase* document)
{
    VXPanelConfig::updateFromDocument(document);
    auto* workout = dynamic_cast<VXWorkoutDocument*>(document);
    if (!workout)
        return;
    xAxisConfig(uHHMMSS)->setMinScaleX(0.0);
    // Series of channels this workout lacks stay in the chart but switched off; the loop at the
    // end enables those it has.
    for (auto it = beginDataSeries(); it != endDataSeries(); ++it)
        if (isDefaultSeries(*it))
            it->setEnabled(false);

    bool const isRun = subsportToSport(workout->sportType()) == xRUN;
    // The channels of every frame together: one order however the workout's frames split them.
    VXTagSet expressions;
    for (auto frame = workout->beginFrame(); frame != workout->endFrame(); ++frame) {
        if (!*frame)
            continue;
        for (auto v = (*frame)->beginVector(); v != (*frame)->endVector(); ++v) {
            std::string const& name = v->first;
            if (!isGraphChannel(name))
                continue;
            // Runs show pace in place of speed: a speed of 12 per hour becomes 60/12 = 5 minutes
            // per unit of distance. The expression is also the tag, so the series is
            // "series@60/speed".
            expressions.insert(isRun && name == kSPEED ? std::string("60/speed") : name);
        }
    }
    for (std::string const& expression : expressions) {
        auto series = defaultSeries(expression);
        std::unique_ptr<VXExpressionParser> parser(newChartExpressionParser(workout));
        std::unique_ptr<VXDataFrame> result(
            parser ? parser->validate(series->expr(), workout, workout->findRangeByTag(rALL), VXTagSet())
                   : nullptr);
        if (result) {
            VXVector const* unitsx = result->vectorByName("unitsx");
            if (unitsx && unitsx->length() == 1)
                series->setUnitsxTag(unitsx->stringValue(0));
            VXVector const* unitsy = result->vectorByName("unitsy");
            if (unitsy && unitsy->length() == 1) {
                // The units must be on the series before defaultAxes, which looks up the axes by
                // them. Without a single y unit no axes are made, yet the series is still enabled.
                series->setUnitsyTag(unitsy->stringValue(0));
                defaultAxes(*series);
            }
        }
        series->setEnabled(true);
    }
}

void VXRideGraphConfig::takeProgramsPartOf(VXPanelConfig const& shown)
{
    auto const* graph = dynamic_cast<VXGraphConfig const*>(&shown);
    if (!graph || graph == this)
        return;
    if (graph->hasXAxisConfig(uHHMMSS) && !hasXAxisConfig(uHHMMSS))
        xAxisConfig(uHHMMSS)->setMinScaleX(0.0);
    for (auto it = graph->beginDataSeries(); it != graph->endDataSeries(); ++it) {
        // A series this configuration already holds is left as it is, including its enabled state.
        if (!isDefaultSeries(*it) || findDataSeriesByTag(it->tag()) != endDataSeries())
            continue;
        auto series = defaultSeries(it->tag().substr(defaultSeriesPrefix.size()));
        // The program took the units from the workout; nobody edits them.
        series->setUnitsxTag(it->unitsxTag());
        series->setUnitsyTag(it->unitsyTag());
        if (graph->hasYAxisConfig(it->unitsyTag()))
            defaultAxes(*series);
        series->setEnabled(it->enabled());
    }
}
