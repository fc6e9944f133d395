#pragma once

#include "PlainDocument.h"
#include "TestDocument.h"
#include "TestWorkoutDocument.h"
#include "athlete/VXAthleteDocument.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "home/VXHomeDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace evaltest {

using Home = PlainHome;
using Athlete = PlainDocument<VXAthleteDocument>;

// A test application with an open home document in the chosen units system.
class EvaluatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.setDefaultUnitsSystem(UnitsMetric);
        home.initializeUnits();
        app.setHomeDocument(&home);
    }
    void TearDown() override { app.setHomeDocument(nullptr); }
    void useEnglish()
    {
        home.setDefaultUnitsSystem(UnitsEnglish);
        home.initializeUnits();
    }

    // Destroyed after home, as members go in reverse order, so teardown first takes the home
    // document out of it; otherwise it would be left with a pointer to a dead object.
    DocumentTestApp app;
    Home home;
};

inline std::vector<double> numbers(VXDataFrame const* frame, char const* name)
{
    VXVector const* v = frame ? frame->vectorByName(name) : nullptr;
    return v ? v->values() : std::vector<double>();
}

inline std::string text(VXDataFrame const* frame, char const* name, unsigned int i = 0)
{
    VXVector const* v = frame ? frame->vectorByName(name) : nullptr;
    return v && i < v->length() ? v->stringValue(i) : std::string("<none>");
}

inline VXDataFrame series(std::vector<double> const& x, std::vector<double> const& y, std::string const& unitsx)
{
    // The x and y lists are not checked for equal length; each units column holds a single row.
    VXDataFrame frame;
    VXVector* vx = frame.createVector("x", static_cast<unsigned int>(x.size()), 0);
    for (double v : x)
        vx->add(v);
    VXVector* vy = frame.createVector("y", static_cast<unsigned int>(y.size()), 0);
    for (double v : y)
        vy->add(v);
    frame.addVector("unitsx", VXVector::repV(1, unitsx));
    frame.addVector("unitsy", VXVector::repV(1, std::string("NONE")));
    return frame;
}

using FramePtr = std::unique_ptr<VXDataFrame>;

} // namespace evaltest
