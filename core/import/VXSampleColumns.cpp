/*
 * Collects samples row by row into columns kept as long as the time column, then copies them into
 * one frame for the workout. Each addRow opens the row that the set calls after it fill.
 */
#include "import/VXSampleColumns.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXWorkoutDocument.h"

#include <algorithm>

using vxunits::kNA;

void VXSampleColumns::addRow(double elapsedSeconds)
{
    _time.push_back(elapsedSeconds);
    for (auto& [name, column] : _columns)
        column.push_back(kNA);
}

void VXSampleColumns::set(std::string const& name, double value)
{
    if (_time.empty())
        return;
    auto& column = _columns[name];
    // A channel first set in row 5 gets five not-available values, the last then overwritten;
    // older columns already grew in addRow.
    if (column.size() < _time.size())
        column.resize(_time.size(), kNA);
    column.back() = value;
}

bool VXSampleColumns::addFrameTo(VXWorkoutDocument& workout) const
{
    if (_time.empty())
        return false;
    auto const n = static_cast<unsigned int>(_time.size());
    auto* frame = new VXDataFrame();
    VXVector* time = frame->createVector(kTIME, n, n);
    if (!time) {
        delete frame;
        return false;
    }
    time->setValues(0, n, _time.data());
    for (auto const& [name, column] : _columns) {
        if (std::all_of(column.begin(), column.end(), [](double v) { return v == kNA; }))
            continue;
        if (VXVector* vector = frame->createVector(name, n, n))
            vector->setValues(0, n, column.data());
    }
    // A refused frame is still owned here and must be deleted; an accepted one is left to the
    // workout.
    if (!workout.addFrame(frame)) {
        delete frame;
        return false;
    }
    return true;
}
