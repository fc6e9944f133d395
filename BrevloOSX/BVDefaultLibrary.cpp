#include "BVDefaultLibrary.h"

#include "BVChartDocument.h"
#include "BVImage.h"

#include "charts/VXAthleteGraphConfig.h"
#include "charts/VXAthleteSettingsPanelConfig.h"
#include "charts/VXWorkoutHorizontalPanelConfig.h"
#include "charts/VXWorkoutSettingsPanelConfig.h"
#include "runtime/VXColor.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXDocumentHost.h"

#include <QImage>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct Series {
    std::string title;
    std::string expr;
    std::string chartType;
    std::string unitsx;
    std::string unitsy;
    std::string color;
    // A new y axis starts at zero, which would hide every value below it.
    bool belowZero = false;
};

// A value of each workout summed over each day: one bar a day, whose reading is the day's total
// however many workouts it holds (a workout's own value would lie at its start time, and the bars
// of one day's workouts would cover one another).
std::string dailyTotal(std::string const& perWorkout)
{
    return "sum(" + perWorkout + ",\"day\")";
}

// Training load: fitness (chronic), fatigue (acute) and form, with the daily stress as bars. The
// classic time constants of 42 and 7 days are written out: a new athlete has none of its own.
// With a sport, only that sport's workouts carry stress: every workout of another sport adds 0.
std::vector<Series> trainingLoadSeries(std::string const& sport)
{
    std::string const stress = sport.empty() ? std::string("tss") : "(tss*(sport==\"" + sport + "\"))";
    return {
        {"Stress", dailyTotal(stress), "bar", "DATE", "TSS", "#9E9E9E"},
        {"Fitness", "tl(" + stress + ",42)", "line", "DATE", "TSSPERDAY", "#1E6FD9"},
        {"Fatigue", "tl(" + stress + ",7)", "line", "DATE", "TSSPERDAY", "#D81B60"},
        // Fitness less fatigue: below zero through most of a block of hard training.
        {"Form", "tl(" + stress + ",42)-tl(" + stress + ",7)", "line", "DATE", "TSSPERDAY", "#F9A825", true},
    };
}

std::unique_ptr<VXPanelConfig> athleteGraph(std::vector<Series> const& list)
{
    auto config = std::make_unique<VXAthleteGraphConfig>();
    config->setRangesMode(VXGraphConfig::RangesCombine);
    for (Series const& s : list) {
        auto it = config->newDataSeries();
        it->setTitle(s.title);
        it->setExpr(s.expr);
        it->setChartType(s.chartType);
        it->setUnitsxTag(s.unitsx);
        it->setUnitsyTag(s.unitsy);
        it->setColor(VXColor::colorWithString(s.color, 1.0f));
        it->setYaxisMatchesColor(false);
        if (s.belowZero)
            config->yAxisConfig(s.unitsy)->setMinScaleX(vxunits::kNA);
    }
    return config;
}

// The workout packs take their series from the channels of the workout shown, each on the axis of
// its units, made then with its minimum at zero. The axes of the channels that can lie below zero
// (a ride below sea level, a winter's temperature) are made here instead, in either units system,
// with an automatic minimum and otherwise as the shown workout would make them.
void axesOfChannelsBelowZero(VXGraphConfig& config)
{
    VXDocumentHost* host = theDocumentHost();
    if (!host)
        return;
    for (std::string const& key : graphChannelsBelowZero())
        for (UnitsSystem const system : {UnitsEnglish, UnitsMetric}) {
            VXUnits const* units = host->unitsForVariable(key, system);
            if (!units || units->tag().empty() || units->tag() == uNONE)
                continue;
            VXAxisConfig* axis = config.yAxisConfig(units->tag());
            axis->setMinScaleX(vxunits::kNA);
            axis->setDisplayLabel(false);
            axis->setInvert(false);
        }
}

} // namespace

std::vector<BVDefaultLibrary::Chart> BVDefaultLibrary::charts()
{
    return {
        {xATHLETELEVEL, "Athlete Details.zyl4chart"},
        {xATHLETELEVEL, "Calendar.zyl4chart"},
        {xATHLETELEVEL, "ZYL3 Classic Chart PMC Pack DEFAULT.zyl4chart"},
        {xATHLETELEVEL, "Power Duration Curve Pack DEFAULT.zyl4chart"},
        {xATHLETELEVEL, "Power Profile Classic Pack DEFAULT.zyl4chart"},
        {xATHLETELEVEL, "ZYL3 Classic Chart PMC Run Pack DEFAULT.zyl4chart"},
        {xATHLETELEVEL, "PMC Swim Chart DEFAULT.zyl4chart"},
        {xWORKOUTLEVEL, "Workout Details.zyl4chart"},
        {xWORKOUTLEVEL, "Horizontal Cycling Workout Pack DEFAULT.zyl4chart"},
        {xWORKOUTLEVEL, "Horizontal Running Pack DEFAULT.zyl4chart"},
        {xWORKOUTLEVEL, "Horizontal Swim Chart Pack DEFAULT.zyl4chart"},
        {xWORKOUTLEVEL, "Horizontal Rowing Pack DEFAULT.zyl4chart"},
    };
}

std::unique_ptr<VXPanelConfig> BVDefaultLibrary::makeConfig(Chart const& chart)
{
    std::string const& name = chart.name;
    std::unique_ptr<VXPanelConfig> config;
    if (name == "Athlete Details.zyl4chart") {
        config = std::make_unique<VXAthleteSettingsPanelConfig>();
    } else if (name == "Workout Details.zyl4chart") {
        config = std::make_unique<VXWorkoutSettingsPanelConfig>();
    } else if (name == "Calendar.zyl4chart") {
        config = athleteGraph({{"Stress", dailyTotal("tss"), "bar", "DATE", "TSS", "#1E6FD9"}});
    } else if (name == "ZYL3 Classic Chart PMC Run Pack DEFAULT.zyl4chart") {
        config = athleteGraph(trainingLoadSeries(xRUN));
    } else if (name == "PMC Swim Chart DEFAULT.zyl4chart") {
        config = athleteGraph(trainingLoadSeries(xSWIM));
    } else if (name.find("PMC") != std::string::npos) {
        config = athleteGraph(trainingLoadSeries(std::string()));
    } else if (name == "Power Duration Curve Pack DEFAULT.zyl4chart") {
        config = athleteGraph({{"Best Power", "meanmax(power)", "line", "HMSSHORT", "WATTS", "#E53935"}});
    } else if (name == "Power Profile Classic Pack DEFAULT.zyl4chart") {
        // The athlete's best efforts of the classic profile durations, one point per workout at its
        // date ("max" of them would be one number for the whole range, with no date at all).
        config = athleteGraph({
            {"5 s", "meanmax(power,5)", "line", "DATE", "WATTS", "#8E24AA"},
            {"1 min", "meanmax(power,60)", "line", "DATE", "WATTS", "#E53935"},
            {"5 min", "meanmax(power,300)", "line", "DATE", "WATTS", "#FB8C00"},
            {"20 min", "meanmax(power,1200)", "line", "DATE", "WATTS", "#43A047"},
        });
    } else if (name.rfind("Horizontal ", 0) == 0) {
        // The series come from the workout shown, channel by channel.
        auto horizontal = std::make_unique<VXWorkoutHorizontalPanelConfig>();
        horizontal->setDataSeriesMode(VXGraphConfig::SeriesOverlap);
        horizontal->setRangesMode(VXGraphConfig::RangesHighlight);
        axesOfChannelsBelowZero(*horizontal);
        config = std::move(horizontal);
    }
    if (config)
        config->setTag(name);
    return config;
}

std::string BVDefaultLibrary::levelFolder(std::string const& level)
{
    if (level == xATHLETELEVEL)
        return "Athlete";
    if (level == xWORKOUTLEVEL)
        return "Workout";
    return std::string();
}

bool BVDefaultLibrary::write(std::string const& folder, std::string& error)
{
    for (Chart const& chart : charts()) {
        std::unique_ptr<VXPanelConfig> config = makeConfig(chart);
        if (!config) {
            error = "No chart is made for " + chart.name;
            return false;
        }
        std::filesystem::path const directory = std::filesystem::path(folder) / levelFolder(chart.level);
        std::error_code code;
        std::filesystem::create_directories(directory, code);
        if (code) {
            error = directory.string() + ": " + code.message();
            return false;
        }
        config->setThumbnail(new BVImage(thumbnail(chart, *config)));
        BVChartDocument document;
        document.setDocumentType(chart.level);
        document.setPanelConfig(config.release());
        VXMemoryWriter writer(chart.name);
        if (!document.writeDocument(&writer)) {
            error = "The chart " + chart.name + " could not be encoded.";
            return false;
        }
        std::string const bytes(reinterpret_cast<char const*>(writer.data()), writer.size());
        if (!stringToFile((directory / chart.name).string(), bytes, error))
            return false;
    }
    return true;
}
