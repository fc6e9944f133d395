#pragma once

#include "TestDocument.h"
#include "TestWorkoutDocument.h"

#include "data/VXDataFrame.h"
#include "app/VXApp.h"
#include "runtime/VXDate.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutDocument.h"

#include <cfloat>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace calctest {

constexpr double NA = DBL_MAX;

// An athlete as the schemes see it: dated values in force from their dates on, the metric units
// of the application, and a mean-maximal curve answered to "meanmax(power)".
class FakeAthlete : public TestDocument {
public:
    FakeAthlete() : TestDocument("/data/Bell Ann/Bell Ann.zyl4athlete", "athletedocument") {}

    std::map<std::string, std::map<unsigned int, double>> values;
    std::vector<std::pair<double, double>> curve;
    int queries = 0;
    double lastQueryFrom = NA;
    double lastQueryLength = NA;
    VXTagSet lastQueryTags;

    void set(std::string const& variable, VXDate const& date, double value) { values[variable][date.serial()] = value; }

    double athleteValueOnDate(std::string const& variable, VXDate const& date, bool exact) const override
    {
        auto const v = values.find(variable);
        if (v == values.end())
            return DBL_MAX;
        auto it = v->second.upper_bound(date.serial());
        if (it == v->second.begin())
            return DBL_MAX;
        --it;
        return exact && it->first != date.serial() ? DBL_MAX : it->second;
    }
    VXUnits const* unitsForVariable(std::string const& name) const override
    {
        return theVXApp()->unitsForVariable(name, UnitsMetric);
    }
    VXDataFrame* query(VXThread*, VXRangeItemBase const* range, VXTagSet const& tags, std::string const& expression) override
    {
        ++queries;
        lastQueryFrom = range ? range->from() : NA;
        lastQueryLength = range ? range->length() : NA;
        lastQueryTags = tags;
        if (expression != "meanmax(power)" || curve.empty())
            return nullptr;
        auto* frame = new VXDataFrame;
        auto const n = static_cast<unsigned int>(curve.size());
        VXVector* x = frame->createVector("x", n, n);
        VXVector* y = frame->createVector("y", n, n);
        for (unsigned int i = 0; i < n; ++i) {
            x->set(i, curve[i].first);
            y->set(i, curve[i].second);
        }
        return frame;
    }
};

// The athlete as the schemes take it: the document base it derives from.
inline VXAthleteDocument* asAthlete(FakeAthlete& athlete)
{
    return reinterpret_cast<VXAthleteDocument*>(static_cast<VXDocumentBase*>(&athlete));
}

using Columns = std::vector<std::pair<std::string, std::vector<double>>>;

// Adds a frame of the named columns (all of one length) to the workout.
inline VXDataFrame* addColumns(VXWorkoutDocument& workout, Columns const& columns)
{
    auto* frame = new VXDataFrame;
    for (auto const& [name, values] : columns) {
        auto const n = static_cast<unsigned int>(values.size());
        VXVector* v = frame->createVector(name, n, n);
        v->setValues(0, n, values.data());
    }
    if (!workout.addFrame(frame)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

// 0..n-1 times step, starting at start.
inline std::vector<double> ramp(size_t n, double start, double step)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = start + step * static_cast<double>(i);
    return v;
}

inline std::vector<double> constant(size_t n, double value)
{
    return std::vector<double>(n, value);
}

// The values of a workout channel, empty when no frame holds it.
inline std::vector<double> channel(VXWorkoutDocument const& workout, std::string const& name)
{
    VXDataFrame const* frame = workout.findVector(name);
    return frame ? frame->vectorByName(name)->values() : std::vector<double>();
}

// The elapsed time of the frame holding a channel.
inline std::vector<double> channelTime(VXWorkoutDocument const& workout, std::string const& name)
{
    VXDataFrame const* frame = workout.findVector(name);
    return frame ? frame->vectorByName(kTIME)->values() : std::vector<double>();
}

inline VXWorkoutRangeItem* findRange(VXWorkoutDocument& workout, std::string const& tag)
{
    return dynamic_cast<VXWorkoutRangeItem*>(workout.findRangeByTag(tag));
}

} // namespace calctest
