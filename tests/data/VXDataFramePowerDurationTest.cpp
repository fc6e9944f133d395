#include "data/VXDataFrame.h"
#include "data/VXPowerDuration.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double NA = DBL_MAX;
using Frame = std::unique_ptr<VXDataFrame>;

VXVector numbers(std::vector<double> const& values)
{
    auto const n = static_cast<unsigned int>(values.size());
    VXVector v(n, n, VXVectorStorageBase::storageDouble, 1);
    if (n)
        v.setValues(0, n, values.data());
    return v;
}

// A rider whose FRC is 20000 J: the fit of its own curve gives these back.
VXPowerDuration rider()
{
    VXPowerDuration model;
    model.setFrc(20000);
    model.setTau1(15);
    model.setFtp(250);
    model.setTau2(25);
    model.setDmax(2400);
    model.setS(-30);
    return model;
}

// The rider's curve at every table duration up to the longest.
VXDataFrame curve(double longest, VXPowerDuration const& model = rider())
{
    std::vector<double> x;
    std::vector<double> y;
    for (unsigned int d : VXPowerDuration::durationsZYL3) {
        if (d <= longest) {
            x.push_back(d);
            y.push_back(model.resultPoint(d));
        }
    }
    VXDataFrame frame;
    frame.addVector("x", numbers(x));
    frame.addVector("y", numbers(y));
    return frame;
}

std::vector<double> valuesOf(VXDataFrame const* frame, std::string const& name)
{
    VXVector const* v = frame ? frame->vectorByName(name) : nullptr;
    return v ? v->values() : std::vector<double>();
}

Frame fit(VXDataFrame const& frame, std::string const& durations = "x", std::string const& model = "y",
          std::string const& frc = "", std::string const& ftp = "", std::string const& params = "params")
{
    return Frame(frame.powerDurationCurveFit(durations, model, frc, ftp, params, "male", 0));
}

TEST(VXDataFramePowerDuration, FitRecoversTheRiderWithCurvesOverItsDurations)
{
    VXDataFrame const data = curve(7185);
    Frame out = fit(data, "x", "y", "frc", "ftp");
    ASSERT_TRUE(out);
    std::vector<double> const p = valuesOf(out.get(), "params");
    ASSERT_EQ(p.size(), 16u);
    EXPECT_NEAR(p[2], 20000, 0.2);
    EXPECT_NEAR(p[4], 15, 1e-3);
    EXPECT_NEAR(p[6], 250, 1e-3);
    EXPECT_NEAR(p[10], 2400, 0.1);
    EXPECT_NEAR(p[12], -30, 1e-3);
    EXPECT_NEAR(p[0], rider().resultPoint(1), 1e-4 * p[0]) << "Pmax is the model at 1 s";
    EXPECT_GE(p[14], 0);
    EXPECT_LE(p[14], 4);
    EXPECT_LT(p[15], 1e-3);

    std::vector<double> const x = valuesOf(&data, "x");
    EXPECT_EQ(valuesOf(out.get(), "x"), x);
    std::vector<double> const model = valuesOf(out.get(), "y");
    std::vector<double> const frc = valuesOf(out.get(), "frc");
    std::vector<double> const ftp = valuesOf(out.get(), "ftp");
    ASSERT_EQ(model.size(), x.size());
    size_t pivot = 0;
    while (x[pivot] < p[10])
        ++pivot;
    for (size_t i = 0; i < x.size(); ++i) {
        // The components add up to the model, which is smoothed only about Dmax.
        bool const smoothed = i + 10 >= pivot && i <= pivot + 10;
        if (!smoothed) {
            EXPECT_NEAR(model[i], frc[i] + ftp[i], 1e-9 * model[i]) << x[i];
        }
    }
    // A smoothed position is the mean of the unsmoothed values within 10 positions.
    double sum = 0;
    for (size_t k = pivot - 10; k <= pivot + 10; ++k)
        sum += frc[k] + ftp[k];
    EXPECT_NEAR(model[pivot], sum / 21, 1e-9 * model[pivot]);
}

TEST(VXDataFramePowerDuration, ShortCurvesAndMissingVectorsGiveNoModel)
{
    VXDataFrame const data = curve(7185);
    VXDataFrame noY;
    noY.addVector("x", *data.vectorByName("x"));
    EXPECT_FALSE(fit(noY));
    VXDataFrame empty;
    empty.addVector("x", numbers({}));
    empty.addVector("y", numbers({}));
    EXPECT_FALSE(fit(empty));
    // The last available duration decides: 39 s stops before the fit; 40 s reaches a fit that
    // then has no duration of 2400 s.
    VXDataFrame const short39 = curve(39);
    EXPECT_FALSE(fit(short39));
    VXDataFrame const short40 = curve(40);
    EXPECT_FALSE(fit(short40));
    // A trailing not-available duration is passed over.
    VXDataFrame trailing;
    std::vector<double> x = valuesOf(&data, "x");
    std::vector<double> y = valuesOf(&data, "y");
    x.push_back(NA);
    y.push_back(500);
    trailing.addVector("x", numbers(x));
    trailing.addVector("y", numbers(y));
    Frame out = fit(trailing);
    ASSERT_TRUE(out);
    EXPECT_EQ(valuesOf(out.get(), "y").back(), NA);
}

TEST(VXDataFramePowerDuration, ShortYAndNameClashes)
{
    VXDataFrame const data = curve(7185);
    std::vector<double> y = valuesOf(&data, "y");
    y.resize(y.size() - 3);
    VXDataFrame shortY;
    shortY.addVector("x", *data.vectorByName("x"));
    shortY.addVector("y", numbers(y));
    Frame out = fit(shortY);
    ASSERT_TRUE(out);
    EXPECT_EQ(valuesOf(out.get(), "y").size(), data.vectorByName("x")->length());

    // Only the parameters.
    out = fit(data, "", "", "", "", "params");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->count(), 1u);
    // A model curve without durations is there but holds nothing.
    out = fit(data, "", "m", "", "", "");
    ASSERT_TRUE(out);
    for (double v : valuesOf(out.get(), "m"))
        EXPECT_EQ(v, NA);
    // The durations take "x" first; the model asked under the same name is not made.
    out = fit(data, "x", "x", "", "", "");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->count(), 1u);
    EXPECT_EQ(valuesOf(out.get(), "x"), valuesOf(&data, "x"));
}

TEST(VXDataFramePowerDuration, StandardsRows)
{
    VXDataFrame grid;
    grid.addVector("x", numbers({1, 60, 300, 2400, 3600}));
    Frame out(grid.powerDurationCurveFit("x", "y", "", "", "params", "female", 3));
    ASSERT_TRUE(out);
    std::vector<double> const p = valuesOf(out.get(), "params");
    std::vector<double> const expected = {NA, NA, 210.6, NA, 17.6, NA, 2.47, NA, 11.7, NA, 2314, NA, -0.431, NA, 0, NA};
    EXPECT_EQ(p, expected);
    VXPowerDuration model;
    model.setFrc(210.6);
    model.setTau1(17.6);
    model.setFtp(2.47);
    model.setTau2(11.7);
    model.setDmax(2314);
    model.setS(-0.431);
    // Five durations: every position lies within 10 of the pivot, so all take the mean.
    double sum = 0;
    for (double t : {1.0, 60.0, 300.0, 2400.0, 3600.0})
        sum += model.resultPoint(t);
    for (double v : valuesOf(out.get(), "y"))
        EXPECT_NEAR(v, sum / 5, 1e-12);

    out.reset(grid.powerDurationCurveFit("x", "y", "", "", "params", "male", 8));
    ASSERT_TRUE(out);
    EXPECT_EQ(valuesOf(out.get(), "params")[6], 5.85);
    EXPECT_FALSE(grid.powerDurationCurveFit("x", "y", "", "", "params", "female", 9));
    EXPECT_FALSE(grid.powerDurationCurveFit("x", "y", "", "", "params", "Male", 1));
    VXDataFrame noX;
    EXPECT_FALSE(noX.powerDurationCurveFit("x", "y", "", "", "params", "male", 1));
}

TEST(VXDataFramePowerDuration, CurvesOverOtherDurations)
{
    VXDataFrame const data = curve(7185);
    VXVector const grid = numbers({5, 60, 600, 6000});
    Frame out(data.powerDurationCurveFit("x", "y", "f", "", "params", "male", 0, &grid));
    ASSERT_TRUE(out);
    EXPECT_EQ(valuesOf(out.get(), "x"), grid.values());
    std::vector<double> const f = valuesOf(out.get(), "f");
    ASSERT_EQ(f.size(), 4u);
    EXPECT_NEAR(f[1], rider().frcPoint(60), 1e-3);
}

// A remembered fit is the fit: the same points give the same parameters bit for bit, whether
// fitted afresh or not, on any thread.
TEST(VXDataFramePowerDuration, RememberedFitsGiveTheSameResults)
{
    VXDataFrame const data = curve(7185);
    VXDataFrame::forgetPowerDurationFits();
    Frame first = fit(data);
    Frame again = fit(data);
    VXDataFrame::forgetPowerDurationFits();
    Frame fresh = fit(data);
    ASSERT_TRUE(first && again && fresh);
    EXPECT_EQ(valuesOf(first.get(), "params"), valuesOf(again.get(), "params"));
    EXPECT_EQ(valuesOf(first.get(), "params"), valuesOf(fresh.get(), "params"));
    EXPECT_EQ(valuesOf(first.get(), "y"), valuesOf(fresh.get(), "y"));

    // Another curve is not taken for the first.
    VXPowerDuration other = rider();
    other.setFtp(300);
    VXDataFrame const second = curve(7185, other);
    Frame secondFit = fit(second);
    ASSERT_TRUE(secondFit);
    EXPECT_NEAR(valuesOf(secondFit.get(), "params")[6], 300, 1e-3);

    // A refused curve is remembered as refused.
    VXDataFrame const short600 = curve(600);
    EXPECT_FALSE(fit(short600));
    EXPECT_FALSE(fit(short600));

    std::vector<std::thread> threads;
    std::vector<std::vector<double>> seen(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                if (i == 2 && t == 0)
                    VXDataFrame::forgetPowerDurationFits();
                Frame f(data.powerDurationCurveFit("", "", "", "", "params", "male", 0));
                seen[t] = f ? valuesOf(f.get(), "params") : std::vector<double>();
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (auto const& s : seen)
        EXPECT_EQ(s, valuesOf(first.get(), "params"));
}

} // namespace
