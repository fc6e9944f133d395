#pragma once

#include "StatisticsTestHelpers.h"

#include "athlete/VXAthleteDocument.h"
#include "data/VXPowerDuration.h"
#include "vocabulary/VXGlobals.h"

#include <TestDocument.h>

#include <memory>
#include <string>
#include <vector>

// Athletes, evaluators and curves for the mean-maximal and power-duration functions.
namespace pdtest {

using statstest::NA;
using Frame = std::unique_ptr<VXDataFrame>;

// An athlete document of the tests: the platform operations over plain fields.
class Athlete : public VXAthleteDocument {
public:
    explicit Athlete(std::string const& gender = "male", std::string const& path = "/data/a/a.zyl4athlete")
        : _path(path)
    {
        setGender(gender);
    }
    void* handle() const override { return nullptr; }
    bool saveDocumentAs(std::string const&, std::string&) override { return true; }
    bool saveDocument(std::string&) override { return true; }
    void unsafeCloseDocument() override {}
    bool documentModified() const override { return false; }
    void setDocumentModified(bool) override {}
    std::string absolutePath() const override { return _path; }

private:
    std::string _path;
};

// An evaluator whose state the tests set, answering "duration" with a given number the way a
// document's evaluator answers it with the longest recorded workout.
class Parser : public statstest::Parser {
public:
    explicit Parser(double longestWorkout = NA) : _longest(longestWorkout) {}
    VXDataFrame* symbol(std::string const& name) override
    {
        if (name != "duration")
            return VXExpressionParser::symbol(name);
        auto* frame = new VXDataFrame(_longest);
        frame->addVector("unitsy", VXVector::repV(1, uSECONDS));
        return frame;
    }
    VXExpressionParser* newInstance() override
    {
        ++instances;
        return new Parser(_longest);
    }
    int instances = 0;

private:
    double _longest;
};

// The rider of the tests: FRC 20000 J, tau1 15 s, FTP 250 W, tau2 25 s, Dmax 2400 s, S -30.
inline VXPowerDuration rider(double frc = 20000, double ftp = 250)
{
    VXPowerDuration model;
    model.setFrc(frc);
    model.setTau1(15);
    model.setFtp(ftp);
    model.setTau2(25);
    model.setDmax(2400);
    model.setS(-30);
    return model;
}

// The rider's mean-maximal curve as "meanmax(power)" gives it, at every model duration up to
// the longest, divided by the scale (body mass for a curve per kilogram).
inline VXDataFrame curve(VXPowerDuration const& model = rider(), std::string const& unitsy = "WATTS",
                         double scale = 1, double longest = 7185)
{
    std::vector<double> x;
    std::vector<double> y;
    for (unsigned int d : VXPowerDuration::durationsZYL3) {
        if (d <= longest) {
            x.push_back(d);
            y.push_back(model.resultPoint(d) / scale);
        }
    }
    return statstest::series(y, x, unitsy, "HMSSHORT");
}

inline std::string units(VXDataFrame const* frame, std::string const& name = "unitsy")
{
    VXVector const* v = frame ? frame->vectorByName(name) : nullptr;
    return v && v->length() == 1 ? v->stringValue(0) : std::string("(none)");
}

} // namespace pdtest
