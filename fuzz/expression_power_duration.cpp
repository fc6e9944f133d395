/*
 * Evaluates and then validates one sentence for a fixed athlete, and aborts if a result arrives
 * together with an error message. Byte 0 chooses between raw text and vocabulary words and whether
 * a range is passed, byte 1 picks the length of the range, and the rest becomes the sentence.
 * Parser::symbol supplies the ride, distance, date and duration operands that the sentence names,
 * built by seriesFrame from data computed once and kept between inputs.
 */
#include "athlete/VXAthleteDocument.h"
#include "data/VXDataFrame.h"
#include "expressions/VXExpressionParser.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutRangeItem.h"

#include <TestApp.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Sentences of the mean-maximal and power-duration functions over a ride, a distance series
// and a date series, with extents, levels and genders that reach their edges. Each is evaluated
// and validated for an athlete over a range of the fuzzer's length; a message must never come
// with a value.
namespace {

char const* const vocabulary[] = {
    // numbers
    "0", "1", "-1", "0.5", "5", "60", "300", "2400", "3600", "1e308", "-1e308", "7.4", "7.5", "-0.5", "na",
    // lists and texts
    "{300, 5}", "{5, 60, 300}", "{na, 60}", "{60, na}", "{}", "{0, -5}", "\"good\"", "\"Woman\"", "\"m\"",
    "\"verygood\"", "\"x\"", "\"\"", "\"KM\"",
    // series
    "power", "km", "days", "duration", "(km, power)", "power/70",
    // structure
    "(", ")", ",", "{", "}", "+", "*", "/",
    // calls
    "meanmax(", "pmax(", "pmaxe(", "frc(", "frce(", "tau1(", "tau1e(", "ftp(", "ftpe(", "tau2(", "tau2e(",
    "dmax(", "dmaxe(", "s(", "se(", "phenotype(", "sumsqr(", "frccurve(", "ftpcurve(", "pdcurve(",
    "pdprofile(", "max(", "cross(",
    " ",
};

constexpr size_t vocabularySize = sizeof(vocabulary) / sizeof(vocabulary[0]);

// The least that makes the abstract document usable: saving reports success without writing, and
// the document never counts as modified, so evaluation has no file to depend on.
class Athlete : public VXAthleteDocument {
public:
    void* handle() const override { return nullptr; }
    bool saveDocumentAs(std::string const&, std::string&) override { return true; }
    bool saveDocument(std::string&) override { return true; }
    void unsafeCloseDocument() override {}
    bool documentModified() const override { return false; }
    void setDocumentModified(bool) override {}
    std::string absolutePath() const override { return "/data/a/a.zyl4athlete"; }
};

// The length comes from x alone, so y must hold at least as many values; a shorter one would be
// read past its end. The caller owns the frame.
VXDataFrame* seriesFrame(std::vector<double> const& x, std::vector<double> const& y, std::string const& unitsx,
                         std::string const& unitsy)
{
    auto const n = static_cast<unsigned int>(x.size());
    auto* frame = new VXDataFrame;
    frame->createVector("x", n, n)->setValues(0, n, x.data());
    frame->createVector("y", n, n)->setValues(0, n, y.data());
    frame->addVector("unitsx", VXVector::repV(1, unitsx));
    frame->addVector("unitsy", VXVector::repV(1, unitsy));
    return frame;
}

// A ride of 2700 s (long enough to fit), the same against distance, and a year of days.
class Parser : public VXExpressionParser {
public:
    Parser() : VXExpressionParser("", nullptr) {}
    // Names not handled here go to the base class. The static vectors are shared by all instances,
    // but each call returns a new frame.
    VXDataFrame* symbol(std::string const& name) override
    {
        static std::vector<double> const time = [] {
            std::vector<double> t(2700);
            for (size_t i = 0; i < t.size(); ++i)
                t[i] = static_cast<double>(i + 1);
            return t;
        }();
        // Starts at 350 and decays with a time constant of 60 rows, so after some ten minutes only
        // the ripple of 20 around 200 is left. This gives short durations clearly higher averages
        // than long ones.
        static std::vector<double> const watts = [] {
            std::vector<double> p(2700);
            for (size_t i = 0; i < p.size(); ++i)
                p[i] = 200 + 150 * std::exp(-static_cast<double>(i) / 60.0) + 20 * std::sin(i / 7.0);
            return p;
        }();
        if (name == "power")
            return seriesFrame(time, watts, uHHMMSS, uWATTS);
        if (name == "km") {
            std::vector<double> km(time);
            // A hundredth for each second: the axis runs from 0.01 to 27 over the 2700 rows.
            for (double& d : km)
                d *= 0.01;
            return seriesFrame(km, watts, uKM, uKM);
        }
        if (name == "days") {
            std::vector<double> days(365);
            for (size_t i = 0; i < days.size(); ++i)
                days[i] = 40000.0 + static_cast<double>(i);
            // Only the first 365 values are taken, to match the length of the axis, which covers
            // the consecutive days 40000 to 40364.
            return seriesFrame(days, std::vector<double>(watts.begin(), watts.begin() + 365), uDATE, uNONE);
        }
        if (name == "duration") {
            auto* frame = new VXDataFrame(3600.0);
            frame->addVector("unitsy", VXVector::repV(1, uSECONDS));
            return frame;
        }
        return VXExpressionParser::symbol(name);
    }
    // A parser made through this call must know the same series; a plain VXExpressionParser would
    // not resolve power or km from the data above.
    VXExpressionParser* newInstance() override { return new Parser; }
};

std::string sentence(uint8_t const* data, size_t size)
{
    std::string text;
    // Words are joined without a blank, so neighbours can merge: 5 and 60 become 560, and power
    // followed by km becomes one unknown name. The vocabulary has a blank of its own to separate
    // them.
    for (size_t i = 0; i < size; ++i)
        text += vocabulary[data[i] % vocabularySize];
    return text;
}

void check(Parser& parser, std::string const& text, VXDocumentBase* document, VXRangeItemBase const* range,
           bool validating)
{
    std::unique_ptr<VXDataFrame> result(validating ? parser.validate(text, document, range, {})
                                                   : parser.evaluate(text, document, range, {}));
    // A null result passes with or without a message; only a value beside a message is a failure.
    if (result && !parser.error().empty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 3 || size > 1024)
        return 0;
    // Both objects are built on the first accepted input and kept for later ones. The application
    // is built before the athlete and, as a static, is destroyed after it.
    static TestApp app;
    static Athlete athlete;
    // The range's length: none, short, the ride's, or far beyond it.
    double const lengths[] = {VXVector::notAvailable, 0, 30, 600, 2700, 36000, 1e12, -5};
    // Byte 1 is taken modulo the eight lengths: 12 picks index 4, the 2700 of the ride itself.
    VXWorkoutRangeItem const range("All", "all", 0, lengths[data[1] % 8], true);
    std::string const text = (data[0] & 1) ? std::string(reinterpret_cast<char const*>(data + 2), size - 2)
                                           : sentence(data + 2, size - 2);
    Parser parser;
    VXRangeItemBase const* r = (data[0] & 2) ? nullptr : &range;
    // One parser serves both calls, so a message left over from evaluating would also be caught if
    // validating then returned a value.
    check(parser, text, &athlete, r, false);
    check(parser, text, &athlete, r, true);
    return 0;
}
